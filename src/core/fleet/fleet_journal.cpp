/*
 * Stores the results of fleet attempts as text lines in a file beside the program's data and later
 * feeds them back into the fleet store. On the way out an entry is flattened into escaped,
 * tab-separated fields closed by a checksum, and the whole file is rewritten atomically. On the
 * way back each line is checked, decoded in the same field order and offered to the store, which
 * is first asked whether it already holds the attempt. Lines that were not settled go back into
 * the file, so a replay can be repeated. The writing and parsing functions must change together,
 * since fields are known only by position.
 */
#include "fleet/fleet_journal.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "base/translate.h"
#include "fleet/sha256.h"
#include "fleet/store_rows.h"
#include "storage/atomic_file.h"
#include "storage/file_open.h"

namespace zentavo::fleet {

namespace {

// Opens each line and is compared on reading, so a line with another layout is refused rather than
// misread.
constexpr std::string_view kTag = "zentavo-attempt-1";
constexpr std::size_t kCheckDigits = 16;
// More than any real attempt holds (a snapshot is a few kilobytes).
constexpr std::size_t kMaxJournalBytes = 64u << 20;

// Appends one field, with a tab before it unless the line is still empty; the first field must
// therefore not be empty. Control bytes, DEL and '%' become '%' and two hex digits, so a tab or
// line break inside a message cannot split a field or a line: "50%" is stored as "50%25", a line
// feed as "%0A". Bytes from 0x80 up pass unchanged, which leaves UTF-8 text readable.
void Put(std::string& out, std::string_view field) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    if (!out.empty()) out += '\t';
    for (const char c : field) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || c == '%') {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
}
void Put(std::string& out, int64_t value) { Put(out, std::to_string(value)); }

// A record's fields as the line's fields (bytes and texts alike).
class LineFields final : public RecordSink {
public:
    explicit LineFields(std::string& line) : m_Line(line) {}
    void Int(int64_t v) override { Put(m_Line, v); }
    void Text(std::string_view v) override { Put(m_Line, v); }
    void Blob(std::string_view v) override { Put(m_Line, v); }

private:
    std::string& m_Line;
};

// Returns -1 for a character that is no hex digit; lower case is accepted although Put writes
// upper case.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads the fields of a line back, in order; any fault sticks.
class Fields {
public:
    // Holds only a view: the line's storage must outlive this object.
    explicit Fields(std::string_view line) : m_Rest(line) {}
    std::string Text() {
        // Reading past the last field is a fault too, so a line with too few fields ends up not
        // Good.
        if (!m_Good || m_Done) return Fail();
        const auto tab = m_Rest.find('\t');
        const std::string_view raw = m_Rest.substr(0, tab);
        // The last field has no tab after it; taking it marks the line as used up, which AtEnd
        // reports.
        if (tab == std::string_view::npos) m_Done = true;
        else m_Rest.remove_prefix(tab + 1);
        std::string out;
        out.reserve(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '%') {
                out += raw[i];
                continue;
            }
            // An escape needs two characters after the '%': in "%4" the index test gives 2 >= 2
            // and the field is refused.
            if (i + 2 >= raw.size()) return Fail();
            const int hi = HexDigit(raw[i + 1]);
            const int lo = HexDigit(raw[i + 2]);
            if (hi < 0 || lo < 0) return Fail();
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        return out;
    }
    int64_t Int() {
        const std::string t = Text();
        int64_t v = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        // The whole field must be a number: an empty one, "12x" or a value beyond 64 bits spoils
        // the line.
        if (t.empty() || ec != std::errc() || end != t.data() + t.size()) m_Good = false;
        return v;
    }
    NumberState State() {
        const auto s = ParseState(Text());
        if (!s) m_Good = false;
        // The fallback only fills the return value; the caller must look at Good before using it.
        return s.value_or(NumberState::Failed);
    }
    FailReason Reason() {
        const auto r = ParseReason(Text());
        if (!r) m_Good = false;
        return r.value_or(FailReason::None);
    }
    bool Good() const { return m_Good; }
    bool AtEnd() const { return m_Done; }

private:
    std::string Fail() {
        m_Good = false;
        return {};
    }
    std::string_view m_Rest;
    bool m_Good = true;
    bool m_Done = false;
};

// The first 16 hex digits of the SHA-256, that is 64 bits, enough to detect a cut or altered line.
std::string CheckOf(std::string_view body) { return Sha256Hex(body).substr(0, kCheckDigits); }

// Tells whether two records describe the same attempt. Message, reason, user and hashes are left
// out of the comparison; the start and end times separate repeated calls to one phone.
bool SameRecord(const AttemptRecord& a, const AttemptRecord& b) {
    return a.m_Phone == b.m_Phone && a.m_Run == b.m_Run && a.m_Station == b.m_Station &&
           a.m_Modem == b.m_Modem && a.m_Started == b.m_Started && a.m_Ended == b.m_Ended &&
           a.m_Result == b.m_Result;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(PathFromUtf8(path), ec);
}

// Empty contents mean nothing is left to keep, so the file is removed instead of being written
// empty.
bool Rewrite(const std::string& path, const std::string& bytes, std::string& error) {
    if (!bytes.empty()) return WriteFileAtomic(path, bytes, error);
    std::error_code ec;
    std::filesystem::remove(PathFromUtf8(path), ec);
    if (ec) error = Fill(Tr("core", "Не удалось удалить журнал %1: %2"), {path, ec.message()});
    return !ec;
}

}  // namespace

