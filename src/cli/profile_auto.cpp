// --profile auto: the board identified the way production finds it (the
// system block's search, then its slot table; or a lone board answering
// the board check), and the built-in profile of its kind.
#include "commands/board_commands.h"
#include "commands/job_runner.h"
#include "commands/production.h"
#include "link/com_port.h"
#include "options.h"
#include "params/settings_image.h"
#include "storage/profile.h"

namespace zentavo::cli {

namespace {

class IdentifyJob : public IBoardJob {
public:
    explicit IdentifyJob(CProduction& production) : m_Production(production) {}
    JobResult Run(JobContext& ctx) override {
        CBoardCommands& commands = m_Production.Commands();
        ApplyProductionRules(ctx.m_Port, commands);
        commands.m_Link = ctx.m_Link;
        m_Found = m_Production.Identify() == 0;
        return JobResult::Done;
    }
    bool m_Found = false;

private:
    CProduction& m_Production;
};

}  // namespace

AutoProfile IdentifyProfile(const LinkSettings& link, IHost& host, int& type) {
    // A port of its own: production's rules stay off the command's line.
    CComPort port(&host);
    JobRunner runner(port, [&link] { return link; }, host);
    SettingsImage image;
    image.SetDefaults();
    CBoardCommands commands(port, image);
    Profile profile;
    profile.m_ProfileType = 0;
    CProduction production(port, commands, profile, host, std::string());
    IdentifyJob job(production);
    const JobResult r = runner.Run(job);
    if (r == JobResult::OpenFailed) return AutoProfile::OpenFailed;
    if (r != JobResult::Done || !job.m_Found) return AutoProfile::NotFound;
    // The slot table names the kind; a lone board passed the GSM check.
    type = profile.m_ProfileType != 0 ? profile.m_ProfileType : kGsmProfile;
    return AutoProfile::Found;
}

}  // namespace zentavo::cli
