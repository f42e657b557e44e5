// produce: one production run from a script, as the production button runs
// it — replies must carry the reply bit, the line runs at 115200 — with the
// board's serial number and the result on standard output.
#include <cstdio>
#include <iostream>
#include <memory>

#include "board_line.h"
#include "commands.h"
#include "commands/production_job.h"
#include "config/program_config.h"
#include "exit_codes.h"
#include "params/cp1251.h"
#include "stderr_host.h"
#include "hints.h"
#include "storage/settings_file.h"

namespace zentavo::cli {

int RunProduce(const Options& o) {
    StderrHost host;
    host.m_Quiet = o.m_Quiet;  // no progress line here, but --quiet holds back the confirmation

    // The settings come first: a file that cannot be read sends nothing.
    SettingsImage image;
    image.SetDefaults();
    if (!LoadSettingsFile(o.m_File, image, nullptr, &host, true)) return kExitFile;

    Profile profile;
    if (!LoadProfile(o, host, profile)) return kExitFile;

    // --baud does not apply: the job runs the line at production's speed.
    BoardLine line(host);
    if (int failed = kExitOpen; !line.Open(o, failed)) return failed;
    CComPort& port = line.m_Port;
    JobRunner& runner = line.m_Runner;
    CBoardCommands commands(port, image);
    CProduction production(port, commands, profile, host, o.m_ProgramFolder);
    if (!o.m_Log.empty()) production.m_LogPath = o.m_Log;
    production.m_Verify = o.m_Verify;
    ProductionJob job(production);
    runner.Run(job);
    const ProductionResult r = job.Result();
    if (r == ProductionResult::OpenFailed)
        SayHint(port.LastFailure(), o.m_Simulate ? std::string() : o.m_Port);

    int status = ExitOf(r);
    line.Finish(status);
    const std::string result = r == ProductionResult::Done ? "Плата настроена" : "Ошибка при настройке";
    // The number the log got: a failed run logs none.
    const uint32_t serial = r == ProductionResult::Done ? production.m_Serial : 0;
    std::printf("%010lu\t%s\n", static_cast<unsigned long>(serial), result.c_str());
    if (std::fflush(stdout) != 0 && status == kExitOk) status = kExitFile;
    return status;
}

}  // namespace zentavo::cli
