// zentavo-cli group: the group run for fleets driven from scripts. The group
// log goes to standard output, boxes and warnings to standard error; SIGINT
// or SIGTERM is the stop command.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "commands.h"
#include "commands/job_runner.h"
#include "commands/settings_jobs.h"
#include "config/program_config.h"
#include "exit_codes.h"
#include "link/com_port.h"
#include "params/cp1251.h"
#include "platform.h"
#include "remote/group_job.h"
#include "remote/group_report.h"
#include "remote/phone_list.h"
#include "storage/atomic_file.h"
#include "storage/file_open.h"
#include "storage/settings_file.h"
#include "stderr_host.h"

namespace zentavo::cli {

namespace {

class GroupHost : public IHost {
public:
    explicit GroupHost(bool quiet) : m_Quiet(quiet) {}
    MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons) override {
        // --quiet keeps the confirmations back; errors and warnings stay.
        if (!m_Quiet || icon == MsgIcon::Error || icon == MsgIcon::Warning)
            std::cerr << Cp1251ToUtf8(text) << '\n';
        return MsgResult::Cancel;  // the question about saving the numbers left: --remaining does that
    }

private:
    bool m_Quiet;
};

}  // namespace

int RunGroup(const Options& o) {
    GroupHost host(o.m_Quiet);

    SettingsTree tree;
    if (!LoadProfileTree(o, host, tree)) return kExitFile;
    // Both files are read before the port is touched: a bad file dials nobody.
    if (!LoadSettingsFile(o.m_File, tree.m_Image, &tree, &host, false)) return kExitFile;

    const std::string files = FilesFolder(o);
    // The window makes its log folder at start-up; here the run does.
    std::error_code ec;
    std::filesystem::create_directories(PathFromUtf8(files) / "Log", ec);
    MemoryConfigStore store;
    CProgramConfig config(&store, &host);
    config.SetProgramFolder(o.m_ProgramFolder);
    CGroupSetup setup(config, {}, files + "/Log/LoadManyModemSettings");
    setup.m_Log.SetSink([](const std::string& line) {
        std::fputs((Cp1251ToUtf8(line) + "\n").c_str(), stdout);
        std::fflush(stdout);
    });
    setup.ToggleMode();  // the run logs only in group mode
    const GroupBox loaded = setup.OpenList(o.m_PhoneFile);
    if (loaded.m_Icon == MsgIcon::Error) {
        Say(Cp1251ToUtf8(loaded.m_Text));
        return kExitFile;
    }

    const LinkSettings link = LinkOf(o, o.m_Port);
    CComPort port(&host);
    JobRunner runner(port, [&link] { return link; }, host);
    SettingsBoard board(port, tree);
    board.m_VerifyWrites = o.m_Verify;
    IGroupView view;

    GroupJobSettings s;
    s.m_FilesFolder = files;
    s.m_WaitAnsTime = o.m_WaitAnswer;
    s.m_ConnectWaitAnsTime = o.m_WaitConnect;
    s.m_MaxPasses = o.m_MaxPasses;
    GroupRunJob job(board, setup, view, setup.m_Rows, s);

    std::atomic<bool> stop{false};
    StopOnSignals signals(stop, true);
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        while (!done) {
            if (stop.load()) {
                RequestGroupStop(setup, runner);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const JobResult r = runner.Run(job);
    done = true;
    watcher.join();

    if (r == JobResult::OpenFailed || !job.HasRun()) return kExitOpen;
    const CGroupRun& run = job.RunState();
    int status = kExitOk;
    if (!o.m_Remaining.empty()) {
        std::string message;
        if (!SavePhoneList(o.m_Remaining, run.Rows(), message)) {
            Say(Cp1251ToUtf8(message));
            status = kExitFile;
        }
    }
    if (!o.m_Report.empty()) {
        std::string why;
        if (!WriteFileAtomic(o.m_Report, GroupReportCsv(run.Records()), why)) {
            Say(Cp1251ToUtf8(FillFileMessage(Utf8ToCp1251("Ошибка записи в файл %1 - %2"), o.m_Report, why)));
            status = kExitFile;
        }
    }
    if (run.NothingToDial()) return kExitExchange;  // no number, nothing written
    if (!run.Rows().empty()) return kExitExchange;
    if (run.ErrorFlag()) return kExitBoardError;
    return status;
}

}  // namespace zentavo::cli
