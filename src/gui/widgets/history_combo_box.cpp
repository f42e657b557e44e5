#include "widgets/history_combo_box.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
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
    m_Walk = -1;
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

void HistoryComboBox::UseTerminalKeys() {
    QLineEdit* edit = lineEdit();
    // Enter is taken in the filter, not from returnPressed: the box hands a
    // Return its line edit did not take back to the line edit, which would
    // send the command a second time.
    edit->installEventFilter(this);
    // Typing leaves the walk: the next Up starts again from the newest.
    connect(edit, &QLineEdit::textEdited, this, [this] { m_Walk = -1; });
}

bool HistoryComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Alt+Down still opens the list.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            Walk(key->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            emit entered();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void HistoryComboBox::Walk(int step) {
    const int next = std::clamp(m_Walk + step, -1, count() - 1);
    if (next == m_Walk) return;
    if (m_Walk < 0) m_Draft = currentText();
    m_Walk = next;
    setEditText(m_Walk < 0 ? m_Draft : itemText(m_Walk));
}

}  // namespace zentavo::gui
