#pragma once
// The external modem's dialogs: the connection settings with their four
// request/answer lists and the pair dialog, the wait times, the phone number,
// and the modal progress dialog that runs a connection command's passes on
// the board-job runner. The editing rules, the files and the passes are the
// core's (remote/); these windows show them.
#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/config_store.h"
#include "gui_host.h"
#include "remote/connection_job.h"
#include "remote/sequence_file.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace zentavo {
class JobRunner;
}

namespace zentavo::gui {

class HistoryComboBox;

// "Добавить" / "Изменить": the request and its expected answer.
class AddCnctDialog : public QDialog {
    Q_OBJECT
public:
    // Texts in Windows-1251.
    AddCnctDialog(const std::string& caption, const std::string& request,
                  const std::string& answer, QWidget* parent = nullptr);
    std::string Request() const;
    std::string Answer() const;

    QLineEdit* m_Request;
    QLineEdit* m_Answer;
};

// "Настройка параметров соединения": the four sequences of `filesFolder`,
// read when the dialog opens and written on OK.
class ModemConnectionSettingDialog : public QDialog {
    Q_OBJECT
public:
    ModemConnectionSettingDialog(std::string filesFolder, QWidget* parent = nullptr);

    void accept() override;

    // The three buttons (also for tests); they act on the current list.
    void Add();
    void Change();
    void Delete();

    QTreeWidget* List(Sequence s) { return m_Lists[static_cast<std::size_t>(s)]; }
    CSequenceSettings& Model() { return m_Model; }

    // The pair dialog; tests replace it. Texts in Windows-1251.
    CSequenceSettings::PairDialog m_PairDialog;
    // The boxes of this dialog (file errors, refused files).
    GuiHost m_Host;

    QPushButton* m_AddButton;
    QPushButton* m_ChangeButton;
    QPushButton* m_DeleteButton;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void Fill(Sequence s);
    void AfterEdit();

    std::string m_Folder;
    CSequenceSettings m_Model;
    std::array<QTreeWidget*, kSequenceCount> m_Lists{};
};

// "Время ожидания": two unsigned whole numbers of milliseconds.
class AnswerWaitTimeDlg : public QDialog {
    Q_OBJECT
public:
    AnswerWaitTimeDlg(uint32_t connectWaitAnsTime, uint32_t waitAnsTime,
                      QWidget* parent = nullptr);
    void accept() override;

    uint32_t m_ConnectWaitAnsTime;
    uint32_t m_WaitAnsTime;
    QLineEdit* m_ConnectWait;
    QLineEdit* m_Wait;
};

// "Номер телефона": the number with its history (section "PhoneNumbersList").
// On OK the typed text joins the history and the history is saved; the
// caller stores the number and shows it in the status bar.
class PhoneNumberDialog : public QDialog {
    Q_OBJECT
public:
    PhoneNumberDialog(IConfigStore& store, const std::string& number, QWidget* parent = nullptr);
    void accept() override;

    std::string m_Number;  // Windows-1251, after OK
    HistoryComboBox* m_Box;

private:
    IConfigStore& m_Store;
};

// The modal progress dialog of "Установить соединение", "Завершить сеанс
// связи" and "Прервать соединение". "Старт" runs the command's passes as a
// job on `runner` (the main window's: one board job at a time), "Стоп" asks
// it to stop; "Cancel" is disabled and the dialog refuses to close while the
// job runs. The worker's lines and boxes reach the list through this
// dialog's own GuiHost.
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
