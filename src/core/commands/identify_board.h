#pragma once
// The board on the line identified the way production finds it: the system
// block's search, then its slot table (through the controller, or over a
// data call that stands); or a lone board answering the board check. Shared
// by zentavo-cli's --profile auto and the window's "Определить по плате".
//
// The requests go out silenced, with production's rules for the replies
// (a reply must carry the reply bit); the port's own rule comes back after
// the job. The line speed is the configured one.
//
//   IdentifyBoardJob job;
//   if (runner.Run(job) == JobResult::Done && job.m_Found) ... job.m_Board.m_ProfileType ...
#include <cstdint>

#include "commands/job_runner.h"
#include "link/link_settings.h"

namespace zentavo {

struct IdentifiedBoard {
    // The built-in profile of its kind: 1 (GSM; a lone board passed the GSM
    // check) or 4 (Ethernet, named so in the slot table).
    int32_t m_ProfileType = 0;
    // Where it answered: m_Address, m_VortaThroughAddr, m_NoVorta.
    LinkSettings m_Routing;
    uint32_t m_Serial = 0;  // 0: not read
};

class IdentifyBoardJob : public IBoardJob {
public:
    JobResult Run(JobContext& ctx) override;
    // Read once the job has ended.
    bool m_Found = false;
    IdentifiedBoard m_Board;
};

}  // namespace zentavo
