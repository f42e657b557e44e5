#pragma once
// The board's GSM modem in the simulator, behind commands 55/56 (an AT
// command to the modem, its last answer), 81 (the integral buffer: every
// command and answer that passed, direction 0 towards the modem, 1 from it)
// and 83 (the modem buffer of the board's main loop). Its state lives in
// the board (SimBoard::m_Modem), so tests and tools reach it through
// SimServer::WithBoard. Only the GSM and the universal board have a modem;
// the others answer these commands with board error 1.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim_board.h"

namespace zentavo::sim {

// The integral buffer keeps at most this many bytes of records; the
// oldest records go first.
inline constexpr std::size_t kIntegralBufferBytes = 65536;
// The modem buffer sends at most this many bytes (a wrapped reply then
// still fits the program's 512-byte frame).
inline constexpr std::size_t kModemBufferBytes = 480;

void AddIntegralRecord(SimBoard& board, uint8_t direction, const std::vector<uint8_t>& bytes);
std::size_t IntegralRecordCount(const SimBoard& board);
void ClearIntegralBuffer(SimBoard& board);

// The text command 83 returns (a fresh board holds a few exchanges of its
// main loop).
void SetModemBufferText(SimBoard& board, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ModemBufferText(const SimBoard& board);

// What command 56 returns: the modem's last answer, CR LF included.
std::vector<uint8_t> LastModemAnswer(const SimBoard& board);

// The modem's answer to the bytes of one command 55 (text and terminator),
// echo off; empty when the modem says nothing (an empty line).
std::vector<uint8_t> ModemAnswerTo(std::string_view command);

// Text with the escapes \r \n \t \e (ESC) \z (Ctrl-Z) \\ and \xHH into
// bytes; false on a broken escape.
bool ParseEscapedText(const std::string& text, std::vector<uint8_t>& bytes);
// "DIR:TEXT" of the --intbuf-record option (DIR 0..255, TEXT escaped).
bool ParseRecordOption(const std::string& option, uint8_t& direction, std::vector<uint8_t>& bytes);

// The simulator program's modem options: --intbuf-record DIR:TEXT
// (repeatable) and --modem-buffer TEXT.
struct SimModemArgs {
    struct Record {
        uint8_t m_Direction;
        std::vector<uint8_t> m_Bytes;
    };
    std::vector<Record> m_Records;
    bool m_HasModemBuffer = false;
    std::vector<uint8_t> m_ModemBuffer;
};
// True when argv[i] is one of the options and its value is good (i then
// stands on the value).
bool ParseModemArg(int argc, char** argv, int& i, SimModemArgs& args);
const char* ModemUsage();
void ApplyModemArgs(SimBoard& board, const SimModemArgs& args);

}  // namespace zentavo::sim
