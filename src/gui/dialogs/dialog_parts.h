#pragma once
// What the dialogs share: the OK/Cancel row and the refusal of a field.
#include <cstdint>

class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QString;
class QWidget;

namespace zentavo::gui {

// OK accepts the dialog, Cancel rejects it.
QDialogButtonBox* OkCancel(QDialog* dialog);

// The toolkit's refusal of a field: a message and the focus back on it.
void RefuseField(QWidget* dialog, QLineEdit* field, const QString& text);

// An unsigned 32-bit whole number from a field; false after refusing it
// ("Введите целое число без знака.").
bool TakeUnsigned(QWidget* dialog, QLineEdit* field, uint32_t& value);

}  // namespace zentavo::gui
