// Replies of any length and content to every read and write handler and to
// the modem's commands 55, 56, 81 and 83: the handlers must stay inside the
// answer buffer and the image.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "commands/board_commands.h"
#include "fuzz_frames.h"
#include "link/board_frame.h"
#include "modem_replies.h"

namespace {

constexpr int kGroups[] = {1,  2,  3,  4,  5,  6,  7,  11, 12,  13,  14,  15,  16,  19,
                           22, 26, 32, 44, 47, 56, 65, 68, 71,  72,  73,  92,  93,  94,
                           97, 113, 177, 191, 204, 225, 235, 245, 255, 256, 258, 272, 277, 282};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace zentavo;
    if (size < 4) return 0;
    const std::size_t pick = data[0] % (std::size(kGroups) + kModemCommands);
    const bool read = (data[1] & 1) != 0;
    const bool direct = (data[1] & 2) != 0;
    const bool raw = (data[1] & 4) != 0;  // junk on the line instead of a sealed frame
    const uint8_t error = data[2];
    const uint8_t blocks = data[3];
    std::vector<uint8_t> body(data + 4, data + size);

    CComPort port;
    auto owned = std::make_unique<MemoryTransport>();
    MemoryTransport* line = owned.get();
    port.SetTransport(std::move(owned));
    port.SetCloseDelayMs(0);
    port.SetSilent(true);
    LinkSettings s;
    s.PortName = "fuzz";
    s.m_NoVorta = direct ? 1 : 0;
    if (!port.Open(s)) return 0;

    line->m_Responder = [&](MemoryTransport& t, const std::vector<uint8_t>& req) {
        if (raw) {
            t.Feed(body);
            return;
        }
        // A reply whose header may announce any block count.
        using namespace frame;
        constexpr uint8_t kBoardReply = kFnBoard | kReplyBit;
        std::vector<uint8_t> f(kBlockSize, 0);
        const uint32_t addr = direct ? s.m_Address : s.m_VortaThroughAddr;
        SetHeader(f.data(), addr, blocks, direct ? kBoardReply : kFnTransit | kReplyBit);
        f[kFlags] = error;
        f[kCommand] = direct && req.size() > kCommand ? req[kCommand] : 0;
        if (!direct) {
            // The board's header, its command taken from the wrapped request.
            const std::size_t cmd = kBlockSize + kCommand;
            const uint8_t code = req.size() > cmd ? req[cmd] : uint8_t{0};
            std::vector<uint8_t> inner = {0, 0, 0, 0, 0, kBoardReply, error, code};
            f.insert(f.end(), inner.begin(), inner.end());
        }
        f.insert(f.end(), body.begin(), body.end());
        fuzz::SealAnnounced(f, blocks);
        t.Feed(f);
    };

    if (pick >= std::size(kGroups)) {
        RunModemCommand(static_cast<int>(pick - std::size(kGroups)), port, s);
        return 0;
    }
    SettingsImage image;
    image.SetDefaults();
    CBoardCommands cmd(port, image);
    cmd.m_Link = s;
    cmd.Run(kGroups[pick], read);
    return 0;
}
