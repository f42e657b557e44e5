/*
 * Prepares, seals and checks board frames held as raw bytes. Sealing comes last, because the CRC
 * covers every byte before it. Wrapping seals the longer frame anew, which overwrites the inner
 * frame's CRC, so that one need not be valid beforehand.
 */
#include "link/board_frame.h"

#include <algorithm>
#include <cstring>

#include "link/crc16.h"

namespace zentavo::frame {

void BeginRequest(uint8_t* f, int blocks, uint8_t flags, uint8_t command) {
    // For two blocks this puts 0..7 into bytes 7..14 and leaves byte 15 to the CRC. It also zeroes
    // the command byte, so the command must be stored afterwards.
    for (int i = 0; i < 8 * blocks - 8; ++i)
        f[kCommand + static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
    f[kFlags] = flags;
    f[kCommand] = command;
}

void SealLength(uint8_t* f, std::size_t length) {
    // Keeps the unsigned subtraction below from wrapping round.
    if (length < kBlockSize) return;
    const uint16_t crc = Crc16Kermit(f, length - kCrcSize);
    f[length - 2] = static_cast<uint8_t>(crc & 0xFF);
    f[length - 1] = static_cast<uint8_t>(crc >> 8);
}

bool Seal(uint8_t* f) {
    const int n = f[kBlocks];
    if (n == 0 || n > kMaxBlocks) return false;
    SealLength(f, Length(f));
    return true;
}

void Seal(std::vector<uint8_t>& f) { SealLength(f.data(), f.size()); }

bool Check(const uint8_t* f, std::size_t received) {
    const int n = f[kBlocks];
    if (n == 0 || n > kMaxBlocks) return false;
    const std::size_t len = Length(f);
    if (received < len) return false;  // cut short: the tail is not this frame's
    const uint16_t crc = Crc16Kermit(f, len - kCrcSize);
    return f[len - 2] == (crc & 0xFF) && f[len - 1] == (crc >> 8);
}

bool Wrap(uint8_t* f, uint32_t through) {
    const int n = f[kBlocks];
    if (n == 0 || n + 1 > kMaxBlocks) return false;
    // Source and destination overlap, and the length must be read before the old header is
    // cleared.
    std::memmove(f + kBlockSize, f, Length(f));
    std::memset(f, 0, kBlockSize);
    SetHeader(f, through, static_cast<uint8_t>(n + 1), kFnTransit);
    return Seal(f);
}

std::vector<uint8_t> Wrapped(const std::vector<uint8_t>& plain, uint32_t through,
                             uint8_t function) {
    std::vector<uint8_t> f(kBlockSize + plain.size(), 0);
    // A 16-byte plain frame gives 24 bytes, so a count of 3.
    SetHeader(f.data(), through, static_cast<uint8_t>(f.size() / kBlockSize), function);
    std::copy(plain.begin(), plain.end(), f.begin() + static_cast<std::ptrdiff_t>(kBlockSize));
    Seal(f);
    return f;
}

}  // namespace zentavo::frame
