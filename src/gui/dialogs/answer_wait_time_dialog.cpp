/*
 * Asks for two waiting times and checks them when OK is pressed. The members start with the values
 * passed in and change only after both fields have parsed.
 */
#include "dialogs/answer_wait_time_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dialogs/dialog_parts.h"

namespace zentavo::gui {

namespace {

// The object name lets the field be found with findChild.
QLineEdit* NumberField(QWidget* parent, uint32_t value, const char* name) {
    auto* e = new QLineEdit(QString::number(value), parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

}  // namespace

AnswerWaitTimeDlg::AnswerWaitTimeDlg(uint32_t connectWaitAnsTime, uint32_t waitAnsTime,
                                     QWidget* parent)
    : QDialog(parent), m_ConnectWaitAnsTime(connectWaitAnsTime), m_WaitAnsTime(waitAnsTime) {
    setWindowTitle(tr("Время ожидания"));
    m_ConnectWait = NumberField(this, connectWaitAnsTime, "connectWait");
    m_Wait = NumberField(this, waitAnsTime, "wait");
    auto* form = new QFormLayout;
    form->addRow(tr("Время ожидания соединения, мс"), m_ConnectWait);
    form->addRow(tr("Время ожидания ответа, мс"), m_Wait);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(OkCancel(this));
}

void AnswerWaitTimeDlg::accept() {
    uint32_t connectWait = 0, wait = 0;
    // The || stops at the first refused field, so the user sees one message at a time, with focus
    // on that field. Neither member has been written by then.
    if (!TakeUnsigned(this, m_ConnectWait, connectWait) || !TakeUnsigned(this, m_Wait, wait)) return;
    m_ConnectWaitAnsTime = connectWait;
    m_WaitAnsTime = wait;
    QDialog::accept();
}

}  // namespace zentavo::gui
