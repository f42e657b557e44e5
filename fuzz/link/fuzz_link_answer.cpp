// Any bytes the line may deliver in answer to a request: SendRequest and
// ReadAnswer must end in a failure text or a checked reply, never overrun.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "link/com_port.h"
#include "link/crc16.h"

using namespace zentavo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const uint8_t mode = data[0];
    const uint8_t code = data[1];
    const uint8_t split = data[2];  // bytes offered per written request
    data += 3;
    size -= 3;

    CComPort port;
    auto line = std::make_unique<MemoryTransport>();
    MemoryTransport* mem = line.get();
    port.SetTransport(std::move(line));
    port.SetCloseDelayMs(0);
    port.m_Silent = 1;
    port.m_NeedReplyFlag = mode & 1;
    const int direct = (mode >> 1) & 1;
    mem->m_HangUpWhenEmpty = (mode & 4) != 0;
    if (!port.Open("mem", 115200, 8, 0, 0, 1, 1, 10, 10)) return 0;

    // Either everything at once, or a slice after every request.
    std::size_t pos = 0;
    if (split == 0) {
        mem->Feed(data, size);
        pos = size;
    } else {
        mem->m_Responder = [&](MemoryTransport& t, const std::vector<uint8_t>&) {
            const std::size_t n = split < size - pos ? split : size - pos;
            t.Feed(data + pos, n);
            pos += n;
        };
    }

    for (int i = 0; i < 8; ++i) port.m_Request[7 + i] = static_cast<uint8_t>(i);
    port.m_Request[6] = (mode & 8) ? 0x80 : 0;
    port.m_Request[7] = code;
    const int blocks = 1 + (mode >> 4);  // 1..16
    const int r = port.SendRequest(blocks, 1000000001, 1111, 0x55, direct);
    if (r == 0) {
        // An accepted reply is whole and sealed, and carries the address.
        const int n = port.m_Answer[4];
        if (n == 0 || n > 64) std::abort();
        const std::size_t len = static_cast<std::size_t>(n) * 8;
        const uint16_t crc = Crc16Kermit(port.m_Answer, len - 2);
        if (port.m_Answer[len - 2] != (crc & 0xFF) || port.m_Answer[len - 1] != (crc >> 8)) std::abort();
        const uint32_t addr = static_cast<uint32_t>(port.m_Answer[0]) | (port.m_Answer[1] << 8) |
                              (port.m_Answer[2] << 16) | (static_cast<uint32_t>(port.m_Answer[3]) << 24);
        if (addr != port.m_ExpectedAddr) std::abort();
    } else if (port.m_Message.empty()) {
        std::abort();
    }
    uint16_t len = 0;
    port.ReadAnswer(port.m_Answer, len);
    if (len > 512) std::abort();
    uint8_t buf[64];
    uint16_t got = 0;
    port.Read(buf, sizeof buf, got);
    port.Purge();
    port.Close();
    return 0;
}
