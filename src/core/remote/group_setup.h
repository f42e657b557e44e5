#pragma once
// The group parts of the settings page without widgets: group mode, the
// phone list with its file commands, the group log and the group state. The
// window and the command-line tool drive it; the file dialogs and the boxes
// stay theirs (each call returns the box to show).
//
// Interface thread only, except m_Log and m_State, which the run's worker
// shares (both are safe for that).
#include <string>
#include <vector>

#include "config/program_config.h"
#include "base/host.h"
#include "remote/group_log.h"
#include "remote/group_state.h"

namespace zentavo {

// A box for the caller to show: Windows-1251 text and its icon.
struct GroupBox {
    std::string m_Text;
    MsgIcon m_Icon = MsgIcon::Information;
};

class CGroupSetup {
public:
    // `logPrefix`: the group log file without its date; empty: the program's
    // files/Log/LoadManyModemSettings.
    CGroupSetup(CProgramConfig& config, CGroupLog::Clock clock = {},
                const std::string& logPrefix = {});

    // Start-up: group mode from ManyPhonesCheck; with it on, the list file of
    // PhoneNumbersFileName is loaded (no box) and the mode line logged. The
    // placeholder rows stand when the mode is off or the file does not load.
    void StartUp();

    bool GroupMode() const { return m_Log.Enabled(); }
    // Command 32844: refused (false) unless the group state is 0. Inverts the
    // mode (the caller's group command follows GroupMode()), logs the mode line when it comes on, sets
    // the state to 0 and writes ManyPhonesCheck. The list stays as it is.
    bool ToggleMode();

    // "Открыть файл" after the dialog's OK: stores the path (UTF-8) in
    // PhoneNumbersFileName and writes the key, then loads the list. Rows that
    // are not phone numbers are kept with a warning line in the log.
    GroupBox OpenList(const std::string& path);
    // "Записать в файл" after the dialog's OK, and the save of the numbers
    // left after a stop: stores the path and writes the key, then `rows`.
    GroupBox SaveList(const std::string& path, const std::vector<std::string>& rows);

    // "Стоп": 1 -> 2 with its log line; false in any other state.
    bool RequestStop();

    // The path of PhoneNumbersFileName (UTF-8).
    std::string ListPath() const;

    CGroupLog m_Log;
    CGroupState m_State;
    // The phone list as the page shows it. A run works on its own copy and
    // hands its changes back through the view.
    std::vector<std::string> m_Rows;

private:
    bool LoadList(const std::string& path, std::string& message);
    void StorePath(const std::string& path);

    CProgramConfig& m_Config;
};

}  // namespace zentavo
