// zentavo-cli's commands for the board's modem: at, at-answer, modem-buffer
// and integral-buffer. The lines a window tab would show go to standard
// output, the boxes to standard error, both UTF-8.
#include <atomic>
#include <iostream>

#include "board_line.h"
#include "commands.h"
#include "exit_codes.h"
#include "hints.h"
#include "modem/clock.h"
#include "modem/modem_jobs.h"
#include "params/cp1251.h"
#include "platform.h"
#include "stderr_host.h"

namespace zentavo::cli {

namespace {

// The output window of a script: every line at once on standard output,
// but the reading's own status lines (its start, an exchange that failed
// while following) on standard error, where they do not break the data;
// --quiet keeps the start back.
class StdoutWindow : public IOutputWindow {
public:
    explicit StdoutWindow(bool quiet) : m_Quiet(quiet) {}
    void RemovePlaceholder() override {}
    void AppendLine(const std::string& line) override {
        if (line.starts_with("Start periodic reading")) {
            if (!m_Quiet) std::cerr << Cp1251ToUtf8(line) << '\n' << std::flush;
            return;
        }
        if (line.find(Utf8ToCp1251("Ошибка обмена: ")) != std::string::npos) {
            std::cerr << Cp1251ToUtf8(line) << '\n' << std::flush;
            return;
        }
        std::cout << Cp1251ToUtf8(line) << '\n' << std::flush;
    }

private:
    bool m_Quiet;
};

}  // namespace

int RunModem(const Options& o) {
    StderrHost host(o);
    BoardLine line(host);
    if (int failed = kExitOpen; !line.Open(o, failed)) return failed;
    JobRunner& runner = line.m_Runner;
    StdoutWindow window(o.m_Quiet);
    SystemClock clock;

    int status = kExitUsage;
    switch (o.m_Command) {
        case Command::At: {
            AtSendJob job(window, Utf8ToCp1251(o.m_AtText), o.m_LastSymbol, false);
            job.FetchAnswerAfter(o.m_FetchAfterMs, clock);
            const JobResult r = runner.Run(job);
            status = ExitOf(r, job.BoardError(), JobKind::Modem);
            break;
        }
        case Command::AtAnswer: {
            AtAnswerJob job(window);
            const JobResult r = runner.Run(job);
            status = ExitOf(r, job.BoardError(), JobKind::Modem);
            break;
        }
        case Command::ModemBuffer: {
            ModemBufferJob job(window);
            const JobResult r = runner.Run(job);
            status = ExitOf(r, job.BoardError(), JobKind::Modem);
            break;
        }
        case Command::IntegralBuffer: {
            IntegralReadingState state;
            state.m_Periodic = o.m_Follow;
            state.m_PeriodSeconds = o.m_PeriodSeconds;
            state.m_LogToFile = !o.m_Log.empty();
            IntegralBufferJob job(window, state, clock, std::string());
            job.SetLogFile(o.m_Log);
            StopOnSignals stop(state.m_Periodic, false);
            const JobResult r = runner.Run(job);
            status = ExitOf(r, job.End() == CIntegralBufferReader::End::BoardError, JobKind::Modem);
            break;
        }
        default: break;
    }
    if (status == kExitOpen || status == kExitExchange)
        SayHint(line.m_Port.LastFailure(), o.m_Simulate ? std::string() : o.m_Port);
    line.Finish(status);
    return status;
}

}  // namespace zentavo::cli
