#pragma once
// "Настройки порта" of the production face: the port alone. The value comes
// back only on OK; the caller writes the keys.
#include <QDialog>

#include "link/link_settings.h"

class QComboBox;

namespace zentavo::gui {

class PromPortSettingDlg : public QDialog {
    Q_OBJECT
public:
    PromPortSettingDlg(const LinkSettings& s, QWidget* parent = nullptr);
    LinkSettings m_Settings;
    QComboBox* m_Port;
    void accept() override;
};

}  // namespace zentavo::gui
