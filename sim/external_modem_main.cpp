// zentavo-boardsim --external-modem: the external AT modem and its remote boards on a
// pseudo-terminal, until interrupted; then each board's settings into
// --dump-dir.
#include <cstdio>
#include <string>
#include <vector>

#include "sim_external_modem_args.h"

// `stopWithin(ms)` waits that long for a stop signal: true when one came.
int RunExternalModemMode(const std::vector<std::string>& args, bool (*stopWithin)(int ms)) {
    using namespace zentavo::sim;
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(ExternalModemUsage(), stdout);
            return 0;
        }
    }
    ExternalModemWorld world;
    std::string error;
    if (!ParseExternalModemArgs(args, world, error)) {
        std::fprintf(stderr, "zentavo-boardsim: %s\n%s", error.c_str(), ExternalModemUsage());
        return 2;
    }
    SimExternalModem modem(world.m_Modem);
    for (const auto& [number, remote] : world.m_Remotes) {
        if (!modem.AddRemote(number, remote)) {
            std::fprintf(stderr, "zentavo-boardsim: %s\n", modem.m_Message.c_str());
            return 1;
        }
    }
    SimServer server;
    server.SetPeer(&modem);
    if (!server.Start(world.m_Server)) {
        std::fprintf(stderr, "zentavo-boardsim: %s\n", server.m_Message.c_str());
        return 1;
    }
    std::printf("%s\n", server.SlavePath().c_str());
    std::fflush(stdout);
    while (server.Running() && !stopWithin(100)) {
    }
    server.Stop();
    if (!world.m_DumpDir.empty() && !modem.DumpAll(world.m_DumpDir, error)) {
        std::fprintf(stderr, "zentavo-boardsim: %s", error.c_str());
        return 1;
    }
    return 0;
}
