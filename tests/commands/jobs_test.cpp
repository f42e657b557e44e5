// The job runner and the settings jobs over a scripted board: which exchanges
// they make, what they show, when they stop, and the state the runner
// publishes and the port around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "commands/settings_jobs.h"
#include "params/cp1251.h"
#include "support/fake_board.h"

namespace zentavo {
namespace {

using test::AnswerEveryCommand;
using test::FakeBoard;
using test::RecordingHost;
using test::W;
using Bytes = std::vector<uint8_t>;

// Also notes whether the port was open when each message came up.
class PortWatchingHost : public RecordingHost {
public:
    // Samples the port before handing the message on, so entry i of m_OpenAtMessage belongs to
    // message i. ConfirmationsComeAfterTheClose compares that list as a whole.
    MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) override {
        if (m_Line) m_OpenAtMessage.push_back(m_Line->m_Open);
        return RecordingHost::ShowMessage(text, icon, buttons);
    }
    // Set by the fixture's SetUp; while it is null, messages still pass through but nothing is
    // noted about the port.
    MemoryTransport* m_Line = nullptr;
    std::vector<bool> m_OpenAtMessage;
};

// A job whose steps the test sets; it records what the runner did around them.
class ProbeJob : public IBoardJob {
public:
    bool Prepare(JobContext&) override {
        m_Steps.push_back("prepare");
        return m_Prepare;
    }
    JobResult Run(JobContext& ctx) override {
        m_Steps.push_back("run");
        // An empty m_Run counts as a job that went well. Without the check, calling an empty
        // std::function would throw bad_function_call.
        return m_Run ? m_Run(ctx) : JobResult::Done;
    }
    void Finish(JobContext& ctx, JobResult r) override {
        m_Steps.push_back("finish");
        m_FinishResult = r;
        // Asks both the job's context and the port itself, so a port left open by either account
        // keeps the flag true.
        m_OpenAtFinish = ctx.PortOpened() || ctx.m_Port.IsOpen();
    }
    RunnerState RunsAs() const override { return m_RunsAs; }
    bool OpensPort() const override { return m_Opens; }
    void AdjustLink(LinkSettings& link) const override {
        // Zero means "keep the configured speed"; another value replaces it in the link the runner
        // passes in.
        if (m_Baud != 0) link.BaudRate = m_Baud;
    }

