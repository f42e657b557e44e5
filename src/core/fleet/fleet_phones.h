#pragma once
// What a fleet run reads from outside before it touches a port: the phone
// list file and the run's name. Texts are UTF-8.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "remote/phone_list.h"

namespace zentavo::fleet {

inline constexpr std::size_t kFleetPhoneMax = kDialNumberMax;  // characters of a number, '+' included
inline constexpr std::size_t kRunNameMax = 64;

// A line that is not a number: reported, never dialled.
struct RefusedLine {
    int m_Line = 0;      // 1-based
    std::string m_Text;  // the line as read, without its line end
};

struct FleetPhones {
    std::vector<std::string> m_Phones;   // file order, each number once (its first line wins)
    std::vector<RefusedLine> m_Refused;  // in file order
    int m_Duplicates = 0;                // lines dropped as repeats of an earlier number
};

// Reads a phone list: one number a line, LF or CR LF, an optional UTF-8 BOM.
// Blanks, dashes, dots and round brackets inside a number are dropped; what
// is left must be digits with at most one leading '+', 1..40 characters.
// Lines of nothing but blanks are skipped.
FleetPhones ReadFleetPhones(std::string_view bytes);

// "Строка N: «text» — не номер телефона" for the log and the CLI.
std::string RefusedLineText(const RefusedLine& line);

// A run name: 1..64 of A-Z a-z 0-9 . _ : - and not starting with '-' (it
// follows options on the command line). Empty when good, else why not.
std::string RunNameProblem(std::string_view name);

}  // namespace zentavo::fleet
