#pragma once
// What the fleet window's tests share: a fleet store in a temporary folder
// with helpers that move its numbers as a worker would, and a window of the
// main frame with its fleet window opened from the menu.
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "fleet/fleet_store.h"
#include "fleet/fleet_window.h"
#include "gui_test_util.h"

namespace zentavo::gui::test {

class StoreFixture {
public:
    StoreFixture() : m_Path(m_Dir.filePath(QStringLiteral("fleet.db")).toStdString()) {
        std::string error;
        m_Store = fleet::OpenFleetStore(m_Path, error);
        m_Error = error;
    }
    // A store at `address`: a file or a server's connection string.
    explicit StoreFixture(std::string address) : m_Path(std::move(address)) {
        std::string error;
        m_Store = fleet::OpenFleetStore(m_Path, error);
        m_Error = error;
    }

    bool MakeRun(const std::string& name, const std::vector<std::string>& phones, int maxAttempts = 3) {
        fleet::RunInfo info;
        info.m_Name = name;
        info.m_SettingsName = "s.dat";
        info.m_Settings = "[x]\r\n";
        info.m_Options.m_MaxAttempts = maxAttempts;
        info.m_Created = 1000;
        return m_Store->CreateRun(info, phones, m_Error);
    }

    // Claims the next number of `run` as modem `modem` at `t`.
    fleet::Claim Claim(const std::string& run, const std::string& modem, int64_t t) {
        fleet::WorkerId who{"station", modem, "user", 1};
        fleet::Claim c;
        m_Store->ClaimNext(run, who, t, c, m_Error);
        return c;
    }

    // Claims the next number (as `modem`, 30 s before `t`) and ends its
    // attempt with `state` at `t`.
    std::string End(const std::string& run, fleet::NumberState state, int64_t t,
                    fleet::FailReason reason = fleet::FailReason::None, const std::string& message = {},
                    const std::string& modem = "/dev/ttyUSB0",
                    std::vector<fleet::ChangedKey> changed = {}) {
        return Finish(run, Claim(run, modem, t - 30), state, t, reason, message, modem, std::move(changed));
    }

    std::string Finish(const std::string& run, const fleet::Claim& c, fleet::NumberState state, int64_t t,
                       fleet::FailReason reason = fleet::FailReason::None, const std::string& message = {},
                       const std::string& modem = "/dev/ttyUSB0",
                       std::vector<fleet::ChangedKey> changed = {}) {
        fleet::AttemptResult r;
        r.m_State = state;
        r.m_Reason = reason;
        r.m_Message = message;
        r.m_Record.m_Phone = c.m_Phone;
        r.m_Record.m_Run = run;
        r.m_Record.m_Station = "station";
        r.m_Record.m_Modem = modem;
        r.m_Record.m_User = "user";
        r.m_Record.m_Started = t - 30;
        r.m_Record.m_Ended = t;
        r.m_Record.m_Result = state;
        r.m_Record.m_Reason = reason;
        r.m_Record.m_Message = message;
        if (fleet::IsWritten(state)) {
            r.m_Record.m_BeforeSha256 = std::string(64, 'b');
            r.m_Record.m_AfterSha256 = std::string(64, 'a');
            r.m_Record.m_Changed = std::move(changed);
        }
        m_Store->Finish(c, r, t, m_Error);
        return c.m_Phone;
    }

    QTemporaryDir m_Dir;
    std::string m_Path;
    std::unique_ptr<fleet::IFleetStore> m_Store;
    std::string m_Error;
};

// The menu path's submenu of the frame ("Команды", "Внешний модем").
inline QMenu* SubMenu(QMenuBar* bar, const QStringList& path) {
    QList<QAction*> actions = bar->actions();
    QMenu* found = nullptr;
    for (const QString& title : path) {
        found = nullptr;
        for (QAction* a : actions)
            if (a->menu() && QString(a->text()).remove(QLatin1Char('&')) == title) found = a->menu();
        if (!found) return nullptr;
        actions = found->actions();
    }
    return found;
}

inline FleetWindow* OpenFleetWindow(CMainFrame& frame) {
    frame.View()->OnCommand(Cmd::FleetWindow);
    return frame.findChild<FleetWindow*>();
}

}  // namespace zentavo::gui::test
