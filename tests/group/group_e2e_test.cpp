// The group run end to end: the job on the runner, the real port on a
// pseudo-terminal, the simulated external modem with remote boards behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board_values.h"
#include "commands/settings_jobs.h"
#include "params/cp1251.h"
#include "remote/group_job.h"
#include "remote/phone_list.h"
#include "sim_external_modem.h"
#include "sim_server.h"
#include "storage/settings_file.h"
#include "support/call_files.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace zentavo {
namespace {

using Rows = std::vector<std::string>;
using test::TempFolder;
using test::WriteBytes;

// The tests dial these in index order, so expected leftovers are written as ranges of this list,
// such as begin() + 1 to end() once the first number is done.
const Rows kFive = {"+79000000001", "+79000000002", "+79000000003", "+79000000004",
                    "+79000000005"};

// Stands in for the window and records what the run tells it. The run calls it from the worker
// while the test thread reads, hence the atomics and the lock around the rows.
class RecordingView : public IGroupView {
public:
    explicit RecordingView(const JobRunner& runner) : m_Runner(runner) {}
    // The runner's state while a number is dialled: the group run's own.
    void SelectPhoneRow(int) override {
        // Overwritten on each selection, so RunJob sees the state at the last number dialled. It
        // means nothing while m_Selected is 0.
        m_AsGroupRun = m_Runner.State() == RunnerState::GroupRun;
        ++m_Selected;
    }
    void PhoneRowsChanged(const Rows& rows) override {
        std::lock_guard g(m_Lock);
        m_Rows = rows;
    }
    // Answers no and counts the question, so a test can tell whether the run offered to save what
    // was left.
    bool AskSaveRemaining() override {
        ++m_Asked;
        return false;
    }
    Rows RowsNow() {
        std::lock_guard g(m_Lock);
        return m_Rows;
    }
    std::atomic<int> m_Asked{0};
    std::atomic<int> m_Selected{0};
    std::atomic<bool> m_AsGroupRun{false};

private:
    const JobRunner& m_Runner;
    std::mutex m_Lock;
    Rows m_Rows;
};

// The fixture joins a job on the runner's worker to a simulated modem through a pseudo-terminal. A
// test adds remotes and faults first, then calls StartServer, then RunJob, and afterwards compares
// the boards, the captured log lines, the view and the message boxes.
class GroupE2E : public ::testing::Test {
protected:
    // The modem is built here, before SetUp and before the server starts, so that a test can
    // prepare remotes and call faults on it. Its 100 ms guard is kept below the 150 ms escape
    // guard that MakeJob gives the job.
    GroupE2E() {
        sim::ExternalModemOptions mo;
        mo.m_DialDelayMs = 20;
        mo.m_GuardMs = 100;
        mo.m_RestartMs = 800;  // "^SYSSTART" well after the "OK" read has ended
        mo.m_GsmBaud = 0;
        m_Modem = std::make_unique<sim::SimExternalModem>(mo);
    }

    // The folders and call sequences must exist before the group setup starts up on them. The sink
    // is attached last, so lines logged by StartUp or ToggleMode are not in m_Lines.
    void SetUp() override {
        const auto files = m_Dir.Path() / "files";
        std::filesystem::create_directories(files / "Log");
        test::WriteCallSequences(files);
        m_Config.SetProgramFolder(m_Dir.Path().string());
        m_Setup = std::make_unique<CGroupSetup>(m_Config);
        m_Setup->StartUp();
        ASSERT_TRUE(m_Setup->ToggleMode());
        m_Setup->m_Log.SetSink([this](const std::string& line) {
            std::lock_guard g(m_LogLock);
            // Cuts the first 23 bytes of the line and converts the rest from CP1251, so that tests
            // can compare with the UTF-8 literals in this source. A line shorter than 23 bytes
            // would make substr throw.
            m_Lines.push_back(Cp1251ToUtf8(line.substr(23)));
        });

        // The tree gets values other than the defaults, so that a board equal to it afterwards
        // shows that the settings were really sent.
        test::FillNonDefault(m_Tree.m_Image);
        m_Tree.RebuildTree();
        m_Tree.RefreshAll();
        m_Port.SetCloseDelayMs(0);
        // Stays empty until StartServer or the test itself names a port. The runner asks for the
        // link settings through a lambda, so a name set after construction still counts.
        m_Link.PortName = "";
        m_Link.m_TimeOut = 300;
    }

