// The board jobs over a real pseudo-terminal against the simulated board,
// directly and through the system block.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board_values.h"
#include "commands/settings_jobs.h"
#include "link/board_frame.h"
#include "link/crc16.h"
#include "params/cp1251.h"
#include "params/image_layout.h"
#include "sim_commands_settings.h"
#include "sim_server.h"
#include "storage/profile.h"
#include "storage/settings_file.h"
#include "support/call_files.h"
#include "support/fake_board.h"

namespace zentavo {
namespace {

using test::RecordingHost;
using test::W;
using Bytes = std::vector<uint8_t>;
using namespace layout;

// Runs a hook when the job selects a row: lets a test change the board in
// the middle of a walk.
class HookHost : public RecordingHost {
public:
    // Empty by default, so the host then only records. A test that sets it should clear it once
    // its walk is over, or the hook also fires for later jobs.
    std::function<void(int)> m_OnSelect;
    void SelectRow(int row) override {
        RecordingHost::SelectRow(row);
        if (m_OnSelect) m_OnSelect(row);
    }
};

// The settings jobs on one runner, called by name.
class Jobs {
public:
    // The runner and the board share one port, and the tree and host are held by the caller, which
    // must keep them alive as long as this object. The link settings come through a provider, not
    // as a fixed value.
    Jobs(CComPort& port, JobRunner::LinkProvider link, SettingsTree& tree, IHost& host)
        : m_Runner(port, std::move(link), host), m_Board(port, tree) {}
    JobResult ReadAll() {
        // Kept as a named object because its refusal text is read after the run; the other jobs
        // need nothing but their result and are passed as temporaries.
        ReadAllJob job(m_Board);
        const JobResult r = m_Runner.Run(job);
        m_Refusal = job.m_Refusal;
        return r;
    }
    // What the last ReadAll's refused block said.
    const std::string& Refusal() const { return m_Refusal; }
    RunnerState State() const { return m_Runner.State(); }
    JobResult WriteAll() { return m_Runner.Run(WriteAllJob{m_Board}); }
    JobResult ReadSelected(int row) { return m_Runner.Run(ReadSelectedJob{m_Board, row}); }
    JobResult WriteSelected(int row) { return m_Runner.Run(WriteSelectedJob{m_Board, row}); }
    JobResult Control(int row) { return m_Runner.Run(ControlJob{m_Board, row}); }
    CBoardCommands& Commands() { return m_Board.m_Commands; }
    int BoardErrorCount() const { return m_Board.BoardErrorCount(); }
    // Stays in force for all later writes on this object; a rebuilt Jobs starts again from the
    // default.
    void Verify(bool on) { m_Board.m_VerifyWrites = on; }

private:
    std::string m_Refusal;
    JobRunner m_Runner;
    SettingsBoard m_Board;
};

// Each test runs once per line mode: true talks to the board directly, false goes through the
// system block, where every request travels inside a wrapper. Tests compare plain requests, so
// most expectations hold for both modes.
class BoardE2E : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The simulator has to be running before its terminal path is asked for. A fatal failure
        // here skips the test body, so no test runs without a line.
        ASSERT_TRUE(m_Sim.Start()) << m_Sim.m_Message;
        m_Link.PortName = m_Sim.SlavePath();
        m_Link.m_TimeOut = 200;
        m_Link.m_NoVorta = GetParam() ? 1 : 0;
        m_Port.SetCloseDelayMs(0);
        Build(0);
    }
    void TearDown() override {
        // The jobs go first, while the simulated line is still there, and only then does the
        // simulator stop.
        m_Jobs.reset();
        m_Sim.Stop();
    }
    // Starts over with a tree for the given profile. The old jobs are dropped before the tree is
    // reset because they hold a reference to it. Verify mode and the board error count start fresh
    // too.
    void Build(int profileType) {
        m_Jobs.reset();
        Profile p;
        p.m_ProfileType = profileType;
        p.BuildProfile();
        m_Tree.ResetForProfile(p.Gate());
        // The provider copies m_Link each time it is called, so a test can change the link
        // settings after this point without building the jobs again.
        m_Jobs = std::make_unique<Jobs>(m_Port, [this] { return m_Link; }, m_Tree, m_Host);
    }
    int Row(int paramId) { return m_Tree.FindRowByParamId(paramId); }
    // Stands in for a user editing the row's value: nothing goes to the board until a write job
    // runs.
    void SetText(int paramId, const std::string& text) {
        ParamTree::ItemOf(m_Tree.NodeAtRow(Row(paramId)))->SetSubText(0, text);
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> t;
        for (const auto& m : m_Host.Messages()) t.push_back(m.text);
        return t;
    }
    // The board's plain requests, in order.
    std::vector<Bytes> Requests() {
        std::vector<Bytes> r;
        for (const auto& e : m_Sim.RequestLog())
            r.emplace_back(e.m_Wrapped ? Bytes(e.m_Frame.begin() + frame::kBlockSize, e.m_Frame.end())
                                       : e.m_Frame);
        return r;
    }
    // Counts logged requests, not blocks, so repeated tries add up: a request tried five times
    // counts as 5. The log runs from its last clearing, so tests with several steps clear it in
    // between.
    int Count(int code) {
        int n = 0;
        for (const auto& e : m_Sim.RequestLog()) n += e.m_Command == code;
        return n;
    }

