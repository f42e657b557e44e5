#pragma once
// The request/answer sequences that drive an external modem: the four files
// in the folder "files", the line reader both users of them share, the
// settings dialog's reader and writer, and the dialog's editing rules over a
// list of rows.
//
// A sequence file is plain Windows-1251 text, one item per line, CR LF line
// ends: request, expected answer, request, expected answer, ... A last
// request without an answer line is allowed.
//
// Lines that are too long (more than 511 characters for the settings dialog,
// more than 1063 for a pass) are refused, never split: a split would shift
// every later request into an answer's place. The dialog shows such a file's
// list empty and disabled and leaves the file alone on OK; a pass fails
// before it sends the line. Both say which file and line.
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/host.h"

namespace zentavo {

enum class Sequence : uint8_t { BeforeConn = 0, Dial = 1, DisConn = 2, StopConn = 3 };
inline constexpr int kSequenceCount = 4;

struct SequenceInfo {
    Sequence m_Id;
    const char* m_FileName;  // in the folder "files"
    const char* m_Title;     // the settings dialog's list title, UTF-8, in the catalog ("core")
    bool m_SinglePair;       // the dialog refuses a second pair
};

// In the order of the Sequence values.
extern const std::array<SequenceInfo, kSequenceCount> kSequences;
const SequenceInfo& InfoOf(Sequence s);

// The order in which OK of the settings dialog writes the files.
inline constexpr std::array<Sequence, kSequenceCount> kWriteOrder = {
    Sequence::DisConn, Sequence::BeforeConn, Sequence::StopConn, Sequence::Dial};

inline constexpr std::size_t kDialogLineMax = 511;
inline constexpr std::size_t kPassLineMax = 1063;

// `folder` joined with the sequence's file name.
std::string SequencePath(const std::string& folder, Sequence s);

// Reads a sequence file line by line. A line is everything up to LF (or the
// end of the file); one CR right before the LF belongs to the line end.
class CSequenceReader {
public:
    enum class Status {
        Line,     // `text` holds the line without its line end
        End,      // no more lines
        TooLong,  // the line had more than `maxChars` characters (it is consumed)
        Failed,   // the system could not read the file; m_Message holds why
    };

    CSequenceReader() = default;
    ~CSequenceReader();
    CSequenceReader(const CSequenceReader&) = delete;
    CSequenceReader& operator=(const CSequenceReader&) = delete;

    // False with the system's text in m_Message.
    bool Open(const std::string& path);
    // Reads from a stream the caller owns (tests, fuzzing).
    void Attach(std::FILE* f);
    void Close();
    bool IsOpen() const { return m_File != nullptr; }

    Status Next(std::size_t maxChars, std::string& text);
    // 1-based number of the line Next last looked at.
    int LineNumber() const { return m_Line; }