    bool m_Prepare = true;
    RunnerState m_RunsAs = RunnerState::Busy;
    bool m_Opens = true;
    int32_t m_Baud = 0;
    std::function<JobResult(JobContext&)> m_Run;
    std::vector<std::string> m_Steps;
    // Starts as a value that no test expects from Finish, so a Finish that was never called cannot
    // pass for Done or OpenFailed.
    JobResult m_FinishResult = JobResult::NothingToDo;
    // Starts true for the same reason: the tests expect false, which takes a Finish that ran and
    // found the port closed.
    bool m_OpenAtFinish = true;
};

class JobsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Line = m_Board.AttachTo(m_Port);
        m_Host.m_Line = m_Line;
        // The reset also gives the rows their starting texts. Parameter 1 then shows "1440", which
        // the failure test relies on to tell an untouched text from one that was read.
        m_Tree.ResetForProfile(nullptr);
        m_Link.PortName = "memory";
        m_Link.m_NoVorta = 1;
        m_Board.m_Answer = AnswerEveryCommand;
        // With Start the job runs while the test goes on, so states may arrive during the test's
        // own reads; hence the lock here, in BackToIdle and in TakeStates.
        m_Runner.SetStateListener([this](RunnerState s) {
            std::lock_guard lock(m_StateLock);
            m_States.push_back(s);
            // Idle comes only once the bar has gone.
            if (s == RunnerState::Idle) {
                const auto ev = m_Host.ProgressEvents();
                // Adds one flag per Idle, not per state: Busy, Idle leaves two states and one
                // flag. The two lists therefore must not be matched by index.
                m_IdleAfterProgressDone.push_back(!ev.empty() && ev.back() == "done");
            }
        });
    }
    int Row(int paramId) { return m_Tree.FindRowByParamId(paramId); }
    std::string Value(int paramId) {
        // Reads the text shown in the tree, not the parameter image behind it. The two differ when
        // a read breaks off halfway.
        return ParamTree::ItemOf(m_Tree.NodeAtRow(Row(paramId)))->SubText(0);
    }
    // Idle now, and the last state published (if any) was Idle, after the bar went.
    bool BackToIdle() {
        std::lock_guard lock(m_StateLock);
        if (m_Runner.State() != RunnerState::Idle) return false;
        // An empty list passes too, so call this before TakeStates; afterwards it checks no more
        // than the current state.
        if (m_States.empty()) return true;
        // back() on the flags is reached only when the last state is Idle. That Idle added a flag,
        // and TakeStates empties both lists together, so the flag list is not empty here.
        return m_States.back() == RunnerState::Idle && m_IdleAfterProgressDone.back();
    }
    // The states published since the last call.
    std::vector<RunnerState> TakeStates() {
        std::lock_guard lock(m_StateLock);
        // The flags go under the same lock as the states; clearing just one list would leave
        // BackToIdle pairing a new Idle with an old flag.
        m_IdleAfterProgressDone.clear();
        return std::exchange(m_States, {});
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

    // Run returns the job's result, so a temporary job is enough here and in the helpers below.
    // Start returns while the job is still going and takes a shared_ptr instead.
    JobResult ReadSelected(int row) { return m_Runner.Run(ReadSelectedJob{m_Settings, row}); }
    JobResult WriteSelected(int row) { return m_Runner.Run(WriteSelectedJob{m_Settings, row}); }
    JobResult ReadAll() { return m_Runner.Run(ReadAllJob{m_Settings}); }
    JobResult WriteAll() { return m_Runner.Run(WriteAllJob{m_Settings}); }
    JobResult Control(int row) { return m_Runner.Run(ControlJob{m_Settings, row}); }


    PortWatchingHost m_Host;
    // Built with the host's address, so m_Host has to stay declared above it. The runner below
    // likewise needs the port and the host first.
    CComPort m_Port{&m_Host};
    MemoryTransport* m_Line = nullptr;
    SettingsTree m_Tree;
    LinkSettings m_Link;
    FakeBoard m_Board;
    // The settings come through a function, not as a value, so what SetUp writes into m_Link after
    // construction still reaches the jobs, as does a change made while a job runs.
    JobRunner m_Runner{m_Port, [this] { return m_Link; }, m_Host};
    std::mutex m_StateLock;
    std::vector<RunnerState> m_States;
    std::vector<bool> m_IdleAfterProgressDone;
    SettingsBoard m_Settings{m_Port, m_Tree};
};

TEST_F(JobsTest, RowsWithoutAHandlerOpenNoPortAndShowNothing) {
    struct C { int paramId; bool read; };
    // Headings (root, Ostrel header, TCP connections header) both ways;
    // read-only blocks when writing.
    for (const C c : {C{0, true}, C{0, false}, C{91, true}, C{91, false}, C{224, true},
                      C{224, false}, C{11, false}, C{44, false}, C{65, false}, C{68, false},
                      C{70, false}}) {
        SCOPED_TRACE(c.paramId);
        // Id 0 stands for the root and is taken as row 0 without a lookup. The assertion that
        // follows keeps a failed lookup from passing as a row without a handler.
        const int row = c.paramId == 0 ? 0 : Row(c.paramId);
        ASSERT_GE(row, 0);
        const JobResult r = c.read ? ReadSelected(row) : WriteSelected(row);
        EXPECT_EQ(r, JobResult::NothingToDo);
        // A row outside the tree is refused by Start as well, before any worker runs.
        EXPECT_FALSE(m_Runner.Start(std::make_shared<ReadSelectedJob>(m_Settings, -5)));
    }
    // Checked after the loop, so one open, message or state from any of the eleven cases fails the
    // test.
    EXPECT_EQ(m_Line->m_Opens, 0);
    EXPECT_TRUE(m_Host.Messages().empty());
    EXPECT_TRUE(TakeStates().empty());  // nothing started, nothing published
    EXPECT_EQ(m_Runner.State(), RunnerState::Idle);
}

TEST_F(JobsTest, ReadingTheSmsCentreSendsNothingButConfirms) {
    EXPECT_EQ(ReadSelected(Row(13)), JobResult::Done);
    EXPECT_TRUE(m_Board.m_Requests.empty());
    EXPECT_EQ(Texts(), std::vector<std::string>{W("Данные о выделенном параметре считаны из модема")});
    EXPECT_TRUE(BackToIdle());
    EXPECT_FALSE(m_Line->m_Open);
}

