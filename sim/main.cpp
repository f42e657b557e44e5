// zentavo-boardsim: a Vorta system block with a Nerita board, served on a
// pseudo-terminal; or, with --external-modem first, an external AT modem with
// remote boards behind it (external_modem_main.cpp). Prints the slave path;
// runs until interrupted.
#include <pthread.h>
#include <signal.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "base/parse_number.h"
#include "base/stop_signals.h"
#include "config/version.h"
#include "sim_commands_settings.h"
#include "sim_controller.h"
#include "sim_modem.h"
#include "sim_external_modem_args.h"
#include "sim_server.h"

namespace {

// The stop signals go to the main thread alone: blocked before the server's
// thread starts (it inherits the block), and taken by the main loop.
sigset_t StopSignals() { return zentavo::StopSignalSet(); }

// Never runs (the signals stay blocked); stands in for an ignored
// disposition, which would drop a signal before the main loop could take it.
void NoHandler(int) {}

// The mask goes on before the handlers are installed: a signal of the set that arrives between the
// two steps then stays pending, whereas the other order would let it run NoHandler and be lost.
void CatchStopSignals() {
    const sigset_t set = StopSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // A process can start with a signal ignored, as SIGHUP is under nohup, and an ignored
    // disposition survives exec; installing a handler replaces it.
    struct sigaction sa {};
    sa.sa_handler = NoHandler;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

// Waits up to `ms` for a stop signal; true when one came.
bool StopSignalWithin(int ms) {
    const sigset_t set = StopSignals();
    // tv_nsec has to stay below one second, hence the split: 100 gives 0 s and 100000000 ns, 1500
    // gives 1 s and 500000000 ns.
    const timespec wait{ms / 1000, (ms % 1000) * 1000000L};
    // Gives the signal number, or -1 on a time-out or an interrupted wait, which both count as no
    // stop. The signal is taken off the pending set, so a caller has to act on true: the next call
    // will not report it again.
    return ::sigtimedwait(&set, nullptr, &wait) > 0;
}

void Usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: zentavo-boardsim [--link PATH] [--baud N] [--turnaround-ms N]\n"
                 "                        [--system-addr N] [--board-addr N] [--fault KIND[:COUNT[:ARG]]]...\n"
                 "faults: no-reply, bad-crc, stray:COUNT:BLOCKS, cut:COUNT:KEEP, other-command,\n"
                 "        board-error:COUNT:CODE, no-reply-bit, oversize:COUNT:BLOCKS, close-line\n"
                 "COUNT -1 spoils every reply (the default).\n"
                 "--system-addr 0: no controller; the board alone, also at 1000000007.\n"
                 "--force takes over a --link path that exists already (refused otherwise).\n"
                 "board: [--kind gsm|ethernet|wifi|universal] [--settings FILE] [--dump FILE]\n"
                 "       [--error-on COMMAND:CODE] [--wrong-index]\n"
                 "--dump writes the board's settings file when the simulator stops.\n"
                 "write-error:N:CODE answers the N-th write request with board error CODE.\n"
                 "keep-old:COUNT acknowledges write requests but keeps the old settings.\n");
    std::fputs(zentavo::sim::ControllerUsage(), out);
    std::fputs(zentavo::sim::ModemUsage(), out);
    std::fputs("zentavo-boardsim --external-modem ... plays an external AT modem with remote\n"
               "boards; zentavo-boardsim --external-modem --help tells how.\n"
               "--version prints the version.\n",
               out);
}

bool Whole(const char* s, long long& v) { return zentavo::ParseNumber(s, LLONG_MIN, LLONG_MAX, v); }

}  // namespace

// The stop check is handed over as a pointer, since StopSignalWithin sits in the unnamed namespace
// here and cannot be named from another source file.
int RunExternalModemMode(const std::vector<std::string>& args, bool (*stopWithin)(int ms));