    std::string m_Message;

private:
    std::FILE* m_File = nullptr;
    bool m_Owned = false;
    int m_Line = 0;
};

// The text with every CR and LF removed (what the passes send and compare).
std::string WithoutLineEnds(const std::string& text);
// The text up to its first CR or LF (what the settings dialog shows).
std::string CutAtLineEnd(const std::string& text);

// "Строка N файла PATH длиннее M символов" (Windows-1251).
std::string LineTooLongText(const std::string& path, int line, std::size_t maxChars);

// ---- The settings dialog's lists ----------------------------------------

// One list of the settings dialog: the data column, top to bottom. Even
// rows are requests ("Запрос"), odd rows expected answers ("Ответ").
struct SequenceList {
    std::vector<std::string> m_Rows;  // Windows-1251, no line ends
    bool m_SinglePair = false;
    // The file could not be taken over faithfully (an over-long line, a
    // read failure): the list stays empty, is not edited and not written.
    bool m_Locked = false;
};

enum class RowKind { Request, Answer };
inline RowKind KindOfRow(int row) { return row % 2 == 0 ? RowKind::Request : RowKind::Answer; }
// "Запрос" / "Ответ", Windows-1251.
std::string RowKindText(int row);

enum class LoadResult { Loaded, Missing, TooLong, Failed };

// Reads a file into a dialog list: lines of at most 511 characters, each cut
// at its first CR or LF; a lone request stays a lone row; the single-pair
// list stops after its first pair. A missing file gives an empty list. On
// TooLong and Failed the list is left empty and locked and `message` holds
// the text to show (Windows-1251).
LoadResult LoadSequenceList(const std::string& path, bool singlePair, SequenceList& list,
                            std::string& message);
// The same from an open reader; `path` only names the file in the message.
LoadResult LoadSequenceList(CSequenceReader& reader, const std::string& path, bool singlePair,
                            SequenceList& list, std::string& message);

// The file text of a list: every row followed by CR LF.
std::string SequenceText(const SequenceList& list);

// Editing rules. `selected` is the selected row, -1 for none. Texts given to
// Add/Change lose their CR and LF (a line end inside a row would break the
// file's pairing). Each returns the row to select afterwards (-1: none).

// False for a locked list and for the single-pair list that already has two rows.
bool CanAdd(const SequenceList& list);
// Where Add puts a new pair: at a request row, after an answer row, at the
// top without a selection.
int InsertRowFor(const SequenceList& list, int selected);
// Inserts the pair (see InsertRowFor) and returns its answer row; the list
// unchanged and `selected` when CanAdd is false.
int AddPair(SequenceList& list, int selected, const std::string& request,
            const std::string& answer);
// The first row of the pair Change and Delete act on: the pair holding
// `selected`, pair 0 without a selection. -1 when there is none (empty or
// locked list; Delete also needs a selection).
int PairRowForChange(const SequenceList& list, int selected);
int PairRowForDelete(const SequenceList& list, int selected);
// The texts the pair dialog starts with for Change (answer empty for a lone request).
void PairTexts(const SequenceList& list, int pairRow, std::string& request, std::string& answer);
// Replaces both texts of the pair (a lone request gets its answer row) and
// returns the pair's request row.
int ChangePair(SequenceList& list, int selected, const std::string& request,
               const std::string& answer);
// Removes the pair's rows and returns the row now at the pair's index, or -1
// when none is there.
int DeletePair(SequenceList& list, int selected);

// The whole dialog: four lists, the current one, the selection of each.
class CSequenceSettings {
public:
    CSequenceSettings();

    // Reads all four files from `folder` (the program's "files"); the texts of
    // lists that had to be locked are returned for the dialog to show.
    std::vector<std::string> Load(const std::string& folder);

    // OK: writes every unlocked list, in kWriteOrder. A file that cannot be
    // created makes it try to create `folder`; the failures are shown on
    // `host` ("Ошибка создания папки 'files'", "Ошибка открытия файла %s")
    // and the other lists are still written. False when any list failed.
    bool Save(const std::string& folder, IHost* host) const;

    SequenceList& List(Sequence s) { return m_Lists[static_cast<std::size_t>(s)]; }
    const SequenceList& List(Sequence s) const { return m_Lists[static_cast<std::size_t>(s)]; }

    // The list the editing buttons act on: the last one focused,
    // "АТ-команды перед соединением" before any was.
    Sequence m_Current = Sequence::BeforeConn;
    std::array<int, kSequenceCount> m_Selected{-1, -1, -1, -1};

    // The pair dialog: gets its caption ("Добавить"/"Изменить", Windows-1251)
    // and the texts to start with; true on OK with the edited texts.
    using PairDialog =
        std::function<bool(const std::string& caption, std::string& request, std::string& answer)>;

    // The three buttons on the current list; true when a list changed.
    bool Add(const PairDialog& dialog);
    bool Change(const PairDialog& dialog);
    bool Delete();

private:
    std::array<SequenceList, kSequenceCount> m_Lists;
};

}  // namespace zentavo
