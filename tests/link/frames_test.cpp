// The frame format's helpers, and frame building, sealing and reply
// matching of the port over a memory line.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "link/board_frame.h"
#include "link/com_port.h"
#include "link/crc16.h"
#include "params/cp1251.h"
#include "support/recording_host.h"

namespace zentavo {
namespace {

using Bytes = std::vector<uint8_t>;

// Expected Russian texts are written here in UTF-8, while the port builds its messages in CP1251.
std::string W(const char* utf8) { return Utf8ToCp1251(utf8); }

// A reply frame of `blocks` blocks, sealed.
Bytes Frame(uint32_t addr, uint8_t blocks, uint8_t function, uint8_t flags, uint8_t code,
            const Bytes& data = {}) {
    Bytes f(static_cast<std::size_t>(blocks) * frame::kBlockSize, 0);
    frame::SetHeader(f.data(), addr, blocks, function);
    f[frame::kFlags] = flags;
    f[frame::kCommand] = code;
    // Data that would reach the two CRC bytes is cut off. A two-block frame has 16 bytes and data
    // starts at offset 8, so six bytes fit, at offsets 8 to 13.
    for (std::size_t i = 0; i < data.size() && frame::kData + i < f.size() - frame::kCrcSize; ++i)
        f[frame::kData + i] = data[i];
    // Sealing comes last because the sum covers all the bytes before it; a test that wants a bad
    // CRC changes a byte afterwards.
    frame::Seal(f);
    return f;
}

// The read request of a one-block command as the handlers build it.
void FillRead(CComPort& port, uint8_t code) { frame::BeginRequest(port.Request().data(), 2, 0, code); }

// Runs a port over a memory line: what it sends gathers in m_Written, and a test's m_Responder
// feeds the answers. Unless a test calls SetSilent, a failed exchange also leaves a message in
// host.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto t = std::make_unique<MemoryTransport>();
        // The pointer is taken before the move, because the port owns the transport afterwards. It
        // stays good when a test opens the port again, since Open keeps the same transport.
        line = t.get();
        port.SetTransport(std::move(t));
        port.SetHost(&host);
        port.SetCloseDelayMs(0);
        ASSERT_TRUE(port.Open("mem", 115200, 8, 0, 0, 1, 1, 50, 50));
    }
    // Declared before the port, so it is destroyed after it and the port's pointer to it never
    // dangles.
    test::RecordingHost host;
    CComPort port;
    MemoryTransport* line = nullptr;
};

TEST(Crc16, CheckValueAndEmpty) {
    const char* digits = "123456789";
    // 0x2189 is the published check value of CRC-16/KERMIT for these nine digits.
    EXPECT_EQ(Crc16Kermit(reinterpret_cast<const uint8_t*>(digits), 9), 0x2189);
    EXPECT_EQ(Crc16Kermit(nullptr, 0), 0);
    // An all-zero block seals to zero: acceptance must not rest on the CRC alone.
    uint8_t zeros[6] = {};
    EXPECT_EQ(Crc16Kermit(zeros, 6), 0);
}

