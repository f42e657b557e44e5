/*
 * Turns the bytes of a phone list into numbers to dial and checks a run's name, with no file
 * access of its own. In ReadFleetPhones each line that isn't blank ends in one place: the phones,
 * the refused lines or the count of duplicates.
 */
#include "fleet/fleet_phones.h"

#include <unordered_set>

#include "base/translate.h"

namespace zentavo::fleet {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

FleetPhones ReadFleetPhones(std::string_view bytes) {
    FleetPhones out;
    if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
    std::unordered_set<std::string> seen;
    // Blank lines are counted too, so a refusal names the line as an editor shows it.
    int lineNo = 0;
    while (!bytes.empty()) {
        ++lineNo;
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // A last line without LF gives npos, and npos + 1 would wrap to 0 and remove nothing, so
        // the loop would never end.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        bool blank = true;
        for (const char c : line) blank = blank && IsBlank(c);
        if (blank) continue;
        // The group run's reading of a row: one rule for what is dialled.
        std::string number = DialNumberOf(line);
        if (number.empty()) {
            out.m_Refused.push_back({lineNo, std::string(line)});
        } else if (!seen.insert(number).second) {
            // Compared as dialled, after DialNumberOf: two spellings that come out the same are
            // one number.
            ++out.m_Duplicates;
        } else {
            out.m_Phones.push_back(std::move(number));
        }
    }
    return out;
}

std::string RefusedLineText(const RefusedLine& line) {
    return Fill(Tr("core", "Строка %1: «%2» — не номер телефона"),
                {std::to_string(line.m_Line), line.m_Text});
}

std::string RunNameProblem(std::string_view name) {
    if (name.empty()) return Tr("core", "Имя рассылки пустое");
    if (name.size() > kRunNameMax)
        return Fill(Tr("core", "Имя рассылки длиннее %1 знаков"), {std::to_string(kRunNameMax)});
    if (name.front() == '-') return Tr("core", "Имя рассылки не может начинаться с «-»");
    // Tested byte by byte: a UTF-8 letter outside ASCII fails on its first byte.
    for (const char c : name) {
        const bool ok = IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        c == '.' || c == '_' || c == ':' || c == '-';
        if (!ok)
            return Tr("core", "В имени рассылки допустимы только латинские буквы, цифры и знаки . _ : -");
    }
    return {};
}

}  // namespace zentavo::fleet
