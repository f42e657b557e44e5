/*
 * Lets the user edit two numeric addresses and a flag on a copy of the link settings. The copy
 * changes only in accept(), so the caller reads m_Settings after the dialog has been accepted.
 */
#include "dialogs/vorta_addr_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstdint>

#include "dialogs/dialog_parts.h"

namespace zentavo::gui {

CVortaAddrDialog::CVortaAddrDialog(const LinkSettings& s, QWidget* parent)
    : QDialog(parent), m_Settings(s) {
    setWindowTitle(tr("Настройка параметров Vorta"));
    m_VortaAddr = new QLineEdit(QString::number(s.m_VortaThroughAddr), this);
    m_SlotAddr = new QLineEdit(QString::number(s.m_Address), this);
    m_NoVorta = new QCheckBox(tr("Без СБ Vorta"), this);
    m_NoVorta->setChecked(s.m_NoVorta != 0);
    auto* form = new QFormLayout;
    form->addRow(tr("Адрес СБ Vorta"), m_VortaAddr);
    form->addRow(tr("Адрес слота"), m_SlotAddr);
    form->addRow(QString(), new QLabel(QStringLiteral("1000000001...1000000007"), this));
    form->addRow(QString(), m_NoVorta);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(OkCancel(this));
}

void CVortaAddrDialog::accept() {
    uint32_t vorta = 0;
    uint32_t slot = 0;
    // Both fields are parsed into locals first, so a refused second number leaves the first
    // unstored too. Returning here without QDialog::accept() keeps the dialog open for a
    // correction.
    if (!TakeUnsigned(this, m_VortaAddr, vorta) || !TakeUnsigned(this, m_SlotAddr, slot)) return;
    m_Settings.m_VortaThroughAddr = vorta;
    m_Settings.m_Address = slot;
    m_Settings.m_NoVorta = m_NoVorta->isChecked() ? 1 : 0;
    QDialog::accept();
}

}  // namespace zentavo::gui
