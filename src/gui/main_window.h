#pragma once
// The main window: the frame (menu, toolbar, status bar) around the view
// that owns the link, the configuration, both trees, the profile, the enable
// slots and the tab pages.
#include <QMainWindow>
#include <QRect>
#include <QWidget>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "button_enable.h"
#include "commands.h"
#include "commands/job_runner.h"
#include "commands/settings_jobs.h"
#include "config/program_config.h"
#include "gui_host.h"
#include "link/com_port.h"
#include "params/commands_tree.h"
#include "params/settings_tree.h"
#include "storage/profile.h"

class QTabBar;
class QListWidget;
class QTreeWidget;
class QComboBox;
class QPushButton;
class QLabel;
class QAction;
class QToolBar;
class QMenu;

namespace zentavo::gui {

class ParamTreeView;
class CGroupParts;

// Registers the icons (safe to call more than once).
void InitResources();

// The title: "Настройка параметров платы расширения GSM модема Nerita v02.22".
QString TitleText();

// Window placement kept in "Window size": the stored "%04d %04d %04d %04d".
struct Placement {
    QRect normal;  // left, top, right+1, bottom+1 as a QRect (x, y, w, h)
    bool minimised = false;
    bool maximised = false;
};
QString FormatRect(int left, int top, int right, int bottom);
// Numbers read from characters 0, 5, 10 and 15, as decimal integers.
void ParseRect(const std::string& text, int& left, int& top, int& right, int& bottom);
// What to restore: the rectangle with its defaults and production clamps.
Placement ReadPlacement(IConfigStore& store, bool production);

// How the program was started, beyond the argument text.
struct StartOptions {
    std::string argv0;              // program path as received (ProgramFolder)
    std::string args;               // argument text for "/type:" and "/prog:"
    bool forceDefault = false;      // simulated board: default mode, no mode file
    std::string runDevice;          // the device of this run only (not stored)
    // Replaces the modal message box from the first message on (tests).
    std::function<MsgResult(const QString&, MsgIcon)> messageHook;
};

class CZentavoView : public QWidget {
    Q_OBJECT
public:
    CZentavoView(IConfigStore* store, const StartOptions& options, QWidget* parent = nullptr);
    ~CZentavoView() override;

    // Tab control --------------------------------------------------------
    int CurrentTab() const;
    void SetCurrentTab(int tab);
    QTabBar* Tabs() const { return m_Tabs; }
    void DoLayout();
    int TabHeight() const;

    // Commands -------------------------------------------------------------
    EnableState CurrentEnableState() const;
    // Runs a command as the menu or toolbar would: only when its rule allows.
    void OnCommand(int command);
    bool JobRunning() const { return m_Runner && m_Runner->IsRunning(); }
    // Waits for a running job, keeping the interface thread serving it.
    void WaitForJob();

    // Group mode: switches it as command 32844 does when it differs.
    void SetGroupMode(bool on);
    bool GroupMode() const;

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
    ParamTreeView* SettingsView() const { return m_SettingsView; }
    ParamTreeView* CommandsView() const { return m_CommandsView; }
    QWidget* SettingsPage() const { return m_SettingsPage; }
    QTreeWidget* PhoneList() const;
    QListWidget* LogList() const;
    // The group parts of the settings page (null in production mode).
    CGroupParts* Group() const { return m_GroupParts; }
    QListWidget* IntegralList() const { return m_IntList; }
    QListWidget* ModemList() const { return m_ModemList; }
    QWidget* AtPage() const { return m_AtPage; }
    QListWidget* AtList() const { return m_AtList; }
    QComboBox* AtCombo() const { return m_AtCombo; }
    QWidget* ProductionPage() const { return m_ProdPage; }
    QPushButton* ProductionButton() const { return m_ProdButton; }
    QWidget* PageOf(int tab) const;
    bool ProductionFileLoaded() const { return m_ProductionFileLoaded; }
    const std::string& SettingsPath() const { return m_SettingsPath; }
    // The link settings a job opens the port with (run device applied).
    LinkSettings CurrentLink();

    // File dialogs go through this when set (tests): returns the chosen path
    // or an empty text for Cancel.
    std::function<QString(bool save, const QString& filter)> m_FileDialogHook;

    // Files and profiles -------------------------------------------------------
    bool LoadSettingsFileCmd();
    void SaveSettingsFileCmd();
    void SelectProfile(int type);
    void SaveProfileCmd();
    void ProfileDialogCmd();
    void RebuildSettingsTree();

    // Dialogs ------------------------------------------------------------------
    void PortSettingsCmd();
    void ControllerCmd();
    void AboutCmd();
    void HelpCmd();

signals:
    void phoneTextChanged(const QString& text);
    void bytesMoved();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void CreateDefaultPages();
    void CreateProductionPage();
    void OnTabChanged(int tab);
    QString PickFile(bool save, const QString& filter, const QString& suffix);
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
    std::atomic<bool> m_Periodic{false};
    int m_CurrentTab = 0;

    QTabBar* m_Tabs = nullptr;
    QWidget* m_SettingsPage = nullptr;
    ParamTreeView* m_SettingsView = nullptr;
    CGroupParts* m_GroupParts = nullptr;
    ParamTreeView* m_CommandsView = nullptr;
    QListWidget* m_IntList = nullptr;
    QListWidget* m_ModemList = nullptr;
    QWidget* m_AtPage = nullptr;
    QListWidget* m_AtList = nullptr;
    QComboBox* m_AtCombo = nullptr;
    QWidget* m_ProdPage = nullptr;
    QPushButton* m_ProdButton = nullptr;
};

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame(IConfigStore* store, const StartOptions& options, QWidget* parent = nullptr);

    CZentavoView* View() const { return m_View; }
    QAction* Action(int command) const;
    QToolBar* ToolBar() const { return m_ToolBar; }
    QLabel* BytesPane() const { return m_Bytes; }
    QLabel* PhonePane() const { return m_Phone; }
    // Applies the enable rules to every menu item and toolbar button.
    void UpdateCommandUI();
    void RefreshBytes();

    // Restores the stored placement and shows the window with its state.
    void RestorePlacementAndShow();
    void StorePlacement();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void CreateToolBar();
    void CreateStatusBar();
    void CreateMenus();
    QAction* MakeAction(int command, const QString& text, const QString& prompt);
    IConfigStore* m_Store;
    CZentavoView* m_View;
    QToolBar* m_ToolBar = nullptr;
    QLabel* m_Bytes = nullptr;
    QLabel* m_Phone = nullptr;
    std::map<int, QAction*> m_Actions;
    bool m_Stored = false;
};

}  // namespace zentavo::gui
