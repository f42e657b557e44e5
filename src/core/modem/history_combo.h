#pragma once
// The rules of the editable drop-down with a persisted history: up to ten
// entries, most recent first, kept in the configuration store under a
// section as prefix+"0" .. prefix+"9", and the current text under the
// prefix itself ("Last" when the prefix is empty). The AT terminal keeps
// its history in section "ComboEditLine", the phone-number dialog in
// "PhoneNumbersList", both with the prefix "ComboHistory". The widget holds
// one of these and shows its items and edit text. Texts are Windows-1251.
#include <string>
#include <vector>

#include "base/config_store.h"

namespace zentavo {

inline constexpr const char* kHistoryPrefix = "ComboHistory";
inline constexpr const char* kAtHistorySection = "ComboEditLine";
inline constexpr const char* kPhoneHistorySection = "PhoneNumbersList";

class CHistoryCombo {
public:
    static constexpr int kMaxItems = 10;
    // Save removes stale entry keys up to this index.
    static constexpr int kLastStaleIndex = 999;

    CHistoryCombo(std::string section, std::string prefix, bool saveCurrent);

    // Items from prefix+"0" on, up to the first empty value or ten; then the
    // current text: the item it equals is selected, otherwise it becomes
    // the edit text.
    void Load(IConfigStore& store);
    // Trims blanks; an empty result adds nothing (false). Otherwise the text
    // becomes item 0, a later item with the same text goes, the list is cut
    // to ten and item 0 is selected.
    bool Add(const std::string& text);
    // Items under prefix+index, stale keys after them removed (stopping at
    // the first that has no value), then the edit text under CurrentKey()
    // when the current text is kept.
    void Save(IConfigStore& store) const;

    const std::vector<std::string>& Items() const { return m_Items; }
    int Selected() const { return m_Selected; }  // -1: none
    const std::string& EditText() const { return m_EditText; }
    // Text typed into the box; the selection no longer applies.
    void SetEditText(std::string text);
    // Picks item i as the edit text (out of range: nothing happens).
    void Select(int i);

    std::string ItemKey(int i) const { return m_Prefix + std::to_string(i); }
    std::string CurrentKey() const { return m_Prefix.empty() ? "Last" : m_Prefix; }
    const std::string& Section() const { return m_Section; }

private:
    std::string m_Section;
    std::string m_Prefix;
    bool m_SaveCurrent;
    std::vector<std::string> m_Items;
    int m_Selected = -1;
    std::string m_EditText;
};

// Leading and trailing blanks (space, tab, CR, LF, VT, FF) removed.
std::string TrimBlanks(const std::string& text);

}  // namespace zentavo