    sim::SimServer m_Sim;
    HookHost m_Host;
    CComPort m_Port{&m_Host};
    LinkSettings m_Link;
    SettingsTree m_Tree;
    std::unique_ptr<Jobs> m_Jobs;
};

TEST_P(BoardE2E, ReadAllReproducesEveryBlockTheBoardHolds) {
    // Values that differ from the defaults make a block the read left out show up as a difference
    // in the comparison below.
    m_Sim.WithBoard([](sim::SimBoard& b) { test::FillNonDefault(b.m_Image); });
    ASSERT_EQ(m_Jobs->ReadAll(), JobResult::Done);
    EXPECT_EQ(Texts(), std::vector<std::string>{W("Данные считаны из модема")});
    EXPECT_EQ(m_Jobs->BoardErrorCount(), 0);
    SettingsImage board = m_Sim.Board().m_Image;
    EXPECT_EQ(SettingsText(m_Tree.m_Image), SettingsText(board));
    EXPECT_EQ(Count(32), 1);  // the APN block's four rows, one read
    EXPECT_EQ(Count(35), 0);
    for (const auto& e : m_Sim.RequestLog()) EXPECT_EQ(e.m_Wrapped, !GetParam());
}

TEST_P(BoardE2E, WriteAllOfAFileLeavesItOnTheBoard) {
    SettingsImage wanted;
    test::FillNonDefault(wanted);
    // The number is stored as a length and its characters without a terminator, so the length must
    // match the five characters of "+7912" copied next.
    wanted.m_Data[kSmsCentreLen] = 5;
    std::memcpy(&wanted.m_Data[kSmsCentre], "+7912", 5);
    // The process id keeps test processes running at the same time from sharing one file.
    const std::string path =
        ::testing::TempDir() + "zentavo_e2e_" + std::to_string(::getpid()) + "_write_all.dat";
    ASSERT_TRUE(CSettingsFile(wanted).WriteSettingsText(path));
    ASSERT_TRUE(LoadSettingsFile(path, m_Tree.m_Image, &m_Tree, nullptr, false));
    ASSERT_EQ(m_Jobs->WriteAll(), JobResult::Done);
    EXPECT_EQ(Texts().back(), W("Данные записаны в модем"));
    // The current IP address is the board's own, and the installed-boards
    // mask is never sent: those two lines may differ.
    SettingsImage board = m_Sim.Board().m_Image;
    EXPECT_EQ(test::WithoutKeys(SettingsText(board), {"IPBytes", "DiscrInpCadrMask"}),
              test::WithoutKeys(SettingsText(m_Tree.m_Image), {"IPBytes", "DiscrInpCadrMask"}));
    std::remove(path.c_str());
}

