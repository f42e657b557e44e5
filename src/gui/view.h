#pragma once
// The view: the tab bar, the page stack and the command dispatch, and the
// owner of everything the user works on (the link, the configuration, both
// trees, the profile, the enable slots, the job runner).
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "button_enable.h"
#include "commands.h"
#include "commands/job_runner.h"
#include "commands/settings_jobs.h"
#include "remote/connection_pass.h"
#include "config/program_config.h"
#include "gui_host.h"
#include "link/com_port.h"
#include "params/commands_tree.h"
#include "params/settings_tree.h"
#include "storage/profile.h"

class QDialog;
class QTabBar;

namespace zentavo::gui {

class CGroupParts;
class CPage;
class ParamTreeView;

// How the program was started, beyond the argument text.
struct StartOptions {
    std::string argv0;              // program path as received
    std::string programFolder;      // ProgramFolder as decided at start (empty: argv0's folder)
    std::string args;               // argument text for "/type:" and "/prog:"
    bool forceDefault = false;      // simulated board: default mode, no mode file
    std::string runDevice;          // the device of this run only (not stored)
    std::string openFile;           // a settings file to open at start (default mode)
    std::string sequenceFolder;     // the external modem's sequence files of this run
                                    // (empty: the program's "files")
    // Replaces the modal message box from the first message on (tests).
    std::function<MsgResult(const QString&, MsgIcon)> messageHook;
};

class CZentavoView : public QWidget {
    Q_OBJECT
public:
    CZentavoView(IConfigStore* store, const StartOptions& options, QWidget* parent = nullptr);
    ~CZentavoView() override;

    // Tabs and pages ------------------------------------------------------------
    int CurrentTab() const { return m_CurrentTab; }
    void SetCurrentTab(Tab tab);
    QTabBar* Tabs() const { return m_Tabs; }
    int TabHeight() const;
    void DoLayout();
    CPage* CurrentPage() const;
    // The page of the given class, or null when the face has none.
    template <class P>
    P* PageOf() const {
        return static_cast<P*>(FindPage([](const CPage* p) { return dynamic_cast<const P*>(p) != nullptr; }));
    }
    CPage* FindPage(bool (*match)(const CPage*)) const;
    // The two trees' views (null in the production face).
    ParamTreeView* SettingsView() const;
    ParamTreeView* CommandsView() const;

    // Commands -------------------------------------------------------------
    EnableState CurrentEnableState() const;
    // Runs a command as the menu or toolbar would: only when its rule allows.
    void OnCommand(int command);
    bool JobRunning() const { return m_Runner && m_Runner->IsRunning(); }
    // Starts a job on the runner; false: one is running or there is nothing to do.
    bool StartJob(std::shared_ptr<IBoardJob> job);
    // Waits for a running job, keeping the interface thread serving it.
    void WaitForJob();

    // Group mode: switches it as command 32844 does when it differs.
    void SetGroupMode(bool on);
    bool GroupMode() const;
    // The group parts of the settings page (null in the production face).
    CGroupParts* Group() const;

    // Parts ------------------------------------------------------------------
    CProgramConfig& Config() { return m_Config; }
    ButtonEnable& Enable() { return m_Enable; }
    GuiHost& Host() { return m_Host; }
    CComPort& Port() { return m_Port; }
    SettingsTree& Settings() { return m_Settings; }
    CommandsTree& Commands() { return m_CommandsTree; }
    Profile& CurrentProfile() { return m_Profile; }
    JobRunner& Runner() { return *m_Runner; }
    SettingsBoard& Board() { return m_Board; }
    bool ProductionFileLoaded() const { return m_ProductionFileLoaded; }
    const std::string& SettingsPath() const { return m_SettingsPath; }
    void SetSettingsPath(std::string path) { m_SettingsPath = std::move(path); }
    // The link settings a job opens the port with (run device applied).
    LinkSettings CurrentLink();
    // The routing a production identification found stays in force for the
    // rest of the run; it is not stored. Any thread.
    void KeepRouting(const LinkSettings& found);

    // A file dialog (open or save) over the settings folder; empty: Cancel.
    QString PickFile(bool save, const QString& filter, const QString& suffix);
    // File dialogs go through this when set (tests): returns the chosen path
    // or an empty text for Cancel.
    std::function<QString(bool save, const QString& filter)> m_FileDialogHook;
    // The periodic-reading dialog goes through this when set (tests): false
    // is Cancel, otherwise the values are those confirmed.
    std::function<bool(uint8_t& period, bool& writeToFile)> m_PeriodicDialogHook;

    // Commands that act the same on every tab ----------------------------------
    void SelectProfile(int type);
    void SaveProfileCmd();
    void ProfileDialogCmd();
    void RebuildSettingsTree();
    void PortSettingsCmd();
    void ProdPortSettingsCmd();
    void ControllerCmd();
    // 32825: the periodic reading's period and logging.
    void PeriodicSettingsCmd();
    // The AT terminator items: LastSymbol, written at once.
    void SetLastSymbol(uint8_t value);
    void AboutCmd();
    void HelpCmd();
    // The external modem (view_remote.cpp).
    void PhoneNumberCmd();
    void ConnectionSettingsCmd();
    void WaitTimesCmd();
    void ConnectionCmd(ConnectionCommand command);
    // The external modem's dialogs go through this when set (tests): it gets
    // the dialog instead of a modal run and leaves it accepted or rejected.
    std::function<void(QDialog& dialog)> m_DialogHook;

signals:
    void phoneTextChanged(const QString& text);
    void bytesMoved();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void CreatePages(ProgramMode mode);
    void AddPage(CPage* page);
    void OnTabChanged(int tab);
    void RunViewCommand(int command);
    void Message(const QString& text, MsgIcon icon);

    CProgramConfig m_Config;
    ButtonEnable m_Enable;
    GuiHost m_Host;
    CComPort m_Port;
    SettingsTree m_Settings;
    CommandsTree m_CommandsTree;
    Profile m_Profile;
    SettingsBoard m_Board{m_Port, m_Settings};
    std::unique_ptr<JobRunner> m_Runner;
    std::mutex m_LinkLock;  // the dialogs write the link settings a worker copies
    std::string m_RunDevice;
    std::string m_SettingsPath;
    bool m_ProductionFileLoaded = false;
    int m_CurrentTab = 0;

    QTabBar* m_Tabs = nullptr;
    std::vector<CPage*> m_Pages;  // by tab; children of the view
};

}  // namespace zentavo::gui
