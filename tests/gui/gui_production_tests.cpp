// The production page's button through the window: the real link on a
// pseudo-terminal, the simulated controller and its boards serving it, the
// settings file and the production log on disk. Every ending of a press
// must give the button back; a second press while one runs starts nothing.
#include <QtTest>

#include <QProgressBar>
#include <QPushButton>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

#include "gui_test_util.h"
#include "pages/production_page.h"
#include "sim_commands_settings.h"
#include "sim_controller.h"
#include "sim_server.h"
#include "params/cp1251.h"
#include "storage/settings_file.h"

using namespace zentavo;
using namespace zentavo::gui;
using zentavo::gui::test::WindowFixture;

namespace {

constexpr uint32_t kSystem = 1111;

// A production station: the window in production mode with a settings file
// at hand, its port on the simulator's line.
class Station {
public:
    // `device` empty: the simulator's line; otherwise that device.
    explicit Station(bool withSettings = true, std::string device = {}) {
        sim::SimOptions o;
        o.m_SystemAddr = kSystem;
        o.m_BoardAddr = 1000000002;
        m_Ok = m_Sim.Start(o);
        m_Fx.m_Store.SetInt(kConfigSection, "m_TimeOut", 150);  // failed tries end soon
        if (withSettings) {
            QDir(m_Fx.m_Dir.path()).mkdir(QStringLiteral("files"));
            SettingsImage image;
            image.SetDefaults();
            image.SetU16(0, 720);
            std::ofstream(m_Fx.Folder() + "files/GSMModemSettings.dat", std::ios::binary)
                << SettingsText(image);
        }
        m_Frame = m_Fx.Make("/type:production", device.empty() ? m_Sim.SlavePath() : device);
        View()->Space().Port().SetCloseDelayMs(0);
        QObject::connect(&View()->Space().Host(), &GuiHost::progress,
                         [this](int pos, int max) { m_Progress.emplace_back(pos, max); });
        m_Fx.m_Messages.clear();
    }
    ~Station() {
        m_Frame.reset();
        m_Sim.Stop();
    }
    CZentavoView* View() { return m_Frame->View(); }
    CProductionPage* Page() { return View()->PageOf<CProductionPage>(); }
    QPushButton* Button() { return Page()->Button(); }

