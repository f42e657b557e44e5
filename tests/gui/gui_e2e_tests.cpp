// End to end through the window: the real link on a pseudo-terminal, the
// simulator serving it in-process, the whole settings tree read, a value
// edited in the tree on its way to the board's store; the board of `--demo`;
// then a board error, a silent board and a line that goes away while the job
// runs.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <set>

#include "board_values.h"
#include "app/demo_board.h"
#include "gui_test_util.h"
#include "sim_server.h"
#include "storage/settings_file.h"
#include "widgets/param_tree_view.h"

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
        o.prompts = &m_Prompts;
        m_Prompts.m_Answer = [this](const QString& t, MsgIcon i) {
            m_Seen.push_back({t, i});
            return MsgResult::Ok;
        };
        m_Frame = std::make_unique<CMainFrame>(&m_Store, o);
        m_Frame->View()->Space().Port().SetCloseDelayMs(0);
        // The whole tree: the simulated board answers every block of it.
        m_Frame->View()->Space().SelectProfile(0);
        m_Frame->resize(1000, 700);
        m_Frame->show();
    }
    ~SimWindow() {
        m_Frame.reset();
        m_Sim.Stop();
    }
    CZentavoView* View() { return m_Frame->View(); }
    bool Run(Cmd command) {
        View()->OnCommand(command);
        QElapsedTimer t;
        t.start();
        while (View()->Space().JobRunning() && t.elapsed() < 30000) QTest::qWait(5);
        return !View()->Space().JobRunning();
    }
    // What is wrong with the boxes of the last job, if anything: it must show
    // its confirmation and nothing else (no board error, no failed exchange).
    QString OnlyConfirmation(const QString& confirmation) const {
        QStringList texts;
        for (const auto& s : m_Seen) texts << s.text;
        const QString all = texts.join(QStringLiteral(" | "));
        if (m_Seen.size() != 1 || m_Seen.front().text != confirmation ||
            m_Seen.front().icon != MsgIcon::Information)
            return QStringLiteral("boxes shown: ") + all;
        if (const int n = m_Frame->View()->Space().Board().BoardErrorCount(); n != 0)
            return QStringLiteral("board errors: %1").arg(n);
        return {};
    }
    // The read commands of the whole tree the board has not been asked.
    QString MissingReads() {
        static constexpr int kReads[] = {2,  4,  22, 24, 28, 30, 32, 25, 34, 54, 60,
                                         62, 64, 37, 45, 39, 82, 42, 44, 87, 86, 67,
                                         88, 68, 65, 47, 69, 70, 71, 89, 72, 73};
        std::set<int> asked;
        for (const auto& e : m_Sim.RequestLog()) asked.insert(e.m_Command);
        QString missing;
        for (int code : kReads)
            if (!asked.count(code)) missing += QStringLiteral(" %1").arg(code);
        return missing;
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
    gui::test::RecordingPrompts m_Prompts;
    std::unique_ptr<CMainFrame> m_Frame;
    std::vector<gui::test::Shown> m_Seen;
};

}  // namespace

class EndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void ReadEditWriteReachesTheBoard() {
        SimWindow w;
        QVERIFY2(w.m_Ok, w.m_Sim.m_Message.c_str());
        // a board with a value of its own in every block
        w.m_Sim.WithBoard([](sim::SimBoard& b) {
            zentavo::test::FillNonDefault(b.m_Image);
            b.m_Image.SetU16(0, 1234);
        });
        SettingsImage before = w.m_Sim.Board().m_Image;

