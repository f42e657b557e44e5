// zentavo-cli connect, hangup and abort: one pass of the external modem's
// sequence files, its dialogue on standard output.
#include <atomic>
#include <iostream>

#include "commands.h"
#include "commands/job_runner.h"
#include "exit_codes.h"
#include "hints.h"
#include "link/com_port.h"
#include "params/cp1251.h"
#include "platform.h"
#include "remote/connection_job.h"
#include "stderr_host.h"

namespace zentavo::cli {

namespace {

// The modem dialogue on standard output, the boxes on standard error.
class ModemHost : public StderrHost {
public:
    void LogLine(const std::string& line) override {
        std::cout << Cp1251ToUtf8(line) << '\n' << std::flush;
    }
};

}  // namespace

int RunConnection(const Options& o) {
    ModemHost host;
    host.m_Quiet = o.m_Quiet;
    const LinkSettings link = LinkOf(o, o.m_Port);
    CComPort port(&host);
    JobRunner runner(port, [&link] { return link; }, host);
    const ConnectionCommand command = o.m_Command == Command::Connect ? ConnectionCommand::Connect
                                      : o.m_Command == Command::Hangup ? ConnectionCommand::End
                                                                       : ConnectionCommand::Abort;
    ConnectionJob job(MakeConnectionSetup(command, FilesFolder(o), link, o.m_WaitAnswer,
                                          o.m_WaitConnect, Utf8ToCp1251(o.m_Phone)));
    std::atomic<bool> stop{false};
    job.m_AlsoStop = [&stop] { return stop.load(); };
    {
        StopOnSignals signals(stop, true);
        runner.Run(job);
    }
    if (job.Result() == PassResult::Stopped) Say("остановлено");
    // The external modem's silence is its own: only the port's hints here.
    if (job.Result() == PassResult::OpenFailed) SayHint(port.LastFailure(), o.m_Port);
    return ExitOf(job.Result());
}

}  // namespace zentavo::cli
