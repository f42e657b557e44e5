#pragma once
// "Настройка параметров Vorta": the controller's address, the slot's address
// and "Без СБ Vorta". The values come back only on OK; the caller writes the
// keys.
#include <QDialog>

#include "link/link_settings.h"

class QCheckBox;
class QLineEdit;

namespace zentavo::gui {

class CVortaAddrDialog : public QDialog {
    Q_OBJECT
public:
    CVortaAddrDialog(const LinkSettings& s, QWidget* parent = nullptr);
    LinkSettings m_Settings;
    QLineEdit* m_VortaAddr;
    QLineEdit* m_SlotAddr;
    QCheckBox* m_NoVorta;
    void accept() override;
};

}  // namespace zentavo::gui
