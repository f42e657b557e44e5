// Board jobs started from the window, on a scripted board over a memory line:
// the worker's messages reach the interface thread and wait for the answer,
// every board command is grey while a job runs, and the flags come back.
#include <QtTest>

#include <QAction>

#include "gui_test_util.h"
#include "params/cp1251.h"
#include "support/fake_board.h"
#include "widgets/param_tree_view.h"

using namespace zentavo;
using namespace zentavo::gui;

namespace {

// One message box as the prompts saw it. The two flags are sampled while the box is up, since by
// the time a test looks at them the job has ended and the commands may be enabled again.
struct Seen {
    QString text;
    MsgIcon icon;
    bool boardCommandsGrey;  // at the moment the box was up
    bool portDialogOn;
};

// A main window whose boxes are answered and recorded without a user, with its port joined to a
// scripted board. Each test, or each case of a table, makes its own, so requests and boxes of one
// run never mix with another's.
class JobWindow {
public:
    explicit JobWindow(const std::string& args = "/type:default") {
        m_Store.SetInt(kConfigSection, "m_TimeOut", 40);  // short tries on a silent line
        StartOptions o;
        o.argv0 = m_Dir.path().toStdString() + "/zentavo";
        o.args = args;
        o.prompts = &m_Prompts;
        // Answering Ok at once keeps a box from blocking the run. m_Frame is still null while the
        // CMainFrame constructor runs, so a box raised that early is recorded with both flags
        // false.
        m_Prompts.m_Answer = [this](const QString& t, MsgIcon i) {
            bool grey = false, port = false;
            if (m_Frame) {
                // The enabled states are refreshed just before they are read; otherwise they could
                // be those of an earlier update.
                m_Frame->UpdateCommandUI();
                // True only if all four commands are disabled; a single one left enabled makes it
                // false.
                grey = !m_Frame->Action(Cmd::ReadAll)->isEnabled() &&
                       !m_Frame->Action(Cmd::WriteAll)->isEnabled() &&
                       !m_Frame->Action(Cmd::LoadFile)->isEnabled() &&
                       !m_Frame->Action(Cmd::ProfileAll)->isEnabled();
                port = m_Frame->Action(Cmd::PortSettings)->isEnabled();
            }
            m_Seen.push_back({t, i, grey, port});
            return MsgResult::Ok;
        };
        m_Frame = std::make_unique<CMainFrame>(&m_Store, o);
        m_Board.m_Answer = zentavo::test::AnswerEveryCommand;
        // The port belongs to the window's workspace, so the board can be attached only once the
        // frame exists.
        m_Line = m_Board.AttachTo(View()->Space().Port());
    }
    CZentavoView* View() { return m_Frame->View(); }
    // Waits in 5 ms steps that run the event loop, without which the worker's messages could not
    // be answered here. Returns false if the job still runs after 20 seconds. A command that
    // starts no job returns true at once, so tests also look at the requests or the boxes.
    bool RunAndWait(Cmd command) {
        View()->OnCommand(command);
        QElapsedTimer t;
        t.start();
        while (View()->Space().JobRunning() && t.elapsed() < 20000) QTest::qWait(5);
        return !View()->Space().JobRunning();
    }
    bool Saw(const QString& text) const {
        for (const Seen& s : m_Seen)
            if (s.text.contains(text)) return true;
        return false;
    }

    QTemporaryDir m_Dir;
    MemoryConfigStore m_Store;
    gui::test::RecordingPrompts m_Prompts;
    // Declared after m_Store and m_Prompts, to which it holds pointers, so that it is destroyed
    // before them.
    std::unique_ptr<CMainFrame> m_Frame;
    MemoryTransport* m_Line = nullptr;
    zentavo::test::FakeBoard m_Board;
    std::vector<Seen> m_Seen;
};

}  // namespace

class JobsTest : public QObject {
    Q_OBJECT
private slots:
    void ReadAllGreysTheBoardCommandsUntilTheEnd() {
        JobWindow w;
        QVERIFY(w.RunAndWait(Cmd::ReadAll));
        QVERIFY(!w.m_Board.m_Requests.empty());
        QVERIFY(!w.m_Seen.empty());
        const Seen& last = w.m_Seen.back();
        QCOMPARE(last.text, QStringLiteral("Данные считаны из модема"));
        QCOMPARE(last.icon, MsgIcon::Information);
        QVERIFY(last.boardCommandsGrey);
        QVERIFY(last.portDialogOn);
        // the value read reached the tree and the model
        const int row = w.View()->Space().Settings().FindRowByParamId(1);
        const QModelIndex cell = w.View()->SettingsView()->Model()->IndexOfRow(row);
        // Retried, as the view may catch up only after some turns of the event loop.
        QTRY_COMPARE(cell.siblingAtColumn(1).data().toString(), QStringLiteral("10"));
        QVERIFY(gui::test::AllSlotsOn(w.View()->Space()));
        w.m_Frame->UpdateCommandUI();
        QVERIFY(w.m_Frame->Action(Cmd::ReadAll)->isEnabled());
    }