// Verify after write against a board that takes everything, and one that
// acknowledges a write but keeps its old value.
TEST_P(BoardE2E, VerifyAfterWriteProvesWhatTheBoardHolds) {
    SettingsImage wanted;
    test::FillNonDefault(wanted);
    ApplySettingsText(SettingsText(wanted), m_Tree.m_Image);
    // The settings text was applied straight to the image, so the rows have to be brought in line
    // with it before a write.
    m_Tree.RefreshAll();
    // Kept to show later that neither a good nor a failed verification changes the tree's values.
    const std::string written = SettingsText(m_Tree.m_Image);

    // Off (the default): no read-back, the old value goes unnoticed.
    sim::SimFaults keepOld;
    keepOld.m_KeepOld = 1;  // the first write: the modem restart period
    m_Sim.SetFaults(keepOld);
    EXPECT_EQ(m_Jobs->WriteAll(), JobResult::Done);
    // Command 1 writes the restart period and command 2 reads it, so a count of 0 shows that no
    // read-back took place.
    EXPECT_EQ(Count(2), 0);
    EXPECT_EQ(m_Sim.Board().m_Image.U16(kModemRestart), 1440);

    // On, a board that takes everything: each written block read back once.
    m_Jobs->Verify(true);
    m_Host.Clear();
    m_Sim.ClearLog();
    m_Sim.SetFaults({});
    EXPECT_EQ(m_Jobs->WriteAll(), JobResult::Done);
    EXPECT_EQ(Texts(), std::vector<std::string>{W("Данные записаны в модем")});
    EXPECT_EQ(Count(2), 1);
    EXPECT_EQ(Count(32), 1);
    // Writing and reading a connection use the same code, so five connections give ten requests.
    EXPECT_EQ(Count(89), 5 + 5);  // each connection written, then read
    EXPECT_EQ(Count(25), 0);  // the current IP address is never written
    EXPECT_EQ(SettingsText(m_Tree.m_Image), written);

    // On, a board that keeps the old period: one box, the job fails.
    m_Host.Clear();
    // The write before this left 720 on the board. Without putting 1440 back, the old value it
    // keeps would equal the new one and the verification would pass.
    m_Sim.WithBoard([](sim::SimBoard& b) { b.m_Image.SetU16(kModemRestart, 1440); });
    // The fault covers one write and is set anew for each step that needs it.
    m_Sim.SetFaults(keepOld);
    EXPECT_EQ(m_Jobs->WriteAll(), JobResult::VerifyFailed);
    auto msgs = m_Host.Messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].icon, MsgIcon::Error);
    // The number in brackets counts the differing values, and each one is named with its written
    // and read text.
    EXPECT_EQ(msgs[0].text, W("Проверка записи: считанные из модема значения отличаются от "
                              "записанных (1):\nПериод перезапуска модема: записано \"720\", "
                              "считано \"1440\""));
    // The tree keeps what was written.
    EXPECT_EQ(SettingsText(m_Tree.m_Image), written);
    EXPECT_EQ(ParamTree::ItemOf(m_Tree.NodeAtRow(Row(1)))->SubText(0), "720");

    // Write selected: its block only, the password masked.
    m_Host.Clear();
    m_Sim.ClearLog();
    m_Sim.SetFaults(keepOld);
    SetText(10, "newpass");
    EXPECT_EQ(m_Jobs->WriteSelected(Row(10)), JobResult::VerifyFailed);
    // One write of the APN block with 31 and one read-back with 32; no other block is touched.
    EXPECT_EQ(m_Sim.RequestLog().size(), 2u);
    EXPECT_EQ(Count(31), 1);
    EXPECT_EQ(Count(32), 1);
    msgs = m_Host.Messages();
    ASSERT_EQ(msgs.size(), 1u);
    // The two passwords differ but show the same mask, so the box tells that they differ without
    // revealing either.
    EXPECT_EQ(msgs[0].text, W("Проверка записи: считанные из модема значения отличаются от "
                              "записанных (1):\nPassword: записано \"••••\", считано \"••••\""));
    m_Jobs->Verify(false);
}

TEST_P(BoardE2E, RowsThatSendNothing) {
    // The SMS centre cannot be read: nothing is sent, the read still confirms.
    EXPECT_EQ(m_Jobs->ReadSelected(Row(13)), JobResult::Done);
    EXPECT_EQ(Texts(), std::vector<std::string>{W("Данные о выделенном параметре считаны из модема")});
    // Headings and read-only blocks start nothing.
    m_Host.Clear();
    for (int paramId : {91, 224}) EXPECT_EQ(m_Jobs->ReadSelected(Row(paramId)), JobResult::NothingToDo);
    for (int paramId : {11, 44, 65, 68}) EXPECT_EQ(m_Jobs->WriteSelected(Row(paramId)), JobResult::NothingToDo);
    EXPECT_EQ(m_Jobs->ReadSelected(0), JobResult::NothingToDo);
    EXPECT_TRUE(m_Host.Messages().empty());
    // The log was not cleared in this test, so this also covers the SMS centre read at the top.
    EXPECT_EQ(m_Sim.RequestCount(), 0u);
}

