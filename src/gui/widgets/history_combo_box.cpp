#include "widgets/history_combo_box.h"

#include <QLineEdit>
#include <utility>

#include "app/qt_text.h"

namespace zentavo::gui {

HistoryComboBox::HistoryComboBox(std::string section, std::string prefix, bool saveCurrent,
                                 QWidget* parent)
    : QComboBox(parent), m_History(std::move(section), std::move(prefix), saveCurrent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);  // the history decides what goes in
    setMaxCount(CHistoryCombo::kMaxItems);
}

void HistoryComboBox::Show() {
    clear();
    for (const auto& item : m_History.Items()) addItem(Q(item));
    if (m_History.Selected() >= 0) setCurrentIndex(m_History.Selected());
    setEditText(Q(m_History.EditText()));
}

void HistoryComboBox::Load(IConfigStore& store) {
    m_History.Load(store);
    Show();
}

bool HistoryComboBox::AddAndSave(IConfigStore& store) {
    m_History.SetEditText(Text());
    if (!m_History.Add(Text())) return false;
    Show();
    m_History.Save(store);
    return true;
}

std::string HistoryComboBox::Text() const { return Cp(currentText()); }

void HistoryComboBox::SetText(const std::string& cp1251) {
    m_History.SetEditText(cp1251);
    setEditText(Q(cp1251));
}

}  // namespace zentavo::gui
