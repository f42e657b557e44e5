/*
 * Turns command-line options into the state of the simulated controller: what its slots show,
 * which boards sit beside the main one, and how identification requests fail. ParseControllerArg
 * takes one option at a time and collects it in SimControllerArgs without touching the engine.
 * ApplyControllerArgs then writes the collection into the engine's controller and main board. It
 * compares slot addresses with the main board's and derives that board's slot text from its kind,
 * so both must be set beforehand. TakeIdentFault later uses up the faults stored there, one call
 * per request.
 */
#include "sim_controller.h"

#include "base/parse_number.h"
#include "sim_engine.h"

namespace zentavo::sim {

namespace {

// Splits at the first `n` colons; the last part keeps any further colons.
std::vector<std::string> Split(const std::string& s, std::size_t n) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    // At most n cuts give 1 to n + 1 parts, and callers tell left-out fields by that number.
    // "0:A:B" with n = 1 gives "0" and "A:B"; an empty string gives one empty part.
    while (parts.size() < n) {
        const auto c = s.find(':', from);
        if (c == std::string::npos) break;
        parts.push_back(s.substr(from, c - from));
        from = c + 1;
    }
    parts.push_back(s.substr(from));
    return parts;
}

// Zero means nothing left, a positive count goes down by one, and a negative one lasts for ever. A
// count of 2 gives true, true, false.
bool Spend(int& count) {
    if (count == 0) return false;
    if (count > 0) --count;
    return true;
}

// The index of a name is cast to IdentRequest, so the order here must follow that enum.
constexpr const char* kRequestNames[kIdentRequests] = {"search", "slots", "check", "serial"};

bool ParseIdentFault(const std::string& text, IdentRequest& which, IdentFault& fault) {
    const auto p = Split(text, 3);
    if (p.size() < 2) return false;
    int w = -1;
    for (int k = 0; k < kIdentRequests; ++k)
        if (p[0] == kRequestNames[k]) w = k;
    if (w < 0) return false;
    which = static_cast<IdentRequest>(w);
    fault = IdentFault{};
    long long v = 0;
    if (p[1] == "silent") {
        // Silence takes a count but no code, so a fourth part is refused.
        if (p.size() > 3) return false;
        fault.m_Silent = -1;
        if (p.size() == 3) {
            if (!ParseNumber(p[2], -1, 1000000, v)) return false;
            fault.m_Silent = static_cast<int>(v);
        }
        return true;
    }
    if (p[1] != "error") return false;
    fault.m_Error = -1;
    if (p.size() >= 3) {
        // The range fits the five bits that TakeIdentFault keeps. A left-out code stays at the
        // default of IdentFault.
        if (!ParseNumber(p[2], 1, 31, v)) return false;
        fault.m_Code = static_cast<uint8_t>(v);
    }
    // A count can follow only a code: "serial:error:5:2" answers two serial requests with error 5.
    if (p.size() == 4) {
        if (!ParseNumber(p[3], -1, 1000000, v)) return false;
        fault.m_Error = static_cast<int>(v);
    }
    return true;
}

}  // namespace

// Each text is four characters long, hence the space after ETH. A universal board shows itself as
// a GSM one.
const char* SlotTextOfKind(BoardKind kind) {
    switch (kind) {
        case BoardKind::Ethernet: return "ETH ";
        case BoardKind::WiFi: return "WIFI";
        case BoardKind::Gsm:
        case BoardKind::Universal: return "GSMM";
    }
    return "GSMM";
}

// The slot is not checked here; ParseControllerArg has limited it. By the addresses in the usage
// text, slot 2 becomes 1000000003.
SimBoard MakeSlotBoard(int slot, BoardKind kind, uint32_t serial) {
    SimBoard b;
    b.m_Address = SimEngine::kFirstSlotAddr + static_cast<uint32_t>(slot);
    b.m_Image.SetDefaults();
    b.m_Serial = serial;
    b.m_SlotText = SlotTextOfKind(kind);
    SetBoardKind(b, kind);
    return b;
}

// False means that the request gets no answer; true with `error` 0 means a normal one. Each call
// spends a count, so call it once per request. Silence is tried first, and an error count is not
// spent while it lasts.
bool TakeIdentFault(SimController& c, IdentRequest which, uint8_t& error) {
    IdentFault& f = c.m_Faults[static_cast<std::size_t>(which)];
    error = 0;
    if (Spend(f.m_Silent)) return false;
    if (Spend(f.m_Error)) error = static_cast<uint8_t>(f.m_Code & 0x1F);
    return true;
}

