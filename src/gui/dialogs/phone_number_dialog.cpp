/*
 * Lets the user pick or type a phone number in a history box, and on OK hands the text back in
 * m_Number and saves the history to the store, which is held by reference and must outlive the
 * dialog.
 */
#include "dialogs/phone_number_dialog.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "dialogs/dialog_parts.h"
#include "modem/history_combo.h"
#include "widgets/history_combo_box.h"

namespace zentavo::gui {

PhoneNumberDialog::PhoneNumberDialog(IConfigStore& store, const std::string& number,
                                     QWidget* parent)
    : QDialog(parent), m_Number(number), m_Store(store) {
    setWindowTitle(tr("Номер телефона"));
    m_Box = new HistoryComboBox(kPhoneHistorySection, kHistoryPrefix, true, this);
    m_Box->setObjectName(QStringLiteral("phone"));
    m_Box->Load(store);
    // The passed number is only a fallback for when loading leaves the box empty.
    if (m_Box->Text().empty()) m_Box->SetText(number);
    m_Box->setMinimumWidth(220);
    auto* v = new QVBoxLayout(this);
    v->addWidget(m_Box);
    v->addWidget(OkCancel(this));
}

void PhoneNumberDialog::accept() {
    // Not checked: whatever the modem is to dial after its command.
    m_Number = m_Box->Text();
    m_Box->AddAndSave(m_Store);
    QDialog::accept();
}

}  // namespace zentavo::gui
