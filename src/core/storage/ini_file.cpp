/*
 * Turns the text of an initialisation file into sections with their key lines in file order, and
 * answers look-ups from that list. Names are stored folded to lower case, and look-ups trim and
 * fold their arguments in the same way, so a plain string comparison is enough. Repeated sections
 * and keys are all kept; Find settles on the first section of a name, and Get chooses among
 * repeated keys.
 */
#include "storage/ini_file.h"

#include <algorithm>

#include "storage/atomic_file.h"

namespace zentavo {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Case folding for names: ASCII and the Cyrillic letters of Windows-1251.
char Fold(char ch) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 32);
    // The capitals lie 32 below their small letters, so 0xC0 becomes 0xE0; 0xA8 is outside that
    // run and needs its own case.
    if (b >= 0xC0 && b <= 0xDF) return static_cast<char>(b + 32);
    if (b == 0xA8) return static_cast<char>(0xB8);
    return ch;
}

std::string Folded(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Fold(c);
    return out;
}

}  // namespace

void IniFile::Parse(std::string_view text) {
    m_Sections.clear();
    Section* current = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = Trim(line);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            std::string_view name = line.substr(1);
            const auto close = name.find(']');
            if (close != std::string_view::npos) name = name.substr(0, close);
            m_Sections.push_back(Section{Folded(Trim(name)), {}});
            // Adding a section may move the whole vector, so the pointer is taken again after each
            // push_back.
            current = &m_Sections.back();
            continue;
        }
        const auto eq = line.find('=');
        // Lines before the first section header and lines without '=' are dropped.
        if (!current || eq == std::string_view::npos) continue;
        std::string_view value = Trim(line.substr(eq + 1));
        // The length test keeps a lone quote from counting as both ends. Blanks were trimmed
        // before this, so those inside the quotes survive.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        if (value.size() > kMaxValue) value = value.substr(0, kMaxValue);
        const std::string_view key = Trim(line.substr(0, eq));
        current->m_Entries.push_back(Entry{Folded(key), std::string(value), std::string(key)});
    }
}

bool IniFile::Load(const std::string& path) {
    std::string bytes;
    // When the read fails, the sections parsed earlier stay as they were.
    if (!ReadWholeFile(path, bytes, m_Message)) return false;
    Parse(bytes);
    return true;
}

const IniFile::Section* IniFile::Find(std::string_view section) const {
    const std::string name = Folded(Trim(section));
    for (const auto& s : m_Sections)
        if (s.m_Name == name) return &s;
    return nullptr;
}

bool IniFile::HasSection(std::string_view section) const { return Find(section) != nullptr; }

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
    const Section* s = Find(section);
    if (!s) return false;
    const std::string k = Folded(Trim(key));
    return std::any_of(s->m_Entries.begin(), s->m_Entries.end(), [&k](const Entry& e) { return e.m_Key == k; });
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    if (const Section* s = Find(section))
        for (const auto& e : s->m_Entries) keys.push_back(e.m_Spelled);
    return keys;
}

std::string IniFile::Get(std::string_view section, std::string_view key, std::string_view def,
                         std::size_t occurrence) const {
    const Section* s = Find(section);
    if (!s) return std::string(def);
    const std::string k = Folded(Trim(key));
    const Entry* first = nullptr;
    std::size_t seen = 0;
    for (const auto& e : s->m_Entries) {
        if (e.m_Key != k) continue;
        if (!first) first = &e;
        // With two lines of a key, occurrences 0 and 1 give their own values, and 2 runs out of
        // lines and gets the first.
        if (seen++ == occurrence) return e.m_Value;
    }
    return first ? first->m_Value : std::string(def);
}

}  // namespace zentavo
