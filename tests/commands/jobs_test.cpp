// The board jobs over a scripted board: which exchanges they make, what they
// show, when they stop, and the enable flags around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "commands/board_jobs.h"
#include "fake_board.h"
#include "params/cp1251.h"

namespace zentavo {
namespace {

using test::AnswerEveryCommand;
using test::FakeBoard;
using test::RecordingHost;
using test::W;
using Bytes = std::vector<uint8_t>;

class JobsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Line = m_Board.AttachTo(m_Port);
        m_Tree.RebuildTree();
        m_Tree.m_Image.SetDefaults();
        m_Tree.RefreshAll();
        m_Link.PortName = "memory";
        m_Link.m_NoVorta = 1;
        m_Board.m_Answer = AnswerEveryCommand;
    }
    int Row(int paramId) { return m_Tree.FindRowByParamId(paramId); }
    std::string Value(int paramId) {
        return ParamTree::ItemOf(m_Tree.NodeAtRow(Row(paramId)))->SubText(0);
    }
    bool AllEnabled() {
        for (int i = 0; i < ButtonEnable::kSlots; ++i)
            if (m_Enable.Get(i) == 0) return false;
        return true;
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> t;
        for (const auto& m : m_Host.Messages()) t.push_back(m.text);
        return t;
    }
    int Count(int code) {
        const auto c = m_Board.Codes();
        return static_cast<int>(std::count(c.begin(), c.end(), code));
    }

    RecordingHost m_Host;
    CComPort m_Port{&m_Host};
    MemoryTransport* m_Line = nullptr;
    SettingsTree m_Tree;
    ButtonEnable m_Enable;
    LinkSettings m_Link;
    FakeBoard m_Board;
    BoardJobs m_Jobs{m_Port, [this] { return m_Link; }, m_Tree, m_Enable, m_Host};
};

TEST_F(JobsTest, RowsWithoutAHandlerOpenNoPortAndShowNothing) {
    struct C { int paramId; bool read; };
    // Headings (root, Ostrel header, TCP connections header) both ways;
    // read-only blocks when writing.
    for (const C c : {C{0, true}, C{0, false}, C{91, true}, C{91, false}, C{224, true},
                      C{224, false}, C{11, false}, C{44, false}, C{65, false}, C{68, false},
                      C{70, false}}) {
        SCOPED_TRACE(c.paramId);
        const int row = c.paramId == 0 ? 0 : Row(c.paramId);
        ASSERT_GE(row, 0);
        const JobResult r = c.read ? m_Jobs.ReadSelected(row) : m_Jobs.WriteSelected(row);
        EXPECT_EQ(r, JobResult::NothingToDo);
        EXPECT_FALSE(m_Jobs.StartReadSelected(-5));
    }
    EXPECT_EQ(m_Line->m_Opens, 0);
    EXPECT_TRUE(m_Host.Messages().empty());
    EXPECT_TRUE(AllEnabled());
}

TEST_F(JobsTest, ReadingTheSmsCentreSendsNothingButConfirms) {
    EXPECT_EQ(m_Jobs.ReadSelected(Row(13)), JobResult::Done);
    EXPECT_TRUE(m_Board.m_Requests.empty());
    EXPECT_EQ(Texts(), std::vector<std::string>{W("Данные о выделенном параметре считаны из модема")});
    EXPECT_TRUE(AllEnabled());
    EXPECT_FALSE(m_Line->m_Open);
}

TEST_F(JobsTest, ReadSelectedRefreshesTheTreeAndSelectsTheRow) {
    EXPECT_EQ(m_Jobs.ReadSelected(Row(1)), JobResult::Done);
    EXPECT_EQ(m_Board.Codes(), std::vector<int>{2});
    EXPECT_EQ(Value(1), "10");
    EXPECT_EQ(m_Host.Selected().back(), Row(1));
}

