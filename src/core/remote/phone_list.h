#pragma once
// The phone list of the group run and its file: plain text, one number per
// line. Rows are Windows-1251 texts of at most 127 characters.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "remote/group_log.h"

namespace zentavo {

inline constexpr std::size_t kPhoneRowMax = 127;
// A phone-list file beyond this is refused rather than read into memory.
inline constexpr std::size_t kPhoneFileMax = 16u << 20;

// The rows a phone-list file gives: lines are taken 127 characters at a time
// (a longer line goes on in the next row), CR and LF are dropped and rows left
// empty are skipped. Any other byte is kept as it is.
std::vector<std::string> ParsePhoneList(std::string_view bytes);

// Every row followed by CR LF.
std::string PhoneListText(const std::vector<std::string>& rows);

// The four rows the list shows when no file could be loaded.
std::vector<std::string> PhonePlaceholderRows();

// Digits with at most one leading '+': what a modem dials. The list keeps any
// other row too; the caller only warns about it.
bool IsPhoneNumber(std::string_view row);

// The longest number a dial line takes, '+' included: with "ATD" and the
// line end it stays well inside the command line a modem accepts.
inline constexpr std::size_t kDialNumberMax = 40;

// The number a row dials: blanks, dashes, dots and brackets inside it are
// dropped (people write "+7 (916) 987-65-43"). Empty when what is left is not
// digits after at most one leading '+', or is longer than kDialNumberMax:
// such a row is never dialled (a ';' or a letter would be a modem's dial
// modifier, a row of blanks a bare ATD).
std::string DialNumberOf(std::string_view row);

// Reads the file into `rows` (replacing them). False when the name is empty
// or the file cannot be read; `message` then holds "Ошибка чтения из файла
// %s - %s" and `rows` are untouched.
bool LoadPhoneList(const std::string& path, std::vector<std::string>& rows,
                   std::string& message);

// Writes the rows (the old file is replaced whole or not at all). False with
// "Ошибка записи в файл %s - %s" in `message`.
bool SavePhoneList(const std::string& path, const std::vector<std::string>& rows,
                   std::string& message);

// Texts of the phone-list commands (Windows-1251), `path` in the user's form.
std::string PhoneListLoadedLine(const std::string& path);   // log line after a load
std::string PhoneListLoadedBox(const std::string& path);    // information box after a load
std::string PhoneListSavedLine(const std::string& path);    // log line after a save
std::string PhoneListSavedBox(const std::string& path);     // information box after a save
// Warning for row `index` (0-based) that IsPhoneNumber refuses.
std::string PhoneRowWarning(std::size_t index, const std::string& row);
// Log line of the group run for row `index` (0-based) that DialNumberOf refuses.
std::string PhoneRowSkippedLine(std::size_t index, const std::string& row);
// The group run's line for a list without a number to dial.
std::string NothingToDialLine();

// The log lines above in both forms (file and window).
GroupLine PhoneListLoadedText(const std::string& path);
GroupLine PhoneListSavedText(const std::string& path);
GroupLine PhoneRowWarningText(std::size_t index, const std::string& row);
GroupLine PhoneRowSkippedText(std::size_t index, const std::string& row);
GroupLine NothingToDialText();

}  // namespace zentavo
