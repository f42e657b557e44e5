/*
 * Readies the link of a board job, pointing it at the simulated board's device when one is
 * started, and lets a failure in ending that board turn a successful exit status into a file
 * error.
 */
#include "board_line.h"

#include "exit_codes.h"
#include "stderr_host.h"

namespace zentavo::cli {

bool BoardLine::Open(const Options& o, int& status) {
    m_Link = LinkOf(o, o.m_Port);
    if (!o.m_Simulate) return true;
    std::string error;
    status = kExitOpen;
    m_Sim = StartSimulatedBoard(o, error, status);
    if (!m_Sim) {
        Say(error);
        return false;
    }
    m_Link.PortName = m_Sim->DevicePath();
    return true;
}

void BoardLine::Finish(int& status) {
    if (!m_Sim) return;
    std::string error;
    if (!m_Sim->Finish(error)) {
        Say(error);
        if (status == kExitOk) status = kExitFile;
    }
}

}  // namespace zentavo::cli
