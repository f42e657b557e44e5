// An adapter stored by its stable name that vanishes and comes back: the
// simulated board served on a pseudo-terminal behind a link in a folder
// standing for /dev/serial/by-id. The link goes with the line and comes back
// to a new pseudo-terminal, as udev's link comes back to a new ttyUSB.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "commands/job_runner.h"
#include "link/serial_names.h"
#include "modem/clock.h"
#include "modem/modem_jobs.h"
#include "params/cp1251.h"
#include "sim_modem.h"
#include "sim_server.h"
#include "support/pty.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace zentavo {
namespace {

using Lines = std::vector<std::string>;

constexpr std::size_t kPrefixLength = 23;  // "16.03.2023 10:20:30    "

class LockedLines : public IOutputWindow {
public:
    void RemovePlaceholder() override {}
    void AppendLine(const std::string& line) override {
        std::lock_guard lock(m_Lock);
        m_Lines.push_back(line.size() >= kPrefixLength && line[2] == '.' ? line.substr(kPrefixLength)
                                                                          : line);
    }
    Lines Get() {
        std::lock_guard lock(m_Lock);
        return m_Lines;
    }
    bool Has(const std::string& cp1251) {
        for (const auto& l : Get())
            if (l == cp1251) return true;
        return false;
    }

private:
    std::mutex m_Lock;
    Lines m_Lines;
};

class AdapterReplug : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_Folder.File("serial/by-id"));
        m_Link.PortName = m_Folder.File("serial/by-id/usb-Kestrima_Nerita_0001-if00-port0");
        m_Link.m_TimeOut = 200;
        m_Port.SetCloseDelayMs(0);
        PlugIn();
    }
    void TearDown() override {
        m_State.m_Periodic = false;
        m_Runner.Wait();
        if (m_Sim) m_Sim->Stop();
    }
    // A new line behind the same stable name.
    void PlugIn() {
        m_Sim = std::make_unique<sim::SimServer>();
        sim::SimOptions o;
        o.m_LinkPath = m_Link.PortName;
        ASSERT_TRUE(m_Sim->Start(o)) << m_Sim->m_Message;
    }
    void Pull() {
        m_Sim->Stop();
        m_Sim.reset();
    }
    void Record(const std::string& bytes) {
        m_Sim->WithBoard([&](sim::SimBoard& b) {
            sim::AddIntegralRecord(b, 1, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        });
    }

    test::TempFolder m_Folder{"replug"};
    LinkSettings m_Link;
    test::RecordingHost m_Host;
    CComPort m_Port{&m_Host};
    JobRunner m_Runner{m_Port, [this] { return m_Link; }, m_Host};
    std::unique_ptr<sim::SimServer> m_Sim;
    IntegralReadingState m_State;
    SystemClock m_Clock;
    LockedLines m_Window;
};

TEST_F(AdapterReplug, PeriodicReadingOpensTheAdapterAgainWhenItIsBack) {
    ASSERT_EQ(ListSerialAdapters(m_Folder.File("serial/by-id"), m_Folder.File("sys")).size(), 1u);
    Record("before");
    m_State.m_Periodic = true;
    m_State.m_PeriodSeconds = 1;
    ASSERT_TRUE(m_Runner.Start(std::make_shared<IntegralBufferJob>(m_Window, m_State, m_Clock,
                                                                   m_Folder.File("IntBufLogAll"))));
    ASSERT_TRUE(test::WaitUntil([&] { return m_Window.Has("<before"); }));

    // Pulled out: the reading says so, and says why while it stays away.
    Pull();
    EXPECT_TRUE(ListSerialAdapters(m_Folder.File("serial/by-id"), m_Folder.File("sys")).empty());
    const std::string gone = Utf8ToCp1251("Ошибка обмена: ");
    const std::string failedOpenLine =
        gone + "CreateFile " + m_Link.PortName + " failed with error 2 " + std::strerror(2);
    ASSERT_TRUE(test::WaitUntil([&] { return m_Window.Has(failedOpenLine); }));
    EXPECT_TRUE(m_State.m_Periodic.load());

    // Back under a new device (the old number taken meanwhile, as a new
    // ttyUSB number): the next period opens it by the same name.
    // (Holding a pseudo-terminal makes the new line's number differ from the
    // old one; tests of other processes take and free numbers too, so the
    // number itself is not checked: the stable name is what must hold.)
    test::Pty other;
    PlugIn();
    Record("after");
    ASSERT_TRUE(test::WaitUntil([&] { return m_Window.Has("<after"); }))
        << [&] { std::string all; for (auto& l : m_Window.Get()) all += Cp1251ToUtf8(l) + "|\n"; return all; }();
    m_State.m_Periodic = false;
    m_Runner.Wait();
    EXPECT_EQ(m_Runner.LastResult(), JobResult::Done);
    // Lines, not boxes, until the drained end.
    const auto boxes = m_Host.MessagesUtf8();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Нет новых данных");

    const Lines lines = m_Window.Get();
    const auto at = [&](const std::string& l) {
        return std::find(lines.begin(), lines.end(), l) - lines.begin();
    };
    // In order: the record, the exchange that failed and the open that
    // failed (each with the cure on its own line), the record after the replug.
    const auto failedExchange = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind(gone, 0) == 0;
    });
    ASSERT_NE(failedExchange, lines.end());
    EXPECT_EQ(failedExchange->find("CreateFile"), std::string::npos) << *failedExchange;
    EXPECT_EQ(*(failedExchange + 1), AdapterGoneHint());
    const auto failedOpen = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l == failedOpenLine;
    });
    ASSERT_NE(failedOpen, lines.end());
    EXPECT_EQ(*(failedOpen + 1), AdapterGoneHint());
    EXPECT_LT(at("<before"), failedOpen - lines.begin());
    EXPECT_LT(failedOpen - lines.begin(), at("<after"));
}

TEST_F(AdapterReplug, AJobSaysTheAdapterIsGoneAndTheNextOneFindsItBack) {
    Pull();
    LockedLines answer;
    EXPECT_EQ(m_Runner.Run(AtAnswerJob(answer)), JobResult::OpenFailed);
    const auto boxes = m_Host.Messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(boxes[0].text, "CreateFile " + m_Link.PortName + " failed with error 2 " +
                                 std::strerror(2) + "\n" + AdapterGoneHint());
    PlugIn();
    EXPECT_EQ(m_Runner.Run(AtAnswerJob(answer)), JobResult::Done);
    EXPECT_EQ(m_Host.Messages().size(), 1u);
}

}  // namespace
}  // namespace zentavo
