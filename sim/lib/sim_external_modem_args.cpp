/*
 * Turns the words after "--external-modem" into an ExternalModemWorld, from which PoolOptions
 * takes what the modem pool needs. ParseExternalModemArgs walks the list once from left to right,
 * and its `remote` pointer decides which board an option lands on, so the order of the words
 * matters. Compound values such as KIND:COUNT:ARG go to the fault parsers, which share
 * SplitKindAndNumbers and preload the numbers that stand when none are given. Checks that need the
 * whole list wait until the loop is over.
 */
#include "sim_external_modem_args.h"

#include <climits>
#include <cstdio>

#include "base/parse_number.h"

namespace zentavo::sim {
namespace {

// Any whole number; the callers check the range.
bool Whole(const std::string& s, long long& v) {
    return ParseNumber(s, LLONG_MIN, LLONG_MAX, v);
}

// "A", "A:B" or "A:B:C" into up to three numbers after a name.
bool SplitKindAndNumbers(const std::string& text, std::string& kind, long long& a, long long& b) {
    // a and b are written only when their part is there, so the caller's starting values stand for
    // missing ones: "cut" and "cut:" give the kind alone, "cut:2" sets a to 2, and "cut:2:5" also
    // sets b to 5.
    kind = text;
    std::string rest;
    if (auto c = text.find(':'); c != std::string::npos) {
        kind = text.substr(0, c);
        rest = text.substr(c + 1);
    }
    if (rest.empty()) return true;
    std::string first = rest, second;
    if (auto c = rest.find(':'); c != std::string::npos) {
        first = rest.substr(0, c);
        second = rest.substr(c + 1);
        if (!Whole(second, b)) return false;
    }
    return Whole(first, a);
}

}  // namespace

// Changes only the fields of the named kind, so several --fault options for one board add up.
// "stray:2:3" sets m_Stray to 2 and m_StrayBlocks to 3; plain "stray" sets m_Stray to -1 and keeps
// the block count f came with. An unknown kind returns false with f unchanged.
bool ParseSimFault(const std::string& text, SimFaults& f) {
    std::string kind;
    long long count = -1, arg = -1;
    if (!SplitKindAndNumbers(text, kind, count, arg)) return false;
    const int n = static_cast<int>(count);
    if (kind == "no-reply") f.m_NoReply = n;
    else if (kind == "bad-crc") f.m_BadCrc = n;
    else if (kind == "stray") {
        f.m_Stray = n;
        if (arg >= 0) f.m_StrayBlocks = static_cast<int>(arg);
    } else if (kind == "cut") {
        f.m_CutShort = n;
        if (arg >= 0) f.m_CutKeep = static_cast<int>(arg);
    } else if (kind == "other-command") f.m_OtherCommand = n;
    else if (kind == "board-error") {
        // m_ErrorCode is shared with write-error below: when a board has both faults, the code
        // given last stands.
        f.m_BoardError = n;
        if (arg >= 0) f.m_ErrorCode = static_cast<uint8_t>(arg);
    } else if (kind == "no-reply-bit") f.m_NoReplyBit = n;
    else if (kind == "oversize") {
        f.m_Oversize = n;
        if (arg >= 0) f.m_OversizeBlocks = static_cast<uint8_t>(arg);
    } else if (kind == "close-line") f.m_CloseLine = true;
    else if (kind == "keep-old") f.m_KeepOld = n;
    else if (kind == "write-error" && n > 0) {
        // Reached only with a positive count: a bare "write-error" has n at -1, falls to the final
        // else and is refused.
        f.m_WriteErrorAt = n;
        if (arg >= 0) f.m_ErrorCode = static_cast<uint8_t>(arg);
    }
    else return false;
    return true;
}

// Sets the whole plan, so a second --call-fault replaces the first, where --fault adds to it.
// "carrier-lost:3:5" gives 3 calls and 5 frames; without numbers the calls stay at -1, for all
// calls, and the frames at 0. `fault` is written only once the checks have passed.
bool ParseCallFaultPlan(const std::string& text, CallFaultPlan& fault) {
    std::string kind;
    long long calls = -1, frames = 0;
    if (!SplitKindAndNumbers(text, kind, calls, frames)) return false;
    CallFault k = CallFault::None;
    if (!ParseCallFault(kind, k) || calls < -1 || calls > 1000000 || frames < 0 || frames > 1000000)
        return false;
    fault.m_Kind = k;
    fault.m_Calls = static_cast<int>(calls);
    fault.m_Frames = static_cast<int>(frames);
    return true;
}

// The part before the first colon is the modem, counted from 1; the rest is split as for the other
// faults. "2:vanish:5000:3000" gives index 1, m_AfterMs 5000 and m_BackAfterMs 3000. `index` and
// `fault` are written only on success.
bool ParseModemFaultOption(const std::string& text, int& index, ModemFaultPlan& fault) {
    const auto c = text.find(':');
    long long i = 0;
    if (c == std::string::npos || !ParseNumber(text.substr(0, c), 1, kMaxPoolModems, i)) return false;
    std::string kind;
    long long a = -1, b = -1;
    if (!SplitKindAndNumbers(text.substr(c + 1), kind, a, b)) return false;
    ModemFaultPlan f;
    if (!ParseModemFault(kind, f.m_Kind) || f.m_Kind == ModemFault::None) return false;
    switch (f.m_Kind) {
        case ModemFault::Silent:
            // Takes no numbers, so "1:silent:5" is refused rather than its 5 being ignored.
            if (a != -1 || b != -1) return false;
            break;
        case ModemFault::DropCalls:
            if (b != -1 || a < -1 || a > 1000000) return false;
            // Without a number, f keeps the 2 requests ModemFaultPlan starts with.
            if (a >= 0) f.m_Frames = static_cast<int>(a);
            break;
        case ModemFault::Vanish:
            if (a < -1 || a > 86400000 || b < -1 || b > 86400000) return false;
            if (a >= 0) f.m_AfterMs = static_cast<int>(a);
            // Needs no test for -1, because "not given" and "never back" are the same value here.
            f.m_BackAfterMs = static_cast<int>(b);
            break;
        case ModemFault::None: return false;
    }
    index = static_cast<int>(i) - 1;
    fault = f;
    return true;
}

// m_Remotes and m_DumpDir are not copied; a caller has to take those from the world itself.
ModemPoolOptions PoolOptions(const ExternalModemWorld& w) {
    ModemPoolOptions o;
    o.m_Modems = w.m_Modems;
    o.m_Modem = w.m_Modem;
    o.m_Server = w.m_Server;
    o.m_Faults = w.m_ModemFaults;
    return o;
}

// Stops at the first bad word with a message in `error`. By then `w` holds what the earlier words
// set, so it is complete only after a true return.
bool ParseExternalModemArgs(const std::vector<std::string>& args, ExternalModemWorld& w,
                            std::string& error) {
    // The board named by the latest --remote, null before the first. It points into w.m_Remotes,
    // whose elements may move when one is added, so it must be taken again after each insertion.
    RemoteOptions* remote = nullptr;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        // Moves i past the value, so the loop does not read it as an option. The word itself is
        // not judged: "--link --force" makes "--force" the path.
        auto value = [&] {
            if (i + 1 >= args.size()) {
                error = "missing value after " + a;
                return false;
            }
            v = args[++i];
            return true;
        };
        long long n = 0;
        // The limits each option passes also keep its later cast lossless: 4000000 for --baud fits
        // an int.
        auto number = [&](long long lo, long long hi) {
            if (!value()) return false;
            if (!ParseNumber(v, lo, hi, n)) {
                error = "bad value for " + a + ": " + v;
                return false;
            }
            return true;
        };
        // Board options call this before value() or number(), so a misplaced one is reported as
        // misplaced, whatever its value.
        auto forRemote = [&] {
            if (remote) return true;
            error = a + " belongs after --remote NUMBER";
            return false;
        };
        if (a == "--link") {
            if (!value()) return false;
            w.m_Server.m_LinkPath = v;
        } else if (a == "--force") {
            w.m_Server.m_Force = true;
        } else if (a == "--baud") {
            if (!number(0, 4000000)) return false;
            w.m_Server.m_Baud = static_cast<int>(n);
        } else if (a == "--gsm-baud") {
            if (!number(0, 4000000)) return false;
            w.m_Modem.m_GsmBaud = static_cast<int>(n);
        } else if (a == "--guard-ms") {
            if (!number(0, 60000)) return false;
            w.m_Modem.m_GuardMs = static_cast<int>(n);
        } else if (a == "--restart-ms") {
            if (!number(0, 600000)) return false;
            w.m_Modem.m_RestartMs = static_cast<int>(n);
        } else if (a == "--turnaround-ms") {
            if (!number(0, 60000)) return false;
            // Milliseconds to microseconds: 5 becomes 5000, and the limit 60000 becomes 60000000,
            // which still fits an int.
            w.m_Modem.m_TurnaroundUs = static_cast<int>(n * 1000);
        } else if (a == "--echo-off") {
            w.m_Modem.m_StoredEchoOff = true;
        } else if (a == "--dump-dir") {
            if (!value()) return false;
            w.m_DumpDir = v;
        } else if (a == "--remote") {
            if (!value()) return false;
            if (v.empty()) {
                error = "--remote needs a phone number";
                return false;
            }
            // Numbers are compared as text, so "+100" and "100" count as two different boards.
            for (const auto& r : w.m_Remotes) {
                if (r.first == v) {
                    error = "number given twice: " + v;
                    return false;
                }
            }
            w.m_Remotes.emplace_back(v, RemoteOptions{});
            remote = &w.m_Remotes.back().second;
        } else if (a == "--dial-ms") {
            // After a --remote this sets that board's own delay; before the first one it sets the
            // modem's, which may be a range.
            if (remote) {
                if (!number(0, 600000)) return false;
                remote->m_DialDelayMs = static_cast<int>(n);
            } else {
                // N, or MIN:MAX for a delay drawn afresh for every call.
                if (!value()) return false;
                const auto c = v.find(':');
                long long lo = 0, hi = -1;
                // Without a colon, substr(0, c) is the whole value and hi stays -1, meaning a
                // fixed delay. "1000:3000" gives lo 1000 and hi 3000; lo is the lower limit for
                // the second number, so "3000:1000" is refused.
                if (!ParseNumber(v.substr(0, c), 0, 600000, lo) ||
                    (c != std::string::npos && !ParseNumber(v.substr(c + 1), lo, 600000, hi))) {
                    error = "bad value for " + a + ": " + v;
                    return false;
                }
                w.m_Modem.m_DialDelayMs = static_cast<int>(lo);
                w.m_Modem.m_DialMaxMs = static_cast<int>(hi);
            }
        } else if (a == "--seed") {
            // The value passes through a long long, so the upper half of the uint64_t seeds cannot
            // be chosen here.
            if (!number(0, LLONG_MAX)) return false;
            w.m_Modem.m_Seed = static_cast<uint64_t>(n);
        } else if (a == "--modems") {
            if (!number(1, kMaxPoolModems)) return false;
            w.m_Modems = static_cast<int>(n);
        } else if (a == "--modem-fault") {
            if (!value()) return false;
            int index = 0;
            ModemFaultPlan f;
            if (!ParseModemFaultOption(v, index, f)) {
                error = "bad modem fault " + v;
                return false;
            }
            // Grows the list just far enough, filling gaps with None: a first "3:silent" gives
            // three entries, the first two without a fault. An entry that is not None was
            // therefore set by an earlier option.
            if (w.m_ModemFaults.size() <= static_cast<std::size_t>(index))
                w.m_ModemFaults.resize(static_cast<std::size_t>(index) + 1);
            if (w.m_ModemFaults[static_cast<std::size_t>(index)].m_Kind != ModemFault::None) {
                error = "two faults for modem " + std::to_string(index + 1);
                return false;
            }
            w.m_ModemFaults[static_cast<std::size_t>(index)] = f;
        } else if (a == "--kind") {
            if (!forRemote() || !value()) return false;
            if (!ParseBoardKind(v, remote->m_Kind)) {
                error = "unknown board kind " + v;
                return false;
            }
        } else if (a == "--settings") {
            if (!forRemote() || !value()) return false;
            // Only the path is kept; the file is not opened during parsing.
            remote->m_SettingsPath = v;
        } else if (a == "--system-addr") {
            // The limit is the largest 32-bit value, so the cast keeps every accepted address
            // intact.
            if (!forRemote() || !number(0, 4294967295LL)) return false;
            remote->m_SystemAddr = static_cast<uint32_t>(n);
        } else if (a == "--board-addr") {
            if (!forRemote() || !number(0, 4294967295LL)) return false;
            remote->m_BoardAddr = static_cast<uint32_t>(n);
        } else if (a == "--fault") {
            if (!forRemote() || !value()) return false;
            if (!ParseSimFault(v, remote->m_Faults)) {
                error = "bad fault " + v;
                return false;
            }
        } else if (a == "--call-fault") {
            if (!forRemote() || !value()) return false;
            if (!ParseCallFaultPlan(v, remote->m_CallFault)) {
                error = "bad call fault " + v;
                return false;
            }
        } else if (a == "--error-on") {
            if (!forRemote() || !value()) return false;
            long long code = -1, err = -1;
            if (std::sscanf(v.c_str(), "%lld:%lld", &code, &err) != 2 || code < 0 || code > 255 ||
                err < 0 || err > 31) {
                error = "bad --error-on " + v;
                return false;
            }
            // This code is the remote's own, separate from the m_ErrorCode that --fault sets
            // inside m_Faults.
            remote->m_ErrorOnCommand = static_cast<int>(code);
            remote->m_ErrorCode = static_cast<uint8_t>(err);
        } else if (a == "--wrong-index") {
            if (!forRemote()) return false;
            remote->m_WrongIndex = true;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    if (w.m_Remotes.empty()) {
        error = "no remote board: give at least one --remote NUMBER";
        return false;
    }
    // Checked last because --modems may follow --modem-fault. The list's size is the highest modem
    // number with a fault: "3:silent" with --modems 2 has size 3 and is refused as modem 3 of 2.
    if (w.m_ModemFaults.size() > static_cast<std::size_t>(w.m_Modems)) {
        error = "--modem-fault names modem " + std::to_string(w.m_ModemFaults.size()) + " of " +
                std::to_string(w.m_Modems);
        return false;
    }
    return true;
}

const char* ExternalModemUsage() {
    // The numbers in this text are typed by hand. The defaults repeat those in
    // ExternalModemOptions and the --modems range stands for kMaxPoolModems, so a change to either
    // must be made here too.
    return "usage: zentavo-boardsim --external-modem [--link PATH] [--baud N] [--gsm-baud N]\n"
           "           [--dial-ms N|MIN:MAX] [--seed N] [--guard-ms N] [--restart-ms N]\n"
           "           [--turnaround-ms N] [--echo-off] [--dump-dir DIR]\n"
           "           [--modems N] [--modem-fault INDEX:KIND[:ARG[:ARG]]]...\n"
           "           --remote NUMBER [board options] [--remote NUMBER ...]\n"
           "An external AT modem on the pseudo-terminal; ATD<NUMBER> reaches that number's\n"
           "system block and board. Defaults: dial 2000 ms, guard 1000 ms, restart 1500 ms,\n"
           "the call's data at 9600 bit/s. --echo-off: the modem's stored profile has echo\n"
           "off (as after ATE0&W); otherwise it echoes from power-up like a new modem.\n"
           "--gsm-baud 0 passes the call's data without pacing.\n"
           "--modems N (1..16): N modems sharing the phone book, each on its own\n"
           "       pseudo-terminal, their paths printed one a line in order (modem 1 first).\n"
           "       With --link PATH, modem 1's link is PATH and modem K's is PATH.K.\n"
           "--force takes over a --link path that exists already (refused otherwise).\n"
           "       A board takes one call at a time: a second modem dialling it gets BUSY.\n"
           "--dial-ms MIN:MAX (before any --remote): each call's set-up time drawn from\n"
           "       MIN..MAX ms; --seed N (default 1) makes the draws repeat; each modem has\n"
           "       its own sequence.\n"
           "modem faults (INDEX counts from 1, one fault a modem):\n"
           "       silent                   answers nothing at all, not even the echo\n"
           "       drop-calls[:FRAMES]      every call connects, then NO CARRIER after\n"
           "                                FRAMES requests (default 2)\n"
           "       vanish[:AFTER[:BACK]]    the modem's pseudo-terminal and link go AFTER ms\n"
           "                                from the start (default 0), as an unplugged USB\n"
           "                                modem; with BACK, it returns BACK ms later on a\n"
           "                                new pseudo-terminal, its link pointing there\n"
           "board options: [--kind gsm|ethernet|wifi|universal] [--settings FILE]\n"
           "       [--system-addr N] [--board-addr N] [--dial-ms N] [--fault KIND[:COUNT[:ARG]]]\n"
           "       [--error-on COMMAND:CODE] [--wrong-index] [--call-fault KIND[:CALLS[:FRAMES]]]\n"
           "call faults: busy, no-carrier, no-answer, silent (no answer until the caller\n"
           "       sends another command), error (ERROR on dialling), carrier-lost (NO CARRIER\n"
           "       after FRAMES requests); CALLS is how many calls it spoils (-1, the\n"
           "       default: all).\n"
           "--dump-dir writes each board's settings file, named after its number, at the end.\n";
}

}  // namespace zentavo::sim
