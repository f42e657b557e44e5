// The connection passes over a memory line with a scripted modem: what they
// send, what they compare, what they show, and where they stop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "link/transport.h"
#include "remote/connection_job.h"
#include "remote/connection_pass.h"
#include "remote/sequence_file.h"
#include "support/recording_host.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace zentavo {
namespace {

using Events = std::vector<std::string>;
using test::TempFolder;
using test::WriteBytes;

// Twelve characters that are added to the dial request from the file, so "ATD" goes out as
// "ATD+79169876543" and a CR. They count towards the request's length limit.
constexpr const char* kPhone = "+79169876543";

// The scripted modem looks up each written chunk as a whole, CR included, so a request must leave
// in a single write to be answered. A chunk without an entry gets silence.
class PassTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto line = std::make_unique<MemoryTransport>();
        // The port owns the line after SetTransport; this pointer is for scripting it and reading
        // what was sent.
        m_Line = line.get();
        m_Port.SetTransport(std::move(line));
        m_Port.SetCloseDelayMs(0);
        m_Line->m_Responder = [this](MemoryTransport& t, const std::vector<uint8_t>& chunk) {
            const std::string sent(chunk.begin(), chunk.end());
            // Called before the answer is fed, so a stop requested from here is already set when
            // the reply arrives.
            if (m_OnWrite) m_OnWrite(sent);
            auto it = m_Replies.find(sent);
            if (it != m_Replies.end()) t.Feed(std::vector<uint8_t>(it->second.begin(), it->second.end()));
        };
        m_Passes.m_PauseMs = 0;
    }

    ConnectionSetup SetupOf(ConnectionCommand cmd) {
        LinkSettings link;
        link.PortName = "memory";
        ConnectionSetup s = MakeConnectionSetup(cmd, m_Dir.Path().string(), link, 20, 40, kPhone);
        return s;
    }
    // The files are read when a pass runs and not when its setup is made, so a test may write them
    // before or after SetupOf.
    void File(Sequence s, const std::string& bytes) {
        WriteBytes(SequencePath(m_Dir.Path().string(), s), bytes);
    }
    // Everything sent since the fixture was built or m_Written was last cleared, across several
    // opens; tests with more than one run compare the joined text.
    std::string Written() const { return {m_Line->m_Written.begin(), m_Line->m_Written.end()}; }

    TempFolder m_Dir;
    test::RecordingHost m_Host;
    CComPort m_Port{&m_Host};
    // Declaration order matters here too: the port points to the host, and the passes hold the
    // port and the host.
    MemoryTransport* m_Line = nullptr;
    CConnectionPasses m_Passes{m_Port, m_Host};
    std::map<std::string, std::string> m_Replies;  // request as written -> answer
    std::function<void(const std::string&)> m_OnWrite;
};

// The files alternate a request and the answer expected to it. The shown lines have no line ends,
// the answer's leading CR LF included, and the closing box comes once, after the dial, not after
// each pass.
TEST_F(PassTest, ConnectPreparesThenDialsWithTheNumber) {
    File(Sequence::BeforeConn, "ATE0\r\nOK\r\nAT&D0\r\nOK\r\n");
    File(Sequence::Dial, "ATD\r\nCONNECT 9600\r\n");
    m_Replies = {{"ATE0\r", "\r\nOK\r\n"}, {"AT&D0\r", "\r\nOK\r\n"},
                 {"ATD+79169876543\r", "\r\nCONNECT 9600\r\n"}};
    const ConnectionSetup s = SetupOf(ConnectionCommand::Connect);
    EXPECT_EQ(Cp1251ToUtf8(s.m_Caption), "Cоединение...");
    EXPECT_EQ(s.m_Caption[0], 'C');  // a Latin C, as always
    EXPECT_EQ(m_Passes.Run(s), PassResult::Succeeded);
    EXPECT_EQ(Written(), "ATE0\rAT&D0\rATD+79169876543\r");
    EXPECT_EQ(m_Host.Events(), (Events{"line: ATE0", "line: OK", "line: AT&D0", "line: OK",
                                       "line: ATD+79169876543", "line: CONNECT 9600",
                                       "info: Процесс завершен"}));
    EXPECT_EQ(m_Line->m_Opens, 2);  // one open per pass
    EXPECT_FALSE(m_Port.IsOpen());
}

