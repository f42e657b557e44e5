#pragma once
// The line of a board job: the port given or a simulated board, the port
// object and the runner over it.
//   BoardLine line(host);
//   if (int failed = kExitOpen; !line.Open(o, failed)) return failed;
//   ... line.m_Runner.Run(job) ...
//   line.Finish(status);
#include <memory>
#include <string>

#include "base/host.h"
#include "commands/job_runner.h"
#include "link/com_port.h"
#include "link/link_settings.h"
#include "options.h"

namespace zentavo::cli {

// A simulated board served on a private pseudo-terminal for --simulate
// (simulate_posix.cpp; on Windows --simulate is refused).
class ISimulatedBoard {
public:
    virtual ~ISimulatedBoard() = default;
    virtual std::string DevicePath() const = 0;
    // Writes the board's settings to --sim-dump, if asked; false with `error`.
    virtual bool Finish(std::string& error) = 0;
};
// Starts one; null with `error` (UTF-8) and the exit status on failure.
std::unique_ptr<ISimulatedBoard> StartSimulatedBoard(const Options& o, std::string& error,
                                                     int& status);

class BoardLine {
public:
    explicit BoardLine(IHost& host)
        : m_Port(&host), m_Runner(m_Port, [this] { return m_Link; }, host) {}
    // The link settings from the options; with --simulate the simulated
    // board is started first. False with the exit status when it did not start.
    bool Open(const Options& o, int& status);
    // Ends the simulated board (its --sim-dump, if asked): a failure is said
    // and turns a success into kExitFile.
    void Finish(int& status);

    std::unique_ptr<ISimulatedBoard> m_Sim;  // the last to go
    LinkSettings m_Link;
    CComPort m_Port;
    JobRunner m_Runner;
};

}  // namespace zentavo::cli