// The store's location is hashed into the name, so each store has a journal of its own in the same
// folder. The folder is joined as it stands and must end with a separator.
std::string JournalPath(const std::string& folder, const std::string& storeWhere) {
    return folder + "fleet-journal-" + Sha256Hex(storeWhere).substr(0, kCheckDigits) + ".txt";
}

std::string JournalLine(const JournalEntry& e) {
    std::string s;
    Put(s, kTag);
    const Claim& c = e.m_Claim;
    Put(s, c.m_NumberId);
    Put(s, c.m_Phone);
    Put(s, c.m_Attempt);
    Put(s, c.m_Token);
    const AttemptResult& a = e.m_Result;
    Put(s, StateName(a.m_State));
    Put(s, ReasonName(a.m_Reason));
    Put(s, a.m_Message);
    // The record as the stores write it (store_rows.h), the snapshot with
    // its hash as given.
    const AttemptRecord& r = a.m_Record;
    LineFields fields(s);
    WriteAttempt(fields, r);
    // The count goes ahead of the keys so that the reader knows how many groups of four fields
    // follow.
    Put(s, static_cast<int64_t>(r.m_Changed.size()));
    for (const ChangedKey& k : r.m_Changed) WriteChangedKey(fields, k);
    Put(s, a.m_HasSnapshot ? 1 : 0);
    if (a.m_HasSnapshot) WriteSnapshot(fields, a.m_Snapshot, a.m_Snapshot.m_Sha256);
    // Taken before the check itself is appended, so it covers everything up to the last tab, which
    // is where the parser cuts.
    const std::string check = CheckOf(s);
    Put(s, check);
    return s + "\n";
}

// Fills `out` only when the entire line is accepted; on false it is untouched.
bool ParseJournalLine(std::string_view line, JournalEntry& out) {
    const auto lastTab = line.rfind('\t');
    if (lastTab == std::string_view::npos || line.substr(lastTab + 1) != CheckOf(line.substr(0, lastTab)))
        return false;
    Fields f(line.substr(0, lastTab));
    if (f.Text() != kTag) return false;
    JournalEntry e;
    e.m_Claim.m_NumberId = f.Int();
    e.m_Claim.m_Phone = f.Text();
    e.m_Claim.m_Attempt = static_cast<int>(f.Int());
    e.m_Claim.m_Token = f.Int();
    AttemptResult& a = e.m_Result;
    a.m_State = f.State();
    a.m_Reason = f.Reason();
    a.m_Message = f.Text();
    AttemptRecord& r = a.m_Record;
    r.m_Phone = f.Text();
    r.m_Run = f.Text();
    r.m_Station = f.Text();
    r.m_Modem = f.Text();
    r.m_User = f.Text();
    r.m_Started = f.Int();
    r.m_Ended = f.Int();
    r.m_BeforeSha256 = f.Text();
    r.m_AfterSha256 = f.Text();
    r.m_Result = f.State();
    r.m_Reason = f.Reason();
    r.m_Message = f.Text();
    const int64_t changed = f.Int();
    // Four fields a key: no more keys than the line has room for.
    if (!f.Good() || changed < 0 || static_cast<uint64_t>(changed) > line.size() / 4) return false;
    // Stops at the first bad field, since later reads would only yield empty texts.
    for (int64_t i = 0; i < changed && f.Good(); ++i) {
        ChangedKey k;
        k.m_Section = f.Text();
        k.m_Key = f.Text();
        k.m_Old = f.Text();
        k.m_New = f.Text();
        r.m_Changed.push_back(std::move(k));
    }
    const int64_t snap = f.Int();
    if (snap != 0 && snap != 1) return false;
    a.m_HasSnapshot = snap == 1;
    if (a.m_HasSnapshot) {
        a.m_Snapshot.m_Phone = f.Text();
        a.m_Snapshot.m_Run = f.Text();
        a.m_Snapshot.m_Taken = f.Int();
        a.m_Snapshot.m_Sha256 = f.Text();
        a.m_Snapshot.m_Settings = f.Text();
    }
    // Fields left over are refused like missing ones.
    if (!f.Good() || !f.AtEnd()) return false;
    out = std::move(e);
    return true;
}

