// The modem's board jobs on the job runner, against a scripted board on a
// memory line: what happens before the port opens, the enable flags while
// they run, and what they confirm once it is closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modem/modem_jobs.h"
#include "modem_test_util.h"
#include "support/fake_board.h"

namespace zentavo {
namespace {

using test::W;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// Notes whether the port was open when each box came up.
class PortWatchingHost : public test::RecordingHost {
public:
    // Keeps only a reference, so the port must outlive the host; the fixture declares it first.
    explicit PortWatchingHost(CComPort& port) : m_Port(port) {}
    MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons b) override {
        // Noted before the box is passed on, so entry i here belongs to Messages()[i].
        m_OpenAtBox.push_back(m_Port.IsOpen());
        return RecordingHost::ShowMessage(text, icon, b);
    }
    std::vector<bool> m_OpenAtBox;

private:
    CComPort& m_Port;
};

// Unlike the command tests, nothing opens the port here: opening and closing are the runner's
// work, and what happens on either side of them is what these tests look at. Jobs run to their end
// inside Run, so the state in between is caught from the board's request hook.
class ModemJobsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Line = m_Board.AttachTo(m_Port);
        m_Port.SetHost(&m_Host);
        m_Board.m_Through = 1111;
        m_Link.PortName = "memory";
        // Each request overwrites the value, so after a run it holds the runner's state at the
        // last request, and it stays Idle if there was none.
        m_Board.m_OnRequest = [this](const Bytes&) { m_StateSeen = m_Runner.State(); };
    }
    Lines WindowLines() const { return {m_Window.Lines().begin(), m_Window.Lines().end()}; }

    test::FakeBoard m_Board;
    MemoryTransport* m_Line = nullptr;
    CComPort m_Port;
    PortWatchingHost m_Host{m_Port};
    LinkSettings m_Link;
    // The runner gets a function and not the settings, so the port name that SetUp fills in after
    // construction is still seen.
    JobRunner m_Runner{m_Port, [this] { return m_Link; }, m_Host};
    COutputWindow m_Window;
    RunnerState m_StateSeen = RunnerState::Idle;  // at the last request
};

TEST_F(ModemJobsTest, SendPutsTheCommandLineInFirstEvenWhenThePortDoesNotOpen) {
    m_Line->m_FailOpen = true;
    // The blanks around the command are part of it and must reach the window unchanged.
    AtSendJob job(m_Window, " AT ", 0);
    EXPECT_EQ(m_Runner.Run(job), JobResult::OpenFailed);
    EXPECT_EQ(WindowLines(), Lines{" AT "});  // the placeholder went, the line stayed
    EXPECT_TRUE(m_Board.m_Requests.empty());
    EXPECT_EQ(m_Runner.State(), RunnerState::Idle);

    m_Line->m_FailOpen = false;
    AtSendJob empty(m_Window, "", 0);
    EXPECT_EQ(m_Runner.Run(empty), JobResult::Done);
    // The placeholder went in the first run, so the second only adds its empty line and leaves the
    // earlier command in place.
    EXPECT_EQ(WindowLines(), (Lines{" AT ", ""}));
    ASSERT_EQ(m_Board.m_Requests.size(), 1u);
    EXPECT_EQ(m_Board.m_Requests[0][8], 1);  // the terminator alone
    EXPECT_EQ(m_Board.m_Requests[0][9], 0x0D);
    EXPECT_EQ(m_StateSeen, RunnerState::Busy);
    EXPECT_EQ(m_Host.Messages().size(), 1u);  // the failed open's; no confirmation for a send
}

// Choice 3 adds CR and LF, making 254 + 2 = 256 bytes, one more than the length byte can hold. The
// check comes before the window is touched and before the port is opened.
TEST_F(ModemJobsTest, ACommandTooLongIsRefusedBeforeAnythingHappens) {
    AtSendJob job(m_Window, std::string(254, 'A'), 3);
    EXPECT_EQ(m_Runner.Run(job), JobResult::NothingToDo);
    ASSERT_EQ(m_Host.Messages().size(), 1u);
    EXPECT_EQ(m_Host.Messages()[0].icon, MsgIcon::Error);
    EXPECT_EQ(WindowLines(), Lines{W("Нет данных")});  // not even the placeholder went
    EXPECT_EQ(m_Line->m_Opens, 0);
    EXPECT_EQ(m_Runner.State(), RunnerState::Idle);
}

