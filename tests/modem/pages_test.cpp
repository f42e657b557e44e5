// The three modem tabs of the window on the offscreen platform, against the
// simulated board on a pty: the terminal with its history and terminators,
// the integral buffer read once and periodically (only its own command left
// enabled, stopped by the same command), the modem buffer, saving, clearing
// and the periodic-reading settings.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/periodic_read_dialog.h"
#include "gui_test_util.h"
#include "pages/at_page.h"
#include "pages/integral_buffer_page.h"
#include "pages/modem_buffer_page.h"
#include "params/cp1251.h"
#include "sim_modem.h"
#include "sim_server.h"
#include "storage/atomic_file.h"
#include "storage/local_time.h"
#include "view.h"
#include "widgets/history_combo_box.h"
#include "widgets/output_window_view.h"

using namespace zentavo;
using namespace zentavo::gui;
using Lines = std::vector<std::string>;

namespace {

// Window lines hold Windows-1251 bytes while the literals here are UTF-8, so expected Russian
// lines go through this. Message boxes hold QString and are compared by Shown instead.
std::string W(const char* utf8) { return Utf8ToCp1251(utf8); }

// Returns a copy, so later appends to the view do not change what a test is comparing.
Lines LinesOf(COutputWindowView* w) { return {w->Lines().begin(), w->Lines().end()}; }

// Matches a part of the text, so a file path after the wording does not matter. It looks at the
// messages gathered since Open last cleared them.
bool Shown(const std::vector<test::Shown>& messages, const char* utf8) {
    for (const auto& m : messages)
        if (m.text.contains(QString::fromUtf8(utf8))) return true;
    return false;
}

// The line without its time prefix ("16.03.2023 10:20:30    ").
std::string Body(const std::string& line) { return line.size() > 23 ? line.substr(23) : line; }

}  // namespace

// Qt Test runs init and cleanup around each test slot. Tests act through OnCommand as a menu or
// toolbar would; a command that talks to the board works in a job, so WaitForJob has to come
// before its results are checked.
class ModemPagesTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<test::WindowFixture> m_Fixture;
    std::unique_ptr<sim::SimServer> m_Server;
    sim::SimServer& m_Sim() { return *m_Server; }
    // Declared after the fixture and the server, so the window is destroyed before both of them.
    std::unique_ptr<CMainFrame> m_Frame;
    // Borrowed from m_Frame; Open renews it and cleanup clears it together with the frame.
    CZentavoView* m_View = nullptr;

    // Needs a started server for the slave path. Tests that put settings in the store call it
    // again, so that a newly made window takes them up. The new window is complete before the
    // assignment destroys the old one.
    void Open() {
        m_Fixture->m_Messages.clear();
        m_Frame = m_Fixture->Make("/type:default", m_Sim().SlavePath());
        m_View = m_Frame->View();
        m_View->Space().Port().SetCloseDelayMs(0);
    }
    // Drops the eight extra leading bytes of wrapped frames, so the indexes used by the tests hold
    // with or without the wrapping.
    std::vector<std::vector<uint8_t>> Requests(uint8_t command) {
        std::vector<std::vector<uint8_t>> r;
        for (const auto& e : m_Sim().RequestLog())
            if (e.m_Command == command)
                r.emplace_back(e.m_Frame.begin() + (e.m_Wrapped ? 8 : 0), e.m_Frame.end());
        return r;
    }