    // A failed ASSERT leaves only this helper: the test is marked as failed but goes on.
    void AddRemotes(const Rows& numbers) {
        for (const auto& n : numbers) ASSERT_TRUE(m_Modem->AddRemote(n, {}));
    }
    // The modem is attached before the server starts, and the port name is read only after a
    // successful start. If the start fails, m_Link keeps its empty name.
    void StartServer() {
        m_Server.SetPeer(m_Modem.get());
        ASSERT_TRUE(m_Server.Start()) << m_Server.m_Message;
        m_Link.PortName = m_Server.SlavePath();
    }
    // With maxPasses at 0 the run goes on past failed passes: the test with a number that never
    // answers sees at least three calls and needs the stop to end it.
    std::shared_ptr<GroupRunJob> MakeJob(const Rows& rows, int maxPasses = 0) {
        GroupJobSettings s;
        s.m_FilesFolder = m_Config.FilesFolder();
        s.m_WaitAnsTime = 150;
        s.m_ConnectWaitAnsTime = 1500;
        s.m_MaxPasses = maxPasses;
        s.m_EscapeGuardMs = 150;
        return std::make_shared<GroupRunJob>(m_Board, *m_Setup, m_View, rows, s);
    }
    // Runs on the worker; `watch` runs on this thread meanwhile (the stop command).
    std::shared_ptr<GroupRunJob> RunJob(const Rows& rows, const std::function<void()>& watch = {},
                                        int maxPasses = 0) {
        // Wait returns only when the job has ended, so a run that cannot finish by itself needs a
        // `watch` that gives the stop. The checks after it hold for every ending used here, a
        // failed opening of the port included: group state and runner idle, port no longer silent.
        auto job = MakeJob(rows, maxPasses);
        EXPECT_TRUE(m_Runner.Start(job));
        if (watch) watch();
        m_Runner.Wait();
        EXPECT_TRUE(m_Setup->m_State.IsIdle());
        // A list without a number, or a port that does not open, may select no row, and then there
        // is no state to check.
        if (m_View.m_Selected > 0) {
            EXPECT_TRUE(m_View.m_AsGroupRun);
        }
        EXPECT_EQ(m_Runner.State(), RunnerState::Idle);
        EXPECT_FALSE(m_Port.Silent());
        return job;
    }
    // The stop command once `pred` holds (it may look at the modem).
    void StopWhen(const std::function<bool()>& pred) {
        // Polls every 2 ms because some awaited states are short: dialling is set to take 20 ms.
        // If the condition never comes, the expectation fails but the stop is still requested, so
        // RunJob does not wait forever on an endless run.
        EXPECT_TRUE(test::WaitUntil(pred, test::kRoomyBound, std::chrono::milliseconds(2)));
        EXPECT_TRUE(RequestGroupStop(*m_Setup, m_Runner));
    }
    // Returns a copy taken under the lock, so it can be called while the worker is still logging.
    Rows Lines() {
        std::lock_guard g(m_LogLock);
        return m_Lines;
    }
    // Matches whole lines only; use CountPrefix for lines whose tail varies.
    int Count(const std::string& text) {
        const Rows l = Lines();
        return static_cast<int>(std::count(l.begin(), l.end(), text));
    }
    int CountPrefix(const std::string& prefix) {
        const Rows l = Lines();
        return static_cast<int>(std::count_if(l.begin(), l.end(), [&](const std::string& s) {
            return s.rfind(prefix, 0) == 0;
        }));
    }
    // What the number's board now holds, as a settings file without the
    // lines the board keeps for itself.
    std::string BoardText(const std::string& number) {
        std::string text;
        m_Modem->WithRemote(number, [&](sim::SimEngine& e) {
            text = test::WithoutKeys(SettingsText(e.m_Board.m_Image), {"IPBytes", "DiscrInpCadrMask"});
        });
        return text;
    }
    // Drops the same two keys as BoardText; the texts could not be compared otherwise.
    std::string TreeText() {
        return test::WithoutKeys(SettingsText(m_Tree.m_Image), {"IPBytes", "DiscrInpCadrMask"});
    }
    // A request with bit 0x80 in its flags counts as a write; each comparison adds 0 or 1.
    int Writes(const std::string& number) {
        int n = 0;
        for (const auto& e : m_Modem->RequestLog(number)) n += (e.m_Flags & 0x80) != 0;
        return n;
    }
    // Looks at the last box only. A test that allows no other box also checks that the number of
    // messages is 1.
    void ExpectFinalBox() {
        ASSERT_FALSE(m_Host.MessagesUtf8().empty());
        EXPECT_EQ(m_Host.MessagesUtf8().back().text, "Настройка параметров группы модемов завершена");
    }

