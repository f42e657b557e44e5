#pragma once
// SHA-256 of a byte string, as the fleet store names settings files and
// snapshots by their content.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zentavo::fleet {

class Sha256 {
public:
    Sha256();
    void Add(std::string_view bytes);
    // The digest of everything added; the object is spent afterwards.
    std::array<uint8_t, 32> Digest();

private:
    void Block(const uint8_t* p);

    uint32_t m_H[8];
    uint8_t m_Buf[64];
    std::size_t m_Fill = 0;
    uint64_t m_Length = 0;  // bytes added
};

// Lower-case hex, 64 characters.
std::string Sha256Hex(std::string_view bytes);

}  // namespace zentavo::fleet
