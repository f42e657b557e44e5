// The group parts of the window under the offscreen platform: the first
// tab's layout and commands in group mode, the phone-list file commands, and
// runs against the simulated external modem over a pseudo-terminal, filled
// into the phone list and the log from the worker.
#include <QtTest>

#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "support/call_files.h"
#include "pages/group_parts.h"
#include "gui_test_util.h"
#include "sim_external_modem.h"
#include "sim_server.h"
#include "widgets/param_tree_view.h"

using namespace zentavo;
using namespace zentavo::gui;

namespace {

// Binary mode keeps each CR LF pair as given on every platform. The stream is a temporary, closed
// at the end of the statement, so the bytes are written out before a caller hands the path to the
// window.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that can't be opened gives the same empty string as an empty file, so compare the result
// with non-empty text. Without the Text flag the line ends come back as stored.
std::string ReadBytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// Reads column 0 of the top-level rows only; placeholder rows are returned like real numbers.
QStringList Rows(QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(0);
    return out;
}

// Matches the end of a log line after four spaces, so whatever stands before them is ignored. The
// text must run to the end of the line: "x    abc" matches "abc" but not "ab".
bool LogHas(QListWidget* log, const QString& text) {
    for (int i = 0; i < log->count(); ++i)
        if (log->item(i)->text().endsWith(QStringLiteral("    ") + text)) return true;
    return false;
}

// A window in group mode whose link is the simulated external modem.
class GroupWindow {
public:
    explicit GroupWindow(const std::vector<std::string>& numbers) {
        sim::ExternalModemOptions mo;
        mo.m_DialDelayMs = 20;
        mo.m_GuardMs = 100;
        mo.m_GsmBaud = 0;
        m_Modem = std::make_unique<sim::SimExternalModem>(mo);
        for (const auto& n : numbers) m_Modem->AddRemote(n, {});
        m_Server.SetPeer(m_Modem.get());
        // The result is kept rather than checked here: a QVERIFY in a constructor would only leave
        // the constructor, and the test would go on. Each test checks m_Ok first.
        m_Ok = m_Server.Start();
        const std::string files = m_Fx.Folder() + "files/";
        std::filesystem::create_directories(files + "Log");
        zentavo::test::WriteCallSequences(files);
        // These values go into the store before Make, so the window finds group mode and the short
        // waits when it is built.
        m_Fx.m_Store.SetInt(kConfigSection, "ManyPhonesCheck", 1);
        m_Fx.m_Store.SetInt(kConfigSection, "m_TimeOut", 300);
        m_Fx.m_Store.SetInt(kConfigSection, "WaitAnsTime", 150);
        m_Fx.m_Store.SetInt(kConfigSection, "ConnectWaitAnsTime", 1500);
        m_Frame = m_Fx.Make("/type:default", m_Server.SlavePath());
        View()->Space().Port().SetCloseDelayMs(0);
        View()->Space().SelectProfile(0);
        m_Frame->resize(1000, 700);
        m_Frame->show();
    }
    // The window goes first, while the simulated link still runs and the store it was built with
    // still exists; only then is the server stopped.
    ~GroupWindow() {
        m_Frame.reset();
        m_Server.Stop();
    }
    CZentavoView* View() { return m_Frame->View(); }
    CGroupParts* Group() { return View()->Group(); }
    // Runs the command and serves the worker until the run has ended.
    bool RunUntilIdle(Cmd command, const std::function<void()>& during = {}) {
        // Starts the run, then polls. The wait handles Qt events, which is how results from the
        // worker reach the list and the log on this thread.
        View()->OnCommand(command);
        QElapsedTimer t;
        t.start();
        while (View()->Space().JobRunning() && t.elapsed() < 60000) {
            // Called about every 5 ms on the GUI thread. It may not be called at all if the job
            // ends before the first check, so callers keep a flag to prove that it saw the run.
            if (during) during();
            QTest::qWait(5);
        }
        // False means the job was still running after 60 seconds.
        return !View()->Space().JobRunning();
    }
    // Compares the whole text, unlike LogHas, and looks through every message the fixture still
    // holds.
    bool Saw(const QString& text) const {
        for (const auto& s : m_Fx.m_Messages)
            if (s.text == text) return true;
        return false;
    }

