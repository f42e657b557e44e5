/*
 * Turns the modem request/answer files into flat row lists and back; a row's position alone tells
 * a request from an answer. CSequenceSettings::Load sends each path through LoadSequenceList,
 * which pulls lines from CSequenceReader until the end, a bad line or, for a single-pair list, the
 * second row. The dialog buttons call the free editing functions, which insert and erase so that
 * requests stay on even rows. Save writes the lists out again, passing over those that loading
 * locked.
 */
#include "remote/sequence_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "base/translate.h"
#include "params/cp1251.h"
#include "storage/atomic_file.h"
#include "storage/file_open.h"

namespace zentavo {

// InfoOf indexes this table by the enum value, so an entry's place must equal its m_Id.
const std::array<SequenceInfo, kSequenceCount> kSequences = {{
    {Sequence::BeforeConn, "BeforeConnSeq.txt", ZENTAVO_TR_NOOP("core", "АТ-команды перед соединением"), false},
    {Sequence::Dial, "AtCmdToConn.txt", ZENTAVO_TR_NOOP("core", "АТ-команда соединения"), true},
    {Sequence::DisConn, "DisConnSeq.txt", ZENTAVO_TR_NOOP("core", "Завершение соединения (*)"), false},
    {Sequence::StopConn, "StopConnSeq.txt", ZENTAVO_TR_NOOP("core", "Прерывание соединения"), false},
}};

const SequenceInfo& InfoOf(Sequence s) { return kSequences[static_cast<std::size_t>(s)]; }

std::string SequencePath(const std::string& folder, Sequence s) {
    std::string path = folder;
#ifdef _WIN32
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path.push_back('\\');
#else
    if (!path.empty() && path.back() != '/') path.push_back('/');
#endif
    return path + InfoOf(s).m_FileName;
}

// ---- Reader ----------------------------------------------------------------

CSequenceReader::~CSequenceReader() { Close(); }

bool CSequenceReader::Open(const std::string& path) {
    Close();
    // Cleared so that a stale errno is not reported; a failure that sets none falls back to
    // ENOENT.
    errno = 0;
    std::FILE* f = OpenFile(path.c_str(), "rb");
    if (!f) {
        m_Message = std::generic_category().message(errno ? errno : ENOENT);
        return false;
    }
    m_File = f;
    m_Owned = true;
    m_Line = 0;
    return true;
}

void CSequenceReader::Attach(std::FILE* f) {
    Close();
    m_File = f;
    m_Owned = false;
    m_Line = 0;
}

// Can be called repeatedly, since the pointer is cleared. An attached stream is only forgotten,
// because closing it is its owner's task.
void CSequenceReader::Close() {
    if (m_File && m_Owned) std::fclose(m_File);
    m_File = nullptr;
    m_Owned = false;
}

CSequenceReader::Status CSequenceReader::Next(std::size_t maxChars, std::string& text) {
    text.clear();
    if (!m_File) return Status::End;
    errno = 0;
    // Keep one character more than allowed, to tell a trailing CR from text.
    std::size_t length = 0;
    int last = -1;
    bool any = false;
    // An int, not a char: byte 0xFF, a letter in Windows-1251, must stay distinct from EOF.
    int c;
    // Reads on to the LF even when text is full, so an over-long line is consumed and the next
    // call starts on a fresh one. length counts every byte, while text stops growing at maxChars +
    // 1.
    while ((c = std::getc(m_File)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (text.size() <= maxChars) text.push_back(static_cast<char>(c));
        ++length;
        last = c;
    }
    if (std::ferror(m_File)) {
        m_Message = std::generic_category().message(errno ? errno : EIO);
        text.clear();
        return Status::Failed;
    }
    // A bare LF sets any and so gives an empty Line; "A\n" gives one line and then End.
    if (!any) return Status::End;
    ++m_Line;
    // With maxChars 511, a line of 511 characters plus CR counts 512, drops to 511 and passes; 512
    // plus CR drops to 512 and is TooLong. The resize acts only when the CR itself was stored.
    if (last == '\r') {
        --length;
        if (text.size() > length) text.resize(length);
    }
    if (length > maxChars) {
        text.clear();
        return Status::TooLong;
    }
    return Status::Line;
}

std::string WithoutLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n') out.push_back(c);
    return out;
}

std::string CutAtLineEnd(const std::string& text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

std::string LineTooLongText(const std::string& path, int line, std::size_t maxChars) {
    return Fill(TrCp("core", "Строка %1 файла %2 длиннее %3 символов"),
                {std::to_string(line), Utf8ToCp1251(path), std::to_string(maxChars)});
}

// ---- Dialog lists ------------------------------------------------------------

std::string RowKindText(int row) {
    return KindOfRow(row) == RowKind::Request ? TrCp("core", "Запрос") : TrCp("core", "Ответ");
}

LoadResult LoadSequenceList(const std::string& path, bool singlePair, SequenceList& list,
                            std::string& message) {
    CSequenceReader reader;
    if (!reader.Open(path)) {
        list.m_Rows.clear();
        list.m_SinglePair = singlePair;
        list.m_Locked = false;
        message.clear();
        return LoadResult::Missing;
    }
    return LoadSequenceList(reader, path, singlePair, list, message);
}

LoadResult LoadSequenceList(CSequenceReader& reader, const std::string& path, bool singlePair,
                            SequenceList& list, std::string& message) {
    list.m_Rows.clear();
    list.m_SinglePair = singlePair;
    list.m_Locked = false;
    message.clear();
    std::string line;
    for (;;) {
        const auto st = reader.Next(kDialogLineMax, line);
        if (st == CSequenceReader::Status::End) break;
        if (st != CSequenceReader::Status::Line) {
            // Rows read before the bad line go too: a partial list, once saved, would replace the
            // file with only its beginning.
            list.m_Rows.clear();
            list.m_Locked = true;
            if (st == CSequenceReader::Status::TooLong) {
                message = LineTooLongText(path, reader.LineNumber(), kDialogLineMax);
                return LoadResult::TooLong;
            }
            message = Fill(TrCp("core", "Ошибка чтения из файла %1 - %2"),
                           {Utf8ToCp1251(path), Utf8ToCp1251(reader.m_Message)});
            return LoadResult::Failed;
        }
        // Next strips only a CR at the line's end, so one in the middle is still here and cuts the
        // row: "AT\rZ" becomes "AT".
        list.m_Rows.push_back(CutAtLineEnd(line));
        if (singlePair && list.m_Rows.size() == 2) break;
    }
    return LoadResult::Loaded;
}

std::string SequenceText(const SequenceList& list) {
    std::string out;
    for (const std::string& row : list.m_Rows) {
        out += row;
        out += "\r\n";
    }
    return out;
}

bool CanAdd(const SequenceList& list) {
    if (list.m_Locked) return false;
    return !(list.m_SinglePair && list.m_Rows.size() >= 2);
}

namespace {

int RowCount(const SequenceList& list) { return static_cast<int>(list.m_Rows.size()); }

bool ValidRow(const SequenceList& list, int row) { return row >= 0 && row < RowCount(list); }

}  // namespace

// The result is even for every selection: 2 gives 2, 1 also gives 2, none gives 0. Inserting two
// rows at an even place keeps all later rows in their roles, a lone last request included.
int InsertRowFor(const SequenceList& list, int selected) {
    if (!ValidRow(list, selected)) return 0;
    return KindOfRow(selected) == RowKind::Request ? selected : selected + 1;
}

int AddPair(SequenceList& list, int selected, const std::string& request,
            const std::string& answer) {
    if (!CanAdd(list)) return selected;
    const int at = InsertRowFor(list, selected);
    auto pos = list.m_Rows.begin() + at;
    // The answer goes in first, then the request at the same place, which pushes the answer down.
    // insert may reallocate, so pos must take the iterator it returns.
    pos = list.m_Rows.insert(pos, WithoutLineEnds(answer));
    list.m_Rows.insert(pos, WithoutLineEnds(request));
    // Selecting the answer row keeps repeated adds in order: after a pair at rows 2 and 3 the
    // selection is 3, and the next pair goes in at 4.
    return at + 1;
}

int PairRowForChange(const SequenceList& list, int selected) {
    if (list.m_Locked || list.m_Rows.empty()) return -1;
    if (!ValidRow(list, selected)) return 0;
    return selected - selected % 2;
}

int PairRowForDelete(const SequenceList& list, int selected) {
    if (list.m_Locked || !ValidRow(list, selected)) return -1;
    return selected - selected % 2;
}

void PairTexts(const SequenceList& list, int pairRow, std::string& request, std::string& answer) {
    request.clear();
    answer.clear();
    if (!ValidRow(list, pairRow)) return;
    request = list.m_Rows[static_cast<std::size_t>(pairRow)];
    if (ValidRow(list, pairRow + 1)) answer = list.m_Rows[static_cast<std::size_t>(pairRow) + 1];
}

int ChangePair(SequenceList& list, int selected, const std::string& request,
               const std::string& answer) {
    const int row = PairRowForChange(list, selected);
    if (row < 0) return selected;
    const auto r = static_cast<std::size_t>(row);
    list.m_Rows[r] = WithoutLineEnds(request);
    // A request without an answer can only be the last row, so push_back puts the new answer right
    // behind it.
    if (ValidRow(list, row + 1))
        list.m_Rows[r + 1] = WithoutLineEnds(answer);
    else
        list.m_Rows.push_back(WithoutLineEnds(answer));
    return row;
}

int DeletePair(SequenceList& list, int selected) {
    const int row = PairRowForDelete(list, selected);
    if (row < 0) return selected;
    auto first = list.m_Rows.begin() + row;
    // Decided before the erase: a lone last request takes one row with it, not two.
    auto last = ValidRow(list, row + 1) ? first + 2 : first + 1;
    list.m_Rows.erase(first, last);
    // The following pair, if any, has moved up to this index. With four rows, deleting at 1
    // returns 0; deleting at 3 leaves two rows and returns -1.
    return ValidRow(list, row) ? row : -1;
}

// ---- The dialog --------------------------------------------------------------

CSequenceSettings::CSequenceSettings() {
    for (const SequenceInfo& info : kSequences) List(info.m_Id).m_SinglePair = info.m_SinglePair;
}

std::vector<std::string> CSequenceSettings::Load(const std::string& folder) {
    std::vector<std::string> messages;
    for (const SequenceInfo& info : kSequences) {
        std::string message;
        LoadSequenceList(SequencePath(folder, info.m_Id), info.m_SinglePair, List(info.m_Id),
                         message);
        // A missing file leaves the message empty, so only locked lists are reported.
        if (!message.empty()) messages.push_back(message);
    }
    m_Selected.fill(-1);
    m_Current = Sequence::BeforeConn;
    return messages;
}

bool CSequenceSettings::Save(const std::string& folder, IHost* host) const {
    bool allOk = true;
    auto show = [host](const std::string& text) {
        if (host) host->ShowMessage(text, MsgIcon::Error);
    };
    for (Sequence s : kWriteOrder) {
        const SequenceList& list = List(s);
        if (list.m_Locked) continue;
        const std::string path = SequencePath(folder, s);
        const std::string text = SequenceText(list);
        std::string why;
        // The folder is looked at only after a failed write, and the write is then tried once
        // more. An unlocked empty list is written too, as an empty file.
        if (WriteFileAtomic(path, text, why)) continue;
        std::error_code ec;
        if (!std::filesystem::is_directory(PathFromUtf8(folder), ec) &&
            !std::filesystem::create_directories(PathFromUtf8(folder), ec)) {
            show(TrCp("core", "Ошибка создания папки 'files'"));
            allOk = false;
            continue;
        }
        if (!WriteFileAtomic(path, text, why)) {
            show(Fill(TrCp("core", "Ошибка открытия файла %1"), {Utf8ToCp1251(path)}));
            allOk = false;
        }
    }
    return allOk;
}

bool CSequenceSettings::Add(const PairDialog& dialog) {
    SequenceList& list = List(m_Current);
    // Asked before the dialog opens, so that the user does not type a pair AddPair would refuse.
    if (!CanAdd(list)) return false;
    std::string request, answer;
    if (!dialog(TrCp("core", "Добавить"), request, answer)) return false;
    int& sel = m_Selected[static_cast<std::size_t>(m_Current)];
    sel = AddPair(list, sel, request, answer);
    return true;
}

bool CSequenceSettings::Change(const PairDialog& dialog) {
    SequenceList& list = List(m_Current);
    int& sel = m_Selected[static_cast<std::size_t>(m_Current)];
    // Without a selection this is pair 0. ChangePair gets the same sel and so resolves to the pair
    // whose texts the dialog showed.
    const int row = PairRowForChange(list, sel);
    if (row < 0) return false;
    std::string request, answer;
    PairTexts(list, row, request, answer);
    if (!dialog(TrCp("core", "Изменить"), request, answer)) return false;
    sel = ChangePair(list, sel, request, answer);
    return true;
}

bool CSequenceSettings::Delete() {
    SequenceList& list = List(m_Current);
    int& sel = m_Selected[static_cast<std::size_t>(m_Current)];
    if (PairRowForDelete(list, sel) < 0) return false;
    sel = DeletePair(list, sel);
    return true;
}

}  // namespace zentavo
