#pragma once
// "Настройки порта", the full port dialog: the port (a device path may be
// typed in), speed, data bits, stop bits, parity, RTS, DTR and the answer
// wait. Edits a copy of the values and hands them back only on OK; the
// caller writes the keys.
#include <QDialog>

#include "link/link_settings.h"

class QComboBox;
class QLineEdit;

namespace zentavo::gui {

class PortSettingsDialog : public QDialog {
    Q_OBJECT
public:
    PortSettingsDialog(const LinkSettings& s, QWidget* parent = nullptr);
    LinkSettings m_Settings;  // the result after OK

    QComboBox* m_Port;
    QComboBox* m_Speed;
    QComboBox* m_DataBits;
    QComboBox* m_StopBits;
    QComboBox* m_Parity;
    QComboBox* m_Rts;
    QComboBox* m_Dtr;
    QLineEdit* m_TimeOut;

    void accept() override;
};

}  // namespace zentavo::gui