    // The order of the members matters: the config takes the address of the store, the board
    // refers to the port and the tree, the runner to the port and the host, and the view to the
    // runner. Each is declared after what it refers to.
    TempFolder m_Dir;
    MemoryConfigStore m_Store;
    CProgramConfig m_Config{&m_Store, nullptr};
    std::unique_ptr<CGroupSetup> m_Setup;
    std::unique_ptr<sim::SimExternalModem> m_Modem;
    sim::SimServer m_Server;
    test::RecordingHost m_Host;
    CComPort m_Port{&m_Host};
    SettingsTree m_Tree;
    SettingsBoard m_Board{m_Port, m_Tree};
    LinkSettings m_Link;
    // The lambda returns a copy of m_Link as it is at the time of the call.
    JobRunner m_Runner{m_Port, [this] { return m_Link; }, m_Host};
    RecordingView m_View{m_Runner};
    std::mutex m_LogLock;
    Rows m_Lines;
};

TEST_F(GroupE2E, ThreeReachableNumbersEachGetTheSettings) {
    const Rows three(kFive.begin(), kFive.begin() + 3);
    AddRemotes(three);
    StartServer();
    auto job = RunJob(three);
    EXPECT_EQ(job->End(), GroupRunEnd::ListDone);
    EXPECT_TRUE(job->RunState().Rows().empty());
    EXPECT_TRUE(m_View.RowsNow().empty());
    EXPECT_EQ(m_View.m_Asked, 0);
    for (const auto& n : three) {
        SCOPED_TRACE(n);
        EXPECT_EQ(BoardText(n), TreeText());
        EXPECT_EQ(m_Modem->CallCount(n), 1);
        EXPECT_EQ(Count("Подключение к модему номер " + n), 1);
        EXPECT_EQ(Count("ATD" + n), 1);
    }
    // One line per write but that of the SMS centre, which logs none.
    int writes = 0;
    for (const auto& n : three) writes += Writes(n);
    EXPECT_EQ(CountPrefix("Запись параметра: "), writes - 3);
    // Keeps the equality above from passing on almost nothing: 3 writes and 0 logged lines would
    // satisfy it too. More than 60 writes means over 20 per board on average.
    EXPECT_GT(writes, 3 * 20);
    EXPECT_EQ(Count("Завершение соединения"), 3);
    EXPECT_EQ(Count("+++"), 3);
    EXPECT_EQ(Count("ATH"), 3);
    EXPECT_EQ(Count("CONNECT 9600"), 3);
    EXPECT_EQ(CountPrefix("Ошибка"), 0);
    // An empty number means that no call is up: the last one was ended too.
    EXPECT_EQ(m_Modem->CallNumber(), "");
    ExpectFinalBox();
    EXPECT_EQ(m_Host.MessagesUtf8().size(), 1u);  // nothing else: no per-board confirmation
    // The log file holds what the window got.
    const std::string file = test::ReadBytes(m_Setup->m_Log.FilePath());
    // The file is in CP1251 with CRLF line ends, so the expected text is converted before the
    // search.
    EXPECT_NE(file.find(Utf8ToCp1251("Записать настройки в группу модемов\r\n")), std::string::npos);
    // The settings' secrets never reach the log.
    EXPECT_EQ(file.find("secret123"), std::string::npos);
    EXPECT_EQ(file.find("appass"), std::string::npos);
}

TEST_F(GroupE2E, NumberThatNeverAnswersIsDialledAgainUntilTheStop) {
    AddRemotes({kFive[0], kFive[1]});
    // The -1 keeps the fault on for each call, so this number never leaves the list. With 1 in
    // that place, as in the test of an error on dialling, the second call gets through.
    m_Modem->SetCallFault(kFive[1], {sim::CallFault::NoAnswer, -1, 0});
    StartServer();
    auto job = RunJob({kFive[0], kFive[1]},
                      [&] { StopWhen([&] { return m_Modem->CallCount(kFive[1]) >= 3; }); });
    EXPECT_EQ(job->End(), GroupRunEnd::Stopped);
    EXPECT_GE(m_Modem->CallCount(kFive[1]), 3);
    // A number that was written leaves the list, so the later passes dial only the other one.
    EXPECT_EQ(m_Modem->CallCount(kFive[0]), 1);
    EXPECT_EQ(job->RunState().Rows(), Rows{kFive[1]});
    EXPECT_EQ(m_View.m_Asked, 1);
    EXPECT_EQ(Count("Команда завершения передачи настроек группе модемов выполнена."), 1);
    ExpectFinalBox();
}

TEST_F(GroupE2E, StopWhileDiallingTheSecondOfFiveWithThatCallFailing) {
    AddRemotes(kFive);
    m_Modem->SetCallFault(kFive[1], {sim::CallFault::Silent, -1, 0});
    StartServer();
    auto job = RunJob(kFive, [&] {
        // Both conditions are needed: the mode alone would already hold while the first number is
        // dialled.
        StopWhen([&] { return m_Modem->Mode() == sim::ExternalModemMode::Dialling &&
                              m_Modem->CallCount(kFive[1]) == 1; });
    });
    EXPECT_EQ(job->End(), GroupRunEnd::Stopped);
    // The first number was written and is gone; the second stays because its call failed, and the
    // other three were never reached.
    EXPECT_EQ(job->RunState().Rows(), Rows(kFive.begin() + 1, kFive.end()));
    EXPECT_EQ(m_View.RowsNow(), Rows(kFive.begin() + 1, kFive.end()));
    EXPECT_EQ(m_View.m_Asked, 1);
    for (std::size_t i = 2; i < kFive.size(); ++i) EXPECT_EQ(m_Modem->CallCount(kFive[i]), 0);
    EXPECT_EQ(Count("Дана команда завершения передачи настроек группе модемов. "
                    "Дождитесь её выполнения"),
              1);
    ExpectFinalBox();
}

TEST_F(GroupE2E, StopDuringAWriteAllLeavesThatNumberAndTheLaterOnes) {
    AddRemotes(kFive);
    StartServer();
    auto job = RunJob(kFive, [&] {
        // The modem names the second number only once its call is up, so the stop lands after
        // dialling, in the exchange with that board.
        StopWhen([&] { return m_Modem->CallNumber() == kFive[1]; });
    });
    EXPECT_EQ(job->End(), GroupRunEnd::Stopped);
    EXPECT_EQ(job->RunState().Rows(), Rows(kFive.begin() + 1, kFive.end()));
    // Four numbers remain, yet the question is not asked here, unlike after a stop during dialling
    // or between two calls.
    EXPECT_EQ(m_View.m_Asked, 0);
    EXPECT_EQ(BoardText(kFive[0]), TreeText());
    // The walk left after the parameter in progress.
    EXPECT_LT(Writes(kFive[1]), Writes(kFive[0]));
    EXPECT_EQ(m_Modem->CallCount(kFive[2]), 0);
    EXPECT_EQ(m_Modem->CallNumber(), "");  // the call was ended
    ExpectFinalBox();
}

TEST_F(GroupE2E, StopWhileACallEndsPlacesNoNewCall) {
    AddRemotes(kFive);
    StartServer();
    // The stop comes while the first call is being ended, between two numbers.
    auto job = RunJob(kFive, [&] { StopWhen([&] { return Count("ATH") == 0 && Count("+++") == 1; }); });
    EXPECT_EQ(job->End(), GroupRunEnd::Stopped);
    EXPECT_EQ(BoardText(kFive[0]), TreeText());
    EXPECT_EQ(CountPrefix("ATD"), 1);
    for (std::size_t i = 1; i < kFive.size(); ++i) EXPECT_EQ(m_Modem->CallCount(kFive[i]), 0) << kFive[i];
    EXPECT_EQ(job->RunState().Rows(), Rows(kFive.begin() + 1, kFive.end()));
    EXPECT_EQ(m_View.RowsNow(), Rows(kFive.begin() + 1, kFive.end()));
    EXPECT_EQ(m_View.m_Asked, 1);
    EXPECT_EQ(Count("Команда завершения передачи настроек группе модемов выполнена."), 1);
    EXPECT_EQ(m_Modem->CallNumber(), "");
    ExpectFinalBox();
}

// Rows as people write them: the separators go, anything else is never dialled.
TEST_F(GroupE2E, RowsThatAreNoNumberAreNamedKeptAndNeverDialled) {
    // The third number is a real remote on purpose: if the row "+79000000003;comment" were cut
    // down and dialled, its call count would show it.
    AddRemotes({"+79000000001", "89000000002", "+79000000003"});
    StartServer();
    // Rows 1 and 3 become +79000000001 and 89000000002 once spaces, dashes, dots and brackets are
    // gone. The other four are refused: blank, a trailing comment, 41 digits, and letters.
    const Rows rows = {"+7 900 000-00-01", "   ", "8 (900) 000.00.02", "+79000000003;comment",
                       "+" + std::string(41, '7'), "abc"};
    auto job = RunJob(rows);
    EXPECT_EQ(job->End(), GroupRunEnd::ListDone);
    EXPECT_FALSE(job->RunState().NothingToDial());
    EXPECT_EQ(Count("ATD+79000000001"), 1);
    EXPECT_EQ(Count("ATD89000000002"), 1);
    EXPECT_EQ(CountPrefix("ATD"), 2);
    EXPECT_EQ(m_Modem->CallCount("+79000000003"), 0);
    EXPECT_EQ(BoardText("+79000000001"), TreeText());
    const Rows refused = {rows[1], rows[3], rows[4], rows[5]};
    // The log counts rows from 1, so rows[1], rows[3], rows[4] and rows[5] are reported as 2, 4, 5
    // and 6.
    const int lines[] = {2, 4, 5, 6};
    for (std::size_t k = 0; k < refused.size(); ++k)
        EXPECT_EQ(Count("Строка " + std::to_string(lines[k]) +
                        " списка не является номером телефона и не будет набрана: " + refused[k]),
                  1)
            << refused[k];
    // Left in the list (and so in the remaining file), and in the report.
    EXPECT_EQ(job->RunState().Rows(), refused);
    // A refused row has a record as well, under its text as written, with no calls and an error
    // text; a written number has one call and no error.
    for (const NumberRecord& r : job->RunState().Records()) {
        const bool isRefused = std::find(refused.begin(), refused.end(), r.m_Number) != refused.end();
        EXPECT_EQ(r.m_Result, isRefused ? NumberResult::NotDialled : NumberResult::Written) << r.m_Number;
        EXPECT_EQ(r.m_Calls, isRefused ? 0 : 1) << r.m_Number;
        EXPECT_EQ(r.m_LastError.empty(), !isRefused) << r.m_Number;
    }
    ExpectFinalBox();
}

TEST_F(GroupE2E, AListWithoutANumberIsSaidInOneLine) {
    StartServer();
    // An empty list and a list of refused rows must end alike. The captured lines are cleared
    // before each run, so the count of 1 applies to that run alone.
    for (const Rows& rows : {Rows{}, Rows{"   ", "+7916;x"}}) {
        {
            std::lock_guard g(m_LogLock);
            m_Lines.clear();
        }
        auto job = RunJob(rows);
        EXPECT_TRUE(job->RunState().NothingToDial());
        EXPECT_EQ(Count("В списке нет ни одного номера телефона для набора"), 1);
        EXPECT_EQ(CountPrefix("ATD"), 0);
        EXPECT_EQ(job->RunState().Rows(), rows);
    }
}

TEST_F(GroupE2E, BoardRejectingTwoWritesIsNamedOnce) {
    AddRemotes({kFive[0], kFive[1]});
    // The board rejects two requests. That does not cost the number another pass: it leaves the
    // list as done and appears only in the failure report, once for both errors.
    m_Modem->WithRemote(kFive[1], [](sim::SimEngine& e) { e.m_Faults.m_BoardError = 2; });
    StartServer();
    auto job = RunJob({kFive[0], kFive[1]});
    EXPECT_EQ(job->End(), GroupRunEnd::ListDone);
    EXPECT_TRUE(job->RunState().Rows().empty());
    EXPECT_EQ(job->RunState().FailureReport(), Rows{kFive[1]});
    EXPECT_EQ(CountPrefix("Ошибка: При выполнении команды"), 2);
    const Rows l = Lines();
    // Guards the index size() - 2 below. The report closes the log: its heading, then the one
    // number.
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[l.size() - 2],
              "ВНИМАНИЕ! Произошёл сбой во время обмена данными со следующими объектами:");
    EXPECT_EQ(l.back(), kFive[1]);
    // Only the final box: the board errors went to the log alone.
    EXPECT_EQ(m_Host.MessagesUtf8().size(), 1u);
    ExpectFinalBox();
}

