#pragma once
// The modal progress dialog of "Установить соединение", "Завершить сеанс
// связи" and "Прервать соединение". "Старт" runs the command's passes as a
// job on `runner` (the main window's: one board job at a time), "Стоп" asks
// it to stop; "Cancel" is disabled and the dialog refuses to close while the
// job runs. The worker's lines and boxes reach the list through this
// dialog's own GuiHost.
#include <QDialog>
#include <memory>

#include "gui_host.h"
#include "remote/connection_job.h"

class QListWidget;
class QPushButton;
class QTimer;

namespace zentavo {
class JobRunner;
}

namespace zentavo::gui {

class ConnectingDialog : public QDialog {
    Q_OBJECT
public:
    ConnectingDialog(JobRunner& runner, ConnectionSetup setup, QWidget* parent = nullptr);
    ~ConnectingDialog() override;

    void reject() override;
    bool Running() const { return m_Running; }

    // "Старт" / "Стоп".
    void StartOrStop();

    QListWidget* m_Log;
    QPushButton* m_StartStop;
    QPushButton* m_Cancel;
    GuiHost m_Host;
    // The pause after each matched answer (tests shorten it).
    int m_PauseMs = 50;
    // How the last run ended.
    PassResult m_LastResult = PassResult::Stopped;

protected:
    void closeEvent(QCloseEvent* ev) override;

private:
    void Poll();
    void Idle();

    JobRunner& m_Runner;
    ConnectionSetup m_Setup;
    std::shared_ptr<ConnectionJob> m_Job;
    QTimer* m_Timer;
    bool m_Running = false;
};

}  // namespace zentavo::gui
