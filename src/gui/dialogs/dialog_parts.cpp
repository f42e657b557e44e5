/*
 * Holds the parts the dialogs share: the button row, the refusal message and the reading of an
 * unsigned number.
 */
#include "dialogs/dialog_parts.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>

#include "config/program_config.h"
#include "app/qt_text.h"

namespace zentavo::gui {

// The buttons call the virtual accept() and reject(), so a dialog's overrides run without further
// connections.
QDialogButtonBox* OkCancel(QDialog* dialog) {
    auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(b, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return b;
}

void RefuseField(QWidget* dialog, QLineEdit* field, const QString& text) {
    QMessageBox::warning(dialog, QStringLiteral("Zentavo"), text);
    field->setFocus();
    field->selectAll();
}

// On false the user has already been told and the field has focus, so the caller just returns and
// leaves the dialog open.
bool TakeUnsigned(QWidget* dialog, QLineEdit* field, uint32_t& value) {
    if (ParseU32(Cp(field->text()), value)) return true;
    RefuseField(dialog, field, QCoreApplication::translate("DialogParts", "Введите целое число без знака."));
    return false;
}

}  // namespace zentavo::gui