TEST_F(PassTest, EdgeCasesOfOnePass) {
    // For a wrong answer the box comes first and then four lines with the expected and the
    // received text. Line ends are removed wherever they stand, so "\r\nO\r\nK\r\n" equals "OK",
    // while an echoed request stays and gives "ATHOK". The 1063 characters of the last case are
    // the longest request allowed, with the CR not counted.
    struct Case {
        const char* name;
        ConnectionCommand cmd;
        Sequence file;
        std::string bytes;
        std::map<std::string, std::string> replies;
        PassResult result;
        std::string written;
        Events events;
    } cases[] = {
        {"odd line count: the last request goes, no answer is read", ConnectionCommand::Abort,
         Sequence::StopConn, "AT\r\nOK\r\nATH\r\n", {{"AT\r", "OK\r\n"}, {"ATH\r", "OK\r\n"}},
         PassResult::Succeeded, "AT\rATH\r",
         {"line: AT", "line: OK", "line: ATH", "info: Процесс завершен"}},
        {"an empty expected answer takes silence", ConnectionCommand::Abort, Sequence::StopConn,
         "AT\r\n\r\n", {}, PassResult::Succeeded, "AT\r", {"line: AT", "line: ", "info: Процесс завершен"}},
        {"an empty expected answer takes line ends only", ConnectionCommand::Abort, Sequence::StopConn,
         "AT\r\n\r\n", {{"AT\r", "\r\n\r\n"}}, PassResult::Succeeded, "AT\r",
         {"line: AT", "line: ", "info: Процесс завершен"}},
        {"an empty expected answer refuses text", ConnectionCommand::Abort, Sequence::StopConn,
         "AT\r\n\r\n", {{"AT\r", "\r\nOK\r\n"}}, PassResult::WrongAnswer, "AT\r",
         {"line: AT", "error: Ошибка", "line: ОШИБКА - Неправильный ответ", "line: Ответ должен быть:",
          "line: ", "line: Получен ответ:", "line: OK"}},
        {"comparison is exact and case-sensitive", ConnectionCommand::Abort, Sequence::StopConn,
         "ATH\r\nOK\r\n", {{"ATH\r", "\r\nok\r\n"}}, PassResult::WrongAnswer, "ATH\r",
         {"line: ATH", "error: Ошибка", "line: ОШИБКА - Неправильный ответ", "line: Ответ должен быть:",
          "line: OK", "line: Получен ответ:", "line: ok"}},
        {"line ends go from both sides, wherever they are", ConnectionCommand::Abort, Sequence::StopConn,
         "A\rTH\r\nO\rK\r\n", {{"ATH\r", "\r\nO\r\nK\r\n"}}, PassResult::Succeeded, "ATH\r",
         {"line: ATH", "line: OK", "info: Процесс завершен"}},
        {"an echo is part of the answer", ConnectionCommand::Abort, Sequence::StopConn, "ATH\r\nOK\r\n",
         {{"ATH\r", "ATH\r\r\nOK\r\n"}}, PassResult::WrongAnswer, "ATH\r",
         {"line: ATH", "error: Ошибка", "line: ОШИБКА - Неправильный ответ", "line: Ответ должен быть:",
          "line: OK", "line: Получен ответ:", "line: ATHOK"}},
        {"end: the first request goes without CR", ConnectionCommand::End, Sequence::DisConn,
         "+++\r\nOK\r\nATH\r\nOK\r\n", {{"+++", "\r\nOK\r\n"}, {"ATH\r", "\r\nOK\r\n"}},
         PassResult::Succeeded, "+++ATH\r",
         {"line: +++", "line: OK", "line: ATH", "line: OK", "info: Процесс завершен"}},
        {"an empty file ends at once", ConnectionCommand::Abort, Sequence::StopConn, "", {},
         PassResult::Succeeded, "", {"info: Процесс завершен"}},
        {"a request of 1063 characters goes", ConnectionCommand::Abort, Sequence::StopConn,
         std::string(1063, 'A') + "\r\n", {}, PassResult::Succeeded, std::string(1063, 'A') + "\r",
         {"line: " + std::string(1063, 'A'), "info: Процесс завершен"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one line and one host. In the case with an odd line count the answer to
        // ATH is never read, and without this clearing it would be taken for the answer in the
        // next case.
        m_Line->m_Written.clear();
        m_Line->m_Incoming.clear();
        m_Host.Clear();
        File(c.file, c.bytes);
        m_Replies = c.replies;
        EXPECT_EQ(m_Passes.Run(SetupOf(c.cmd)), c.result);
        EXPECT_EQ(Written(), c.written);
        EXPECT_EQ(m_Host.Events(), c.events);
        EXPECT_FALSE(m_Port.IsOpen());
    }
}

TEST_F(PassTest, TheDialUsesOnlyTheFirstPair) {
    // An empty preparation file makes the first pass succeed without sending anything, which
    // leaves the dial as the only traffic.
    File(Sequence::BeforeConn, "");
    // The dial ends with its first answer: the ATH after it would hang up the connection just
    // made, so it must not be sent.
    File(Sequence::Dial, "ATD\r\nCONNECT 9600\r\nATH\r\nOK\r\n");
    m_Replies = {{"ATD+79169876543\r", "\r\nCONNECT 9600\r\n"}};
    EXPECT_EQ(m_Passes.Run(SetupOf(ConnectionCommand::Connect)), PassResult::Succeeded);
    EXPECT_EQ(Written(), "ATD+79169876543\r");
    EXPECT_EQ(m_Host.Events(),
              (Events{"line: ATD+79169876543", "line: CONNECT 9600", "info: Процесс завершен"}));
}

TEST_F(PassTest, AFailedFirstPassDoesNotDial) {
    File(Sequence::BeforeConn, "ATE0\r\nOK\r\n");
    File(Sequence::Dial, "ATD\r\nCONNECT 9600\r\n");
    m_Replies = {{"ATE0\r", "ERROR"}};
    EXPECT_EQ(m_Passes.Run(SetupOf(ConnectionCommand::Connect)), PassResult::WrongAnswer);
    EXPECT_EQ(Written(), "ATE0\r");
    // One open proves that the second pass was not even begun.
    EXPECT_EQ(m_Line->m_Opens, 1);
}

TEST_F(PassTest, TwoEndRunsBothSendTheEscapeWithoutCr) {
    File(Sequence::DisConn, "+++\r\nOK\r\nATH\r\nOK\r\n");
    m_Replies = {{"+++", "\r\nOK\r\n"}, {"ATH\r", "\r\nOK\r\n"}};
    // One setup serves both runs, so leaving out the CR must depend on the position within the
    // pass and not on anything used up by the first run.
    const ConnectionSetup s = SetupOf(ConnectionCommand::End);
    EXPECT_EQ(m_Passes.Run(s), PassResult::Succeeded);
    EXPECT_EQ(m_Passes.Run(s), PassResult::Succeeded);
    EXPECT_EQ(Written(), "+++ATH\r+++ATH\r");
}

TEST_F(PassTest, StopDuringTheFirstPassOfAConnect) {
    File(Sequence::BeforeConn, "ATE0\r\nOK\r\nAT&D0\r\nOK\r\n");
    File(Sequence::Dial, "ATD\r\nCONNECT 9600\r\n");
    m_Replies = {{"ATE0\r", "\r\nOK\r\n"}};
    // The user presses "Стоп" while the first answer is awaited.
    m_OnWrite = [this](const std::string&) { m_Passes.RequestStop(); };
    EXPECT_EQ(m_Passes.Run(SetupOf(ConnectionCommand::Connect)), PassResult::Stopped);
    EXPECT_EQ(Written(), "ATE0\r");
    // The answer did arrive but is not shown, since the stop was requested during the write that
    // triggered it. A stopped pass ends without a closing box.
    EXPECT_EQ(m_Host.Events(), (Events{"line: ATE0"}));  // no box, no dial
    EXPECT_EQ(m_Line->m_Opens, 1);
    EXPECT_FALSE(m_Port.IsOpen());

    // The next "Старт" clears the flag first and runs again.
    m_Passes.m_StopRequested = false;
    // Without this the hook would request a stop again at the first write.
    m_OnWrite = nullptr;
    m_Replies = {{"ATE0\r", "\r\nOK\r\n"}, {"AT&D0\r", "\r\nOK\r\n"},
                 {"ATD+79169876543\r", "\r\nCONNECT 9600\r\n"}};
    EXPECT_EQ(m_Passes.Run(SetupOf(ConnectionCommand::Connect)), PassResult::Succeeded);
}

TEST_F(PassTest, AStopFromAnotherSourceIsSeenBeforeTheFirstRequest) {
    File(Sequence::StopConn, "AT\r\nOK\r\n");
    m_Passes.m_ExternalStop = [] { return true; };  // a job runner's stop request
    // The stop is looked at before each request and not just while an answer is awaited, so
    // nothing is sent or shown.
    EXPECT_EQ(m_Passes.Run(SetupOf(ConnectionCommand::Abort)), PassResult::Stopped);
    EXPECT_EQ(Written(), "");
    EXPECT_TRUE(m_Host.Events().empty());
    EXPECT_FALSE(m_Port.IsOpen());
}

// The steps run on one fixture, so each clears what the one before it left; the order of the
// blocks matters when one is added.
TEST_F(PassTest, FailuresAndWhatTheySay) {
    const std::string dir = m_Dir.Path().string();
    // No file: the box names it, and the link is closed again.
    EXPECT_EQ(m_Passes.Run(SetupOf(ConnectionCommand::Abort)), PassResult::FileFailed);
    EXPECT_EQ(m_Host.Events(), (Events{"error: Ошибка открытия файла " + dir + "/StopConnSeq.txt"}));
    EXPECT_FALSE(m_Port.IsOpen());
    // The port is opened before the file is read, hence one open even though the file is missing.
    EXPECT_EQ(m_Line->m_Opens, 1);

    // An over-long request is refused before anything of it is sent.
    m_Host.Clear();
    // The first pair is still exchanged: a line is judged when its turn comes, not the whole file
    // beforehand. The number 3 in the message counts answer lines as well as requests.
    File(Sequence::StopConn, "AT\r\nOK\r\n" + std::string(1064, 'A') + "\r\nOK\r\n");
    m_Replies = {{"AT\r", "OK"}};
    EXPECT_EQ(m_Passes.Run(SetupOf(ConnectionCommand::Abort)), PassResult::FileFailed);
    EXPECT_EQ(Written(), "AT\r");
    EXPECT_EQ(m_Host.Events(), (Events{"line: AT", "line: OK",
                                       "error: Строка 3 файла " + dir +
                                           "/StopConnSeq.txt длиннее 1063 символов"}));
    // ... also when the phone number makes the dial too long.
    m_Host.Clear();
    m_Line->m_Written.clear();
    File(Sequence::BeforeConn, "");
    // 1060 characters would pass on their own; with the 12 of the phone number they make 1072,
    // over the limit of 1063, so the check has to come after the number is added.
    File(Sequence::Dial, std::string(1060, 'D') + "\r\nCONNECT 9600\r\n");
    EXPECT_EQ(m_Passes.Run(SetupOf(ConnectionCommand::Connect)), PassResult::FileFailed);
    EXPECT_EQ(Written(), "");

    // The port cannot be opened: the link says so, no file is touched.
    m_Host.Clear();
    // The error names "memory", the port name given in SetupOf.
    m_Line->m_FailOpen = true;
    EXPECT_EQ(m_Passes.Run(SetupOf(ConnectionCommand::Abort)), PassResult::OpenFailed);
    EXPECT_EQ(m_Host.Events(),
              (Events{"error: CreateFile memory failed with error 2 No such file or directory"}));
    m_Line->m_FailOpen = false;

    // The line goes away while the answer is awaited.
    m_Host.Clear();
    File(Sequence::StopConn, "ATH\r\nOK\r\n");
    // The read fails as soon as no bytes are waiting. With the replies cleared that happens right
    // after ATH, whose line has been shown by then.
    m_Line->m_HangUpWhenEmpty = true;
    m_Replies.clear();
    EXPECT_EQ(m_Passes.Run(SetupOf(ConnectionCommand::Abort)), PassResult::ReadFailed);
    EXPECT_EQ(m_Host.Events(),
              (Events{"line: ATH", "error: ReadFile failed with error 5 Input/output error"}));
}

TEST(ModemAnswer, ReadsUntilThePauseAfterTheLastCharacter) {
    // A modem that sends its answer in two parts, 50 ms apart, then nothing:
    // the read takes both and ends one wait after the last.
    test::RecordingHost host;
    CComPort port(&host);
    auto line = std::make_unique<MemoryTransport>();
    MemoryTransport* l = line.get();
    port.SetTransport(std::move(line));
    port.SetCloseDelayMs(0);
    // The port stays open for all three reads of this test, and ReadModemAnswer is given its own
    // waits on each call.
    ASSERT_TRUE(port.Open("memory", 9600, 8, 0, 0, 1, 1, 200, 5000));
    l->Feed(std::vector<uint8_t>{'\r', '\n', 'O'});
    const auto start = std::chrono::steady_clock::now();
    std::string answer;
    int looks = 0;
    // The stop question doubles as a clock: the third time it is asked, the rest of the answer is
    // fed. The read must ask repeatedly while it waits, or the second part would never come.
    auto stop = [&] {
        if (++looks == 3) l->Feed(std::vector<uint8_t>{'K', '\r', '\n'});
        return false;
    };
    EXPECT_EQ(ReadModemAnswer(port, 200, 5000, stop, answer), AnswerStatus::Done);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(answer, "\r\nOK\r\n");
    // The lower bound leaves some room below the 200 ms pause. The upper one lies far under the
    // total of 5000 ms, so the pause must have ended the read.
    EXPECT_GE(took, std::chrono::milliseconds(150));
    EXPECT_LT(took, std::chrono::milliseconds(1500));

    // Nothing at all: the total wait, unless a stop comes first.
    EXPECT_EQ(ReadModemAnswer(port, 50, 120, {}, answer), AnswerStatus::Done);
    EXPECT_EQ(answer, "");
    std::atomic<int> calls{0};
    const auto t0 = std::chrono::steady_clock::now();
    // With waits of 2 and 50 seconds, ending within one second is possible only if the stop is
    // noticed during the wait.
    EXPECT_EQ(ReadModemAnswer(port, 2000, 50000, [&] { return ++calls > 2; }, answer),
              AnswerStatus::Stopped);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000));
    port.Close();
}

}  // namespace
}  // namespace zentavo

