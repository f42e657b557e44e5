#include "dialogs/prom_port_setting_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "config/program_config.h"
#include "dialogs/dialog_parts.h"
#include "dialogs/port_entries.h"
#include "app/qt_text.h"

namespace zentavo::gui {

PromPortSettingDlg::PromPortSettingDlg(const LinkSettings& s, QWidget* parent)
    : QDialog(parent), m_Settings(s) {
    setWindowTitle(tr("Настройки порта"));
    m_Port = new QComboBox(this);
    m_Port->setObjectName(QStringLiteral("port"));
    // The devices beyond "COMn" too, so that a stored device path is shown
    // and kept rather than silently swapped for a COM number on OK.
    AddPortEntries(m_Port);
    m_Port->setCurrentIndex(s.PortName.empty() ? PortPresetProduction(s.ComPort)
                                               : EntryOfDevice(m_Port, Q(s.PortName)));
    // Adapters plugged in or pulled out while the dialog is open.
    new PortListWatcher(m_Port);
    auto* form = new QFormLayout;
    form->addRow(tr("Порт"), m_Port);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(OkCancel(this));
}

void PromPortSettingDlg::accept() {
    const int pos = m_Port->currentIndex();
    if (pos >= kComPortCount) {
        m_Settings.PortName = Cp(DeviceOfEntry(m_Port->itemText(pos)));
    } else {
        // No selection gives 0, as the stored value of an unset list.
        m_Settings.ComPort = pos + 1;
        m_Settings.PortName.clear();
    }
    QDialog::accept();
}

}  // namespace zentavo::gui