    gui::test::WindowFixture m_Fx;
    // Declared before the server, which holds a plain pointer to it, so it is destroyed after the
    // server.
    std::unique_ptr<sim::SimExternalModem> m_Modem;
    sim::SimServer m_Server;
    bool m_Ok = false;
    std::unique_ptr<CMainFrame> m_Frame;
};

}  // namespace

class GroupWindowTest : public QObject {
    Q_OBJECT
private slots:
    void LayoutCommandsAndPlaceholders() {
        gui::test::WindowFixture fx;
        auto f = fx.Make();
        f->resize(900, 700);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        CZentavoView* v = f->View();
        QVERIFY(!v->GroupMode());
        QTreeWidget* phones = v->Group()->PhoneList();
        QCOMPARE(phones->headerItem()->text(0), QStringLiteral("Номер телефона"));
        QCOMPARE(phones->columnWidth(0), 200);
        QCOMPARE(Rows(phones), QStringList({QStringLiteral("Нет данных..."),
                                             QStringLiteral("Нет данных..."),
                                             QStringLiteral("Нет данных..."),
                                             QStringLiteral("...")}));
        // The enabled states are brought up to date here before they are read; the same call comes
        // before each later group of such checks.
        f->UpdateCommandUI();
        QVERIFY(!f->Action(Cmd::GroupOpen)->isEnabled());
        QVERIFY(!f->Action(Cmd::GroupWrite)->isEnabled());
        QVERIFY(f->Action(Cmd::ReadAll)->isEnabled());

        v->OnCommand(Cmd::GroupMode);
        QVERIFY(v->GroupMode());
        QCOMPARE(fx.m_Store.GetInt(kConfigSection, "ManyPhonesCheck", 0), 1);
        QVERIFY(LogHas(v->Group()->LogList(), QStringLiteral("Включен режим настройки группы модемов")));
        const int W = v->width(), H = v->height(), t = v->TabHeight();
        // The log takes a quarter of the height and the upper part what remains. With H = 600 and
        // t = 30, q is 150 and h is 600 - 30 - 4 - 150 = 416, so the log ends at 566.
        const int q = H / 4, h = H - t - 4 - q;
        QCOMPARE(phones->geometry(), QRect(-1, -1, 200, h));
        QCOMPARE(v->SettingsView()->geometry(), QRect(200, 0, W - 200, h));
        QCOMPARE(v->Group()->LogList()->geometry(), QRect(0, h, W, q));
        // The list is as wide as its column.
        phones->setColumnWidth(0, 150);
        QCOMPARE(phones->geometry(), QRect(-1, -1, 150, h));
        f->UpdateCommandUI();
        for (Cmd c : {Cmd::ReadAll, Cmd::WriteAll, Cmd::ReadSelected, Cmd::WriteSelected})
            QVERIFY(!f->Action(c)->isEnabled());
        for (Cmd c : {Cmd::GroupOpen, Cmd::GroupSaveFile, Cmd::GroupStart, Cmd::GroupStop,
                      Cmd::GroupWrite})
            QVERIFY(f->Action(c)->isEnabled());
        QVERIFY(f->Action(Cmd::GroupMode)->isChecked());
        // Group mode alone is not enough for GroupWrite: it also depends on the current tab.
        v->SetCurrentTab(Tab::Commands);
        f->UpdateCommandUI();
        QVERIFY(!f->Action(Cmd::GroupWrite)->isEnabled());
    }

