// zentavo-boardsim --external-modem: the external AT modems (one, or --modems N
// sharing one phone book) and their remote boards, each modem on a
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
    auto book = std::make_shared<SimPhoneBook>();
    for (const auto& [number, remote] : world.m_Remotes) {
        if (!book->AddRemote(number, remote, error)) {
            std::fprintf(stderr, "zentavo-boardsim: %s\n", error.c_str());
            return 1;
        }
    }
    SimModemPool pool(book);
    if (!pool.Start(PoolOptions(world))) {
        std::fprintf(stderr, "zentavo-boardsim: %s\n", pool.m_Message.c_str());
        return 1;
    }
    // All the paths in one write: a reader may stop after the first line.
    std::string paths;
    for (const std::string& p : pool.SlavePaths()) paths += p + "\n";
    std::fputs(paths.c_str(), stdout);
    std::fflush(stdout);
    while (pool.Running() && !stopWithin(100)) {
    }
    pool.Stop();
    // A vanished modem that could not come back.
    const bool broken = !pool.m_Message.empty();
    if (broken) std::fprintf(stderr, "zentavo-boardsim: %s\n", pool.m_Message.c_str());
    if (!world.m_DumpDir.empty() && !book->DumpAll(world.m_DumpDir, error)) {
        std::fprintf(stderr, "zentavo-boardsim: %s", error.c_str());
        return 1;
    }
    return broken ? 1 : 0;
}
