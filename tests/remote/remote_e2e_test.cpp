// Remote boards end to end: the example sequence files drive the simulated
// external modem over a pseudo-terminal, the board jobs then run over the
// call, and the end sequence hangs up.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "commands/job_runner.h"
#include "commands/settings_jobs.h"
#include "params/settings_tree.h"
#include "remote/connection_pass.h"
#include "sim_external_modem.h"
#include "sim_server.h"
#include "support/recording_host.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace zentavo {
namespace {

using namespace std::chrono_literals;
using Events = std::vector<std::string>;
using sim::CallFault;
using sim::ExternalModemMode;
// Drives connection passes and board jobs through one CComPort into a simulated modem behind a
// pseudo-terminal. A test calls Start to build the modem and its server, turns a command into a
// setup with SetupOf and runs it through m_Passes; JobRunner then uses the same port over the call
// that is up. Results are read from both ends: the host's event list, and the modem's mode, call
// number and logs. Event lists are compared whole, so the host is cleared between steps.
constexpr const char* kPhone = "+79169876543";
constexpr const char* kOther = "+79160000002";

class RemoteE2E : public ::testing::Test {
protected:
    void SetUp() override {
        m_Files = m_Dir.File("files");
        std::filesystem::copy(ZENTAVO_EXAMPLES, m_Files);
        m_Passes.m_PauseMs = 50;
        m_Tree.RebuildTree();
        m_Tree.m_Image.SetDefaults();
        m_Tree.RefreshAll();
    }
    // The server was given a raw pointer to m_Modem, so it stops before the members are destroyed.
    void TearDown() override { m_Server.Stop(); }

    // A modem with two remote boards; `fault` for kPhone.
    void Start(sim::CallFaultPlan fault = {}, bool storedEchoOff = true) {
        sim::ExternalModemOptions o;
        o.m_DialDelayMs = 100;
        o.m_GuardMs = 200;
        o.m_GsmBaud = 0;
        o.m_StoredEchoOff = storedEchoOff;
        m_Modem = std::make_unique<sim::SimExternalModem>(o);
        sim::RemoteOptions r;
        r.m_CallFault = fault;
        ASSERT_TRUE(m_Modem->AddRemote(kPhone, r));
        ASSERT_TRUE(m_Modem->AddRemote(kOther, sim::RemoteOptions{}));
        // A marker in the remote board's image: finding 777 in m_Tree later shows the value came
        // over the call.
        m_Modem->WithRemote(kPhone, [](sim::SimEngine& e) { e.m_Board.m_Image.SetU16(0, 777); });
        m_Server.SetPeer(m_Modem.get());
        ASSERT_TRUE(m_Server.Start()) << m_Server.m_Message;
        // Filled in only here, so SetupOf and the job runner need Start to have run first.
        m_Link.PortName = m_Server.SlavePath();
        m_Link.m_TimeOut = 200;
    }

    ConnectionSetup SetupOf(ConnectionCommand cmd, const char* phone = kPhone) {
        return MakeConnectionSetup(cmd, m_Files, m_Link, 300, 5000, phone);
    }

