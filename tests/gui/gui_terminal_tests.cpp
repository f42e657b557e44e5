// The terminal's habits on the offscreen platform, against the simulated
// board's modem on a pty: Enter sends as "Передать команду" does (and not
// while the command is greyed), Up and Down walk the history, and
// "Принимать ответ автоматически" fetches the answer after its delay, kept
// in the configuration.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "gui_test_util.h"
#include "pages/at_page.h"
#include "sim_server.h"
#include "view.h"
#include "widgets/history_combo_box.h"
#include "widgets/output_window_view.h"

using namespace zentavo;
using namespace zentavo::gui;
using Lines = std::vector<std::string>;

namespace {

Lines LinesOf(COutputWindowView* w) { return {w->Lines().begin(), w->Lines().end()}; }

}  // namespace

class TerminalTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<test::WindowFixture> m_Fixture;
    std::unique_ptr<sim::SimServer> m_Sim;
    std::unique_ptr<CMainFrame> m_Frame;
    CZentavoView* m_View = nullptr;
    CAtPage* m_Page = nullptr;

    void Open() {
        m_Frame = m_Fixture->Make("/type:default", m_Sim->SlavePath());
        m_View = m_Frame->View();
        m_View->Space().Port().SetCloseDelayMs(0);
        m_View->SetCurrentTab(Tab::AtCommands);
        m_Page = m_View->PageOf<CAtPage>();
        m_Frame->show();
    }
    QLineEdit* Edit() { return m_Page->Combo()->lineEdit(); }
    // Types a command into the box and presses Enter.
    void Enter(const QString& text) {
        Edit()->clear();
        QTest::keyClicks(Edit(), text);
        QTest::keyClick(Edit(), Qt::Key_Return);
        Settle();
    }
    // The job's end, and what it handed back to the window (the enable
    // slots it frees) run, so that a slot the test sets next stays set.
    void Settle() {
        m_View->Space().WaitForJob();
        QCoreApplication::processEvents();
    }
    // The requests of `command` the window sent; a frame the line sent again
    // at once (its answer late on a loaded machine) counts once.
    std::size_t Sent(uint8_t command) {
        std::size_t n = 0;
        const std::vector<uint8_t>* last = nullptr;
        for (const auto& e : m_Sim->RequestLog()) {
            if (e.m_Command == command && !(last && *last == e.m_Frame)) ++n;
            last = &e.m_Frame;
        }
        return n;
    }

