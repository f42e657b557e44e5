// Any bytes from a fleet store (messages, modem names, keys) as zentavo-cli
// writes them: a JSON string that is valid UTF-8 with no raw control
// character and reads back as the text (every byte that is no UTF-8 as one
// U+FFFD), and a CSV field that reads back as the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fleet_text.h"

namespace {

using namespace zentavo::cli;

// The text of a JSON string as JsonString writes them; aborts on anything else.
std::string ReadJsonString(std::string_view json) {
    if (json.size() < 2 || json.front() != '"' || json.back() != '"') std::abort();
    std::string out;
    for (std::size_t i = 1; i + 1 < json.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(json[i]);
        if (c < 0x20 || c == 0x7F || c == '"') std::abort();
        if (c != '\\') {
            out += static_cast<char>(c);
            continue;
        }
        if (++i + 1 >= json.size()) std::abort();
        switch (json[i]) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                if (i + 5 >= json.size()) std::abort();
                const std::string hex(json.substr(i + 1, 4));
                i += 4;
                if (hex == "fffd") out += "\xef\xbf\xbd";
                else if (hex.compare(0, 2, "00") == 0) out += static_cast<char>(std::stoi(hex, nullptr, 16));
                else std::abort();
                break;
            }
            default: std::abort();
        }
    }
    return out;
}

std::string ReadCsvField(std::string_view field) {
    if (field.empty() || field.front() != '"') {
        if (field.find_first_of(",\"\r\n") != std::string_view::npos) std::abort();
        return std::string(field);
    }
    if (field.size() < 2 || field.back() != '"') std::abort();
    std::string out;
    for (std::size_t i = 1; i + 1 < field.size(); ++i) {
        if (field[i] == '"') {
            if (field[i + 1] != '"' || i + 2 >= field.size()) std::abort();
            ++i;
        }
        out += field[i];
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string json = JsonString(bytes);
    if (AsUtf8(json) != json) std::abort();  // valid UTF-8 as a whole
    const std::string text = ReadJsonString(json);
    // UTF-8 comes back as it was; other bytes as U+FFFD each, never more.
    if (AsUtf8(bytes) == bytes && text != bytes) std::abort();
    if (text.size() > 3 * bytes.size()) std::abort();
    if (ReadCsvField(CsvField(bytes)) != bytes) std::abort();
    return 0;
}