    test::RecordingHost m_Host;
    // Declaration order matters: the port takes the host's address and the passes take both, so
    // host, port and passes must be built in this order.
    CComPort m_Port{&m_Host};
    CConnectionPasses m_Passes{m_Port, m_Host};
    test::TempFolder m_Dir;
    std::string m_Files;
    std::unique_ptr<sim::SimExternalModem> m_Modem;
    sim::SimServer m_Server;
    LinkSettings m_Link;
    SettingsTree m_Tree;
};

TEST_F(RemoteE2E, ConnectReadAllOverTheCallAndHangUp) {
    Start();
    EXPECT_EQ(m_Passes.Run(SetupOf(ConnectionCommand::Connect)), PassResult::Succeeded);
    // Commands sent and answers received are both logged as "line:", in the order they crossed the
    // wire.
    EXPECT_EQ(m_Host.Events(), (Events{"line: ATE0&D0", "line: OK", "line: ATD+79169876543",
                                       "line: CONNECT 9600", "info: Процесс завершен"}));
    // The call outlives the pass that made it, which is what lets a separate job use it.
    EXPECT_EQ(m_Modem->Mode(), ExternalModemMode::Data);
    EXPECT_EQ(m_Modem->CallNumber(), kPhone);

    // A separate job after the connect: the port is opened afresh.
    m_Host.Clear();
    JobRunner runner(m_Port, [this] { return m_Link; }, m_Host);
    SettingsBoard board(m_Port, m_Tree);
    EXPECT_EQ(runner.Run(ReadAllJob{board}), JobResult::Done);
    EXPECT_EQ(m_Host.Events(), (Events{"info: Данные считаны из модема"}));
    EXPECT_EQ(m_Tree.m_Image.U16(0), 777);
    EXPECT_GT(m_Modem->RequestLog(kPhone).size(), 20u);
    // The second board is on the modem but was not dialled, so no request may reach it.
    EXPECT_TRUE(m_Modem->RequestLog(kOther).empty());

    m_Host.Clear();
    EXPECT_EQ(m_Passes.Run(SetupOf(ConnectionCommand::End)), PassResult::Succeeded);
    EXPECT_EQ(m_Host.Events(), (Events{"line: +++", "line: OK", "line: ATH", "line: OK",
                                       "info: Процесс завершен"}));
    EXPECT_EQ(m_Modem->Mode(), ExternalModemMode::Command);
    EXPECT_EQ(m_Modem->CallNumber(), "");
    // The host logged "+++" as a line, but the modem does not count it among its commands.
    EXPECT_EQ(m_Modem->CommandLog(), (std::vector<std::string>{"ATE0&D0", "ATD+79169876543", "ATH"}));
}

TEST_F(RemoteE2E, ADialThatDoesNotConnectIsAWrongAnswer) {
    struct Case {
        const char* name;
        CallFault fault;
        // The last case dials a number that Start never adds, so it needs no fault to fail.
        const char* phone;
        const char* answer;
    } cases[] = {
        {"busy", CallFault::Busy, kPhone, "BUSY"},
        {"error on dialling", CallFault::Error, kPhone, "ERROR"},
        {"unknown number", CallFault::None, "+70000000000", "NO CARRIER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Start replaces m_Modem, so the server must let go of the old one first. On the first
        // round nothing has been started yet.
        m_Server.Stop();
        m_Host.Clear();
        Start({c.fault, -1, 0});
        EXPECT_EQ(m_Passes.Run(SetupOf(ConnectionCommand::Connect, c.phone)), PassResult::WrongAnswer);
        // The expected answer comes before the received one: the busy case ends with "line:
        // CONNECT 9600", "line: Получен ответ:", "line: BUSY".
        EXPECT_EQ(m_Host.Events(),
                  (Events{"line: ATE0&D0", "line: OK", std::string("line: ATD") + c.phone,
                          "error: Ошибка", "line: ОШИБКА - Неправильный ответ",
                          "line: Ответ должен быть:", "line: CONNECT 9600", "line: Получен ответ:",
                          std::string("line: ") + c.answer}));
        EXPECT_EQ(m_Modem->Mode(), ExternalModemMode::Command);
        EXPECT_FALSE(m_Port.IsOpen());
    }
}

TEST_F(RemoteE2E, AStopEndsTheDialWaitAtOnceAndAbortHangsUp) {
    Start({CallFault::Silent, -1, 0});
    ConnectionSetup s = SetupOf(ConnectionCommand::Connect);
    // Far beyond the 3 s bound checked below, so a pass that sat out its wait would fail the test.
    s.m_ConnectWaitAnsTime = 50000;
    std::thread stopper([this] {
        // Press "Стоп" once the modem is dialling.
        test::WaitUntil([this] { return m_Modem->Mode() == ExternalModemMode::Dialling; });
        std::this_thread::sleep_for(200ms);
        m_Passes.RequestStop();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_Passes.Run(s), PassResult::Stopped);
    // Joined before any ASSERT could leave the test: destroying a joinable thread terminates the
    // program.
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(m_Host.Events(), (Events{"line: ATE0&D0", "line: OK", "line: ATD+79169876543"}));
    // Stopping ends the pass but sends no hang-up, so the modem goes on dialling until the Abort
    // pass sends ATH.
    EXPECT_EQ(m_Modem->Mode(), ExternalModemMode::Dialling);

    // The test resets the flag itself, so the old request does not carry over into the Abort pass.
    m_Passes.m_StopRequested = false;
    m_Host.Clear();
    EXPECT_EQ(m_Passes.Run(SetupOf(ConnectionCommand::Abort)), PassResult::Succeeded);
    EXPECT_EQ(m_Host.Events(), (Events{"line: ATH", "line: OK", "info: Процесс завершен"}));
    EXPECT_EQ(m_Modem->Mode(), ExternalModemMode::Command);
}

TEST_F(RemoteE2E, AModemThatEchoesFromPowerUpFailsTheFirstConnectOnly) {
    Start({}, false);
    EXPECT_EQ(m_Passes.Run(SetupOf(ConnectionCommand::Connect)), PassResult::WrongAnswer);
    const Events first = m_Host.Events();
    ASSERT_FALSE(first.empty());
    // The echo of the command runs into its answer, so the line is not the plain OK the pass
    // expects. ATE0 has still taken effect, and the second connect succeeds.
    EXPECT_EQ(first.back(), "line: ATE0&D0OK");
    m_Host.Clear();
    EXPECT_EQ(m_Passes.Run(SetupOf(ConnectionCommand::Connect)), PassResult::Succeeded);
}

TEST_F(RemoteE2E, ACarrierLostInAReadAllFailsThatJobOnly) {
    Start({CallFault::CarrierLost, 1, 5});
    ASSERT_EQ(m_Passes.Run(SetupOf(ConnectionCommand::Connect)), PassResult::Succeeded);
    JobRunner runner(m_Port, [this] { return m_Link; }, m_Host);
    SettingsBoard board(m_Port, m_Tree);
    m_Port.SetSilent(true);
    EXPECT_EQ(runner.Run(ReadAllJob{board}), JobResult::ExchangeFailed);
    // The fault plan ends in 5, and the board's log stops at five requests.
    EXPECT_EQ(m_Modem->RequestLog(kPhone).size(), 5u);
    EXPECT_EQ(m_Modem->CallNumber(), "");
    ASSERT_EQ(m_Passes.Run(SetupOf(ConnectionCommand::Connect)), PassResult::Succeeded);
    // The same runner and board work again after a new dial, so the failed job left nothing behind
    // that blocks them.
    EXPECT_EQ(runner.Run(ReadAllJob{board}), JobResult::Done);
    EXPECT_EQ(m_Tree.m_Image.U16(0), 777);
}

}  // namespace
}  // namespace zentavo
