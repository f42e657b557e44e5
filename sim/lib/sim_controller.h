#pragma once
// The controller's side of a production line in the simulated world: the
// system block's slot table (each slot's text as given, or as the board in
// that slot names itself), boards in further slots with their own serial
// numbers, kinds and settings, the text a lone board answers the board
// check with, and faults aimed at one kind of identification request.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim_board.h"
#include "sim_commands_settings.h"

namespace zentavo::sim {

class SimEngine;

inline constexpr int kSimSlots = 6;

enum class IdentRequest : uint8_t { Search = 0, SlotTable = 1, BoardCheck = 2, Serial = 3 };
inline constexpr int kIdentRequests = 4;

// Counts as in SimFaults: -1 every time, n the next n requests, 0 off.
struct IdentFault {
    int m_Silent = 0;       // no reply at all
    int m_Error = 0;        // a reply with error code ...
    uint8_t m_Code = 7;     // ... this one
};

struct SimController {
    // A slot's text in the table; unset: the text of the board in the slot
    // (its m_SlotText), or nothing for an empty slot.
    std::array<std::optional<std::string>, kSimSlots> m_SlotText;
    // Boards in slots other than the main board's, each answering at
    // 1000000001 + slot through the system block.
    std::vector<SimBoard> m_Others;
    // What a lone board answers the check with from reply byte 11 (up to
    // 11 bytes, NUL-padded); unset: its own slot text.
    std::optional<std::string> m_CheckText;
    std::array<IdentFault, kIdentRequests> m_Faults;
};

// How the slot table names a kind: "GSMM" (GSM and the demonstration
// board), "ETH " (Ethernet), "WIFI".
const char* SlotTextOfKind(BoardKind kind);

// A fresh board of `kind` for slot `slot` (0..5) with its serial number.
SimBoard MakeSlotBoard(int slot, BoardKind kind, uint32_t serial);

// Applies the fault aimed at `which`, spending one use of it. Returns
// false when the request is to go unanswered; otherwise `error` is the
// error code for the reply (0: none).
bool TakeIdentFault(SimController& c, IdentRequest which, uint8_t& error);

// The controller's options of zentavo-boardsim, gathered while the command
// line is read and applied once the board is set up.
struct SimControllerArgs {
    struct SlotBoard {
        int m_Slot;
        BoardKind m_Kind;
        uint32_t m_Serial;
    };
    std::vector<std::pair<int, std::string>> m_SlotTexts;
    std::vector<SlotBoard> m_Boards;
    std::optional<uint32_t> m_Serial;  // the main board's
    std::optional<std::string> m_CheckText;
    std::vector<std::pair<IdentRequest, IdentFault>> m_Faults;
};

// Takes argv[i] (and its value, advancing i) when it is one of:
//   --slot N:TEXT              slot N's text in the table (anything, may be empty)
//   --slot-board N:KIND[:SERIAL]  a board of KIND in slot N
//   --serial N                 the main board's serial number
//   --check-text TEXT          the lone board's answer to the board check
//   --ident-fault REQ:silent[:COUNT] | REQ:error[:CODE[:COUNT]]
//                              REQ: search, slots, check, serial
// False when argv[i] is none of them or its value is bad (`bad` then true).
bool ParseControllerArg(int argc, char** argv, int& i, SimControllerArgs& args, bool& bad);
const char* ControllerUsage();

// Puts the options into the engine (after the main board's kind is set:
// its slot text follows its kind).
void ApplyControllerArgs(SimEngine& engine, const SimControllerArgs& args);

}  // namespace zentavo::sim