TEST_F(JobsTest, ReadAllReadsEachBlockOnceAndConfirms) {
    m_Enable.Set(4);
    std::vector<int> slot4;
    m_Board.m_OnRequest = [&](const Bytes&) { slot4.push_back(m_Enable.Get(4)); };
    EXPECT_EQ(m_Jobs.ReadAll(), JobResult::Done);
    EXPECT_EQ(Count(32), 1);       // the APN block, rows 7..10
    EXPECT_EQ(Count(89), 5);       // connections 0, 1, 2, then 255 and 256 ask for 0
    EXPECT_EQ(Count(65), 4);
    EXPECT_EQ(Count(35), 0);
    EXPECT_EQ(Count(2), 1);
    EXPECT_EQ(Value(1), "10");
    EXPECT_EQ(Texts(), std::vector<std::string>{W("Данные считаны из модема")});
    EXPECT_TRUE(std::all_of(slot4.begin(), slot4.end(), [](int v) { return v == 0; }));
    EXPECT_TRUE(AllEnabled());
    EXPECT_EQ(m_Line->m_Opens, 1);
    EXPECT_FALSE(m_Line->m_Open);
    EXPECT_EQ(m_Host.Selected().back(), 1);
}

TEST_F(JobsTest, WalksStopAtTheFirstFailedExchangeWithoutConfirmation) {
    for (const bool read : {true, false}) {
        SCOPED_TRACE(read);
        m_Host.Clear();
        m_Board.m_Requests.clear();
        m_Board.m_SilentFrom = 3;
        const JobResult r = read ? m_Jobs.ReadAll() : m_Jobs.WriteAll();
        EXPECT_EQ(r, JobResult::ExchangeFailed);
        EXPECT_EQ(m_Board.m_Requests.size(), 3u + 5u);
        const auto msgs = m_Host.Messages();
        ASSERT_EQ(msgs.size(), 1u);
        EXPECT_EQ(msgs[0].icon, MsgIcon::Error);
        // Values read before the failure reach the image, not the texts.
        EXPECT_EQ(Value(1), "1440");
        EXPECT_TRUE(AllEnabled());
        EXPECT_FALSE(m_Line->m_Open);
    }
}

TEST_F(JobsTest, IndexMismatchOf89StopsReadAllSilently) {
    m_Board.m_Answer = [](const Bytes& plain, Bytes& data, uint8_t& e) {
        AnswerEveryCommand(plain, data, e);
        if (plain[7] == 89) data[0] = static_cast<uint8_t>(plain[8] + 1);
    };
    EXPECT_EQ(m_Jobs.ReadAll(), JobResult::Stopped);
    EXPECT_TRUE(m_Host.Messages().empty());
    EXPECT_EQ(Count(89), 1);
    EXPECT_TRUE(AllEnabled());
}

TEST_F(JobsTest, WriteAllCommitsTheTextsAndGoesOnAfterBoardErrors) {
    ParamTree::ItemOf(m_Tree.NodeAtRow(Row(1)))->SetSubText(0, "77");
    m_Board.m_Answer = [](const Bytes& plain, Bytes& data, uint8_t& e) {
        AnswerEveryCommand(plain, data, e);
        if (plain[7] == 3) e = 2;
    };
    EXPECT_EQ(m_Jobs.WriteAll(), JobResult::Done);
    ASSERT_FALSE(m_Board.m_Requests.empty());
    EXPECT_EQ(m_Board.m_Requests[0][7], 1);
    EXPECT_EQ(m_Board.m_Requests[0][8], 77);
    EXPECT_EQ(Count(31), 1);
    EXPECT_EQ(Count(89), 5);
    EXPECT_EQ(Count(35), 1);
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u);  // the board error, then the confirmation
    EXPECT_EQ(texts.back(), W("Данные записаны в модем"));
    EXPECT_EQ(m_Jobs.BoardErrorCount(), 1);
}

TEST_F(JobsTest, InProductionABoardErrorEndsWriteAll) {
    m_Jobs.Commands().m_Production = true;
    m_Board.m_Answer = [](const Bytes& plain, Bytes& data, uint8_t& e) {
        AnswerEveryCommand(plain, data, e);
        if (plain[7] == 3) e = 7;
    };
    EXPECT_EQ(m_Jobs.WriteAll(), JobResult::Stopped);
    EXPECT_EQ(m_Board.Codes(), (std::vector<int>{1, 3}));
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);  // the board error only
    EXPECT_TRUE(AllEnabled());
}