private slots:
    void init() {
        // A fresh board, program folder and store each time.
        m_Fixture = std::make_unique<test::WindowFixture>();
        m_Server = std::make_unique<sim::SimServer>();
        QVERIFY(m_Sim().Start());
        Open();
    }
    // A job may still be using the port, so it is waited for before the window goes, and the board
    // goes last. The view is null if Open has not run.
    void cleanup() {
        if (m_View) m_View->Space().WaitForJob();
        m_Frame.reset();
        m_View = nullptr;
        m_Server.reset();
    }

    void TerminalSendsWithItsTerminatorAndFetchesTheAnswer() {
        auto* page = m_View->PageOf<CAtPage>();
        QCOMPARE(page->Combo()->currentText(), QStringLiteral("Введите АТ-команду"));
        m_View->SetCurrentTab(Tab::AtCommands);

        page->Combo()->setEditText(QStringLiteral(" AT+CSQ "));
        m_View->OnCommand(Cmd::AtSend);
        m_View->Space().WaitForJob();
        // The "Нет данных" placeholder is gone: sending removes it before the command's line is
        // added.
        QCOMPARE(LinesOf(page->Window()), Lines{" AT+CSQ "});
        const auto sent = Requests(55);
        QCOMPARE(sent.size(), std::size_t{1});
        // Byte 8 is the length: eight characters with both blanks, plus the CR, make 9. The text
        // fills bytes 9 to 16, which leaves the CR at 17.
        QCOMPARE(sent[0][8], uint8_t{9});  // the blanks go too, then CR
        QCOMPARE(sent[0][17], uint8_t{0x0D});
        // The history keeps the trimmed text although the blanks were sent.
        QCOMPARE(m_Fixture->m_Store.GetString("ComboEditLine", "ComboHistory0", ""), std::string("AT+CSQ"));
        QVERIFY(m_Fixture->m_Messages.empty());
        // The job switches commands off while it runs, so they must be back on once it has ended.
        QVERIFY(test::AllSlotsOn(m_View->Space()));

        m_View->OnCommand(Cmd::ReadSelected);  // the toolbar's "Чтение из модема" on this tab
        m_View->Space().WaitForJob();
        // The answer is added below the sent command. Its leading CR LF gives the first empty
        // line, and the blank line before OK gives the second.
        QCOMPARE(LinesOf(page->Window()), (Lines{" AT+CSQ ", "", "+CSQ: 17,99", "", "OK"}));

        // "\r\n" from the submenu: checked, stored, and sent.
        m_View->OnCommand(Cmd::TermCrLf);
        // The check marks are refreshed by this call, so it has to come before isChecked.
        m_Frame->UpdateCommandUI();
        QVERIFY(m_Frame->Action(Cmd::TermCrLf)->isChecked());
        QVERIFY(!m_Frame->Action(Cmd::TermCr)->isChecked());
        QCOMPARE(m_Fixture->m_Store.GetInt("Zentavo", "LastSymbol", -1), 3);
        page->Combo()->setEditText(QStringLiteral("AT"));
        m_View->OnCommand(Cmd::WriteSelected);  // the toolbar's "Запись в модем"
        m_View->Space().WaitForJob();
        // The log still holds the first command, so the newest request is the last one.
        const auto crlf = Requests(55).back();
        // Length 4, then the two letters and both terminator bytes: five bytes from index 8.
        QCOMPARE(std::vector<uint8_t>(crlf.begin() + 8, crlf.begin() + 13),
                 (std::vector<uint8_t>{4, 'A', 'T', 0x0D, 0x0A}));
    }

    void TerminalRefusesWhatTheLengthByteCannotCarry() {
        auto* page = m_View->PageOf<CAtPage>();
        m_View->SetCurrentTab(Tab::AtCommands);
        // 255 letters and the CR make 256 bytes, one more than a length byte can hold.
        page->Combo()->setEditText(QString(255, QLatin1Char('A')));
        m_View->OnCommand(Cmd::AtSend);
        m_View->Space().WaitForJob();
        QVERIFY(Shown(m_Fixture->m_Messages, "255"));
        QCOMPARE(m_Fixture->m_Messages.back().icon, MsgIcon::Error);
        // The refusal comes before anything else happens: no request, no history entry, and the
        // placeholder still in the window.
        QVERIFY(Requests(55).empty());
        QCOMPARE(m_Fixture->m_Store.GetString("ComboEditLine", "ComboHistory0", "<none>"), std::string("<none>"));
        QCOMPARE(LinesOf(page->Window()), Lines{W("Нет данных")});

        // An empty box sends the terminator alone and adds an empty line.
        page->Combo()->setEditText(QString());
        m_View->OnCommand(Cmd::AtSend);
        m_View->Space().WaitForJob();
        QCOMPARE(LinesOf(page->Window()), Lines{""});
        // Index 0 is right because the refused command above was not sent. The length 1 is the CR
        // alone.
        QCOMPARE(Requests(55).at(0)[8], uint8_t{1});
        // Empty text is sent but not remembered.
        QCOMPARE(page->Combo()->count(), 0);
    }

    void SavingAppendsToTheDatedFileAndClearingEmptiesTheWindow() {
        auto* page = m_View->PageOf<CAtPage>();
        m_View->SetCurrentTab(Tab::AtCommands);
        // Appending directly leaves the placeholder in place, which is why the saved file starts
        // with it.
        page->Window()->AppendLine("AT");
        // On this tab the general save command and AtSave do the same work, so the file ends up
        // with the whole window twice.
        m_View->OnCommand(Cmd::Save);  // Ctrl+S on this tab
        m_View->OnCommand(Cmd::AtSave);
        const std::string path =
            DatedFileName(m_Fixture->Folder() + "files/Log/ATCommandsBuf", std::time(nullptr));
        std::string bytes, error;
        QVERIFY(ReadWholeFile(path, bytes, error));
        const std::string once = W("Нет данных") + "\r\nAT\r\n";
        QCOMPARE(bytes, once + once);
        QVERIFY(Shown(m_Fixture->m_Messages, "Содержимое окна сохранено в файл"));

        m_View->OnCommand(Cmd::ClearWindow);
        // Clearing leaves no rows at all; the placeholder does not return.
        QCOMPARE(page->Window()->Model().rowCount(), 0);

        m_View->SetCurrentTab(Tab::ModemBuffer);
        // The buffer tab was never read here, so this saves its untouched window and checks that
        // the message has its own wording.
        m_View->OnCommand(Cmd::ModSave);
        QVERIFY(Shown(m_Fixture->m_Messages, "Буфер модема сохранен в файл"));
    }

    void IntegralBufferReadOnceShowsRecordsThenNoNewData() {
        m_Sim().WithBoard([](sim::SimBoard& b) {
            sim::AddIntegralRecord(b, 0, {'A', 'T', 0x0D});
            sim::AddIntegralRecord(b, 1, {'+', 'C', 'M', 'E', ' ', 'E', 'R', 'R', 'O', 'R', ':', ' ', '1', '0'});
        });
        auto* page = m_View->PageOf<CIntegralBufferPage>();
        m_View->SetCurrentTab(Tab::IntegralBuffer);
        m_View->OnCommand(Cmd::ReadAll);  // the toolbar's "Читать всё" on this tab
        m_View->Space().WaitForJob();
        const Lines lines = LinesOf(page->Window());
        // Three lines for the command record and four for the error record, whose explanation
        // stands between its hex line and its empty line: 3 + 2 gives index 5.
        QCOMPARE(lines.size(), std::size_t{7});
        QCOMPARE(Body(lines[0]), std::string(">AT\\r"));
        QCOMPARE(Body(lines[5]), std::string("< SIM not inserted"));
        QVERIFY(Shown(m_Fixture->m_Messages, "Нет новых данных"));
    }

    void PeriodicReadingKeepsItsOwnCommandAndStopsOnIt() {
        // Stored before Open, because the window made there is the one whose reading must use a
        // period of 1 second.
        m_Fixture->m_Store.SetInt("Zentavo", "ReadIntrgBufPeriod", 1);
        Open();
        m_Sim().WithBoard([](sim::SimBoard& b) { sim::AddIntegralRecord(b, 0, {'A', 'T'}); });
        auto* page = m_View->PageOf<CIntegralBufferPage>();
        m_View->SetCurrentTab(Tab::IntegralBuffer);
        m_View->OnCommand(Cmd::Periodic);
        QVERIFY(m_View->Space().JobRunning());
        // While the reading runs, slot 6 is the one left on; the other nine are off.
        for (int i = 0; i < 10; ++i) QCOMPARE(m_View->Space().Enable().On(kAllEnableSlots[i]), i == 6);
        // Carries the slot states over to the actions, so the checks below see them. Periodic and
        // IntReadAll both stay enabled, and either can stop the reading.
        m_Frame->UpdateCommandUI();
        QVERIFY(m_Frame->Action(Cmd::Periodic)->isEnabled());
        QVERIFY(m_Frame->Action(Cmd::IntReadAll)->isEnabled());
        QVERIFY(!m_Frame->Action(Cmd::IntRead)->isEnabled());
        QVERIFY(!m_Frame->Action(Cmd::GroupMode)->isEnabled());
        QVERIFY(!m_Frame->Action(Cmd::ReadAll)->isEnabled());

        // Let it read the record and sit in its pause, then stop it there.
        QElapsedTimer t;
        // Four lines are the heading and one record. The loop uses qWait because the event loop
        // must run for the window to receive lines, and the 5 s limit keeps a broken reading from
        // hanging the test.
        t.start();
        while (page->Window()->Lines().size() < 4 && t.elapsed() < 5000) QTest::qWait(20);
        // Well inside the one-second pause, so the record added next is left for the drain after
        // the stop.
        QTest::qWait(200);
        m_Sim().WithBoard([](sim::SimBoard& b) { sim::AddIntegralRecord(b, 1, {'O', 'K'}); });
        t.restart();
        m_View->OnCommand(Cmd::IntReadAll);
        m_View->Space().WaitForJob();
        QVERIFY2(t.elapsed() < 1000, "a pause step and the drain");
        const Lines lines = LinesOf(page->Window());
        QCOMPARE(lines.front(), std::string("Start periodic reading. Period = 1 sec."));
        QCOMPARE(Body(lines.at(4)), std::string("<OK"));  // drained after the stop
        QVERIFY(Shown(m_Fixture->m_Messages, "Нет новых данных"));
        QVERIFY(test::AllSlotsOn(m_View->Space()));
        m_Frame->UpdateCommandUI();
        QVERIFY(m_Frame->Action(Cmd::GroupMode)->isEnabled());
    }

    void AnUnpluggedBoardDuringAPeriodicReadingGivesLinesNotBoxes() {
        // A short timeout makes failed polls come quickly; it is stored before Open so that the
        // new window uses it.
        m_Fixture->m_Store.SetInt("Zentavo", "m_TimeOut", 30);
        Open();
        sim::SimFaults silent;
        silent.m_NoReply = -1;
        m_Sim().SetFaults(silent);
        auto* page = m_View->PageOf<CIntegralBufferPage>();
        m_View->SetCurrentTab(Tab::IntegralBuffer);
        m_View->OnCommand(Cmd::Periodic);
        QElapsedTimer t;
        t.start();
        while (page->Window()->Lines().size() < 3 && t.elapsed() < 10000) QTest::qWait(20);
        // The board has to answer again before the stop, so that the final drain ends with "Нет
        // новых данных" and not with one more exchange error.
        m_Sim().SetFaults(sim::SimFaults{});
        m_View->OnCommand(Cmd::Periodic);
        m_View->Space().WaitForJob();
        const Lines lines = LinesOf(page->Window());
        QVERIFY(lines.size() >= 3);
        // Looks at the two lines the loop waited for; more may have come since, depending on
        // timing.
        for (std::size_t i = 1; i < 3; ++i)
            QVERIFY(Body(lines[i]).rfind(W("Ошибка обмена: "), 0) == 0);
        QCOMPARE(m_Fixture->m_Messages.size(), std::size_t{1});  // only "Нет новых данных" at the end
    }

    void ModemBufferReadsAndConfirms() {
        auto* page = m_View->PageOf<CModemBufferPage>();
        m_View->SetCurrentTab(Tab::ModemBuffer);
        m_View->OnCommand(Cmd::ModRead);
        m_View->Space().WaitForJob();
        // These lines come from the board's initial modem buffer, since the test puts nothing into
        // it.
        QCOMPARE(LinesOf(page->Window()),
                 (Lines{"AT+CREG?", "+CREG: 0,1", "", "OK", "AT+CSQ", "+CSQ: 17,99", "", "OK"}));
        QVERIFY(Shown(m_Fixture->m_Messages, "Данные буфера модема считаны"));
    }

    void PeriodicSettingsAreStoredAndTakenByTheReading() {
        // Stands in for the user when a dialog opens. The cast relies on the next command opening
        // this dialog and no other.
        m_Fixture->m_Prompts.m_Dialog = [](QDialog& d) {
            auto& dlg = static_cast<PeriodicReadIntgrBufSettings&>(d);
            dlg.m_PeriodEdit->setText(QStringLiteral("7"));
            dlg.m_WriteEdit->setChecked(true);
            dlg.accept();
        };
        m_View->OnCommand(Cmd::PeriodicSettings);
        QCOMPARE(m_Fixture->m_Store.GetInt("Zentavo", "ReadIntrgBufPeriod", -1), 7);
        QCOMPARE(m_Fixture->m_Store.GetInt("Zentavo", "WritePrdReadIntgrBufInFile", -1), 1);
        // The page's state takes the new period at once, without the window being opened again.
        QCOMPARE(m_View->PageOf<CIntegralBufferPage>()->State().m_PeriodSeconds.load(), 7);
        m_Fixture->m_Prompts.m_Dialog = [](QDialog& d) { d.reject(); };  // Cancel
        m_View->OnCommand(Cmd::PeriodicSettings);
        // Cancelling leaves the stored period as it was.
        QCOMPARE(m_Fixture->m_Store.GetInt("Zentavo", "ReadIntrgBufPeriod", -1), 7);
    }
};

// Supplies main with a QApplication. The moc include after it is needed because the Q_OBJECT class
// is defined in a .cpp file.
QTEST_MAIN(ModemPagesTest)
#include "pages_test.moc"