TEST_F(GroupE2E, ErrorOnDiallingRestartsTheModemAndTheNextPassGetsThrough) {
    AddRemotes({kFive[0]});
    m_Modem->SetCallFault(kFive[0], {sim::CallFault::Error, 1, 0});
    StartServer();
    auto job = RunJob({kFive[0]});
    EXPECT_EQ(job->End(), GroupRunEnd::ListDone);
    const Rows l = Lines();
    const auto restart = std::find(l.begin(), l.end(), "Перезагрузка модема");
    ASSERT_NE(restart, l.end());
    // Makes sure that the three lines after the restart heading exist before they are indexed.
    ASSERT_GE(l.end() - restart, 4);
    EXPECT_EQ(restart[1], "AT+CFUN=1,1");
    EXPECT_EQ(restart[2], "OK");
    EXPECT_EQ(restart[3], "^SYSSTART");
    EXPECT_EQ(Count("Получен ответ: ERROR"), 1);
    // The first call got the ERROR, the second came after the restart.
    EXPECT_EQ(m_Modem->CallCount(kFive[0]), 2);
    EXPECT_EQ(BoardText(kFive[0]), TreeText());
    ExpectFinalBox();
}

TEST_F(GroupE2E, CarrierLostInAWriteAllCostsThatNumberOnePass) {
    AddRemotes({kFive[0], kFive[1]});
    m_Modem->SetCallFault(kFive[0], {sim::CallFault::CarrierLost, 1, 5});
    StartServer();
    auto job = RunJob({kFive[0], kFive[1]});
    EXPECT_EQ(job->End(), GroupRunEnd::ListDone);
    // Pass 1 loses the first number and writes the second; pass 2 dials only the first again. That
    // gives 2 calls and 1 call below.
    EXPECT_EQ(job->RunState().Passes(), 2);
    EXPECT_EQ(CountPrefix("Ошибка обмена: "), 1);
    EXPECT_EQ(m_Modem->CallCount(kFive[0]), 2);
    EXPECT_EQ(m_Modem->CallCount(kFive[1]), 1);
    EXPECT_EQ(BoardText(kFive[0]), TreeText());
    // A number that a later pass wrote is not reported as failed, unlike one whose board rejected
    // a write.
    EXPECT_TRUE(job->RunState().FailureReport().empty());
    ExpectFinalBox();
}

