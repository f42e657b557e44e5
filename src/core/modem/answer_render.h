#pragma once
// How modem bytes become text lines in the output windows.
//
// The modem's answer (command 56) and the modem buffer (command 83): LF ends
// a line (also an empty one), CR is dropped, visible characters and the
// space are copied, any other byte becomes " 0x%02X"; a last line without
// its LF is kept when it is not empty.
//
// An integral-buffer record (command 81) is one text line in which LF and CR
// show as the two characters \n and \r, and one hex line of " %02X" per byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zentavo {

// Whether a Windows-1251 byte is a visible (graphic) character: Latin and
// Cyrillic letters, digits and punctuation. The space is not graphic. A
// fixed table rather than the C locale, which is process-wide and may be
// missing; 0x98 (unassigned), 0xA0 (no-break space) and 0xAD (soft hyphen)
// print as nothing or as a blank, so they count as not visible and show in
// hex.
bool IsVisible1251(uint8_t b);

// Appends the byte as the answer rendering shows it (copied or " 0x%02X").
void AppendShown(std::string& out, uint8_t b);

std::vector<std::string> RenderAnswer(const uint8_t* p, std::size_t n);
inline std::vector<std::string> RenderAnswer(const std::vector<uint8_t>& bytes) {
    return RenderAnswer(bytes.data(), bytes.size());
}

// The record's bytes as one text line (no prefix).
std::string RecordText(const uint8_t* p, std::size_t n);
// " %02X" for every byte.
std::string RecordHex(const uint8_t* p, std::size_t n);

}  // namespace zentavo
