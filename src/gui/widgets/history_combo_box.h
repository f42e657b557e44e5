#pragma once
// The editable drop-down with a persisted history (the AT terminal's command
// box, the phone-number dialog): the widget shows the items and the edit
// text of the core's CHistoryCombo and leaves every rule to it.
#include <QComboBox>
#include <string>

#include "base/config_store.h"
#include "modem/history_combo.h"

namespace zentavo::gui {

class HistoryComboBox : public QComboBox {
    Q_OBJECT
public:
    HistoryComboBox(std::string section, std::string prefix, bool saveCurrent,
                    QWidget* parent = nullptr);

    // Items and current text from the store.
    void Load(IConfigStore& store);
    // Adds the typed text to the history and saves it (what a send does).
    // False when the trimmed text is empty: nothing changed.
    bool AddAndSave(IConfigStore& store);
    // The box's text in Windows-1251.
    std::string Text() const;
    void SetText(const std::string& cp1251);
    const CHistoryCombo& History() const { return m_History; }

    // A terminal's keys (the AT command box): Enter gives entered(); Up
    // recalls older entries, Down newer ones and, past the newest, the text
    // that was being typed. Other boxes keep the drop-down's own keys.
    void UseTerminalKeys();

signals:
    void entered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show();
    // Up (+1, older) or Down (-1, newer) through the items.
    void Walk(int step);
    CHistoryCombo m_History;
    int m_Walk = -1;  // the item shown by Up/Down; -1: the typed text
    QString m_Draft;  // the typed text, kept while walking
};

}  // namespace zentavo::gui
