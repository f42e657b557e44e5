// End to end through the window: the real link on a pseudo-terminal, the
// simulator serving it in-process, a value edited in the tree on its way to
// the board's store; then a board error, a silent board and a line that goes
// away while the job runs.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>

#include "gui_test_util.h"
#include "sim_server.h"
#include "tree_view.h"

using namespace zentavo;
using namespace zentavo::gui;

namespace {

class SimWindow {
public:
    SimWindow() {
        m_Ok = m_Sim.Start();
        m_Store.SetInt(kConfigSection, "m_TimeOut", 150);  // failed tries end soon
        StartOptions o;
        o.argv0 = m_Dir.path().toStdString() + "/zentavo";
        o.args = "/type:default";
        o.runDevice = m_Sim.SlavePath();
        o.messageHook = [this](const QString& t, MsgIcon i) {
            m_Seen.push_back({t, i});
            return MsgResult::Ok;
        };
        m_Frame = std::make_unique<CMainFrame>(&m_Store, o);
        m_Frame->View()->Port().SetCloseDelayMs(0);
        // The blocks of the board's simple commands: a board kind of our own.
        Profile& p = m_Frame->View()->CurrentProfile();
        p.m_ProfileType = 7;
        p.m_List = {1, 2, 3, 5, 6, 12, 14, 15, 16, 19};
        m_Frame->View()->RebuildSettingsTree();
        m_Frame->resize(1000, 700);
        m_Frame->show();
    }
    ~SimWindow() {
        m_Frame.reset();
        m_Sim.Stop();
    }
    CZentavoView* View() { return m_Frame->View(); }
    bool Run(int command) {
        View()->OnCommand(command);
        QElapsedTimer t;
        t.start();
        while (View()->JobRunning() && t.elapsed() < 30000) QTest::qWait(5);
        return !View()->JobRunning();
    }
    bool Saw(const QString& part) const {
        for (const auto& s : m_Seen)
            if (s.text.contains(part)) return true;
        return false;
    }

    QTemporaryDir m_Dir;
    sim::SimServer m_Sim;
    bool m_Ok = false;
    MemoryConfigStore m_Store;
    std::unique_ptr<CMainFrame> m_Frame;
    std::vector<test::Shown> m_Seen;
};

}  // namespace

class EndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void ReadEditWriteReachesTheBoard() {
        SimWindow w;
        QVERIFY2(w.m_Ok, w.m_Sim.m_Message.c_str());
        w.m_Sim.WithBoard([](sim::SimBoard& b) { b.m_Image.SetU16(0, 1234); });

        QVERIFY(w.Run(cmd::ReadAll));
        QCOMPARE(w.m_Seen.back().text, QStringLiteral("Данные считаны из модема"));
        ParamTreeView* v = w.View()->SettingsView();
        const int row = w.View()->Settings().FindRowByParamId(1);
        const QModelIndex value = v->Model()->IndexOfRow(row).siblingAtColumn(1);
        QTRY_COMPARE(value.data().toString(), QStringLiteral("1234"));

        // edit in place, as the user would
        v->scrollTo(value);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(value).center());
        auto* edit = v->findChild<QLineEdit*>(QStringLiteral("editBoxEditor"));
        QVERIFY(edit);
        edit->setText(QStringLiteral("777"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(value.data().toString(), QStringLiteral("777"));

        w.m_Seen.clear();
        QVERIFY(w.Run(cmd::WriteAll));
        QCOMPARE(w.m_Seen.back().text, QStringLiteral("Данные записаны в модем"));
        QCOMPARE(w.m_Sim.Board().m_Image.U16(0), uint16_t(777));
        // the byte totals pane follows the link's counters
        QVERIFY(CComPort::BytesSent() > 0 && CComPort::BytesReceived() > 0);
        QTRY_COMPARE(w.m_Frame->BytesPane()->text(),
                     QString::asprintf("S:0x%X/R:0x%X", CComPort::BytesSent(),
                                       CComPort::BytesReceived()));
    }

    void BoardErrorsAndFailedExchanges() {
        struct Case {
            const char* name;
            sim::SimFaults faults;
            bool confirmed;        // "Данные считаны из модема" at the end
            MsgIcon firstIcon;
        };
        sim::SimFaults boardError;
        boardError.m_BoardError = 1;  // the first block only
        sim::SimFaults silent;
        silent.m_NoReply = -1;
        sim::SimFaults hangUp;
        hangUp.m_CloseLine = true;
        const Case cases[] = {
            {"board error", boardError, true, MsgIcon::None},
            {"silent board", silent, false, MsgIcon::Error},
            {"line gone", hangUp, false, MsgIcon::Error},
        };
        for (const Case& c : cases) {
            SimWindow w;
            QVERIFY2(w.m_Ok, c.name);
            w.m_Sim.SetFaults(c.faults);
            QVERIFY2(w.Run(cmd::ReadAll), c.name);
            QVERIFY2(!w.m_Seen.empty(), c.name);
            QVERIFY2(w.m_Seen.front().icon == c.firstIcon, c.name);
            QCOMPARE(w.Saw(QStringLiteral("Данные считаны из модема")), c.confirmed);
            for (int i = 0; i < 10; ++i) QCOMPARE(w.View()->Enable().Get(i), 1);
            // the window stays usable: the next job runs on a healthy board
            w.m_Sim.SetFaults(sim::SimFaults{});
            w.m_Seen.clear();
            if (!c.faults.m_CloseLine) {
                QVERIFY2(w.Run(cmd::ReadAll), c.name);
                QVERIFY2(w.Saw(QStringLiteral("Данные считаны из модема")), c.name);
            }
        }
    }
};

QTEST_MAIN(EndToEndTest)
#include "gui_e2e_tests.moc"