TEST_P(BoardE2E, WalksStopAtTheFirstFailedExchange) {
    for (const bool read : {true, false}) {
        SCOPED_TRACE(read);
        m_Host.Clear();
        m_Sim.ClearLog();
        m_Sim.SetFaults({});
        // 99 differs from the 1440 in the tree, so a value shown too early by the read pass would
        // be noticed.
        m_Sim.WithBoard([](sim::SimBoard& b) { b.m_Image.SetU16(kModemRestart, 99); });
        // The line goes quiet once the walk reaches the APN block.
        m_Host.m_OnSelect = [this](int row) {
            if (row == Row(7)) {
                sim::SimFaults f;
                // With -1 the silence lasts through all the tries of the exchange.
                f.m_NoReply = -1;
                m_Sim.SetFaults(f);
            }
        };
        const JobResult r = read ? m_Jobs->ReadAll() : m_Jobs->WriteAll();
        // Taken off before the next pass, which must begin with a line that answers.
        m_Host.m_OnSelect = nullptr;
        EXPECT_EQ(r, JobResult::ExchangeFailed);
        const auto msgs = m_Host.Messages();
        ASSERT_EQ(msgs.size(), 1u);
        EXPECT_EQ(msgs[0].icon, MsgIcon::Error);
        // The read pass asks with 32 and the write pass with 31, so the sum fits both.
        EXPECT_EQ(Count(31) + Count(32), 5);  // five tries, then no further block
        // What read all took before the failure is not shown.
        EXPECT_EQ(ParamTree::ItemOf(m_Tree.NodeAtRow(Row(1)))->SubText(0), "1440");
        // A failed job must leave the runner ready for the next one.
        EXPECT_EQ(m_Jobs->State(), RunnerState::Idle);
    }
}

TEST_P(BoardE2E, BoardErrorOnWriteSelectedSuppressesTheConfirmation) {
    m_Sim.WithBoard([](sim::SimBoard& b) { sim::SetErrorOnCommand(b, 27, 2); });
    // The exchange itself succeeded, so the job ends as Done; the board's refusal shows only in
    // the single message, which takes the place of the confirmation.
    EXPECT_EQ(m_Jobs->WriteSelected(Row(5)), JobResult::Done);
    const auto msgs = m_Host.Messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].icon, MsgIcon::None);
    EXPECT_NE(msgs[0].text.find(W("Недопустимый параметр команды")), std::string::npos);
    // ... while read all goes on past a board error to its confirmation.
    m_Host.Clear();
    m_Sim.WithBoard([](sim::SimBoard& b) { sim::SetErrorOnCommand(b, 28, 7); });
    EXPECT_EQ(m_Jobs->ReadAll(), JobResult::Done);
    EXPECT_EQ(Texts().back(), W("Данные считаны из модема"));
}

// One row written on its own and what its request must hold. A data index counts from byte 8 of
// the request, and blocks is the value expected in byte 4.
struct WriteBytesCase {
    const char* what;
    int paramId;
    const char* text;  // value text set in the tree (nullptr: leave)
    int code;
    int blocks;
    std::vector<std::pair<int, int>> data;  // (dN, value)
};