TEST_F(JobsTest, ReadSelectedRefreshesTheTreeAndSelectsTheRow) {
    EXPECT_EQ(ReadSelected(Row(1)), JobResult::Done);
    // Parameter 1 is read with code 2 and written with code 1; one selected row costs one request.
    EXPECT_EQ(m_Board.Codes(), std::vector<int>{2});
    EXPECT_EQ(Value(1), "10");
    EXPECT_EQ(m_Host.Selected().back(), Row(1));
}

TEST_F(JobsTest, ReadAllReadsEachBlockOnceAndConfirms) {
    std::vector<RunnerState> during;
    // The hook runs while a request is being handled, so it samples the runner's state in the
    // middle of the walk.
    m_Board.m_OnRequest = [&](const Bytes&) { during.push_back(m_Runner.State()); };
    EXPECT_EQ(ReadAll(), JobResult::Done);
    EXPECT_EQ(Count(32), 1);       // the APN block, rows 7..10
    EXPECT_EQ(Count(89), 5);       // connections 0, 1, 2, then 255 and 256 ask for 0
    EXPECT_EQ(Count(65), 4);
    // Code 35 belongs to the write walk, which sends it once.
    EXPECT_EQ(Count(35), 0);
    EXPECT_EQ(Count(2), 1);
    EXPECT_EQ(Value(1), "10");
    EXPECT_EQ(Texts(), std::vector<std::string>{W("Данные считаны из модема")});
    ASSERT_FALSE(during.empty());
    EXPECT_TRUE(std::all_of(during.begin(), during.end(),
                            [](RunnerState v) { return v == RunnerState::Busy; }));
    EXPECT_EQ(TakeStates(), (std::vector<RunnerState>{RunnerState::Busy, RunnerState::Idle}));
    EXPECT_TRUE(BackToIdle());
    EXPECT_EQ(m_Line->m_Opens, 1);
    EXPECT_FALSE(m_Line->m_Open);
    EXPECT_EQ(m_Host.Selected().back(), 1);
}

TEST_F(JobsTest, WalksStopAtTheFirstFailedExchangeWithoutConfirmation) {
    for (const bool read : {true, false}) {
        SCOPED_TRACE(read);
        m_Host.Clear();
        m_Board.m_Requests.clear();
        // The board answers the first three requests and is silent from the fourth on. The
        // requests are emptied before each pass because the count below is for one walk.
        m_Board.m_SilentFrom = 3;
        const JobResult r = read ? ReadAll() : WriteAll();
        EXPECT_EQ(r, JobResult::ExchangeFailed);
        // Three answered requests plus five attempts at the one that fails: 8 in all. A walk that
        // went on to another block would send more.
        EXPECT_EQ(m_Board.m_Requests.size(), 3u + 5u);
        const auto msgs = m_Host.Messages();
        ASSERT_EQ(msgs.size(), 1u);
        EXPECT_EQ(msgs[0].icon, MsgIcon::Error);
        // Values read before the failure reach the image, not the texts.
        EXPECT_EQ(Value(1), "1440");
        EXPECT_TRUE(BackToIdle());
        EXPECT_FALSE(m_Line->m_Open);
    }
}

TEST_F(JobsTest, IndexMismatchOf89StopsReadAllSilently) {
    m_Board.m_Answer = [](const Bytes& plain, Bytes& data, uint8_t& e) {
        AnswerEveryCommand(plain, data, e);
        // Byte 7 of a request is its code and byte 8 its first data byte, here the connection
        // index. A request for connection 0 is thus answered as connection 1.
        if (plain[7] == 89) data[0] = static_cast<uint8_t>(plain[8] + 1);
    };
    EXPECT_EQ(ReadAll(), JobResult::Stopped);
    EXPECT_TRUE(m_Host.Messages().empty());
    // One request shows that the walk ended at the first wrong index. Unlike a silent board, this
    // brings no retries and no message.
    EXPECT_EQ(Count(89), 1);
    EXPECT_TRUE(BackToIdle());
}

