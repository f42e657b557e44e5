#pragma once
// The command line of the simulator's external-modem mode:
//
//   zentavo-boardsim --external-modem [modem options] --remote NUMBER [board options]
//                    [--remote NUMBER [board options]]...
//
// Board options after a --remote belong to that number's board. The modem
// options are every modem's when --modems gives more than one; they share
// the phone book.
#include <string>
#include <utility>
#include <vector>

#include "sim_external_modem.h"
#include "sim_modem_pool.h"
#include "sim_server.h"

namespace zentavo::sim {

struct ExternalModemWorld {
    SimOptions m_Server;  // --link, --baud (the program's line)
    ExternalModemOptions m_Modem;
    std::vector<std::pair<std::string, RemoteOptions>> m_Remotes;
    std::string m_DumpDir;  // every board's settings at the end, one file per number
    int m_Modems = 1;
    std::vector<ModemFaultPlan> m_ModemFaults;  // by modem from 0
};

// The pool the world asks for.
ModemPoolOptions PoolOptions(const ExternalModemWorld& world);

// --fault KIND[:COUNT[:ARG]] of a board (also the board mode's).
bool ParseSimFault(const std::string& text, SimFaults& faults);
// --call-fault KIND[:CALLS[:FRAMES]].
bool ParseCallFaultPlan(const std::string& text, CallFaultPlan& fault);
// --modem-fault INDEX:KIND[:ARGS] (INDEX from 1): silent, drop-calls[:FRAMES],
// vanish[:AFTER_MS[:BACK_MS]].
bool ParseModemFaultOption(const std::string& text, int& index, ModemFaultPlan& fault);
// The arguments after "--external-modem". False with `error`.
bool ParseExternalModemArgs(const std::vector<std::string>& args, ExternalModemWorld& world,
                            std::string& error);
const char* ExternalModemUsage();

}  // namespace zentavo::sim