    void OpenAndSaveTheList() {
        gui::test::WindowFixture fx;
        fx.m_Store.SetInt(kConfigSection, "ManyPhonesCheck", 1);
        auto f = fx.Make();
        CZentavoView* v = f->View();
        const std::string list = fx.Folder() + "phones.txt";
        WriteBytes(list, "+79000000001\r\n+79000000002\r\n");
        QString next = QString::fromStdString(list);
        fx.m_Prompts.m_File = [&](bool, const QString& filter) {
            // QCOMPARE leaves its function with a bare return, which a lambda returning QString
            // can't have. The inner void lambda takes that return; a mismatch is still recorded
            // and the path is still given back.
            [&] { QCOMPARE(filter, QStringLiteral("Файлы с номерами телефонов модемов (*.txt)")); }();
            return next;
        };
        v->OnCommand(Cmd::GroupOpen);
        QCOMPARE(Rows(v->Group()->PhoneList()),
                 QStringList({QStringLiteral("+79000000001"), QStringLiteral("+79000000002")}));
        QCOMPARE(fx.m_Messages.back().text,
                 QStringLiteral("Настройки модема считаны из файла ") + next);
        QVERIFY(LogHas(v->Group()->LogList(), QStringLiteral("Номера телефонов считаны из файла: ") + next));
        QVERIFY(gui::test::AllSlotsOn(v->Space()));

        // The prompt captured next by reference, so assigning it here changes the answer to the
        // following dialog.
        next = QString::fromStdString(fx.Folder() + "saved.txt");
        v->OnCommand(Cmd::GroupSaveFile);
        QCOMPARE(fx.m_Messages.back().text, QStringLiteral("Номера телефонов записаны в файл ") + next);
        QCOMPARE(ReadBytes(fx.Folder() + "saved.txt"), std::string("+79000000001\r\n+79000000002\r\n"));

        next.clear();  // Cancel: nothing changes, every command comes back
        v->OnCommand(Cmd::GroupOpen);
        QCOMPARE(v->Group()->PhoneList()->topLevelItemCount(), 2);
        QVERIFY(gui::test::AllSlotsOn(v->Space()));
    }

    // The group commands are the settings page's and act from every tab;
    // the production face, which has no such page, takes them as nothing.
    void GroupCommandsActFromEveryTab() {
        gui::test::WindowFixture fx;
        auto f = fx.Make();
        CZentavoView* v = f->View();
        const std::string list = fx.Folder() + "phones.txt";
        fx.m_Prompts.m_File = [&](bool, const QString&) { return QString::fromStdString(list); };
        const struct {
            Tab tab;
            const char* number;
        } cases[] = {{Tab::Commands, "+79000000001"},
                     {Tab::IntegralBuffer, "+79000000002"},
                     {Tab::ModemBuffer, "+79000000003"},
                     {Tab::AtCommands, "+79000000004"}};
        for (const auto& c : cases) {
            v->SetCurrentTab(c.tab);
            QVERIFY(!v->GroupMode());
            v->OnCommand(Cmd::GroupMode);
            QVERIFY(v->GroupMode());
            WriteBytes(list, std::string(c.number) + "\r\n");
            v->OnCommand(Cmd::GroupOpen);
            QCOMPARE(Rows(v->Group()->PhoneList()), QStringList({QString::fromLatin1(c.number)}));
            v->OnCommand(Cmd::GroupMode);
            QVERIFY(!v->GroupMode());
        }
        auto p = fx.Make("");
        QVERIFY(!p->View()->Group());
        p->View()->OnCommand(Cmd::GroupMode);
        p->View()->OnCommand(Cmd::GroupOpen);
        QVERIFY(!p->View()->GroupMode());
    }