TEST_F(JobsTest, WriteAllCommitsTheTextsAndGoesOnAfterBoardErrors) {
    // Only the tree's text changes here. The 77 can reach the first request just by way of the
    // commit that WriteAll does before it sends.
    ParamTree::ItemOf(m_Tree.NodeAtRow(Row(1)))->SetSubText(0, "77");
    m_Board.m_Answer = [](const Bytes& plain, Bytes& data, uint8_t& e) {
        AnswerEveryCommand(plain, data, e);
        // Only code 3 is refused. The codes counted below, 31, 89 and 35, show that the blocks
        // after it were still sent.
        if (plain[7] == 3) e = 2;
    };
    EXPECT_EQ(WriteAll(), JobResult::Done);
    ASSERT_FALSE(m_Board.m_Requests.empty());
    EXPECT_EQ(m_Board.m_Requests[0][7], 1);
    EXPECT_EQ(m_Board.m_Requests[0][8], 77);
    EXPECT_EQ(Count(31), 1);
    EXPECT_EQ(Count(89), 5);
    EXPECT_EQ(Count(35), 1);
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u);  // the board error, then the confirmation
    EXPECT_EQ(texts.back(), W("Данные записаны в модем"));
    EXPECT_EQ(m_Settings.BoardErrorCount(), 1);
}

TEST_F(JobsTest, InProductionABoardErrorEndsWriteAll) {
    m_Settings.m_Commands.m_Production = true;
    m_Board.m_Answer = [](const Bytes& plain, Bytes& data, uint8_t& e) {
        AnswerEveryCommand(plain, data, e);
        if (plain[7] == 3) e = 7;
    };
    EXPECT_EQ(WriteAll(), JobResult::Stopped);
    // Code 1 is accepted, code 3 is refused, and nothing follows. Without m_Production the same
    // refusal lets the walk run to its end with Done.
    EXPECT_EQ(m_Board.Codes(), (std::vector<int>{1, 3}));
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);  // the board error only
    EXPECT_TRUE(BackToIdle());
}

TEST_F(JobsTest, WriteAllLeavesTheWalkWhenTheGroupRunStops) {
    m_Board.m_OnRequest = [this](const Bytes&) {
        // The stop comes while the second request is being handled. That exchange still completes
        // and the third is never sent, so the count stays at 2 and the result is Done, not
        // Stopped.
        if (m_Board.m_Requests.size() >= 2) m_Runner.RequestStop();
    };
    EXPECT_EQ(WriteAll(), JobResult::Done);
    EXPECT_EQ(m_Board.m_Requests.size(), 2u);
    // A stop given to one job does not reach the next.
    m_Board.m_OnRequest = nullptr;
    m_Board.m_Requests.clear();
    EXPECT_EQ(WriteAll(), JobResult::Done);
    EXPECT_GT(m_Board.m_Requests.size(), 2u);
}

TEST_F(JobsTest, BoardErrorDuringWriteSelectedSuppressesTheConfirmation) {
    m_Board.m_Answer = [](const Bytes& plain, Bytes& data, uint8_t& e) {
        AnswerEveryCommand(plain, data, e);
        // Every code is refused, yet the job still ends as Done. The error shows only in the
        // messages: one without an icon, and no confirmation after it.
        e = 7;
    };
    EXPECT_EQ(WriteSelected(Row(5)), JobResult::Done);
    const auto msgs = m_Host.Messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].icon, MsgIcon::None);
    m_Host.Clear();
    m_Board.m_Answer = AnswerEveryCommand;
    // The earlier error must not linger: once the board accepts again, the next write confirms as
    // usual.
    EXPECT_EQ(WriteSelected(Row(5)), JobResult::Done);
    EXPECT_EQ(Texts(), std::vector<std::string>{W("Данные о выделенном параметре записаны в модем")});
}

TEST_F(JobsTest, ControlCommandsConfirmEvenAfterABoardError) {
    m_Board.m_Error = 1;
    // With no answer function set, the board replies with m_Error.
    m_Board.m_Answer = nullptr;
    EXPECT_EQ(Control(1), JobResult::Done);
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], W("Команда передана в модем"));
    m_Host.Clear();
    // m_Error is still 1, yet this row brings up the confirmation alone, while row 1 showed the
    // board error first.
    EXPECT_EQ(Control(4), JobResult::Done);
    EXPECT_EQ(Texts(), std::vector<std::string>{W("Команда передана в модем")});
    // The root row starts nothing and publishes nothing.
    TakeStates();
    EXPECT_EQ(Control(0), JobResult::NothingToDo);
    EXPECT_FALSE(m_Runner.Start(std::make_shared<ControlJob>(m_Settings, 0)));
    EXPECT_TRUE(TakeStates().empty());
    EXPECT_EQ(m_Runner.State(), RunnerState::Idle);
}