// Bytes are rounded up to blocks of 8: 259 is 32 full blocks and 3 bytes, so 33. For 65535 the
// rounding must not be held in 16 bits, where adding 7 would wrap to 6 and give 0 blocks.
TEST(BlockCountAndSwap, Table) {
    struct Case {
        uint16_t n, blocks;
    } cases[] = {{0, 0}, {1, 1}, {8, 1}, {9, 2}, {11, 2}, {16, 2}, {259, 33}, {65535, 8192}};
    for (auto c : cases) EXPECT_EQ(CComPort::BlockCount(c.n), c.blocks) << c.n;

    uint8_t b[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The arguments are the number of units and then their width. Two units of two bytes cover
    // only the first four bytes, so 5 to 8 stay put; the next call works on this result and
    // reverses two units of four.
    EXPECT_TRUE(CComPort::SwapBytes(b, 2, 2));
    EXPECT_EQ(0, std::memcmp(b, "\x02\x01\x04\x03\x05\x06\x07\x08", 8));
    EXPECT_TRUE(CComPort::SwapBytes(b, 2, 4));
    EXPECT_EQ(0, std::memcmp(b, "\x03\x04\x01\x02\x08\x07\x06\x05", 8));
    uint8_t c[4] = {1, 2, 3, 4};
    // An unsupported width is refused before a byte moves. Width 8 would also run past this
    // four-byte array.
    EXPECT_FALSE(CComPort::SwapBytes(c, 1, 3));
    EXPECT_FALSE(CComPort::SwapBytes(c, 1, 8));
    EXPECT_EQ(0, std::memcmp(c, "\x01\x02\x03\x04", 4));
}

// The helpers against bytes spelt out: the read request of command 2 to
// board 1000000001, direct and through system block 1111.
TEST(BoardFrame, HelpersGiveTheKnownBytes) {
    uint8_t f[32];
    // The filler shows which bytes a helper writes: BeginRequest fills offsets 6 to 14, so offset
    // 15 still reads 0xEE below.
    std::memset(f, 0xEE, sizeof f);
    frame::BeginRequest(f, 2, 0, 2);
    EXPECT_EQ(Bytes(f + 6, f + 16), (Bytes{0x00, 0x02, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xEE}));
    frame::SetHeader(f, 1000000001, 2, frame::kFnBoard);
    // Set after BeginRequest, which writes the flags byte as 0, and before Seal, so that the sum
    // covers it.
    f[frame::kFlags] |= frame::kPlainRequest;
    ASSERT_TRUE(frame::Seal(f));
    // The address goes low byte first: 1000000001 is 0x3B9ACA01. Then come 2 blocks, function
    // 0x55, flags 0x40 and command 2. The sum 0xB1D8 takes the last two bytes, also low byte
    // first, over the filler 0x07 and 0xEE.
    const Bytes direct = {0x01, 0xCA, 0x9A, 0x3B, 0x02, 0x55, 0x40, 0x02,
                          0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xD8, 0xB1};
    EXPECT_EQ(Bytes(f, f + 16), direct);
    EXPECT_EQ(frame::Address(f), 1000000001u);
    EXPECT_EQ(frame::Length(f), 16u);
    EXPECT_TRUE(frame::Check(f, 16));
    EXPECT_TRUE(frame::Check(f, 24));   // more arrived than the frame holds
    EXPECT_FALSE(frame::Check(f, 15));  // cut short

    // Wrapping puts one block in front: address 1111 (0x0457), 3 blocks, function 0x40. The inner
    // sum D8 B1 is replaced by D5 C0, taken over the 22 bytes before it, so the whole grows by 8
    // bytes and carries a single sum.
    const Bytes wrapped = {0x57, 0x04, 0x00, 0x00, 0x03, 0x40, 0x00, 0x00, 0x01, 0xCA, 0x9A, 0x3B,
                           0x02, 0x55, 0x40, 0x02, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xD5, 0xC0};
    EXPECT_EQ(frame::Wrapped(direct, 1111), wrapped);
    // Wrap works in place and moves the frame up by one block, so the buffer needs 8 spare bytes;
    // here 24 of 32 are used.
    ASSERT_TRUE(frame::Wrap(f, 1111));
    EXPECT_EQ(Bytes(f, f + 24), wrapped);
    EXPECT_TRUE(frame::Check(f, 24));
    EXPECT_EQ(frame::Address(frame::Inner(f)), 1000000001u);

    // A reply: function with the reply bit, error code in the low five bits.
    const Bytes reply = {0x01, 0xCA, 0x9A, 0x3B, 0x02, 0xD5, 0xE7, 0x02,
                         0x05, 0xA0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // 0xD5 is 0x55 with the top bit set, and 0xE7 & 0x1F is 7. These helpers only read header
    // bytes: the sum of this reply is left at zero.
    EXPECT_TRUE(frame::IsReply(reply.data()));
    EXPECT_EQ(frame::FunctionOf(reply.data()), 0x55);
    EXPECT_EQ(frame::ErrorCode(reply.data()), 7);
    EXPECT_TRUE(frame::IsWrite(reply.data()));
    EXPECT_FALSE(frame::IsReply(direct.data()));
    EXPECT_FALSE(frame::IsWrite(direct.data()));
}

TEST(BoardFrame, BlockCountsOutsideTheRangeAreNeitherSealedNorAccepted) {
    // 134 is the first count above the limit of 133. The buffer has room for 256 blocks, so the
    // refusal comes from the count and not from lack of space.
    for (uint8_t blocks : {uint8_t{0}, uint8_t{134}, uint8_t{255}}) {
        SCOPED_TRACE(int(blocks));
        Bytes f(8 * 256, 0);
        f[frame::kBlocks] = blocks;
        const Bytes before = f;
        EXPECT_FALSE(frame::Seal(f.data()));
        // The whole buffer is compared, so a refusal that had already written a header or a sum
        // would show.
        EXPECT_EQ(f, before);
        EXPECT_FALSE(frame::Check(f.data(), f.size()));
        EXPECT_FALSE(frame::Wrap(f.data(), 1111));
        EXPECT_EQ(f, before);
    }
    // The largest frame seals and passes; it cannot be wrapped any more.
    Bytes big(8 * 134, 0);
    // The buffer is one block longer than the frame, so Wrap has the space and still refuses,
    // because 133 + 1 passes the limit.
    big[frame::kBlocks] = 133;
    EXPECT_TRUE(frame::Seal(big.data()));
    EXPECT_TRUE(frame::Check(big.data(), 8 * 133));
    const Bytes before = big;
    EXPECT_FALSE(frame::Wrap(big.data(), 1111));
    EXPECT_EQ(big, before);
    // The count is lowered without sealing again. Wrap does not mind the stale inner sum, as it
    // writes a new one over all 133 blocks.
    big[frame::kBlocks] = 132;
    EXPECT_TRUE(frame::Wrap(big.data(), 1111));
    EXPECT_EQ(big[frame::kBlocks], 133);
    EXPECT_TRUE(frame::Check(big.data(), big.size()));
}

TEST_F(FrameTest, DirectAndWrappedRequestBytes) {
    const Bytes direct = {0x01, 0xCA, 0x9A, 0x3B, 0x02, 0x55, 0x40, 0x02,
                          0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xD8, 0xB1};
    const Bytes wrapped = {0x57, 0x04, 0x00, 0x00, 0x03, 0x40, 0x00, 0x00, 0x01, 0xCA, 0x9A, 0x3B,
                           0x02, 0x55, 0x40, 0x02, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xD5, 0xC0};
    port.SetSilent(true);  // no peer: the exchange itself fails

    FillRead(port, 2);
    // The last argument chooses the route: 1 sends straight to the board, 0 wraps the request for
    // system block 1111. The port adds header, plain-request flag and sum to what FillRead left in
    // the buffer.
    EXPECT_EQ(port.SendRequest(2, 1000000001, 1111, frame::kFnBoard, 1), PortResult::Failed);
    ASSERT_GE(line->m_Written.size(), direct.size());
    EXPECT_EQ(Bytes(line->m_Written.begin(), line->m_Written.begin() + 16), direct);
    EXPECT_EQ(line->m_Written.size(), 5 * direct.size());  // five tries, same bytes
    EXPECT_EQ(port.ExpectedAddress(), 1000000001u);

    line->m_Written.clear();
    FillRead(port, 2);
    EXPECT_EQ(port.SendRequest(2, 1000000001, 1111, frame::kFnBoard, 0), PortResult::Failed);
    EXPECT_EQ(Bytes(line->m_Written.begin(), line->m_Written.begin() + 24), wrapped);
    // A wrapped request is answered by the system block, so its address is the one to match, not
    // the board's.
    EXPECT_EQ(port.ExpectedAddress(), 1111u);
    EXPECT_TRUE(host.Messages().empty());
}

TEST_F(FrameTest, OversizedRequestIsRefusedNotSent) {
    port.SetSilent(true);
    EXPECT_EQ(port.SendRequest(133, 1, 1111, frame::kFnBoard, 0), PortResult::Failed);  // would not fit once wrapped
    EXPECT_EQ(port.SendRequest(0, 1, 1111, frame::kFnBoard, 1), PortResult::Failed);
    EXPECT_EQ(port.SendRequest(134, 1, 1111, frame::kFnBoard, 1), PortResult::Failed);
    // The counts are checked before anything is written, so not even one try reaches the line.
    EXPECT_TRUE(line->m_Written.empty());
}

// Each case: what the line holds before the reply is read, and the outcome.
struct ReplyCase {
    const char* name;
    std::vector<Bytes> frames;  // sent in order after every request
    bool needReply;
    bool fails;
    const char* message;   // expected Message() when it fails
    PortFailure kind;      // expected LastFailure()
    int requestsSent;      // how many times the request went out
    uint32_t received;     // growth of the received total: only frames found count
};

// The received totals can be worked out per try. A bad CRC counts the full 16 bytes five times,
// 80; a frame cut at 12 bytes gives 60; a header with an unusable block count gives only its own 8
// bytes, 40. A dropped reply to another command is a found frame, so it adds 16 to the good one's
// 16, while stray blocks add nothing.
TEST_F(FrameTest, ReplyMatchingTable) {
    const uint32_t A = 1000000001;
    const Bytes good = Frame(A, 2, 0xD5, 0, 2, {0x05, 0xA0});
    Bytes badCrc = good;
    // Byte 9 is data, so the header still matches and only the sum is wrong.
    badCrc[9] ^= 0xFF;
    const Bytes noBit = Frame(A, 2, 0x55, 0, 2, {0x05, 0xA0});
    const Bytes other = Frame(A, 2, 0xD5, 0, 4, {0x07});
    // Read as a header, this block has the address 0xEEEEEEEE, which is not the expected one. It
    // is a full 8 bytes long, so skipping it leaves the next frame aligned.
    Bytes stray(8, 0xEE);
    // Correctly sealed and fed in full, yet given up at the header: the limit for a reply is below
    // the 133 blocks that Seal accepts.
    const Bytes huge = Frame(A, 65, 0xD5, 0, 2);
    const Bytes zeroBlocks = Bytes{0x01, 0xCA, 0x9A, 0x3B, 0, 0xD5, 0, 0};
    std::vector<Bytes> strays24(24, stray), strays25(25, stray);
    // The vector is taken by value, so the stray blocks are copied and the shared lists stay
    // unchanged.
    auto with = [](std::vector<Bytes> v, const Bytes& last) {
        v.push_back(last);
        return v;
    };

    const ReplyCase cases[] = {
        {"plain reply", {good}, 0, 0, "", PortFailure::None, 1, 16},
        {"bad crc, five tries", {badCrc}, 0, 1, "Bad CRC", PortFailure::Other, 5, 80},
        {"reply to another command dropped", {other, good}, 0, 0, "", PortFailure::None, 1, 32},
        {"24 stray blocks skipped", with(strays24, good), 0, 0, "", PortFailure::None, 1, 16},
        {"25 stray blocks", with(strays25, good), 0, 1, "Bad answer", PortFailure::Other, 5, 0},
        {"reply bit not needed", {noBit}, 0, 0, "", PortFailure::None, 1, 16},
        {"reply bit needed", {noBit}, 1, 1, "Too few bytes read", PortFailure::NoReply, 5, 0},
        {"65-block header", {huge}, 0, 1, "Bad CRC", PortFailure::Other, 5, 40},
        {"zero-block header", {zeroBlocks}, 0, 1, "Bad CRC", PortFailure::Other, 5, 40},
        {"silence", {}, 0, 1, "Too few bytes read", PortFailure::NoReply, 5, 0},
        {"header cut short", {Bytes(good.begin(), good.begin() + 5)}, 0, 1, "Too few bytes read",
         PortFailure::NoReply, 5, 0},
        {"frame cut short", {Bytes(good.begin(), good.begin() + 12)}, 0, 1, "Bad CRC", PortFailure::Other, 5, 60},
    };
    port.SetSilent(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case from a fresh open: no failure kind left by the one before.
        ASSERT_TRUE(port.Open("mem", 115200, 8, 0, 0, 1, 1, 50, 50));
        int sent = 0;
        line->m_Incoming.clear();
        // The responder runs after each request written, so sent counts the tries.
        line->m_Responder = [&](MemoryTransport& t, const Bytes&) {
            ++sent;
            // Only the reply to this try: leftovers of an earlier try are gone.
            t.m_Incoming.clear();
            for (const auto& f : c.frames) t.Feed(f);
        };
        port.SetNeedReply(c.needReply);
        FillRead(port, 2);
        const uint32_t before = port.BytesReceived();
        EXPECT_EQ(port.SendRequest(2, A, 1111, frame::kFnBoard, 1),
                  c.fails ? PortResult::Failed : PortResult::Ok);
        EXPECT_EQ(sent, c.requestsSent);
        EXPECT_EQ(port.BytesReceived() - before, c.received);
        EXPECT_EQ(port.LastFailure(), c.kind);
        if (c.fails) {
            EXPECT_EQ(port.Message(), c.message);
        } else {
            // A direct reply starts at offset 0 of the buffer: command at 7, data from 8.
            EXPECT_EQ(port.Reply()[7], 2);
            EXPECT_EQ(port.Reply()[8], 0x05);
            EXPECT_EQ(port.Reply()[9], 0xA0);
        }
    }
}

// The tries a later one makes good are no failure of the request: the kind
// stays what it was before it, a failure of an earlier request included.
TEST_F(FrameTest, ATryMadeGoodLeavesTheFailureKindAsItWas) {
    const uint32_t A = 1000000001;
    const Bytes good = Frame(A, 2, 0xD5, 0, 2, {0x05, 0xA0});
    const Bytes badCrc = [&] {
        Bytes b = good;
        b[9] ^= 0xFF;
        return b;
    }();
    port.SetSilent(true);
    const struct {
        const char* name;
        Bytes earlier;  // the earlier request's reply on every try; empty: none sent
        PortFailure kind;
    } cases[] = {
        {"nothing failed before", {}, PortFailure::None},
        {"a request failed before", badCrc, PortFailure::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening clears the failure kind, so the earlier failure has to be produced after this
        // call.
        ASSERT_TRUE(port.Open("mem", 115200, 8, 0, 0, 1, 1, 50, 50));
        if (!c.earlier.empty()) {
            line->m_Responder = [&](MemoryTransport& t, const Bytes&) { t.Feed(c.earlier); };
            FillRead(port, 2);
            ASSERT_EQ(port.SendRequest(2, A, 1111, frame::kFnBoard, 1), PortResult::Failed);
        }
        int sent = 0;
        // Silence on the first try, the reply on the second.
        line->m_Responder = [&](MemoryTransport& t, const Bytes&) {
            // Only the second try is answered; the first runs into its timeout.
            if (++sent == 2) t.Feed(good);
        };
        FillRead(port, 2);
        EXPECT_EQ(port.SendRequest(2, A, 1111, frame::kFnBoard, 1), PortResult::Ok);
        EXPECT_EQ(sent, 2);
        // Success does not reset the kind. The silent first try would be NoReply on its own, but
        // the second case must still read Other, left by the request that failed before.
        EXPECT_EQ(port.LastFailure(), c.kind);
    }
}

// Each reply is sealed and comes from the right address, so it is dropped for its command alone.
// With 100 of them waiting the line does not fall silent, so a try has to end by its own limit on
// wrong answers, hence "Bad answer" and not a timeout.
TEST_F(FrameTest, EndlessRepliesToOtherCommandsEndTheTry) {
    const Bytes other = Frame(1000000001, 2, 0xD5, 0, 4);
    int sent = 0;
    line->m_Responder = [&](MemoryTransport& t, const Bytes&) {
        ++sent;
        for (int i = 0; i < 100; ++i) t.Feed(other);
    };
    FillRead(port, 2);
    EXPECT_EQ(port.SendRequest(2, 1000000001, 1111, frame::kFnBoard, 1), PortResult::Failed);
    EXPECT_EQ(sent, 5);
    EXPECT_EQ(port.Message(), "Bad answer");
    ASSERT_EQ(host.Messages().size(), 1u);  // the last failure, shown once, with the error icon
    EXPECT_EQ(host.Messages()[0].icon, MsgIcon::Error);
}

// For command 0x41 (65) the command byte is not enough: the first data bytes must match the
// request too. Both replies arrive in the same try, so the wrong one has to be dropped without
// sending again.
TEST_F(FrameTest, SubCommandOf65MustMatch) {
    const uint32_t A = 1000000001;
    const Bytes wrongSub = Frame(A, 2, 0xD5, 0, 0x41, {0x01, 0x02});
    const Bytes rightSub = Frame(A, 2, 0xD5, 0, 0x41, {0x01, 0x03, 0x11});
    int sent = 0;
    line->m_Responder = [&](MemoryTransport& t, const Bytes&) {
        ++sent;
        t.Feed(wrongSub);
        t.Feed(rightSub);
    };
    FillRead(port, 0x41);
    // Replaces the filler 1, 2 that FillRead leaves at offsets 8 and 9. With the filler still
    // there, the request would match wrongSub. It must be done before SendRequest, which seals the
    // frame.
    port.Request()[8] = 1;
    port.Request()[9] = 3;
    EXPECT_EQ(port.SendRequest(2, A, 1111, frame::kFnBoard, 1), PortResult::Ok);
    EXPECT_EQ(sent, 1);
    // Only rightSub has 0x11 here; wrongSub holds 0 at this offset.
    EXPECT_EQ(port.Reply()[10], 0x11);
}

TEST_F(FrameTest, WrappedReplyIsCheckedOnTheOuterHeader) {
    // The system block's header carries function 0xC0: no command match applies.
    const Bytes inner = Frame(1000000001, 2, 0xD5, 0, 2, {0x05, 0xA0});
    // Built by hand in the shape of a wrapped reply: address 1111 low byte first, 3 blocks, and
    // 0xC0, which is the request's 0x40 with the reply bit.
    Bytes outer(24, 0);
    outer[0] = 0x57;
    outer[1] = 0x04;
    outer[4] = 3;
    outer[5] = 0xC0;
    std::memcpy(outer.data() + 8, inner.data(), 16);
    // Computed after the copy and over 22 bytes. It then takes the place of the inner frame's own
    // sum at offsets 22 and 23.
    uint16_t crc = Crc16Kermit(outer.data(), 22);
    outer[22] = static_cast<uint8_t>(crc);
    outer[23] = static_cast<uint8_t>(crc >> 8);
    line->m_Responder = [&](MemoryTransport& t, const Bytes&) { t.Feed(outer); };
    FillRead(port, 2);
    ASSERT_EQ(port.SendRequest(2, 1000000001, 1111, frame::kFnBoard, 0), PortResult::Ok);
    // The board's reply starts after the system block's 8-byte header; from there the offsets are
    // those of a direct reply.
    const uint8_t* r = port.Reply().data() + 8;
    EXPECT_EQ(r[7], 2);
    EXPECT_EQ(r[8], 0x05);
    EXPECT_EQ(r[9], 0xA0);
}

// The frame itself is complete and correctly sealed, so the failure can come only from the error
// flags the line reports with it.
TEST_F(FrameTest, LineErrorsFailTheRead) {
    const Bytes good = Frame(1000000001, 2, 0xD5, 0, 2);
    line->m_Responder = [&](MemoryTransport& t, const Bytes&) {
        t.Feed(good);
        t.m_LineErrors = 0x04;
    };
    port.SetSilent(true);
    FillRead(port, 2);
    EXPECT_EQ(port.SendRequest(2, 1000000001, 1111, frame::kFnBoard, 1), PortResult::Failed);
    EXPECT_EQ(port.Message(), "dwTotalErrCode error");
}

TEST_F(FrameTest, BoardErrorTexts) {
    const std::string head = W("При выполнении команды: \n");
    const std::string mid = W(" \nвозникла ошибка: \n");
    const std::string unknown = W("Неизвестная ошибка выполнения команды");
    const std::string exec = W("Ошибка выполнения команды");
    const std::string forbidden = W("Неизвестная/запрещенная команда");
    struct Case {
        uint8_t code;
        // Only the low five bits of the code choose the text: 0x21 & 0x1F is 1, the forbidden
        // command, while 0xFF gives 31, which like 0 and 9 has no text of its own.
        std::string tail;
    } cases[] = {{1, forbidden}, {7, exec}, {9, unknown}, {0, unknown}, {0x21, forbidden}, {0xFF, unknown}};
    for (const auto& c : cases) {
        EXPECT_EQ(port.BoardErrorText(c.code, "(2) x"), head + "(2) x" + mid + c.tail) << int(c.code);
    }
    // Each call both returns the text and shows it, so there is one message per case. They carry
    // no icon, unlike a failed exchange, which shows the error icon.
    ASSERT_EQ(host.Messages().size(), std::size(cases));
    EXPECT_EQ(host.Messages()[0].icon, MsgIcon::None);
    port.SetSilent(true);
    port.BoardErrorText(3, "(2) x");
    // In silent mode no message is added, so the count stays at six.
    EXPECT_EQ(host.Messages().size(), std::size(cases));
}

}  // namespace
}  // namespace zentavo