// Parses the line into locals first and applies them once the server has started. Returns 0 after
// a normal stop, 1 when the start, the settings file or the dump fails, 2 for a bad command line.
int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", zentavo::VersionLine("zentavo-boardsim").c_str());
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--external-modem") == 0) {
        CatchStopSignals();
        return RunExternalModemMode(std::vector<std::string>(argv + 2, argv + argc), StopSignalWithin);
    }
    zentavo::sim::SimOptions opt;
    zentavo::sim::SimFaults faults;
    zentavo::sim::BoardKind kind = zentavo::sim::BoardKind::Universal;
    std::string settingsPath, dumpPath;
    // -1 lies outside the 0 to 255 that --error-on accepts and so marks the option as not given;
    // it is passed to SetErrorOnCommand all the same.
    long long errorOn = -1, errorCode = 7;
    bool wrongIndex = false;
    zentavo::sim::SimControllerArgs controller;
    bool badController = false;
    zentavo::sim::SimModemArgs modem;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i onto the argument after the option and parses it as a number. The conditions
        // below compare the name first, so && keeps this from swallowing the argument of another
        // option.
        auto value = [&](long long& v) {
            return i + 1 < argc && Whole(argv[++i], v);
        };
        long long v = 0;
        if (a == "--link" && i + 1 < argc) {
            opt.m_LinkPath = argv[++i];
        } else if (a == "--force") {
            opt.m_Force = true;
        } else if (a == "--baud" && value(v) && v >= 0) {
            opt.m_Baud = static_cast<int>(v);
        } else if (a == "--turnaround-ms" && value(v) && v >= 0) {
            opt.m_TurnaroundUs = static_cast<int>(v * 1000);
        } else if (a == "--system-addr" && value(v) && v >= 0) {
            opt.m_SystemAddr = static_cast<uint32_t>(v);
        } else if (a == "--board-addr" && value(v) && v >= 0) {
            opt.m_BoardAddr = static_cast<uint32_t>(v);
        } else if (a == "--fault" && i + 1 < argc && zentavo::sim::ParseSimFault(argv[i + 1], faults)) {
            ++i;
        } else if (a == "--kind" && i + 1 < argc && zentavo::sim::ParseBoardKind(argv[i + 1], kind)) {
            ++i;
        } else if (a == "--settings" && i + 1 < argc) {
            settingsPath = argv[++i];
        } else if (a == "--dump" && i + 1 < argc) {
            dumpPath = argv[++i];
        } else if (a == "--error-on" && i + 1 < argc &&
                   std::sscanf(argv[i + 1], "%lld:%lld", &errorOn, &errorCode) == 2 &&
                   errorOn >= 0 && errorOn <= 255 && errorCode >= 0 && errorCode <= 31) {
            // Both numbers were read and are in range: 12:3 gives command 12 and code 3. 12 alone
            // fills one number instead of two, and 300:3 exceeds 255, so neither gets here.
            ++i;
        } else if (a == "--wrong-index") {
            wrongIndex = true;
        } else if (zentavo::sim::ParseControllerArg(argc, argv, i, controller, badController)) {
        } else if (zentavo::sim::ParseModemArg(argc, argv, i, modem)) {
        } else {
            const bool help = a == "--help" || a == "-h";
            if (!help) std::fprintf(stderr, "zentavo-boardsim: %s: unknown option, or its value is missing or bad\n", a.c_str());
            Usage(help ? stdout : stderr);
            return help ? 0 : 2;
        }
    }

    CatchStopSignals();
    zentavo::sim::SimServer server;
    if (!server.Start(opt)) {
        std::fprintf(stderr, "zentavo-boardsim: %s\n", server.m_Message.c_str());
        return 1;
    }
    server.SetFaults(faults);
    bool loaded = true;
    // The callback returns nothing, so a failed load is carried out in loaded and handled after
    // the call, when the server's lock is free again and Stop can be called.
    server.WithBoard([&](zentavo::sim::SimBoard& b) {
        zentavo::sim::SetBoardKind(b, kind);
        zentavo::sim::SetErrorOnCommand(b, static_cast<int>(errorOn), static_cast<uint8_t>(errorCode));
        zentavo::sim::SetWrongIndex(b, wrongIndex);
        zentavo::sim::ApplyModemArgs(b, modem);
        std::string why;
        if (!settingsPath.empty() && !zentavo::sim::LoadBoardSettings(b, settingsPath, why)) {
            std::fprintf(stderr, "zentavo-boardsim: %s: %s\n", settingsPath.c_str(), why.c_str());
            loaded = false;
        }
    });
    server.WithEngine([&](zentavo::sim::SimEngine& e) { zentavo::sim::ApplyControllerArgs(e, controller); });
    if (!loaded) {
        server.Stop();
        return 1;
    }
    // Printed after the faults, the kind and the settings are in place, so a program that waits
    // for this line finds the board configured. Without the flush the path would sit in the buffer
    // when stdout is a pipe.
    std::printf("%s\n", server.SlavePath().c_str());
    std::fflush(stdout);
    // The 100 ms wait is also the pause of this loop, which ends on a stop signal or when the
    // server stops running by itself.
    while (server.Running() && !StopSignalWithin(100)) {
    }
    server.Stop();
    // The board belongs to the server object and outlives its thread, so the dump is taken after
    // Stop, when no request can still change the settings.
    if (!dumpPath.empty()) {
        bool dumped = true;
        server.WithBoard([&](zentavo::sim::SimBoard& b) {
            std::string why;
            dumped = zentavo::sim::DumpBoardSettings(b, dumpPath, why);
            if (!dumped) std::fprintf(stderr, "zentavo-boardsim: %s: %s\n", dumpPath.c_str(), why.c_str());
        });
        if (!dumped) return 1;
    }
    return 0;
}