TEST_F(JobsTest, PortThatCannotBeOpenedEndsTheJob) {
    m_Line->m_FailOpen = true;
    EXPECT_EQ(ReadAll(), JobResult::OpenFailed);
    EXPECT_EQ(Control(2), JobResult::OpenFailed);
    const auto msgs = m_Host.Messages();
    // One message for each of the two refused jobs, and no confirmation from either.
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].icon, MsgIcon::Error);
    EXPECT_TRUE(BackToIdle());
}

TEST_F(JobsTest, OneJobAtATimeOnAWorkerThread) {
    std::mutex lock;
    std::condition_variable cv;
    bool inJob = false;
    bool release = false;
    std::atomic<RunnerState> stateDuringJob{RunnerState::Idle};
    // Holds the worker inside its first request until the test sets release. Later requests find
    // inJob set and pass straight through.
    m_Board.m_OnRequest = [&](const Bytes&) {
        std::unique_lock l(lock);
        if (inJob) return;
        inJob = true;
        stateDuringJob = m_Runner.State();
        cv.notify_all();
        // Waiting gives up the lock, which lets the test thread see inJob and set release. The
        // limit of 10 seconds keeps a failed test from hanging.
        cv.wait_for(l, std::chrono::seconds(10), [&] { return release; });
    };
    ASSERT_TRUE(m_Runner.Start(std::make_shared<ReadAllJob>(m_Settings)));
    {
        std::unique_lock l(lock);
        // The predicate covers a worker that notified before this wait began; inJob is then
        // already true and the wait returns at once.
        ASSERT_TRUE(cv.wait_for(l, std::chrono::seconds(10), [&] { return inJob; }));
    }
    EXPECT_TRUE(m_Runner.IsRunning());
    EXPECT_FALSE(m_Runner.Start(std::make_shared<WriteAllJob>(m_Settings)));
    EXPECT_FALSE(m_Runner.Start(std::make_shared<ControlJob>(m_Settings, 1)));
    // A second Run does not queue behind the job: it returns Busy at once, which it must, since
    // the worker is held until release is set below.
    EXPECT_EQ(ReadSelected(Row(1)), JobResult::Busy);
    {
        std::lock_guard l(lock);
        release = true;
    }
    cv.notify_all();
    // Must come before the locals go out of scope, because the hook on the worker uses them by
    // reference.
    m_Runner.Wait();
    EXPECT_FALSE(m_Runner.IsRunning());
    EXPECT_EQ(m_Runner.LastResult(), JobResult::Done);
    EXPECT_EQ(stateDuringJob.load(), RunnerState::Busy);
    // The refused starts published nothing.
    EXPECT_EQ(TakeStates(), (std::vector<RunnerState>{RunnerState::Busy, RunnerState::Idle}));
    EXPECT_TRUE(BackToIdle());
    // The hook is still installed, but inJob is already true, so this job is not held up.
    EXPECT_TRUE(m_Runner.Start(std::make_shared<ControlJob>(m_Settings, 2)));
    m_Runner.Wait();
    EXPECT_EQ(m_Runner.LastResult(), JobResult::Done);
}

// Every confirmation comes up after the per-job close.
TEST_F(JobsTest, ConfirmationsComeAfterTheClose) {
    EXPECT_EQ(ReadSelected(Row(1)), JobResult::Done);
    EXPECT_EQ(WriteSelected(Row(1)), JobResult::Done);
    EXPECT_EQ(ReadAll(), JobResult::Done);
    EXPECT_EQ(WriteAll(), JobResult::Done);
    EXPECT_EQ(Control(3), JobResult::Done);
    // Five jobs, five messages, none with the port open. The length matters as well: a missing or
    // extra message fails the comparison.
    EXPECT_EQ(m_Host.m_OpenAtMessage, std::vector<bool>(5, false));
    EXPECT_EQ(m_Line->m_Opens, 5);
}

