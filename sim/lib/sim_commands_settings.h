#pragma once
// The simulated board's settings, identification and control commands, its
// kind, the faults tied to single commands, and its settings as a file.
#include <cstdint>
#include <string>

#include "sim_board.h"

namespace zentavo::sim {

const char* BoardKindName(BoardKind kind);  // "gsm", "ethernet", "wifi", "universal"
bool ParseBoardKind(const std::string& name, BoardKind& kind);
bool KindHasCommand(BoardKind kind, uint8_t code);

// The board's kind (Universal until set).
BoardKind KindOf(const SimBoard& board);
void SetBoardKind(SimBoard& board, BoardKind kind);
// Answer command `code` with board error `error` from now on (code -1: stop).
void SetErrorOnCommand(SimBoard& board, int code, uint8_t error);
// The board error SetErrorOnCommand asked for `code`, or 0.
uint8_t ErrorOnCommand(const SimBoard& board, uint8_t code);
// Answer commands 89 and 73 with another connection's index.
void SetWrongIndex(SimBoard& board, bool on);

// The board's settings from a settings file (text or .bin) / into a text
// settings file. On failure `error` holds the system's text.
bool LoadBoardSettings(SimBoard& board, const std::string& path, std::string& error);
bool DumpBoardSettings(SimBoard& board, const std::string& path, std::string& error);

}  // namespace zentavo::sim