const char* ControllerUsage() {
    return "controller: [--slot N:TEXT]... [--slot-board N:KIND[:SERIAL]]... [--serial N]\n"
           "            [--check-text TEXT] [--ident-fault REQUEST:silent[:COUNT]]...\n"
           "            [--ident-fault REQUEST:error[:CODE[:COUNT]]]...\n"
           "--slot sets what slot N (0-5) shows in the slot table, any text, empty for none;\n"
           "  a slot left out shows the board in it (\"GSMM\", \"ETH \", \"WIFI\" by kind).\n"
           "--slot-board puts a board of KIND with serial SERIAL into slot N (address\n"
           "  1000000001+N); the main board is the one at --board-addr.\n"
           "--check-text is what a lone board answers the board check with (from byte 11).\n"
           "REQUEST: search, slots, check, serial; COUNT -1 (the default) spoils every one.\n";
}

// There are three outcomes: true for an option taken, false with `bad` clear for one that belongs
// elsewhere, and false with `bad` set for a missing or wrong value. `i` moves only when a value
// was there to read.
bool ParseControllerArg(int argc, char** argv, int& i, SimControllerArgs& args, bool& bad) {
    bad = false;
    const std::string a = argv[i];
    if (a != "--slot" && a != "--slot-board" && a != "--serial" && a != "--check-text" &&
        a != "--ident-fault")
        return false;
    if (i + 1 >= argc) {
        bad = true;
        return false;
    }
    const std::string v = argv[++i];
    long long n = 0;
    if (a == "--slot") {
        // One cut keeps colons inside the text. "3:" is valid and gives slot 3 an empty text.
        const auto p = Split(v, 1);
        if (p.size() != 2 || !ParseNumber(p[0], 0, kSimSlots - 1, n)) {
            bad = true;
            return false;
        }
        args.m_SlotTexts.emplace_back(static_cast<int>(n), p[1]);
    } else if (a == "--slot-board") {
        const auto p = Split(v, 2);
        BoardKind kind = BoardKind::Gsm;
        long long serial = 1234;
        // The size test must come first, since it guards p[0] and p[1]. The upper limit of the
        // serial is the largest uint32_t, so the later cast loses nothing.
        if (p.size() < 2 || !ParseNumber(p[0], 0, kSimSlots - 1, n) || !ParseBoardKind(p[1], kind) ||
            (p.size() == 3 && !ParseNumber(p[2], 0, 4294967295LL, serial))) {
            bad = true;
            return false;
        }
        args.m_Boards.push_back({static_cast<int>(n), kind, static_cast<uint32_t>(serial)});
    } else if (a == "--serial") {
        if (!ParseNumber(v, 0, 4294967295LL, n)) {
            bad = true;
            return false;
        }
        args.m_Serial = static_cast<uint32_t>(n);
    } else if (a == "--check-text") {
        args.m_CheckText = v;
    } else {
        IdentRequest which = IdentRequest::Search;
        IdentFault fault;
        if (!ParseIdentFault(v, which, fault)) {
            bad = true;
            return false;
        }
        args.m_Faults.emplace_back(which, fault);
    }
    return true;
}

void ApplyControllerArgs(SimEngine& engine, const SimControllerArgs& args) {
    SimController& c = engine.m_Controller;
    SimBoard& main = engine.m_Board;
    main.m_SlotText = SlotTextOfKind(KindOf(main));
    // Applied before the slot boards, so a --slot-board at the main board's address overrides
    // --serial, even with its default of 1234.
    if (args.m_Serial) main.m_Serial = *args.m_Serial;
    for (const auto& b : args.m_Boards) {
        const uint32_t addr = SimEngine::kFirstSlotAddr + static_cast<uint32_t>(b.m_Slot);
        // This slot already holds the main board, which is changed in place; adding another would
        // put two boards at one address.
        if (addr == main.m_Address) {
            SetBoardKind(main, b.m_Kind);
            main.m_SlotText = SlotTextOfKind(b.m_Kind);
            main.m_Serial = b.m_Serial;
            continue;
        }
        // When a slot is given twice the last board wins, and each address stays unique among the
        // others.
        std::erase_if(c.m_Others, [&](const SimBoard& o) { return o.m_Address == addr; });
        c.m_Others.push_back(MakeSlotBoard(b.m_Slot, b.m_Kind, b.m_Serial));
    }
    // Slots that were not named are left alone, which differs from giving one an empty text.
    for (const auto& [slot, text] : args.m_SlotTexts)
        c.m_SlotText[static_cast<std::size_t>(slot)] = text;
    if (args.m_CheckText) c.m_CheckText = args.m_CheckText;
    for (const auto& [which, fault] : args.m_Faults)
        c.m_Faults[static_cast<std::size_t>(which)] = fault;
}

}  // namespace zentavo::sim
