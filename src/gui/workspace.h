#pragma once
// What the user works on, without a widget: the configuration, the link
// settings and the port, the settings and commands trees, the profile, the
// board, the job runner, the window's host, the enable slots and the
// prompts. The frame makes one; the view, the pages and the commands get it.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/prompts.h"
#include "commands/enable_slots.h"
#include "commands/identify_board.h"
#include "commands/job_runner.h"
#include "commands/settings_jobs.h"
#include "config/program_config.h"
#include "gui_host.h"
#include "link/com_port.h"
#include "params/commands_tree.h"
#include "params/settings_tree.h"
#include "storage/profile.h"

namespace zentavo::gui {

// What the fleet window offers when it first opens, beyond the program's
// own defaults (the store then is files/fleet.db in the program's folder):
// the demonstration's modem ports (checked), phone list, settings file and
// store.
struct FleetStartValues {
    QStringList m_Ports;
    QString m_PhoneList;
    QString m_Settings;
    QString m_Store;
};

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
    FleetStartValues fleet;         // the fleet window's first values
    // Where "Справка" looks for the manual: beside the programs in this
    // folder (empty: the running executable's) and a build folder's copy
    // (unset: the one of the build this program comes from).
    std::string exeFolder;
    std::optional<std::string> builtManual;
    // Boxes, file dialogs and modal dialogs go here when set (tests);
    // otherwise the toolkit's own over the main window.
    IPrompts* prompts = nullptr;
};

class Workspace : public QObject {
    Q_OBJECT
public:
    Workspace(IConfigStore* store, const StartOptions& options, IPrompts& prompts);
    ~Workspace() override;

    CProgramConfig& Config() { return m_Config; }
    GuiHost& Host() { return m_Host; }
    CComPort& Port() { return m_Port; }
    SettingsTree& Settings() { return m_Settings; }
    CommandsTree& Commands() { return m_CommandsTree; }
    Profile& CurrentProfile() { return m_Profile; }
    SettingsBoard& Board() { return m_Board; }
    JobRunner& Runner() { return *m_Runner; }
    EnableSlots& Enable() { return m_Enable; }
    const EnableSlots& Enable() const { return m_Enable; }
    IPrompts& Prompts() { return m_Prompts; }
    // What the fleet window offers when it opens, as the program was started.
    const FleetStartValues& FleetStart() const { return m_FleetStart; }
    // The user's manual, as found now (empty: none), and the first place it
    // is looked for (for the box that says it is missing).
    std::string ManualPath() const;
    std::string ManualPlace() const;

    bool ProductionFileLoaded() const { return m_ProductionFileLoaded; }
    const std::string& SettingsPath() const { return m_SettingsPath; }
    void SetSettingsPath(std::string path) { m_SettingsPath = std::move(path); }
    // The settings file last loaded or saved (empty: none yet), for the title.
    const QString& OpenFile() const { return m_OpenFile; }
    void SetOpenFile(const QString& path) {
        m_OpenFile = path;
        emit titleChanged();
    }
    // The settings tree was edited since the last load, save or read all.
    bool Unsaved() const { return m_Unsaved; }
    void SetUnsaved(bool on) {
        if (m_Unsaved == on) return;
        m_Unsaved = on;
        emit titleChanged();
    }

    // The link settings a job opens the port with (run device applied). Any thread.
    LinkSettings CurrentLink();
    // The configured link settings as they are now.
    LinkSettings ConfiguredLink();
    // A dialog's new link settings: `edit` changes them under the lock. With
    // `portChosen` the user's port wins over the device of this run.
    void ChangeLink(const std::function<void(LinkSettings&)>& edit, bool portChosen);
    // The routing a production identification found stays in force for the
    // rest of the run; it is not stored. Any thread.
    void KeepRouting(const LinkSettings& found);

    // Jobs ---------------------------------------------------------------------
    bool JobRunning() const { return m_Runner && m_Runner->IsRunning(); }
    // Starts a job on the runner; false: one is running or there is nothing to do.
    bool StartJob(std::shared_ptr<IBoardJob> job);
    // Waits for a running job, keeping the interface thread serving it.
    void WaitForJob();
    // Runs `fn` on the interface thread once no job runs (at once when none does).
    void WhenIdle(std::function<void()> fn);

    // A file dialog (open or save) over the settings folder; empty: Cancel.
    QString PickFile(bool save, const QString& filter, const QString& suffix);
    // A message box of the window.
    void Message(const QString& text, MsgIcon icon);

    // What acts on the workspace alone -----------------------------------------
    // The profile items: a built-in profile by type, or kFileProfile from a file.
    void SelectProfile(int type);
    void SaveProfile();
    // What "Определить по плате" found: the routing kept for this run (not
    // stored, as production keeps it), the profile of its kind selected,
    // and a box that says both.
    void AdoptIdentifiedBoard(const IdentifiedBoard& board);
    // The profile dialog's list: the tree again, the type kept as a file profile.
    void SetProfileList(const std::vector<bool>& rowsOn);
    // The AT terminator items: LastSymbol, written at once.
    void SetLastSymbol(uint8_t value);
    // The settings file named on the command line (default mode).
    void OpenAtStart(const std::string& path);
    void SetPhoneNumber(const std::string& number);
    void SetPeriodicSettings(uint8_t period, bool toFile);

    // Something the enable rules look at has changed: the window recomputes.
    void Changed() { emit commandStateChanged(); }

signals:
    void commandStateChanged();
    // The settings tree is to be built again for the profile.
    void settingsTreeReset();
    void periodicSettingsChanged();
    void phoneTextChanged(const QString& text);
    void bytesMoved();
    // The open settings file or its unsaved mark changed.
    void titleChanged();

private:
    CProgramConfig m_Config;
    GuiHost m_Host;
    IPrompts& m_Prompts;
    EnableSlots m_Enable;
    CComPort m_Port;
    SettingsTree m_Settings;
    CommandsTree m_CommandsTree;
    Profile m_Profile;
    SettingsBoard m_Board{m_Port, m_Settings};
    std::unique_ptr<JobRunner> m_Runner;
    std::mutex m_LinkLock;  // the dialogs write the link settings a worker copies
    std::string m_RunDevice;
    FleetStartValues m_FleetStart;
    std::string m_ExeFolder;
    std::string m_BuiltManual;
    std::string m_SettingsPath;
    bool m_ProductionFileLoaded = false;
    bool m_Unsaved = false;
    QString m_OpenFile;
};

}  // namespace zentavo::gui
