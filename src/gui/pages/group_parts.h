#pragma once
// The group parts of the settings page: the phone list, the group log and
// their commands (group mode, open and save the list, start and stop the
// run, the toolbar's start/stop). The run is a job on the view's runner; it
// reaches the two lists only through this object, which hands every call
// to the interface thread.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/job_runner.h"
#include "commands/settings_jobs.h"
#include "config/program_config.h"
#include "commands/enable_slots.h"
#include "gui_host.h"
#include "remote/group_job.h"
#include "remote/group_setup.h"

class QListWidget;
class QTreeWidget;
class QWidget;

namespace zentavo::gui {

class CGroupParts : public QObject, public IGroupView {
    Q_OBJECT
public:
    // The phone-list file dialogs ("*.txt"); an empty path is Cancel.
    using PickFile = std::function<QString(bool save)>;

    CGroupParts(CProgramConfig& config, EnableSlots& enable, GuiHost& host, JobRunner& runner,
                SettingsBoard& board, PickFile pick, QWidget* page);
    ~CGroupParts() override;

    QTreeWidget* PhoneList() const { return m_PhoneList; }
    QListWidget* LogList() const { return m_LogList; }
    // The width of the phone list's only column (the layout gives the list that much).
    int PhoneColumnWidth() const;

    bool GroupMode() const { return m_Setup.GroupMode(); }
    int State() const { return m_Setup.m_State.Value(); }
    CGroupSetup& Setup() { return m_Setup; }
    // The last run started here (null before the first).
    std::shared_ptr<GroupRunJob> LastJob() const { return m_Job; }

    // Commands, interface thread.
    void ToggleMode();        // 32844
    void OpenList();          // 32850
    void SaveList();          // 32851
    bool Start();             // 32852; false when nothing started
    void Stop();              // 32853
    void Toolbar(bool firstTab);  // 32855
    // The window closes: a run stops at its next look.
    void StopForClose();

    // IGroupView (the run's worker).
    void PhoneRowsChanged(const std::vector<std::string>& rows) override;
    void SelectPhoneRow(int row) override;
    bool AskSaveRemaining() override;
    void SaveRemaining(const std::vector<std::string>& rows) override;

signals:
    // Group mode switched: the page is laid out again.
    void modeChanged(bool on);
    void logLine(const QString& line);

private slots:
    void AppendLog(const QString& line);

private:
    void FillPhoneList();
    void Show(const GroupBox& box);
    void SaveRows(const std::vector<std::string>& rows);

    CProgramConfig& m_Config;
    EnableSlots& m_Enable;
    GuiHost& m_Host;
    JobRunner& m_Runner;
    SettingsBoard& m_Board;
    PickFile m_Pick;
    CGroupSetup m_Setup;
    QTreeWidget* m_PhoneList;
    QListWidget* m_LogList;
    std::shared_ptr<GroupRunJob> m_Job;
};

}  // namespace zentavo::gui