    // Clicks the button; true when a job started and ended within the time.
    bool PressAndWait() {
        Button()->click();
        if (!View()->Space().JobRunning()) return false;
        QElapsedTimer t;
        t.start();
        while (View()->Space().JobRunning() && t.elapsed() < 30000) QTest::qWait(5);
        QTest::qWait(20);  // the button's way back is posted
        return !View()->Space().JobRunning();
    }
    QStringList Texts() const {
        QStringList t;
        for (const auto& m : m_Fx.m_Messages) t << m.text;
        return t;
    }
    std::string Log() const {
        std::ifstream f(m_Fx.Folder() + "ProdSettingLog.txt", std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::vector<int> Writes() {
        std::vector<int> codes;
        for (const auto& e : m_Sim.RequestLog())
            if ((e.m_Function & frame::kFunctionMask) == frame::kFnBoard && (e.m_Flags & frame::kWriteFlag))
                codes.push_back(e.m_Command);
        return codes;
    }

    WindowFixture m_Fx;
    sim::SimServer m_Sim;
    bool m_Ok = false;
    std::unique_ptr<CMainFrame> m_Frame;
    std::vector<std::pair<int, int>> m_Progress;
};

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

class GuiProductionTests : public QObject {
    Q_OBJECT
private slots:
    // A GSM board behind the controller: the button is off while the job
    // runs and a second press starts nothing; the bar walks 0..N; the board
    // gets profile 1's writes; the routing found is used but not stored.
    void PressSetsUpGsmBoard() {
        Station st;
        QVERIFY(st.m_Ok);
        st.m_Sim.WithEngine([](sim::SimEngine& e) {
            sim::SetBoardKind(e.m_Board, sim::BoardKind::Gsm);
            e.m_Board.m_Serial = 1234;
            sim::ApplyControllerArgs(e, {});
            e.m_Controller.m_SlotText[0] = std::string();
        });
        QVERIFY(st.Button()->isEnabled());
        st.Button()->click();
        QVERIFY(st.View()->Space().JobRunning());
        QVERIFY(!st.Button()->isEnabled());
        QVERIFY(!st.Page()->Press());  // the second press is refused
        QTRY_VERIFY_WITH_TIMEOUT(!st.View()->Space().JobRunning(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(st.Button()->isEnabled(), 2000);

        QCOMPARE(st.Texts(), QStringList{QStringLiteral("Данные записаны в модем")});
        QCOMPARE(st.Writes(), (std::vector<int>{1, 3, 21, 23, 27, 29, 31, 33, 35, 53, 59, 61, 63,
                                                 36, 46, 38, 41, 43, 66, 88, 47}));
        QCOMPARE(st.m_Sim.Board().m_Image.U16(0), 720);
        QVERIFY(EndsWith(st.Log(), "\t0000001234\t" + Utf8ToCp1251("Плата настроена") + "\r\n"));
        // the bar: from 0 of N to N of N, never back
        QVERIFY(st.m_Progress.size() >= 2);
        QCOMPARE(st.m_Progress.front().first, 0);
        const int n = st.m_Progress.front().second;
        QVERIFY(n > 0);
        QCOMPARE(st.m_Progress.back(), std::make_pair(n, n));
        for (std::size_t i = 1; i < st.m_Progress.size(); ++i)
            QVERIFY(st.m_Progress[i].first >= st.m_Progress[i - 1].first);
        QCOMPARE(st.Page()->ProgressBar()->value(), st.Page()->ProgressBar()->maximum());
        // the routing found stays for the next press and is not stored
        const LinkSettings link = st.View()->Space().CurrentLink();
        QCOMPARE(link.m_Address, 1000000002u);
        QCOMPARE(link.m_VortaThroughAddr, kSystem);
        QCOMPARE(link.m_NoVorta, 0);
        QCOMPARE(st.m_Fx.m_Store.GetInt(kConfigSection, "m_Address", -1), -1);

        // a second press on the same board goes the same way
        st.m_Fx.m_Messages.clear();
        QVERIFY(st.PressAndWait());
        QCOMPARE(st.Texts(), QStringList{QStringLiteral("Данные записаны в модем")});
        QVERIFY(st.Button()->isEnabled());
    }

    // Each failing ending shows its box, logs a failure line and gives the
    // button back.
    void FailuresGiveTheButtonBack() {
        struct Case {
            const char* name;
            std::string device;  // empty: the simulator's line
            std::function<void(sim::SimServer&)> arrange;
            QString seen;  // part of the only box shown
            bool anyWrites;
        };
        const Case cases[] = {
            {"port not opened", "/nonexistent/ttyZ0", [](sim::SimServer&) {},
             QStringLiteral("/nonexistent/ttyZ0"), false},
            {"no board found", {},
             [](sim::SimServer& sim) {
                 sim.WithEngine([](sim::SimEngine& e) {
                     for (auto& t : e.m_Controller.m_SlotText) t = std::string("WIFI");
                 });
             },
             QStringLiteral("Плата расширения \"GSM модем\" не найдена"), false},
            {"board error on the third write", {},
             [](sim::SimServer& sim) {
                 sim::SimFaults f;
                 f.m_WriteErrorAt = 3;
                 f.m_ErrorCode = 2;
                 sim.SetFaults(f);
             },
             QStringLiteral("Недопустимый параметр команды"), true},
        };
        for (const Case& c : cases) {
            Station st(true, c.device);
            QVERIFY(st.m_Ok);
            c.arrange(st.m_Sim);
            QVERIFY2(st.PressAndWait(), c.name);
            QVERIFY2(st.Button()->isEnabled(), c.name);
            QVERIFY2(st.Texts().size() == 1, qPrintable(st.Texts().join(QStringLiteral(" | "))));
            QVERIFY2(st.Texts().front().contains(c.seen), qPrintable(st.Texts().front()));
            QVERIFY2(!st.Writes().empty() == c.anyWrites, c.name);
            QVERIFY2(EndsWith(st.Log(), "\t0000000000\t" + Utf8ToCp1251("Ошибка при настройке") + "\r\n"),
                     c.name);
        }
    }

    // Without the settings file the button is off and the command does nothing.
    void WithoutSettingsNothingStarts() {
        Station st(false);
        QVERIFY(st.m_Ok);
        QVERIFY(!st.Button()->isEnabled());
        st.View()->OnCommand(Cmd::ProductionWrite);
        QVERIFY(!st.Page()->Press());
        QVERIFY(!st.View()->Space().JobRunning());
        QVERIFY(!st.Button()->isEnabled());
        QVERIFY(st.m_Sim.RequestLog().empty());
    }
};

QTEST_MAIN(GuiProductionTests)
#include "gui_production_tests.moc"