private slots:
    void init() {
        m_Fixture = std::make_unique<test::WindowFixture>();
        m_Sim = std::make_unique<sim::SimServer>();
        QVERIFY(m_Sim->Start());
        Open();
    }
    void cleanup() {
        if (m_View) m_View->Space().WaitForJob();
        m_Frame.reset();
        m_View = nullptr;
        m_Sim.reset();
    }

    void EnterSendsAndUpDownWalkTheHistory() {
        QVERIFY(!m_Page->AutoAnswer()->isChecked());  // off by default: no answer fetched
        Enter(QStringLiteral("AT+CSQ"));
        Enter(QStringLiteral("ATI"));
        QCOMPARE(LinesOf(m_Page->Window()), (Lines{"AT+CSQ", "ATI"}));
        QCOMPARE(Sent(55), std::size_t{2});
        QCOMPARE(Sent(56), std::size_t{0});
        QCOMPARE(m_Fixture->m_Store.GetString("ComboEditLine", "ComboHistory0", ""), std::string("ATI"));

        // Up: older entries, stopping at the oldest; Down: newer ones, then
        // the text that was being typed.
        Edit()->clear();
        QTest::keyClicks(Edit(), QStringLiteral("AT+G"));
        const struct {
            Qt::Key key;
            const char* shown;
        } walk[] = {
            {Qt::Key_Up, "ATI"},     {Qt::Key_Up, "AT+CSQ"},   {Qt::Key_Up, "AT+CSQ"},
            {Qt::Key_Down, "ATI"},   {Qt::Key_Down, "AT+G"},   {Qt::Key_Down, "AT+G"},
            {Qt::Key_Up, "ATI"},
        };
        for (const auto& step : walk) {
            QTest::keyClick(Edit(), step.key);
            QCOMPARE(m_Page->Combo()->currentText(), QString::fromLatin1(step.shown));
        }
        // A recalled command goes again with Enter and moves to the top.
        QTest::keyClick(Edit(), Qt::Key_Up);
        QTest::keyClick(Edit(), Qt::Key_Return);
        Settle();
        QCOMPARE(LinesOf(m_Page->Window()).back(), std::string("AT+CSQ"));
        QCOMPARE(m_Page->Combo()->itemText(0), QStringLiteral("AT+CSQ"));
        QCOMPARE(m_Page->Combo()->count(), 2);
        QCOMPARE(Sent(55), std::size_t{3});

        // Greyed (another job holds the board): Enter sends nothing.
        m_View->Space().Enable().Set(EnableSlot::Write, false);
        Enter(QStringLiteral("AT+COPS?"));
        QCOMPARE(Sent(55), std::size_t{3});
        QCOMPARE(m_Page->Combo()->count(), 2);
        m_View->Space().Enable().Set(EnableSlot::Write, true);
    }

    void AutomaticAnswerAfterItsDelayIsKept() {
        QVERIFY(!m_Page->AnswerDelay()->isEnabled());
        QCOMPARE(m_Page->AnswerDelay()->value(), 500);
        m_Page->AutoAnswer()->setChecked(true);
        m_Page->AnswerDelay()->setValue(300);
        QCOMPARE(m_Fixture->m_Store.GetInt("Zentavo", "AtAutoAnswer", -1), 1);
        QCOMPARE(m_Fixture->m_Store.GetInt("Zentavo", "AtAnswerDelayMs", -1), 300);

        QElapsedTimer t;
        t.start();
        Enter(QStringLiteral("AT+CSQ"));
        QVERIFY(t.elapsed() >= 300);  // the answer waited for its delay
        QCOMPARE(LinesOf(m_Page->Window()), (Lines{"AT+CSQ", "", "+CSQ: 17,99", "", "OK"}));
        QCOMPARE(Sent(55), std::size_t{1});
        QCOMPARE(Sent(56), std::size_t{1});
        QVERIFY(m_Fixture->m_Messages.empty());

        // A new window reads both back; turned off, only the command goes.
        m_Frame.reset();
        Open();
        QVERIFY(m_Page->AutoAnswer()->isChecked());
        QCOMPARE(m_Page->AnswerDelay()->value(), 300);
        m_Page->AutoAnswer()->setChecked(false);
        QCOMPARE(m_Fixture->m_Store.GetInt("Zentavo", "AtAutoAnswer", -1), 0);
        Enter(QStringLiteral("ATI"));
        QCOMPARE(Sent(55), std::size_t{2});
        QCOMPARE(Sent(56), std::size_t{1});
    }

    void StoredDelayOutsideItsRangeIsClamped() {
        m_Frame.reset();
        m_Fixture->m_Store.SetInt("Zentavo", "AtAnswerDelayMs", -5);
        m_Fixture->m_Store.SetInt("Zentavo", "AtAutoAnswer", 7);
        Open();
        QCOMPARE(m_Page->AnswerDelay()->value(), 0);
        QVERIFY(!m_Page->AutoAnswer()->isChecked());  // only 1 means on
        m_Frame.reset();
        m_Fixture->m_Store.SetInt("Zentavo", "AtAnswerDelayMs", 99999999);
        Open();
        QCOMPARE(m_Page->AnswerDelay()->value(), kAtAnswerDelayMax);
    }
};

QTEST_MAIN(TerminalTest)
#include "gui_terminal_tests.moc"