TEST_P(BoardE2E, WriteRequestsOnTheLine) {
    // Must outlive the cases, which keep only a pointer to its characters.
    const std::string name32(32, 'w');
    // 1440 is 0x05A0 and goes low byte first. The server name fills d19 to d50 and ends with a
    // zero at d51: 8 header bytes, 52 data bytes and 2 of CRC make 62, which takes eight blocks of
    // 8. An empty text still sends its zero bytes.
    const std::vector<WriteBytesCase> cases = {
        {"1440 as A0 05", 1, "1440", 1, 2, {{0, 0xA0}, {1, 0x05}}},
        {"empty dispatcher number", 4, "", 23, 2, {{0, 0}}},
        {"32-character server name", 38, name32.c_str(), 38, 8, {{19, 'w'}, {50, 'w'}, {51, 0}}},
        {"eight empty phone numbers", 48, "", 41, 3,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}},
        {"secondary DNS writes connection 0", 256, "1.2.3.4", 89, 4, {{0, 0}, {1, 0}, {2 + 13, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_Sim.ClearLog();
        if (c.text) SetText(c.paramId, c.text);
        ASSERT_EQ(m_Jobs->WriteSelected(Row(c.paramId)), JobResult::Done);
        const auto reqs = Requests();
        ASSERT_EQ(reqs.size(), 1u);
        const Bytes& r = reqs[0];
        EXPECT_EQ(r[4], c.blocks);
        EXPECT_EQ(r[6], 0xC0);
        EXPECT_EQ(r[7], c.code);
        // Checked access turns a request that is too short into a test failure instead of a read
        // past its end.
        for (const auto& [d, v] : c.data) EXPECT_EQ(r.at(8 + static_cast<std::size_t>(d)), v) << "d" << d;
    }
}

TEST_P(BoardE2E, ModemRestartRequestBytes) {
    ASSERT_EQ(m_Jobs->Control(1), JobResult::Done);
    EXPECT_EQ(Texts(), std::vector<std::string>{W("Команда передана в модем")});
    const auto reqs = Requests();
    ASSERT_EQ(reqs.size(), 1u);
    // Two blocks, command code 0 and six data bytes: 14 bytes, with the last two of the 16 left
    // for the CRC.
    Bytes expected = {0x01, 0xCA, 0x9A, 0x3B, 0x02, 0x55, 0xC0, 0x00,
                      0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    const Bytes& r = reqs[0];
    ASSERT_EQ(r.size(), 16u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), r.begin()));
    if (GetParam()) {  // direct: the CRC is the request's own
        // Taken over the first 14 bytes and sent low byte first.
        const uint16_t crc = Crc16Kermit(expected.data(), expected.size());
        EXPECT_EQ(r[14], crc & 0xFF);
        EXPECT_EQ(r[15], crc >> 8);
    }
}

TEST_P(BoardE2E, IndexMismatchOf89StopsReadAllSilently) {
    m_Sim.WithBoard([](sim::SimBoard& b) { sim::SetWrongIndex(b, true); });
    EXPECT_EQ(m_Jobs->ReadAll(), JobResult::Stopped);
    EXPECT_TRUE(m_Host.Messages().empty());
    // The walk ends with the mismatched reply: no request follows it, and the reason is found only
    // in the job's refusal text.
    EXPECT_EQ(m_Sim.RequestLog().back().m_Command, 89);
    EXPECT_EQ(m_Jobs->Refusal(),
              W("Ошибка - Несовпадение индексов заданного соединения в запросе и в ответе"));
}

TEST_P(BoardE2E, IndexMismatchOf73ShowsItsBoxAndKeepsTheRecord) {
    m_Sim.WithBoard([](sim::SimBoard& b) {
        sim::SetWrongIndex(b, true);
        b.m_Image.m_Data[EthClient(0) + 3] = 172;  // the server address
    });
    EXPECT_EQ(m_Jobs->ReadSelected(Row(272)), JobResult::Done);
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find(W("Неправильный индекс. Индекс в запросе: 0. Индекс в ответе: 1")),
              std::string::npos);
    EXPECT_EQ(texts[1], W("Данные о выделенном параметре считаны из модема"));
    EXPECT_EQ(m_Tree.m_Image.m_Data[EthClient(0)], 1);
    // 172 was set on the board alone, so finding it here shows the reply was stored despite its
    // wrong index.
    EXPECT_EQ(m_Tree.m_Image.m_Data[EthClient(0) + 3], 172);
}

TEST_P(BoardE2E, EachBoardKindAnswersItsProfileAndRefusesTheRest) {
    struct K { sim::BoardKind kind; int profile; };
    for (const K k : {K{sim::BoardKind::Gsm, 1}, K{sim::BoardKind::Gsm, 3},
                      K{sim::BoardKind::Ethernet, 5}, K{sim::BoardKind::WiFi, 6}}) {
        SCOPED_TRACE(k.profile);
        m_Host.Clear();
        m_Sim.WithBoard([&](sim::SimBoard& b) { sim::SetBoardKind(b, k.kind); });
        // Building again per profile keeps board errors of one profile out of the next one's
        // count.
        Build(k.profile);
        EXPECT_EQ(m_Jobs->ReadAll(), JobResult::Done);
        EXPECT_EQ(m_Jobs->WriteAll(), JobResult::Done);
        EXPECT_EQ(m_Jobs->BoardErrorCount(), 0);
    }
    // A GSM board has no Ethernet settings.
    m_Host.Clear();
    m_Sim.WithBoard([](sim::SimBoard& b) { sim::SetBoardKind(b, sim::BoardKind::Gsm); });
    Build(0);
    EXPECT_EQ(m_Jobs->ReadSelected(Row(73)), JobResult::Done);
    const auto texts = Texts();
    // The refusal comes first and the confirmation still follows, unlike a selected write, where a
    // board error holds the confirmation back.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find(W("Неизвестная/запрещенная команда")), std::string::npos);
}

TEST_P(BoardE2E, ReplyLaterThanTheTimeOutFailsTheExchange) {
    // Takes effect although the jobs already exist, because the runner asks the provider for the
    // settings.
    m_Link.m_TimeOut = 40;
    m_Sim.SetPacing(0, 1000 * 1000);
    EXPECT_EQ(m_Jobs->ReadSelected(Row(1)), JobResult::ExchangeFailed);
    const auto msgs = m_Host.Messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].icon, MsgIcon::Error);
}

// The suffix names the mode in the test's name, so a failure tells which line it happened on.
INSTANTIATE_TEST_SUITE_P(Line, BoardE2E, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "Direct" : "ThroughSystemBlock"; });

}  // namespace
}  // namespace zentavo
