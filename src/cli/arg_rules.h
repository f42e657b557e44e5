#pragma once
// The rules of a parsed line: which options the command on it takes (the
// places of the command table's option rows) and the line's other rules,
// in the order of Check (command_table.h).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"

namespace zentavo::cli {

// What the command line gave of each option row: its last place and value.
class Given {
public:
    Given();

    void Add(std::size_t row, int at, const std::string& value);
    // Given, as the checks count it: a text option given empty is not,
    // unless its row says otherwise (emptyCounts).
    bool Has(std::size_t row) const;
    bool Has(std::string_view name) const;
    int LastAt(std::size_t row) const { return m_Last[row]; }
    const std::vector<std::size_t>& Order() const { return m_Order; }

private:
    std::vector<int> m_Last;
    std::vector<std::string> m_Value;
    std::vector<std::size_t> m_Order;  // every occurrence in order
};

// Checks the line of `o` (its command and subcommand taken, `name` as the
// errors tell it: "read", "fleet start") with the options `given`: first an
// option of another command's own, in the line's order, then the steps of
// Check. False with the first broken rule's error (UTF-8).
bool CheckLine(const Options& o, const std::string& name, const Given& given, std::string& error);

}  // namespace zentavo::cli