TEST_F(ModemJobsTest, ModemBufferConfirmsAfterTheCloseButNotAfterABoardError) {
    m_Board.m_Data = {0, 2, 'O', 'K'};
    ModemBufferJob job(m_Window);
    // The confirmation waits until the port is closed, so an unanswered box does not keep the line
    // occupied.
    EXPECT_EQ(m_Runner.Run(job), JobResult::Done);
    EXPECT_EQ(WindowLines(), Lines{"OK"});
    ASSERT_EQ(m_Host.Messages().size(), 1u);
    EXPECT_EQ(m_Host.Messages()[0].text, W("Данные буфера модема считаны"));
    EXPECT_FALSE(m_Host.m_OpenAtBox[0]);

    m_Board.m_Error = 3;
    ModemBufferJob failing(m_Window);
    // Done means only that the job ran through. A caller who needs to know whether the board
    // accepted the command has to ask BoardError() too.
    EXPECT_EQ(m_Runner.Run(failing), JobResult::Done);
    EXPECT_TRUE(failing.BoardError());
    ASSERT_EQ(m_Host.Messages().size(), 2u);  // the board error, no confirmation
    EXPECT_NE(m_Host.Messages()[1].text.find(W("(83)")), std::string::npos);
}

// The first byte is the count, four here. The job removes the placeholder itself, which the bare
// step does not do.
TEST_F(ModemJobsTest, AnswerJobShowsTheLines) {
    m_Board.m_Data = {4, 'O', 'K', 0x0D, 0x0A};
    AtAnswerJob job(m_Window);
    EXPECT_EQ(m_Runner.Run(job), JobResult::Done);
    EXPECT_EQ(WindowLines(), Lines{"OK"});
}

TEST_F(ModemJobsTest, PeriodicReadingRunsAsItsOwnKindAndEndsWithNoNewData) {
    test::FakeClock clock;
    IntegralReadingState state;
    state.m_Periodic = true;
    state.m_PeriodSeconds = 1;
    m_Board.m_Data = {0};
    // The first step of the first pause ends the reading, after the empty buffer has been polled.
    clock.m_OnSleep = [&](int) { state.m_Periodic = false; };
    IntegralBufferJob job(m_Window, state, clock, "/nonexistent/IntBufLogAll");
    EXPECT_EQ(job.RunsAs(), RunnerState::PeriodicRead);
    EXPECT_EQ(m_Runner.Run(job), JobResult::Done);
    EXPECT_EQ(m_StateSeen, RunnerState::PeriodicRead);
    ASSERT_EQ(m_Host.Messages().size(), 1u);
    // An emptied buffer is reported once, after the close, whether or not records came before it
    // is not checked here.
    EXPECT_EQ(m_Host.Messages()[0].text, W("Нет новых данных"));
    EXPECT_FALSE(m_Host.m_OpenAtBox[0]);
    EXPECT_EQ(m_Runner.State(), RunnerState::Idle);

    // Only the kind is asked for; this job is never run. A single reading counts as an ordinary
    // busy job.
    IntegralReadingState single;
    IntegralBufferJob once(m_Window, single, clock, "/nonexistent/IntBufLogAll");
    EXPECT_EQ(once.RunsAs(), RunnerState::Busy);
}

// The reader never starts in this case, so the job itself has to clear the flag; otherwise the
// state would show a periodic reading that nobody is running.
TEST_F(ModemJobsTest, APortThatDoesNotOpenEndsAPeriodicReading) {
    test::FakeClock clock;
    IntegralReadingState state;
    state.m_Periodic = true;
    m_Line->m_FailOpen = true;
    IntegralBufferJob job(m_Window, state, clock, "/nonexistent/IntBufLogAll");
    EXPECT_EQ(m_Runner.Run(job), JobResult::OpenFailed);
    EXPECT_FALSE(state.m_Periodic);
    EXPECT_EQ(m_Host.Messages().size(), 1u);  // the link's box only
}

}  // namespace
}  // namespace zentavo
