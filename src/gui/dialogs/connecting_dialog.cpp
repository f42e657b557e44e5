/*
 * Runs a connection job on the shared runner and shows its progress. StartOrStop creates the job
 * and starts a timer, and Poll watches through that timer for the end, stores the result and calls
 * Idle to reset the buttons. m_Running is set from a successful start until Idle, and while it is
 * set the dialog refuses to close. The job holds a plain pointer to m_Host, so the dialog must
 * outlive it.
 */
#include "dialogs/connecting_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "commands/job_runner.h"
#include "app/qt_text.h"

namespace zentavo::gui {

ConnectingDialog::ConnectingDialog(JobRunner& runner, ConnectionSetup setup, QWidget* parent)
    : QDialog(parent), m_Host(this), m_Runner(runner), m_Setup(std::move(setup)) {
    setWindowTitle(Q(m_Setup.m_Caption));
    setModal(true);
    m_Log = new QListWidget(this);
    m_Log->setObjectName(QStringLiteral("log"));
    m_Log->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_Log->setMinimumSize(420, 220);
    m_StartStop = new QPushButton(tr("Старт"), this);
    m_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_StartStop->setDefault(true);
    connect(m_StartStop, &QPushButton::clicked, this, &ConnectingDialog::StartOrStop);
    connect(m_Cancel, &QPushButton::clicked, this, &ConnectingDialog::reject);
    // The worker's lines arrive here on the interface thread.
    connect(&m_Host, &GuiHost::logLine, this, [this](const QString& line) {
        m_Log->addItem(line);
        m_Log->setCurrentRow(m_Log->count() - 1);
        m_Log->scrollToBottom();
    });
    m_Timer = new QTimer(this);
    m_Timer->setInterval(30);
    connect(m_Timer, &QTimer::timeout, this, &ConnectingDialog::Poll);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_StartStop);
    buttons->addWidget(m_Cancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(m_Log);
    v->addLayout(buttons);
}

ConnectingDialog::~ConnectingDialog() {
    // Never closed under its worker; should the window go anyway, stop the
    // job and let its last calls to this dialog through first.
    if (m_Running) {
        // This body runs before m_Host is destroyed, so the worker's view stays valid until Wait
        // returns.
        m_Runner.RequestStop();
        while (m_Runner.IsRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        m_Runner.Wait();
    }
}

void ConnectingDialog::StartOrStop() {
    if (m_Running) {
        // Only a request: the button keeps its "stop" text until Poll sees that the worker has
        // ended.
        m_Runner.RequestStop();
        return;
    }
    // Each run gets a new job with its own copy of the setup, so the same dialog can be started
    // again.
    auto job = std::make_shared<ConnectionJob>(m_Setup);
    job->m_View = &m_Host;
    job->m_PauseMs = m_PauseMs;
    // The runner may be busy with another job. The members and buttons are set only after a
    // successful start, so a refusal leaves the dialog idle.
    if (!m_Runner.Start(job)) {
        m_Host.ShowMessage(Cp(tr("Дождитесь окончания текущей операции")),
                           MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    m_Job = std::move(job);
    m_Running = true;
    m_StartStop->setText(tr("Стоп"));
    m_Cancel->setEnabled(false);
    m_Timer->start();
}

// Called by the timer every 30 ms. Wait comes before Result, so the worker has finished by the
// time the outcome is read.
void ConnectingDialog::Poll() {
    if (m_Runner.IsRunning()) return;
    m_Runner.Wait();
    m_LastResult = m_Job ? m_Job->Result() : PassResult::Stopped;
    Idle();
}

void ConnectingDialog::Idle() {
    m_Timer->stop();
    m_Running = false;
    m_StartStop->setText(tr("Старт"));
    m_Cancel->setEnabled(true);
}

void ConnectingDialog::reject() {
    if (m_Running) return;  // "Cancel" is off while the worker runs; Esc too
    QDialog::reject();
}

// Covers the window's close button, as reject() covers Esc and "Cancel".
void ConnectingDialog::closeEvent(QCloseEvent* ev) {
    if (m_Running) {
        ev->ignore();
        return;
    }
    QDialog::closeEvent(ev);
}

}  // namespace zentavo::gui
