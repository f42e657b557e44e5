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

private:
    void Show();
    CHistoryCombo m_History;
};

}  // namespace zentavo::gui