// The list's placeholders are no numbers: the modem never sees them dialled.
TEST_F(GroupE2E, PlaceholderRowsNeverReachTheModem) {
    StartServer();
    // The limit of one pass keeps the run finite even if a placeholder were taken for a number.
    auto job = RunJob(PhonePlaceholderRows(), {}, 1);
    EXPECT_EQ(job->End(), GroupRunEnd::ListDone);
    EXPECT_TRUE(job->RunState().NothingToDial());
    EXPECT_EQ(job->RunState().Rows(), PhonePlaceholderRows());
    // Checked on the modem's own record of commands, not on the group log, so a dial that was not
    // logged would be seen too.
    for (const std::string& command : m_Modem->CommandLog()) EXPECT_NE(command.rfind("ATD", 0), 0u) << command;
    ExpectFinalBox();
}

TEST_F(GroupE2E, PortThatCannotBeOpenedEndsTheRunWithItsLine) {
    // The server is not started: the path lies in the test's own folder, where nothing has created
    // it.
    m_Link.PortName = m_Dir.File("no-such-port");
    auto job = RunJob({kFive[0]});
    EXPECT_EQ(job->End(), GroupRunEnd::OpenFailed);
    EXPECT_EQ(CountPrefix("Ошибка открытия порта: "), 1);
    // The link's own box; no final box.
    for (const auto& b : m_Host.MessagesUtf8())
        EXPECT_NE(b.text, "Настройка параметров группы модемов завершена");
}

