#pragma once
// One call of a fleet run on one worker's modem: the group run's steps
// (connection sequence, dial, restart after ERROR, end of call) around the
// snapshot (read all into a tree of its own), the write all and the
// read-back. What the call made of the number comes back as the store's
// AttemptResult, or as a failure of the modem, which is not the number's.
//
//   FleetCall call(ctx, inputs);              // inside the worker's job, port open
//   if (!call.Ready(error)) ...               // the settings or the profile unreadable
//   CallEnd end = call.Work(claim, who, hooks);
//
// Everything here runs on the worker's thread; texts handed out are UTF-8.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/job_runner.h"
#include "commands/settings_jobs.h"
#include "fleet/fleet_store.h"
#include "params/settings_tree.h"
#include "remote/group_log.h"
#include "remote/group_run.h"
#include "remote/group_state.h"
#include "remote/group_steps.h"
#include "storage/profile.h"

namespace zentavo::fleet {

// The run's side of a call, the same for every worker.
struct CallInputs {
    std::string m_RunName;
    std::string m_SettingsName;  // its extension tells a .bin image from a text
    std::string m_Settings;      // the settings file's bytes
    RunOptions m_Options;
    std::string m_FilesFolder;   // the sequence files
    std::string m_ProfileFile;   // the file of profile 7
    int m_EscapeGuardMs = 1200;
};

// The run's settings file, from its bytes, into `image` (over what it
// holds: a short .bin changes only the bytes it has). A text file may be
// Windows-1251 or UTF-8. False with a UTF-8 text when a .bin is longer than
// the image, or a text holds no section of a settings file or a value its
// field cannot hold.
bool LoadSettingsBytes(const std::string& name, const std::string& bytes, SettingsImage& image,
                       std::string& error);

// The profile the run writes under; false with a UTF-8 text when the file
// of profile 7 cannot be read.
bool LoadRunProfile(int type, const std::string& profileFile, Profile& profile,
                    std::string& error);

enum class CallOutcome : uint8_t {
    Ended,        // the attempt is over: m_Result goes to the store's Finish
    ModemFailed,  // the modem failed (m_Why); the number was not tried
    NotStarted,   // the stop came before the write began; nothing was written
};

struct CallEnd {
    CallOutcome m_Outcome = CallOutcome::Ended;
    AttemptResult m_Result;
    // The modem's side: why it failed (ModemFailed), or that it refused the
    // dial with ERROR, which counts against the modem as well as the number.
    std::string m_Why;
    bool m_ModemFault = false;
};

// What the call asks of the worker while it runs.
struct CallHooks {
    // The store's Advance (Writing, Verifying); false: the claim is lost or
    // the store failed, and the call leaves the board alone.
    std::function<bool(NumberState, const std::string& message)> m_Advance;
    // True once nothing new may start (a stop, a halt).
    std::function<bool()> m_Stopping;
    std::function<int64_t()> m_Now;
};

class FleetCall {
public:
    FleetCall(JobContext& ctx, const CallInputs& inputs);
    ~FleetCall();
    FleetCall(const FleetCall&) = delete;
    FleetCall& operator=(const FleetCall&) = delete;

    // Loads the profile and the settings into the trees; false with a text.
    bool Ready(std::string& error);

    CallEnd Work(const Claim& claim, const WorkerId& who, const CallHooks& hooks);

    // The written settings as a settings file, and its hash.
    const std::string& WrittenText() const { return m_WrittenText; }
    const std::string& WrittenSha256() const { return m_WrittenSha256; }

private:
    // The board's error lines while writing: the first one is the attempt's message.
    class ErrorLines : public IGroupLog {
    public:
        void ParamLine(const GroupLine&) override {}
        void ErrorLine(const GroupLine& line) override {
            if (m_First.empty()) m_First = line.m_File;  // the store keeps Russian words
        }
        std::string m_First;  // Windows-1251
    };

    void EndCall();
    // After a dial that got no answer.
    void AbandonDial();
    std::string PortFailure() const;

    JobContext& m_Ctx;
    CallInputs m_In;
    Profile m_Profile;  // the trees' gate asks it
    SettingsTree m_Tree;
    SettingsTree m_Before;
    SettingsBoard m_Board;
    SettingsBoard m_BeforeBoard;
    ErrorLines m_Errors;
    std::vector<int> m_ParamIds;  // the rows the profile shows: the keys compared
    std::vector<WriteCheckRow> m_CheckRows;
    std::string m_WrittenText;
    std::string m_WrittenSha256;

    CGroupLog m_Log;
    CGroupState m_State;
    IGroupView m_View;
    std::unique_ptr<CGroupRun> m_Run;
    std::unique_ptr<CGroupModemSteps> m_Steps;
};

}  // namespace zentavo::fleet
