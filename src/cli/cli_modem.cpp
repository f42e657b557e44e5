// zentavo-cli's commands for the board's modem: at, at-answer, modem-buffer
// and integral-buffer. The lines a window tab would show go to standard
// output, the boxes to standard error, both UTF-8.
#include <atomic>
#include <iostream>

#include "cli.h"
#include "modem/clock.h"
#include "modem/modem_jobs.h"
#include "params/cp1251.h"

namespace zentavo::cli {

namespace {

// The output window of a script: every line at once on standard output.
class StdoutWindow : public IOutputWindow {
public:
    void RemovePlaceholder() override {}
    void AppendLine(const std::string& line) override {
        std::cout << Cp1251ToUtf8(line) << '\n' << std::flush;
    }
};

struct EndName {
    const char* name;
    uint8_t lastSymbol;
};
constexpr EndName kEnds[] = {{"cr", 0}, {"ctrl-z", 1}, {"esc", 2}, {"crlf", 3}};

int ExitOf(JobResult r, bool boardError) {
    switch (r) {
        case JobResult::Done: return boardError ? kExitBoardError : kExitOk;
        case JobResult::OpenFailed: return kExitOpen;
        case JobResult::ExchangeFailed: return kExitExchange;
        case JobResult::Stopped: return kExitFile;  // the log file did not open
        case JobResult::VerifyFailed:  // the modem's jobs write no settings
        case JobResult::NothingToDo:
        case JobResult::Busy: return kExitUsage;  // the command did not fit
    }
    return kExitUsage;
}

}  // namespace

bool IsModemCommand(Command c) {
    return c == Command::At || c == Command::AtAnswer || c == Command::ModemBuffer ||
           c == Command::IntegralBuffer;
}

int ParseModemOption(const std::vector<std::string>& args, std::size_t& i, Options& o,
                     std::string& error) {
    const std::string& a = args[i];
    Command owner = Command::None;
    if (a == "--end" || a == "--fetch-after") owner = Command::At;
    else if (a == "--follow" || a == "--period") owner = Command::IntegralBuffer;
    else return 0;
    o.m_CommandOptions.emplace_back(a, owner);
    if (a == "--follow") {
        o.m_Follow = true;
        return 1;
    }
    if (i + 1 >= args.size()) {
        error = "не задано значение параметра " + a;
        return -1;
    }
    const std::string& v = args[++i];
    long long n = 0;
    if (a == "--end") {
        for (const auto& e : kEnds) {
            if (v == e.name) {
                o.m_LastSymbol = e.lastSymbol;
                return 1;
            }
        }
    } else if (a == "--fetch-after") {
        if (ParseNumber(v, 0, 600000, n)) {
            o.m_FetchAfterMs = static_cast<int>(n);
            return 1;
        }
    } else if (ParseNumber(v, 1, 255, n)) {  // --period
        o.m_PeriodSeconds = static_cast<int>(n);
        return 1;
    }
    error = "неверное значение параметра " + a + ": " + v;
    return -1;
}

int ParseModemCommand(const std::vector<std::string>& positional, Options& o, std::string& error) {
    const std::string& cmd = positional[0];
    std::size_t want = 1;
    if (cmd == "at") {
        o.m_Command = Command::At;
        want = 2;
    } else if (cmd == "at-answer") {
        o.m_Command = Command::AtAnswer;
    } else if (cmd == "modem-buffer") {
        o.m_Command = Command::ModemBuffer;
    } else if (cmd == "integral-buffer") {
        o.m_Command = Command::IntegralBuffer;
    } else {
        return 0;
    }
    if (positional.size() != want) {
        error = "неверное число аргументов команды " + cmd;
        return -1;
    }
    if (o.m_Command == Command::At) o.m_AtText = positional[1];
    return 1;
}

int RunModem(const Options& o) {
    StderrHost host;
    BoardLine line(host);
    if (int failed = kExitOpen; !line.Open(o, failed)) return failed;
    JobRunner& runner = line.m_Runner;
    StdoutWindow window;
    SystemClock clock;

    int status = kExitUsage;
    switch (o.m_Command) {
        case Command::At: {
            AtSendJob job(window, Utf8ToCp1251(o.m_AtText), o.m_LastSymbol, false);
            job.FetchAnswerAfter(o.m_FetchAfterMs, clock);
            const JobResult r = runner.Run(job);
            status = ExitOf(r, job.BoardError());
            break;
        }
        case Command::AtAnswer: {
            AtAnswerJob job(window);
            const JobResult r = runner.Run(job);
            status = ExitOf(r, job.BoardError());
            break;
        }
        case Command::ModemBuffer: {
            ModemBufferJob job(window);
            const JobResult r = runner.Run(job);
            status = ExitOf(r, job.BoardError());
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
            status = ExitOf(r, job.End() == CIntegralBufferReader::End::BoardError);
            break;
        }
        default: break;
    }
    line.Finish(status);
    return status;
}

}  // namespace zentavo::cli