// Makes a replay repeatable: an attempt already in the phone's history counts as success with
// `recorded` false, and Finish is not called again. Finish gets the attempt's own end time, not
// the time of the replay.
bool RecordOnce(IFleetStore& store, const JournalEntry& e, bool& recorded, std::string& error) {
    recorded = false;
    std::vector<AttemptRecord> held;
    if (!store.History(e.m_Result.m_Record.m_Phone, held, error)) return false;
    for (const AttemptRecord& r : held)
        if (SameRecord(r, e.m_Result.m_Record)) return true;
    if (!store.Finish(e.m_Claim, e.m_Result, e.m_Result.m_Record.m_Ended, error)) return false;
    recorded = true;
    return true;
}

bool AppendJournal(const std::string& path, const std::vector<JournalEntry>& entries,
                   std::string& error) {
    if (entries.empty()) return true;
    std::string bytes;
    if (Exists(path) && !ReadWholeFile(path, bytes, error, kMaxJournalBytes)) {
        error = Fill(Tr("core", "Журнал %1 не читается: %2"), {path, error});
        return false;
    }
    // Closes an unfinished last line, so that the first new entry does not join it and fail its
    // check as well.
    if (!bytes.empty() && bytes.back() != '\n') bytes += '\n';
    for (const JournalEntry& e : entries) bytes += JournalLine(e);
    if (WriteFileAtomic(path, bytes, error)) return true;
    error = Fill(Tr("core", "Журнал %1 не записан: %2"), {path, error});
    return false;
}

bool ReplayJournal(IFleetStore& store, const std::string& folder, int& replayed,
                   const std::function<void(const std::string&)>& note, std::string& error) {
    replayed = 0;
    const std::string path = JournalPath(folder, store.Where());
    if (!Exists(path)) return true;
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error, kMaxJournalBytes)) {
        error = Fill(Tr("core", "Журнал %1 не читается: %2"), {path, error});
        return false;
    }
    // Collects unreadable lines and those the store did not take, in their original order.
    std::string kept;  // what stays for a later start
    bool failed = false;
    int lineNo = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto nl = bytes.find('\n', at);
        const std::string_view line =
            std::string_view(bytes).substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        at = nl == std::string::npos ? bytes.size() : nl + 1;
        ++lineNo;
        if (line.empty()) continue;
        JournalEntry e;
        // After the first store failure the remaining lines are kept without being parsed or
        // offered.
        if (failed || !ParseJournalLine(line, e)) {
            if (!failed && note)
                note(Fill(Tr("core", "Журнал %1, строка %2: не запись попытки; строка оставлена в журнале"),
                          {path, std::to_string(lineNo)}));
            kept.append(line).append("\n");
            continue;
        }
        bool recorded = false;
        if (!RecordOnce(store, e, recorded, error)) {
            failed = true;
            kept.append(line).append("\n");
            continue;
        }
        replayed += recorded ? 1 : 0;
    }
    std::string why;
    // If this fails, entries already recorded stay in the file; the next replay finds them in the
    // history and does not record them twice.
    if (!Rewrite(path, kept, why)) {
        // The store's error came first and is the one reported.
        if (!failed) error = why;
        return false;
    }
    // Unreadable lines alone do not make the replay fail; they are noted and kept.
    return !failed;
}

}  // namespace zentavo::fleet
