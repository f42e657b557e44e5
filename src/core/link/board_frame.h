#pragma once
// The board's frame, named once. A request or a reply is a whole number of
// 8-byte blocks: an 8-byte header, the command's data, and a CRC-16/KERMIT
// of everything before it in the last two bytes, low byte first.
//
//   byte 0..3  address, low byte first (in a reply: the unit that answers)
//   byte 4     block count of the whole frame, header included
//   byte 5     function; a reply sets the reply bit and repeats the rest
//   byte 6     flags: every plain request sets kPlainRequest, a write also
//              kWriteFlag; in a reply the low five bits are the board's
//              error code
//   byte 7     command code (function kFnBoard), otherwise the sub-function
//   byte 8..   data
//
// Through the controller's system block a request travels wrapped: a
// transit header to the system block, then the board's frame unchanged but
// for its last two bytes, which carry the CRC of the whole. Replies come
// back wrapped the same way.
//
// The port, the command handlers, the simulated board and the test peers
// all build and take frames apart through these names. Tests that pin
// exact bytes keep spelling them out instead.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zentavo::frame {

// Field offsets.
inline constexpr std::size_t kAddress = 0;
inline constexpr std::size_t kBlocks = 4;
inline constexpr std::size_t kFunction = 5;
inline constexpr std::size_t kFlags = 6;
inline constexpr std::size_t kCommand = 7;
inline constexpr std::size_t kData = 8;

inline constexpr std::size_t kBlockSize = 8;  // also the header's size
inline constexpr std::size_t kCrcSize = 2;
// The largest frame: the size of the port's request and answer buffers.
inline constexpr int kMaxBlocks = 133;
inline constexpr std::size_t kMaxLength = kMaxBlocks * kBlockSize;
// The largest reply the port reads past its header.
inline constexpr std::size_t kMaxReply = 512;

// Function byte.
inline constexpr uint8_t kReplyBit = 0x80;
inline constexpr uint8_t kFunctionMask = 0x7F;
// Command byte: a reply repeats the low seven bits of the command code.
inline constexpr uint8_t kCommandMask = 0x7F;
// Flags byte.
inline constexpr uint8_t kPlainRequest = 0x40;
inline constexpr uint8_t kWriteFlag = 0x80;
inline constexpr uint8_t kErrorMask = 0x1F;

// Function codes.
inline constexpr uint8_t kFnSearch = 0;         // which system block (or lone board) is there
inline constexpr uint8_t kFnUnitInfo = 1;       // the system block's slot table, a lone board's check
inline constexpr uint8_t kFnHardwareTest = 27;  // hardware test; sub-function 36 the EEPROM arrays
inline constexpr uint8_t kFnTransit = 0x40;     // the system block's header around a board's frame
inline constexpr uint8_t kFnBoard = 0x55;       // the board's command set

inline uint32_t Address(const uint8_t* f) {
    return static_cast<uint32_t>(f[kAddress]) | (static_cast<uint32_t>(f[kAddress + 1]) << 8) |
           (static_cast<uint32_t>(f[kAddress + 2]) << 16) |
           (static_cast<uint32_t>(f[kAddress + 3]) << 24);
}

inline void SetAddress(uint8_t* f, uint32_t address) {
    for (std::size_t i = 0; i < 4; ++i) f[kAddress + i] = static_cast<uint8_t>(address >> (8 * i));
}

// Bytes 0 to 5: address, block count and function.
inline void SetHeader(uint8_t* f, uint32_t address, uint8_t blocks, uint8_t function) {
    SetAddress(f, address);
    f[kBlocks] = blocks;
    f[kFunction] = function;
}

// The frame's length as its header announces it.
inline std::size_t Length(const uint8_t* f) { return f[kBlocks] * kBlockSize; }
inline uint8_t FunctionOf(const uint8_t* f) { return f[kFunction] & kFunctionMask; }
inline bool IsReply(const uint8_t* f) { return (f[kFunction] & kReplyBit) != 0; }
inline bool IsWrite(const uint8_t* f) { return (f[kFlags] & kWriteFlag) != 0; }
inline uint8_t ErrorCode(const uint8_t* f) { return f[kFlags] & kErrorMask; }
// The board's frame inside a wrapped one.
inline const uint8_t* Inner(const uint8_t* f) { return f + kBlockSize; }

// What a command handler writes before its data: from byte 7 the counting
// fill pattern for `blocks` blocks (byte 7 + i holds i), then the flags and
// the command code. The rest of the header is SendRequest's.
void BeginRequest(uint8_t* f, int blocks, uint8_t flags, uint8_t command);

// Seals the frame whose block count is in its header: the CRC goes into its
// last two bytes. A count of 0 or above kMaxBlocks is left alone (false).
bool Seal(uint8_t* f);
// Seals exactly `length` bytes, whatever the header says (a peer that sends
// a spoilt header on purpose); below one block nothing happens.
void SealLength(uint8_t* f, std::size_t length);
void Seal(std::vector<uint8_t>& f);  // SealLength over the whole vector

// The frame at `f`, of which `received` bytes arrived: whole by its header,
// a block count from 1 to kMaxBlocks, and the CRC matches.
bool Check(const uint8_t* f, std::size_t received);

// Wraps in place the plain frame at `f` (block count in its header) for the
// system block at `through`: the frame moves one block on, the transit
// header goes in front and the whole is sealed. The buffer must hold one
// block more. False, and nothing changed, when the plain frame has no
// blocks or could not be held once wrapped.
bool Wrap(uint8_t* f, uint32_t through);
// A wrapped copy of a whole frame, sealed; `function` is the transit
// header's (a reply's carries the reply bit).
std::vector<uint8_t> Wrapped(const std::vector<uint8_t>& plain, uint32_t through,
                             uint8_t function = kFnTransit);

}  // namespace zentavo::frame
