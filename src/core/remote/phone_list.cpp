/*
 * Turns the phone list file into rows and back, and decides which rows can be dialled. Loading
 * splits the bytes without judging them, so a row that is no number stays in the list;
 * IsPhoneNumber is the strict test of its form, while DialNumberOf strips separators to get the
 * digits to dial. Load and save report failure through a message ready for a box. The remaining
 * functions build the log lines and box texts.
 */
#include "remote/phone_list.h"

#include <cerrno>
#include <system_error>

#include "base/translate.h"
#include "params/cp1251.h"
#include "storage/atomic_file.h"

namespace zentavo {

// A row ends at LF or when its piece reaches kPhoneRowMax characters, so an overlong line
// continues as further rows. Blank lines vanish: 123, an empty line and 456 give two rows. A CR is
// dropped but does not end a row, so 12, CR, 34 becomes 1234.
std::vector<std::string> ParsePhoneList(std::string_view bytes) {
    std::vector<std::string> rows;
    std::string row;
    std::size_t taken = 0;  // characters of the current piece, line end included
    auto flush = [&] {
        if (!row.empty()) rows.push_back(row);
        row.clear();
        taken = 0;
    };
    for (const char c : bytes) {
        ++taken;
        if (c != '\r' && c != '\n') row.push_back(c);
        if (c == '\n' || taken == kPhoneRowMax) flush();
    }
    // Takes the last row of a file that does not end in a line end.
    flush();
    return rows;
}

std::string PhoneListText(const std::vector<std::string>& rows) {
    std::string out;
    for (const auto& r : rows) {
        out += r;
        out += "\r\n";
    }
    return out;
}

// None of these rows can be dialled: DialNumberOf stops at the first letter of the text rows, and
// skips the dots of the last one, leaving nothing.
std::vector<std::string> PhonePlaceholderRows() {
    const std::string none = Utf8ToCp1251("Нет данных...");
    return {none, none, none, "..."};
}

// One leading plus is optional and at least one digit must follow, so "+" alone fails. Separators
// fail too, although DialNumberOf accepts them.
bool IsPhoneNumber(std::string_view row) {
    if (!row.empty() && row.front() == '+') row.remove_prefix(1);
    if (row.empty()) return false;
    for (const char c : row)
        if (c < '0' || c > '9') return false;
    return true;
}

// An empty result means the row cannot be dialled. "+7 (000) 12-34" gives +70001234.
std::string DialNumberOf(std::string_view row) {
    std::string number;
    for (const char c : row) {
        if (c == ' ' || c == '\t' || c == '-' || c == '.' || c == '(' || c == ')') continue;
        const bool digit = c >= '0' && c <= '9';
        // A plus counts only before the first digit: "(+7" passes, as the bracket was skipped,
        // while "7+1" is refused.
        if (!digit && !(c == '+' && number.empty())) return {};
        number.push_back(c);
        // The plus counts towards the limit. A longer number is refused as a whole, since cutting
        // it would dial a different one.
        if (number.size() > kDialNumberMax) return {};
    }
    if (number.empty() || number == "+") return {};
    return number;
}

bool LoadPhoneList(const std::string& path, std::vector<std::string>& rows,
                   std::string& message) {
    std::string bytes;
    std::string why;
    bool ok = false;
    if (path.empty())
        why = std::generic_category().message(ENOENT);
    else if (ReadWholeFile(path, bytes, why, kPhoneFileMax + 1))
        ok = bytes.size() <= kPhoneFileMax;
    if (ok) {
        // `rows` is assigned only on success; callers rely on keeping their old list after a
        // failure. An empty file is a success with no rows.
        rows = ParsePhoneList(bytes);
        return true;
    }
    // No reason text yet, as when the size check alone refused the file: report it as too large.
    if (why.empty()) why = std::generic_category().message(EFBIG);
    message = Fill(TrCp("core", "Ошибка чтения из файла %1 - %2"), {Utf8ToCp1251(path), Utf8ToCp1251(why)});
    return false;
}

bool SavePhoneList(const std::string& path, const std::vector<std::string>& rows,
                   std::string& message) {
    std::string why;
    // An empty path skips the write and is reported below as a file that does not exist.
    if (!path.empty() && WriteFileAtomic(path, PhoneListText(rows), why)) return true;
    if (why.empty()) why = std::generic_category().message(ENOENT);
    message = Fill(TrCp("core", "Ошибка записи в файл %1 - %2"), {Utf8ToCp1251(path), Utf8ToCp1251(why)});
    return false;
}

GroupLine PhoneListLoadedText(const std::string& path) {
    return GroupText(ZENTAVO_TR_NOOP("core", "Номера телефонов считаны из файла: %1"),
                     {Utf8ToCp1251(path)});
}
GroupLine PhoneListSavedText(const std::string& path) {
    return GroupText(ZENTAVO_TR_NOOP("core", "Номера телефонов записаны в файл: %1"),
                     {Utf8ToCp1251(path)});
}
// `index` counts from 0 and the text from 1, so index 0 is named as row 1. The row goes in
// unconverted, unlike the paths, which are UTF-8.
GroupLine PhoneRowWarningText(std::size_t index, const std::string& row) {
    return GroupText(ZENTAVO_TR_NOOP("core", "Внимание! Строка %1 списка не похожа на номер телефона "
                                             "(цифры и '+' в начале), номер оставлен в списке: %2"),
                     {std::to_string(index + 1), row});
}
GroupLine PhoneRowSkippedText(std::size_t index, const std::string& row) {
    return GroupText(ZENTAVO_TR_NOOP("core", "Строка %1 списка не является номером телефона и не "
                                             "будет набрана: %2"),
                     {std::to_string(index + 1), row});
}
GroupLine NothingToDialText() {
    return GroupText(ZENTAVO_TR_NOOP("core", "В списке нет ни одного номера телефона для набора"));
}

// This and the other Line functions return only the file's wording of the matching Text function,
// so the two cannot drift apart.
std::string PhoneListLoadedLine(const std::string& path) { return PhoneListLoadedText(path).m_File; }
std::string PhoneListLoadedBox(const std::string& path) {
    // The load confirms with the settings file's text.
    return Fill(TrCp("core", "Настройки модема считаны из файла %1"), {Utf8ToCp1251(path)});
}
std::string PhoneListSavedLine(const std::string& path) { return PhoneListSavedText(path).m_File; }
std::string PhoneListSavedBox(const std::string& path) {
    return Fill(TrCp("core", "Номера телефонов записаны в файл %1"), {Utf8ToCp1251(path)});
}
std::string PhoneRowWarning(std::size_t index, const std::string& row) {
    return PhoneRowWarningText(index, row).m_File;
}
std::string PhoneRowSkippedLine(std::size_t index, const std::string& row) {
    return PhoneRowSkippedText(index, row).m_File;
}
std::string NothingToDialLine() { return NothingToDialText().m_File; }

}  // namespace zentavo
