/*
 * Keeps a history list, its selection and the edit text in step between loading and saving. Load
 * replaces the state, Add, Select and SetEditText change it, and Save writes it out. A selection
 * other than -1 names the item whose text is the edit text.
 */
#include "modem/history_combo.h"

#include <algorithm>
#include <utility>

namespace zentavo {

namespace {
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
}  // namespace

std::string TrimBlanks(const std::string& text) {
    // For " AT " b stops at 1 and e at 3, giving "AT".
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

CHistoryCombo::CHistoryCombo(std::string section, std::string prefix, bool saveCurrent)
    : m_Section(std::move(section)), m_Prefix(std::move(prefix)), m_SaveCurrent(saveCurrent) {}

void CHistoryCombo::Load(IConfigStore& store) {
    m_Items.clear();
    m_Selected = -1;
    for (int i = 0; i < kMaxItems; ++i) {
        std::string v = store.GetString(m_Section, ItemKey(i), "");
        if (v.empty()) break;
        m_Items.push_back(std::move(v));
    }
    const std::string current = store.GetString(m_Section, CurrentKey(), "");
    // An empty current text matches no item, as the loop stores none.
    const auto it = std::find(m_Items.begin(), m_Items.end(), current);
    if (it != m_Items.end())
        Select(static_cast<int>(it - m_Items.begin()));
    else
        SetEditText(current);
}

bool CHistoryCombo::Add(const std::string& text) {
    std::string t = TrimBlanks(text);
    if (t.empty()) return false;
    m_Items.insert(m_Items.begin(), std::move(t));
    // The search skips the new front item: adding B to A, B gives B, A, B, then B, A.
    const auto again = std::find(m_Items.begin() + 1, m_Items.end(), m_Items.front());
    if (again != m_Items.end()) m_Items.erase(again);
    // Cutting after the erase keeps all ten items when one is re-added.
    if (m_Items.size() > static_cast<std::size_t>(kMaxItems)) m_Items.resize(kMaxItems);
    Select(0);
    return true;
}

void CHistoryCombo::Save(IConfigStore& store) const {
    const int count = static_cast<int>(m_Items.size());
    for (int i = 0; i < count; ++i) store.SetString(m_Section, ItemKey(i), m_Items[static_cast<std::size_t>(i)]);
    // With three items, keys 0 to 2 are written and deletion starts at 3.
    for (int i = count; i <= kLastStaleIndex; ++i)
        if (!store.DeleteKey(m_Section, ItemKey(i))) break;
    if (m_SaveCurrent) store.SetString(m_Section, CurrentKey(), m_EditText);
}

void CHistoryCombo::SetEditText(std::string text) {
    m_EditText = std::move(text);
    m_Selected = -1;
}

void CHistoryCombo::Select(int i) {
    if (i < 0 || i >= static_cast<int>(m_Items.size())) return;
    m_Selected = i;
    m_EditText = m_Items[static_cast<std::size_t>(i)];
}

}  // namespace zentavo