namespace zentavo {
namespace {

// The passes as a job on the runner: each pass opens through the job's
// context, the runner's stop request is the dialog's "Стоп".
TEST_F(PassTest, AsAJobOnTheRunner) {
    File(Sequence::BeforeConn, "ATE0\r\nOK\r\n");
    File(Sequence::Dial, "ATD\r\nCONNECT 9600\r\n");
    m_Replies = {{"ATE0\r", "\r\nOK\r\n"}, {"ATD+79169876543\r", "\r\nCONNECT 9600\r\n"}};
    LinkSettings link;
    link.PortName = "memory";
    JobRunner runner(m_Port, [&link] { return link; }, m_Host);
    ConnectionJob job(SetupOf(ConnectionCommand::Connect));
    // The job makes its own passes, so the pause set to zero in the fixture does not reach it and
    // is set again here.
    job.m_PauseMs = 0;
    EXPECT_EQ(runner.Run(job), JobResult::Done);
    EXPECT_EQ(job.Result(), PassResult::Succeeded);
    EXPECT_EQ(m_Line->m_Opens, 2);
    EXPECT_FALSE(m_Port.IsOpen());
    EXPECT_EQ(runner.State(), RunnerState::Idle);

    // A dial that never answers, stopped from the interface thread.
    m_Replies.erase("ATD+79169876543\r");
    ConnectionSetup slow = SetupOf(ConnectionCommand::Connect);
    // Fifty seconds against the limit of three at the end: the test can pass only if the stop cuts
    // the wait short.
    slow.m_ConnectWaitAnsTime = 50000;
    auto waiting = std::make_shared<ConnectionJob>(slow);
    waiting->m_PauseMs = 0;
    // Set on the worker and read by the test's thread, hence atomic.
    std::atomic<bool> dialled{false};
    m_OnWrite = [&dialled](const std::string& sent) {  // on the worker
        // True only if the text starts with "ATD", so the ATE0 of the first pass does not count as
        // dialling.
        if (sent.rfind("ATD", 0) == 0) dialled = true;
    };
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(runner.Start(waiting));
    EXPECT_EQ(runner.State(), RunnerState::Busy);  // board commands grey while it runs
    // Waiting for the dial places the stop in the second pass, while its answer is awaited; an
    // earlier stop would test the first pass instead.
    test::WaitUntil([&dialled] { return dialled.load(); });
    runner.RequestStop();
    while (runner.IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The worker has to be finished before the job's result is read.
    runner.Wait();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(runner.LastResult(), JobResult::Stopped);
    EXPECT_EQ(waiting->Result(), PassResult::Stopped);
    EXPECT_FALSE(m_Port.IsOpen());
    EXPECT_EQ(runner.State(), RunnerState::Idle);
}

// Success, stop and a failed open keep their own result. The other four all become ExchangeFailed,
// a missing file and a wrong answer included, so the exact cause is found only in the job's
// Result().
TEST(ConnectionJobResult, MapsEveryPassResult) {
    EXPECT_EQ(JobResultOf(PassResult::Succeeded), JobResult::Done);
    EXPECT_EQ(JobResultOf(PassResult::Stopped), JobResult::Stopped);
    EXPECT_EQ(JobResultOf(PassResult::OpenFailed), JobResult::OpenFailed);
    for (PassResult r : {PassResult::FileFailed, PassResult::WriteFailed, PassResult::ReadFailed,
                         PassResult::WrongAnswer})
        EXPECT_EQ(JobResultOf(r), JobResult::ExchangeFailed);
}

}  // namespace
}  // namespace zentavo