TEST_F(GroupE2E, GroupModeOffWritesLogAndRecordNothing) {
    // SetUp switched the mode on, so this second toggle switches it off.
    ASSERT_TRUE(m_Setup->ToggleMode());  // off
    sim::SimServer board;
    ASSERT_TRUE(board.Start());
    m_Link.PortName = board.SlavePath();
    sim::SimFaults f;
    f.m_BoardError = 2;
    board.SetFaults(f);
    CGroupRun run(m_Setup->m_Log, m_Setup->m_State, m_Host, m_View);
    // The board keeps a plain pointer to the local `run`, so it is reset below before `run` goes
    // out of scope.
    m_Board.m_Commands.m_GroupLog = &run;
    EXPECT_EQ(m_Runner.Run(WriteAllJob{m_Board}), JobResult::Done);
    m_Board.m_Commands.m_GroupLog = nullptr;
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(run.ErrorFlag());
    EXPECT_TRUE(run.FailureReport().empty());
    // Shows that the two rejections did happen, so the empty log and report above come from the
    // mode being off and not from a lack of errors.
    EXPECT_EQ(m_Board.BoardErrorCount(), 2);
}

}  // namespace
}  // namespace zentavo

namespace zentavo {
namespace {

// With verify after write on, a board that kept an old value counts as not
// written: its number is dialled again, and the next pass proves it.
TEST_F(GroupE2E, VerifyAfterWriteSendsABoardThatKeptAnOldValueToTheNextPass) {
    AddRemotes({kFive[0], kFive[1]});
    // The first write of the first call keeps the board's old period.
    m_Modem->WithRemote(kFive[1], [](sim::SimEngine& e) { e.m_Faults.m_KeepOld = 1; });
    StartServer();
    // Must be set before the run starts, since the job works through this same board.
    m_Board.m_VerifyWrites = true;
    auto job = RunJob({kFive[0], kFive[1]});
    m_Board.m_VerifyWrites = false;
    EXPECT_EQ(job->End(), GroupRunEnd::ListDone);
    EXPECT_TRUE(job->RunState().Rows().empty());
    // Exactly one such line: the first pass reports the mismatch, and the second finds none.
    EXPECT_EQ(Count("Ошибка обмена: проверка записи: не совпали значения: "
                    "Период перезапуска модема"),
              1);
    EXPECT_EQ(BoardText(kFive[1]), TreeText());
    EXPECT_EQ(BoardText(kFive[0]), TreeText());
}

}  // namespace
}  // namespace zentavo