TEST_F(JobsTest, WriteAllLeavesTheWalkWhenTheGroupRunStops) {
    m_Jobs.m_StopRequested = [this] { return m_Board.m_Requests.size() >= 2; };
    EXPECT_EQ(m_Jobs.WriteAll(), JobResult::Done);
    EXPECT_EQ(m_Board.m_Requests.size(), 2u);
}

TEST_F(JobsTest, BoardErrorDuringWriteSelectedSuppressesTheConfirmation) {
    m_Board.m_Answer = [](const Bytes& plain, Bytes& data, uint8_t& e) {
        AnswerEveryCommand(plain, data, e);
        e = 7;
    };
    EXPECT_EQ(m_Jobs.WriteSelected(Row(5)), JobResult::Done);
    const auto msgs = m_Host.Messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].icon, MsgIcon::None);
    m_Host.Clear();
    m_Board.m_Answer = AnswerEveryCommand;
    EXPECT_EQ(m_Jobs.WriteSelected(Row(5)), JobResult::Done);
    EXPECT_EQ(Texts(), std::vector<std::string>{W("Данные о выделенном параметре записаны в модем")});
}

TEST_F(JobsTest, ControlCommandsConfirmEvenAfterABoardError) {
    m_Board.m_Error = 1;
    m_Board.m_Answer = nullptr;
    EXPECT_EQ(m_Jobs.Control(1), JobResult::Done);
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], W("Команда передана в модем"));
    m_Host.Clear();
    EXPECT_EQ(m_Jobs.Control(4), JobResult::Done);
    EXPECT_EQ(Texts(), std::vector<std::string>{W("Команда передана в модем")});
    // The root row starts nothing and leaves the flags as they were.
    m_Enable.ClearAll();
    m_Enable.Set(3);
    EXPECT_EQ(m_Jobs.Control(0), JobResult::NothingToDo);
    EXPECT_FALSE(m_Jobs.StartControl(0));
    EXPECT_EQ(m_Enable.Get(3), 1);
    EXPECT_EQ(m_Enable.Get(4), 0);
}

TEST_F(JobsTest, PortThatCannotBeOpenedEndsTheJob) {
    m_Line->m_FailOpen = true;
    EXPECT_EQ(m_Jobs.ReadAll(), JobResult::OpenFailed);
    EXPECT_EQ(m_Jobs.Control(2), JobResult::OpenFailed);
    const auto msgs = m_Host.Messages();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].icon, MsgIcon::Error);
    EXPECT_TRUE(AllEnabled());
}

TEST_F(JobsTest, OneJobAtATimeOnAWorkerThread) {
    std::mutex lock;
    std::condition_variable cv;
    bool inJob = false;
    bool release = false;
    std::atomic<int> slotDuringJob{-1};
    m_Board.m_OnRequest = [&](const Bytes&) {
        std::unique_lock l(lock);
        if (inJob) return;
        inJob = true;
        slotDuringJob = m_Enable.Get(4);
        cv.notify_all();
        cv.wait_for(l, std::chrono::seconds(10), [&] { return release; });
    };
    ASSERT_TRUE(m_Jobs.StartReadAll());
    {
        std::unique_lock l(lock);
        ASSERT_TRUE(cv.wait_for(l, std::chrono::seconds(10), [&] { return inJob; }));
    }
    EXPECT_TRUE(m_Jobs.IsRunning());
    EXPECT_FALSE(m_Jobs.StartWriteAll());
    EXPECT_FALSE(m_Jobs.StartControl(1));
    EXPECT_EQ(m_Jobs.ReadSelected(Row(1)), JobResult::Busy);
    {
        std::lock_guard l(lock);
        release = true;
    }
    cv.notify_all();
    m_Jobs.Wait();
    EXPECT_FALSE(m_Jobs.IsRunning());
    EXPECT_EQ(m_Jobs.LastResult(), JobResult::Done);
    EXPECT_EQ(slotDuringJob.load(), 0);
    EXPECT_TRUE(AllEnabled());
    EXPECT_TRUE(m_Jobs.StartControl(2));
    m_Jobs.Wait();
    EXPECT_EQ(m_Jobs.LastResult(), JobResult::Done);
}

}  // namespace
}  // namespace zentavo
