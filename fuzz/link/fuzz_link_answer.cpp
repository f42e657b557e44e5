// Any bytes the line may deliver in answer to a request: SendRequest and
// ReadAnswer must end in a failure text or a checked reply, never overrun.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "link/board_frame.h"
#include "link/com_port.h"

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
    port.SetSilent(true);
    port.SetNeedReply((mode & 1) != 0);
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

    frame::BeginRequest(port.Request().data(), 2, (mode & 8) ? frame::kWriteFlag : 0, code);
    const int blocks = 1 + (mode >> 4);  // 1..16
    const PortResult r = port.SendRequest(blocks, 1000000001, 1111, frame::kFnBoard, direct);
    if (r == PortResult::Ok) {
        // An accepted reply is whole and sealed, and carries the address.
        const int n = port.Reply()[frame::kBlocks];
        if (n == 0 || n > 64) std::abort();
        if (!frame::Check(port.Reply().data(), frame::Length(port.Reply().data()))) std::abort();
        if (frame::Address(port.Reply().data()) != port.ExpectedAddress()) std::abort();
    } else if (port.Message().empty()) {
        std::abort();
    }
    uint16_t len = 0;
    uint8_t answer[frame::kMaxLength];
    port.ReadAnswer(answer, len);
    if (len > 512) std::abort();
    uint8_t buf[64];
    uint16_t got = 0;
    port.Read(buf, sizeof buf, got);
    port.Purge();
    port.Close();
    return 0;
}
