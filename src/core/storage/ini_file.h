#pragma once
// Reads an initialisation-file text once and answers look-ups the way the
// Windows profile-string reader does: section and key names without regard
// to case, the first matching section, the first matching key in it, the
// value after the first '=' with blanks trimmed and one pair of enclosing
// quotes removed, at most 1023 characters, the default when absent.
// CR LF and LF line ends both read; binary junk never stops the parse.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zentavo {

class IniFile {
public:
    static constexpr std::size_t kMaxValue = 1023;

    void Parse(std::string_view text);
    // Reads the whole file; false (with the system's text in m_Message)
    // when it cannot be opened or read.
    bool Load(const std::string& path);

    // `occurrence` picks the n-th line of that key in the section (0 = the
    // first); when the section holds fewer, the first one answers.
    std::string Get(std::string_view section, std::string_view key, std::string_view def,
                    std::size_t occurrence = 0) const;
    bool HasSection(std::string_view section) const;
    // True when the first matching section holds the key.
    bool HasKey(std::string_view section, std::string_view key) const;
    // The keys of the first matching section as the file spells them, in file order.
    std::vector<std::string> Keys(std::string_view section) const;

    std::string m_Message;

private:
    struct Entry {
        std::string m_Key;  // lower case
        std::string m_Value;
        std::string m_Spelled;  // as the file has it
    };
    struct Section {
        std::string m_Name;  // lower case
        std::vector<Entry> m_Entries;
    };
    const Section* Find(std::string_view section) const;
    std::vector<Section> m_Sections;
};

}  // namespace zentavo