TEST_F(JobsTest, RunnerStepsAroundAJob) {
    // The three ways through the runner: turned down by Prepare, which skips even Finish; refused
    // by the port, which skips Run but not Finish; and the full sequence. A refused open does not
    // count in opens.
    struct Case {
        const char* name;
        bool prepare;
        bool failOpen;
        JobResult result;
        std::vector<std::string> steps;
        int opens;
    } cases[] = {
        {"nothing to do", false, false, JobResult::NothingToDo, {"prepare"}, 0},
        {"port refused", true, true, JobResult::OpenFailed, {"prepare", "finish"}, 0},
        {"ran", true, false, JobResult::Done, {"prepare", "run", "finish"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Line->m_FailOpen = c.failOpen;
        m_Line->m_Opens = 0;
        TakeStates();
        RunnerState during = RunnerState::Idle;
        ProbeJob job;
        job.m_Prepare = c.prepare;
        // Runs only in the last case; in the other two, during keeps its initial Idle.
        job.m_Run = [&](JobContext& ctx) {
            during = m_Runner.State();
            EXPECT_TRUE(ctx.PortOpened());
            EXPECT_EQ(ctx.m_Link.PortName, "memory");
            return JobResult::Done;
        };
        EXPECT_EQ(m_Runner.Run(job), c.result);
        EXPECT_EQ(job.m_Steps, c.steps);
        EXPECT_EQ(m_Line->m_Opens, c.opens);
        EXPECT_FALSE(m_Line->m_Open);
        EXPECT_FALSE(m_Runner.IsRunning());
        // Finish was not called in this case, so the probe's Finish fields still hold their
        // defaults and are not checked.
        if (!c.prepare) {
            EXPECT_TRUE(TakeStates().empty());  // nothing started, nothing published
            EXPECT_EQ(m_Runner.State(), RunnerState::Idle);
            continue;
        }
        EXPECT_EQ(job.m_FinishResult, c.result);
        EXPECT_FALSE(job.m_OpenAtFinish);
        if (c.result == JobResult::Done) {
            EXPECT_EQ(during, RunnerState::Busy);
        }
        // Comes before TakeStates, which would empty the list this check reads. A refused port has
        // published Busy and Idle too.
        EXPECT_TRUE(BackToIdle());
        EXPECT_EQ(TakeStates(), (std::vector<RunnerState>{RunnerState::Busy, RunnerState::Idle}));
    }
}

// A stoppable job runs as its own kind (the periodic reading, the group
// run), so that a window keeps the command that stops it; the stop reaches it
// and the runner is Idle again.
TEST_F(JobsTest, StoppableJobRunsAsItsKindUntilStopped) {
    for (const RunnerState kind : {RunnerState::PeriodicRead, RunnerState::GroupRun}) {
        SCOPED_TRACE(static_cast<int>(kind));
        TakeStates();
        std::atomic<bool> running{false};
        auto job = std::make_shared<ProbeJob>();
        job->m_RunsAs = kind;
        // Captures running by reference, so the Wait below has to end the job before this pass of
        // the loop does.
        job->m_Run = [&](JobContext& ctx) {
            running = true;
            while (!ctx.StopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return JobResult::Stopped;
        };
        ASSERT_TRUE(m_Runner.Start(job));
        // Gives the worker at least 10000 waits of 1 ms, about ten seconds, and leaves as soon as
        // Run has begun.
        for (int i = 0; i < 10000 && !running; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(running);
        EXPECT_EQ(m_Runner.State(), kind);
        EXPECT_FALSE(m_Runner.Start(std::make_shared<ProbeJob>()));
        EXPECT_EQ(m_Runner.State(), kind);  // a refused start leaves it
        m_Runner.RequestStop();
        m_Runner.Wait();
        EXPECT_EQ(m_Runner.LastResult(), JobResult::Stopped);
        EXPECT_EQ(job->m_Steps, (std::vector<std::string>{"prepare", "run", "finish"}));
        EXPECT_TRUE(BackToIdle());
        EXPECT_EQ(TakeStates(), (std::vector<RunnerState>{kind, RunnerState::Idle}));
        EXPECT_FALSE(m_Line->m_Open);
    }
    // A stop asked while idle does not stop the next job.
    m_Runner.RequestStop();
    auto next = std::make_shared<ProbeJob>();
    // Looks at the stop flag once: Done shows that the request made while idle was gone by the
    // time this job ran.
    next->m_Run = [&](JobContext& ctx) { return ctx.StopRequested() ? JobResult::Stopped : JobResult::Done; };
    ASSERT_TRUE(m_Runner.Start(next));
    m_Runner.Wait();
    EXPECT_EQ(m_Runner.LastResult(), JobResult::Done);
}

// A job that drives the raw port opens it itself, with its own time-outs and
// as often as it needs; the runner closes what it left open.
TEST_F(JobsTest, JobWithItsOwnOpens) {
    ProbeJob job;
    job.m_Opens = false;
    job.m_Run = [&](JobContext& ctx) {
        // With OpensPort false the runner enters Run with the port still closed.
        EXPECT_FALSE(ctx.PortOpened());
        EXPECT_TRUE(ctx.OpenPort(40, 900));
        ctx.ClosePort();
        m_Link.m_Address = 1000000003;  // a dialog confirmed meanwhile
        // Takes the link settings anew at this second open, which is why the address changed one
        // line earlier is already in ctx.m_Link.
        EXPECT_TRUE(ctx.OpenPort());
        EXPECT_EQ(ctx.m_Link.m_Address, 1000000003u);
        // AdjustLink is applied again to the fresh settings; otherwise the second open would fall
        // back to the configured speed.
        EXPECT_EQ(ctx.m_Link.BaudRate, 9600);  // the job's own speed over the configured one
        return JobResult::Done;
    };
    job.m_Baud = 9600;
    EXPECT_EQ(m_Runner.Run(job), JobResult::Done);
    // Both opens are the job's own. The second is never closed by the job, so the runner closes
    // it, and does so before Finish.
    EXPECT_EQ(m_Line->m_Opens, 2);
    EXPECT_FALSE(m_Line->m_Open);
    EXPECT_FALSE(job.m_OpenAtFinish);
}

}  // namespace
}  // namespace zentavo

namespace zentavo {
namespace {

// The bar of a walk: its title, then 0/N up to N/N one block at a time, and
// "done" as the very last call, whatever the way out.
TEST_F(JobsTest, WalksMoveTheProgressBlockByBlockAndTakeItAwayOnEveryWayOut) {
    struct Case {
        const char* name;
        bool read;
        int silentFrom;     // -1: the board answers everything
        bool openFails;
        const char* title;
    };
    const Case cases[] = {
        {"read all", true, -1, false, "Читать все настройки"},
        {"write all", false, -1, false, "Записать все настройки"},
        {"read all, exchange fails", true, 3, false, "Читать все настройки"},
        {"write all, exchange fails", false, 3, false, "Записать все настройки"},
        {"read all, no port", true, -1, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the events of the previous case, so the checks on the first and last event speak
        // for this walk only.
        m_Host.Clear();
        m_Board.m_Requests.clear();
        m_Board.m_SilentFrom = c.silentFrom;
        m_Line->m_FailOpen = c.openFails;
        const JobResult r = c.read ? ReadAll() : WriteAll();
        const std::vector<std::string> ev = m_Host.ProgressEvents();
        ASSERT_FALSE(ev.empty());
        EXPECT_EQ(ev.back(), "done");
        EXPECT_EQ(std::count(ev.begin(), ev.end(), "done"), 1);
        if (c.openFails) {
            EXPECT_EQ(r, JobResult::OpenFailed);
            // "done" arrives even though no title was ever set: the port failed before the walk
            // began.
            EXPECT_EQ(ev.size(), 1u);
            continue;
        }
        ASSERT_GE(ev.size(), 3u);
        // Safe for the null title as well, since the "no port" case has already left the loop.
        EXPECT_EQ(ev[0], "title " + W(c.title));
        const auto steps = m_Host.ProgressSteps();
        const int n = steps.front().second;
        // One step per block that has a handler: each sends one request,
        // except the SMS centre's read, which has nothing to ask.
        const int blocks = static_cast<int>(m_Board.m_Requests.size()) + (c.read ? 1 : 0);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // Step i must be i of n, so no block is skipped or reported twice. A full walk gives n
            // + 1 steps, from 0/n to n/n.
            EXPECT_EQ(steps[i].first, static_cast<int>(i));
            EXPECT_EQ(steps[i].second, n);
        }
        if (c.silentFrom < 0) {
            EXPECT_EQ(r, JobResult::Done);
            EXPECT_EQ(n, blocks);
            EXPECT_EQ(steps.back(), std::make_pair(n, n));
        } else {
            EXPECT_EQ(r, JobResult::ExchangeFailed);
            // The bar stays short of the end when an exchange fails; it must not jump to n/n
            // before it is taken away.
            EXPECT_LT(steps.back().first, n);
        }
    }
    m_Line->m_FailOpen = false;
}

}  // namespace
}  // namespace zentavo