    void WriteAllSendsTheEditedValue() {
        JobWindow w;
        SettingsTree& tree = w.View()->Space().Settings();
        const int row = tree.FindRowByParamId(1);
        QVERIFY(row > 0);
        // Column 1 is the value. The edit goes straight into the tree the job reads, with no
        // editor involved.
        tree.SetItemText(tree.NodeAtRow(row), 1, "777");
        QVERIFY(w.RunAndWait(Cmd::WriteAll));
        QVERIFY(w.Saw(QStringLiteral("Данные записаны в модем")));
        bool found = false;
        for (const auto& r : w.m_Board.m_Requests) {
            // Byte 7 holds the command code, here the parameter's id. Write all sends other
            // parameters too, which are skipped; found makes sure the loop did not pass without
            // meeting this one.
            if (r[7] != 1) continue;
            found = true;
            // The value travels low byte first: 777 is 0x0309, so r[8] is 9 and r[9] is 3, and 9 |
            // (3 << 8) gives 777 again.
            QCOMPARE(int(r[8] | (r[9] << 8)), 777);
        }
        QVERIFY(found);
    }

    // Board error: its message, then the confirmation; failed exchange: the
    // link's message and no confirmation. The flags come back either way.
    void ControlAndFailures() {
        // commandsRow matters only on the Commands tab; the Settings cases select the row of
        // parameter 1 instead. A nonzero error also asks for the board's own box ahead of the
        // confirmation.
        struct Case {
            const char* name;
            Cmd command;
            Tab tab;
            int commandsRow;
            uint8_t error;
            bool silent;
            const char* confirmation;  // nullptr: must not appear
        } cases[] = {
            {"board error", Cmd::WriteSelected, Tab::Commands, 1, 3, false, "Команда передана в модем"},
            {"control ok", Cmd::SendToModem, Tab::Commands, 2, 0, false, "Команда передана в модем"},
            {"read all, line silent", Cmd::ReadAll, Tab::Settings, 0, 0, true, nullptr},
            {"write selected, line silent", Cmd::WriteSelected, Tab::Settings, 0, 0, true, nullptr},
        };
        for (const Case& c : cases) {
            JobWindow w;
            w.m_Board.m_Error = c.error;
            // The silent board still records what it is sent, which the check on m_Requests below
            // relies on.
            if (c.silent) w.m_Board.m_SilentFrom = 0;
            w.View()->SetCurrentTab(c.tab);
            if (c.tab == Tab::Commands) w.View()->CommandsView()->SelectRow(c.commandsRow);
            if (c.tab == Tab::Settings) w.View()->SettingsView()->SelectRow(w.View()->Space().Settings().FindRowByParamId(1));
            QVERIFY2(w.RunAndWait(c.command), c.name);
            QVERIFY2(!w.m_Board.m_Requests.empty(), c.name);
            if (c.confirmation) {
                QVERIFY2(w.Saw(QString::fromUtf8(c.confirmation)), c.name);
                QCOMPARE(w.m_Seen.back().icon, MsgIcon::Information);
            } else {
                // A match on part of the text: this one word begins both the read all and the
                // write all confirmation.
                QVERIFY2(!w.Saw(QStringLiteral("Данные")), c.name);
                QVERIFY2(!w.m_Seen.empty() && w.m_Seen.back().icon == MsgIcon::Error, c.name);
            }
            if (c.error != 0) {
                // the board's own error text comes first, in a plain box
                QVERIFY2(w.m_Seen.size() >= 2 && w.m_Seen.front().icon == MsgIcon::None, c.name);
            }
            QVERIFY(gui::test::AllSlotsOn(w.View()->Space()));
        }
    }

    // The commands tree's row decides the command, by position.
    void ControlRowsMapToTheirCommands() {
        // Codes do not follow from the row numbers, so each pair is spelled out. Row 4 also
        // differs in its flags: 0x40 lacks the 0x80 bit the other three carry.
        struct Row {
            int row;
            int code;
            int flags;
        } rows[] = {{1, 0, 0xC0}, {2, 26, 0xC0}, {3, 40, 0xC0}, {4, 85, 0x40}};
        for (const Row& r : rows) {
            JobWindow w;
            w.View()->SetCurrentTab(Tab::Commands);
            w.View()->CommandsView()->SelectRow(r.row);
            QVERIFY(w.RunAndWait(Cmd::SendToModem));
            // Exactly one request, which also makes the reads of element 0 below valid.
            QCOMPARE(w.m_Board.m_Requests.size(), std::size_t(1));
            QCOMPARE(int(w.m_Board.m_Requests[0][7]), r.code);
            QCOMPARE(int(w.m_Board.m_Requests[0][6]), r.flags);
            QCOMPARE(w.m_Seen.back().text, QStringLiteral("Команда передана в модем"));
        }
    }

    void RootRowOfTheCommandsTreeStartsNothing() {
        JobWindow w;
        w.View()->SetCurrentTab(Tab::Commands);
        w.View()->CommandsView()->SelectRow(0);
        // True here means only that no job is running; the empty lists below show that none was
        // sent or announced.
        QVERIFY(w.RunAndWait(Cmd::WriteSelected));
        QVERIFY(w.m_Board.m_Requests.empty());
        QVERIFY(w.m_Seen.empty());
        QVERIFY(w.View()->Space().Enable().On(EnableSlot::Write));
    }
};

QTEST_MAIN(JobsTest)
#include "gui_jobs_tests.moc"