    void ToolbarRunWritesEveryNumber() {
        GroupWindow w({"+79000000001", "+79000000002"});
        QVERIFY(w.m_Ok);
        CZentavoView* v = w.View();
        w.m_Fx.m_Prompts.m_File = [&](bool, const QString&) {
            const std::string list = w.m_Fx.Folder() + "phones.txt";
            WriteBytes(list, "+79000000001\r\n+79000000002\r\n");
            return QString::fromStdString(list);
        };
        v->OnCommand(Cmd::GroupOpen);
        // Starts true and can only be cleared, so one bad sample anywhere in the run fails the
        // test.
        bool onlySlot7 = true;
        bool sawRunning = false;
        QVERIFY(w.RunUntilIdle(Cmd::GroupWrite, [&] {
            if (w.Group()->State() != 1) return;
            sawRunning = true;
            // During the run the Group slot must be on and the others off. Another slot left on
            // gives true != false and clears the flag.
            for (EnableSlot s : kAllEnableSlots)
                if (v->Space().Enable().On(s) != (s == EnableSlot::Group)) onlySlot7 = false;
        }));
        // Without this, a run never sampled in state 1 would pass the slot check unexamined.
        QVERIFY(sawRunning);
        QVERIFY(onlySlot7);
        QCOMPARE(w.Group()->State(), 0);
        QVERIFY(gui::test::AllSlotsOn(v->Space()));
        // Finished numbers leave the list, and no placeholder rows take their place.
        QCOMPARE(v->Group()->PhoneList()->topLevelItemCount(), 0);
        QVERIFY(w.Saw(QStringLiteral("Настройка параметров группы модемов завершена")));
        QVERIFY(LogHas(v->Group()->LogList(), QStringLiteral("Подключение к модему номер +79000000002")));
        QVERIFY(v->Group()->LogList()->count() <= 100);
        QCOMPARE(v->Group()->LogList()->currentRow(), v->Group()->LogList()->count() - 1);
        QCOMPARE(w.m_Modem->CallCount("+79000000001"), 1);
        QCOMPARE(w.m_Modem->CallCount("+79000000002"), 1);
    }

    void StopWhileDiallingAsksAndSavesTheRest() {
        GroupWindow w({"+79000000001", "+79000000002", "+79000000003"});
        QVERIFY(w.m_Ok);
        // Set before the run starts, so that the first call already meets it.
        w.m_Modem->SetCallFault("+79000000001", {sim::CallFault::Silent, -1, 0});
        CZentavoView* v = w.View();
        const std::string left = w.m_Fx.Folder() + "left.txt";
        int dialogs = 0;
        // The save flag tells the two dialogs apart: opening gets the full list, saving gets
        // left.txt. One of each makes the expected count of 2.
        w.m_Fx.m_Prompts.m_File = [&](bool save, const QString&) {
            ++dialogs;
            if (save) return QString::fromStdString(left);
            const std::string list = w.m_Fx.Folder() + "phones.txt";
            WriteBytes(list, "+79000000001\r\n+79000000002\r\n+79000000003\r\n");
            return QString::fromStdString(list);
        };
        v->OnCommand(Cmd::GroupOpen);
        bool stopped = false;
        QVERIFY(w.RunUntilIdle(Cmd::GroupStart, [&] {
            // The call count stays at 1 on later polls, so the flag keeps the stop command from
            // being sent again every few milliseconds.
            if (!stopped && w.m_Modem->CallCount("+79000000001") == 1) {
                v->OnCommand(Cmd::GroupStop);
                stopped = true;
            }
        }));
        QVERIFY(stopped);
        QVERIFY(w.Saw(QStringLiteral("Сохранить список оставшихся номеров?")));
        QCOMPARE(dialogs, 2);
        // The number being dialled at the stop counts as not done: it stays in the list and in the
        // saved file with the two untouched ones.
        QCOMPARE(Rows(v->Group()->PhoneList()),
                 QStringList({QStringLiteral("+79000000001"), QStringLiteral("+79000000002"),
                              QStringLiteral("+79000000003")}));
        QCOMPARE(ReadBytes(left), std::string("+79000000001\r\n+79000000002\r\n+79000000003\r\n"));
        QVERIFY(LogHas(v->Group()->LogList(),
                       QStringLiteral("Дана команда завершения передачи настроек группе модемов. "
                                      "Дождитесь её выполнения")));
        QVERIFY(w.Saw(QStringLiteral("Настройка параметров группы модемов завершена")));
        // Shows that the stop took effect before the next number was dialled.
        QCOMPARE(w.m_Modem->CallCount("+79000000002"), 0);
    }
};

// Supplies main with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in this source file, not in a header.
QTEST_MAIN(GroupWindowTest)
#include "gui_group_tests.moc"
