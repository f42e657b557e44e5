#include "commands/identify_board.h"

#include "commands/board_commands.h"
#include "commands/production.h"
#include "params/settings_image.h"
#include "storage/profile.h"

namespace zentavo {

JobResult IdentifyBoardJob::Run(JobContext& ctx) {
    // Handlers of their own: the identification rewrites their routing.
    SettingsImage image;
    image.SetDefaults();
    CBoardCommands commands(ctx.m_Port, image);
    Profile profile;
    profile.m_ProfileType = 0;
    CProduction production(ctx.m_Port, commands, profile, ctx.m_Host, std::string());
    const bool needReply = ctx.m_Port.NeedReply();
    ApplyProductionRules(ctx.m_Port, commands);
    commands.m_Link = ctx.m_Link;
    m_Found = production.Identify() == 0;
    ctx.m_Port.SetNeedReply(needReply);
    if (m_Found) {
        // The slot table names the kind; a lone board passed the GSM check.
        m_Board.m_ProfileType = profile.m_ProfileType != 0 ? profile.m_ProfileType : kGsmProfile;
        m_Board.m_Routing = commands.m_Link;
        m_Board.m_Serial = production.m_Serial;
    }
    return JobResult::Done;
}

}  // namespace zentavo
