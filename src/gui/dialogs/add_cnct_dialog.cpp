/*
 * Shows two text fields for a request and its answer, and lets the caller read them back. There is
 * no accept() of its own: the fields are the only storage, so the caller takes the texts only if
 * the dialog ended with OK.
 */
#include "dialogs/add_cnct_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dialogs/dialog_parts.h"
#include "app/qt_text.h"
#include "remote/sequence_file.h"

namespace zentavo::gui {

AddCnctDialog::AddCnctDialog(const std::string& caption, const std::string& request,
                             const std::string& answer, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(Q(caption));
    m_Request = new QLineEdit(Q(request), this);
    m_Answer = new QLineEdit(Q(answer), this);
    m_Request->setObjectName(QStringLiteral("request"));
    m_Answer->setObjectName(QStringLiteral("answer"));
    // What the settings dialog can read back whole.
    m_Request->setMaxLength(static_cast<int>(kDialogLineMax));
    // setMaxLength also cuts text already in the field, so an overlong stored line appears
    // shortened.
    m_Answer->setMaxLength(static_cast<int>(kDialogLineMax));
    m_Request->setMinimumWidth(300);
    auto* form = new QFormLayout;
    form->addRow(tr("Запрос"), m_Request);
    form->addRow(tr("Ответ"), m_Answer);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(OkCancel(this));
}

std::string AddCnctDialog::Request() const { return Cp(m_Request->text()); }
std::string AddCnctDialog::Answer() const { return Cp(m_Answer->text()); }

}  // namespace zentavo::gui