        QVERIFY(w.Run(Cmd::ReadAll));
        QString wrong = w.OnlyConfirmation(QStringLiteral("Данные считаны из модема"));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        // the walk asked for every block of the tree
        QVERIFY2(w.MissingReads().isEmpty(), qPrintable(w.MissingReads()));
        ParamTreeView* v = w.View()->SettingsView();
        const int row = w.View()->Space().Settings().FindRowByParamId(1);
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
        QVERIFY(w.Run(Cmd::WriteAll));
        wrong = w.OnlyConfirmation(QStringLiteral("Данные записаны в модем"));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        // the edited value reached the board, everything else went back as read
        SettingsImage after = w.m_Sim.Board().m_Image;
        QCOMPARE(after.U16(0), uint16_t(777));
        after.SetU16(0, 1234);
        QCOMPARE(QString::fromStdString(SettingsText(after)),
                 QString::fromStdString(SettingsText(before)));
        // the byte totals pane follows the link's counters
        const CComPort& port = w.m_Frame->Space().Port();
        QVERIFY(port.BytesSent() > 0 && port.BytesReceived() > 0);
        QTRY_COMPARE(w.m_Frame->BytesPane()->text(),
                     QString::asprintf("S:0x%X/R:0x%X", port.BytesSent(), port.BytesReceived()));
    }

    void DemoBoardAnswersTheWholeTree() {
        // As `zentavo --demo` starts it: at the stored addresses, default mode.
        DemoBoard board;
        const LinkSettings d;
        std::string error;
        QVERIFY2(board.Start(d.m_VortaThroughAddr, d.m_Address, error), error.c_str());
        QTemporaryDir dir;
        MemoryConfigStore store;
        store.SetInt(kConfigSection, "m_TimeOut", 150);
        std::vector<gui::test::Shown> seen;
        gui::test::RecordingPrompts prompts;
        StartOptions o;
        o.argv0 = dir.path().toStdString() + "/zentavo";
        o.runDevice = board.DevicePath();
        o.forceDefault = true;
        o.prompts = &prompts;
        prompts.m_Answer = [&seen](const QString& t, MsgIcon i) {
            seen.push_back({t, i});
            return MsgResult::Ok;
        };
        CMainFrame frame(&store, o);
        frame.View()->Space().Port().SetCloseDelayMs(0);
        frame.View()->Space().SelectProfile(0);
        const struct {
            Cmd command;
            const char* confirmation;
        } jobs[] = {{Cmd::ReadAll, "Данные считаны из модема"},
                    {Cmd::WriteAll, "Данные записаны в модем"}};
        for (const auto& job : jobs) {
            seen.clear();
            frame.View()->OnCommand(job.command);
            QElapsedTimer t;
            t.start();
            while (frame.View()->Space().JobRunning() && t.elapsed() < 30000) QTest::qWait(5);
            QVERIFY(!frame.View()->Space().JobRunning());
            QCOMPARE(seen.size(), std::size_t(1));
            QCOMPARE(seen.front().text, QString::fromUtf8(job.confirmation));
            QCOMPARE(frame.View()->Space().Board().BoardErrorCount(), 0);
        }
        board.Stop();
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
            QVERIFY2(w.Run(Cmd::ReadAll), c.name);
            QVERIFY2(!w.m_Seen.empty(), c.name);
            QVERIFY2(w.m_Seen.front().icon == c.firstIcon, c.name);
            QCOMPARE(w.Saw(QStringLiteral("Данные считаны из модема")), c.confirmed);
            QVERIFY(gui::test::AllSlotsOn(w.View()->Space()));
            // the window stays usable: the next job runs on a healthy board
            w.m_Sim.SetFaults(sim::SimFaults{});
            w.m_Seen.clear();
            if (!c.faults.m_CloseLine) {
                QVERIFY2(w.Run(Cmd::ReadAll), c.name);
                QVERIFY2(w.Saw(QStringLiteral("Данные считаны из модема")), c.name);
            }
        }
    }

    // The status bar's bar follows the walk block by block and goes away at
    // its end, also after a failure; values read that differ from their
    // defaults show in bold; "Проверять запись" finds a board that kept an
    // old value.
    void ProgressMarksAndVerifyThroughTheWindow() {
        SimWindow w;
        QVERIFY(w.m_Ok);
        w.m_Sim.WithBoard([](sim::SimBoard& b) { zentavo::test::FillNonDefault(b.m_Image); });
        QProgressBar* bar = w.m_Frame->ProgressPane();
        QVERIFY(bar && bar->isHidden());
        int top = -1, range = 0;
        QStringList titles;
        QObject::connect(&w.View()->Space().Host(), &GuiHost::progress, bar, [&](int pos, int max) {
            top = std::max(top, pos);
            range = max;
        });
        QObject::connect(&w.View()->Space().Host(), &GuiHost::progressTitle, bar,
                         [&](const QString& t) { titles << t; });
        QVERIFY(w.Run(Cmd::ReadAll));
        QTRY_VERIFY(bar->isHidden());
        QVERIFY(range > 30);
        QCOMPARE(top, range);
        QCOMPARE(titles, QStringList{QStringLiteral("Читать все настройки")});
        QCOMPARE(w.m_Frame->MessagePane()->text(), QStringLiteral("Ready"));

        SettingsTree& tree = w.View()->Space().Settings();
        ParamTreeModel* model = w.View()->SettingsView()->Model();
        auto bold = [&](int paramId) {
            return model->IndexOfRow(tree.FindRowByParamId(paramId)).data(Qt::FontRole).value<QFont>().bold();
        };
        QTRY_VERIFY(bold(1));     // 720 read, 1440 by default
        QVERIFY(!bold(13));       // the SMS centre cannot be read: still its default

        // Verify after write: the board acknowledges the first write and keeps
        // its old period.
        w.View()->OnCommand(Cmd::VerifyWrites);
        tree.SetItemText(tree.NodeAtRow(tree.FindRowByParamId(1)), 1, "99");
        sim::SimFaults keepOld;
        keepOld.m_KeepOld = 1;
        w.m_Sim.SetFaults(keepOld);
        w.m_Seen.clear();
        titles.clear();
        QVERIFY(w.Run(Cmd::WriteAll));
        QCOMPARE(w.m_Seen.size(), std::size_t(1));
        QCOMPARE(w.m_Seen[0].icon, MsgIcon::Error);
        QVERIFY2(w.m_Seen[0].text.contains(
                     QStringLiteral("Период перезапуска модема: записано \"99\", считано \"720\"")),
                 qPrintable(w.m_Seen[0].text));
        QCOMPARE(titles, (QStringList{QStringLiteral("Записать все настройки"),
                                      QStringLiteral("Проверка записи")}));
        QTRY_VERIFY(bar->isHidden());

        // A board that goes quiet: the bar still goes away.
        sim::SimFaults silent;
        silent.m_NoReply = -1;
        w.m_Sim.SetFaults(silent);
        QVERIFY(w.Run(Cmd::ReadAll));
        QTRY_VERIFY(bar->isHidden());
        QVERIFY(gui::test::AllSlotsOn(w.View()->Space()));
    }
};

QTEST_MAIN(EndToEndTest)
#include "gui_e2e_tests.moc"
