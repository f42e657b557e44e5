// Replies of any length and content to the identification requests (system
// block search, slot table, board check, serial number): Identify and the
// reply readers must stay inside what arrived and inside the buffers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "commands/production.h"
#include "fuzz_frames.h"

namespace {

// Takes the next reply description from the fuzz input: block count, error
// code, body length, body. Empty when the input is used up.
struct Input {
    const uint8_t* p;
    std::size_t n;
    uint8_t Byte() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    std::vector<uint8_t> Bytes(std::size_t count) {
        count = count < n ? count : n;
        std::vector<uint8_t> v(p, p + count);
        p += count;
        n -= count;
        return v;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace zentavo;
    if (size < 2) return 0;
    const uint8_t mode = data[0];
    Input in{data + 1, size - 1};

    // The reply readers on the raw input as a frame of its own length.
    for (int slot = -1; slot <= kSlotCount; ++slot) SlotEntryProfile(in.p, in.n, slot);
    uint32_t value = 0;
    BoardCheckPasses(in.p, in.n);
    SearchReplyUnit(in.p, in.n, value);
    SerialReplyValue(in.p, in.n, value);

    CComPort port;
    auto owned = std::make_unique<MemoryTransport>();
    MemoryTransport* line = owned.get();
    port.SetTransport(std::move(owned));
    port.SetCloseDelayMs(0);
    LinkSettings s;
    s.PortName = "fuzz";
    s.m_NoVorta = (mode & 1) ? 1 : 0;
    if (!port.Open(s)) return 0;
    port.SetNeedReply((mode & 2) != 0);

    line->m_Responder = [&](MemoryTransport& t, const std::vector<uint8_t>& req) {
        if (req.size() < frame::kBlockSize) return;
        const uint8_t blocks = in.Byte();
        const uint8_t error = in.Byte();
        std::vector<uint8_t> body = in.Bytes(in.Byte());
        if (mode & 4) {  // junk on the line instead of a sealed frame
            t.Feed(body);
            return;
        }
        // A reply to the unit addressed, its header announcing any length.
        std::vector<uint8_t> f(req.begin(), req.begin() + frame::kBlockSize);
        f[frame::kBlocks] = blocks;
        f[frame::kFunction] = static_cast<uint8_t>(req[frame::kFunction] | frame::kReplyBit);
        f[frame::kFlags] = error;
        f.insert(f.end(), body.begin(), body.end());
        fuzz::SealAnnounced(f, blocks);
        t.Feed(f);
    };

    NullHost host;
    SettingsImage image;
    CBoardCommands commands(port, image);
    commands.m_Link = s;
    Profile profile;
    profile.BuildProfile();
    CProduction production(port, commands, profile, host, "/nonexistent-zentavo-fuzz/");
    production.Identify();
    return 0;
}
