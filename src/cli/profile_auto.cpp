// --profile auto: the board identified the way production finds it
// (commands/identify_board.h), and the built-in profile of its kind.
#include "commands/identify_board.h"
#include "commands/job_runner.h"
#include "link/com_port.h"
#include "options.h"

namespace zentavo::cli {

AutoProfile IdentifyProfile(const LinkSettings& link, IHost& host, int& type, PortFailure& failure) {
    // A port of its own: production's rules stay off the command's line.
    CComPort port(&host);
    JobRunner runner(port, [&link] { return link; }, host);
    IdentifyBoardJob job;
    const JobResult r = runner.Run(job);
    failure = port.LastFailure();
    if (r == JobResult::OpenFailed) return AutoProfile::OpenFailed;
    if (r != JobResult::Done || !job.m_Found) return AutoProfile::NotFound;
    type = job.m_Board.m_ProfileType;
    return AutoProfile::Found;
}

}  // namespace zentavo::cli
