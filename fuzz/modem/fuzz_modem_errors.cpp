// Any line through the modem error decoder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "modem/modem_errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    zentavo::CModemErrorDecoder decoder;
    decoder.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    decoder.Explain();
    return 0;
}
