#pragma once
// What the production tests share beside the simulated world on a memory
// line (support/sim_line.h): one press through the runner and a fixed clock
// for the log lines.
#include <ctime>

#include "commands/production_job.h"
#include "link/com_port.h"
#include "support/fake_board.h"
#include "support/sim_line.h"

namespace zentavo::test {

// One press on the calling thread through the runner: the port is opened
// with `link`, and the routing the identification leaves goes back into
// `link` for the next press, as the window keeps it.
inline ProductionResult Press(CProduction& production, CComPort& port, IHost& host,
                              LinkSettings& link) {
    JobRunner runner(port, [&link] { return link; }, host);
    ProductionJob job(production);
    job.m_KeepRouting = [&link](const LinkSettings& l) { CopyRouting(l, link); };
    runner.Run(job);
    return job.Result();
}

// A fixed moment for log lines: 07:08:09 05-03-2024.
inline std::tm FixedTime() {
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    return t;
}

}  // namespace zentavo::test
