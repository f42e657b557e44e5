// The settings tree's everyday habits: the search above the tree, undo and
// redo of edits and file loads, the recent files in the menu and in the
// configuration, and a settings file dropped onto the window.
#include <QtTest>

#include <QLineEdit>
#include <QMimeData>
#include <QUndoStack>
#include <fstream>
#include <string>
#include <vector>

#include "app/recent_files.h"
#include "dialogs/compare_dialog.h"
#include "gui_test_util.h"
#include "pages/settings_page.h"
#include "params/cp1251.h"
#include "storage/settings_file.h"
#include "support/fake_board.h"
#include "widgets/param_tree_view.h"

using namespace zentavo;
using namespace zentavo::gui;
using zentavo::gui::test::WindowFixture;

namespace {

QModelIndex Cell(ParamTreeView* v, int paramId, int column = 1) {
    const int row = static_cast<SettingsTree*>(v->Model()->Tree())->FindRowByParamId(paramId);
    const QModelIndex i = v->Model()->IndexOfRow(row);
    return v->Model()->index(i.row(), column, i.parent());
}

// On screen: the row and every heading above it are not hidden.
bool OnScreen(ParamTreeView* v, const QModelIndex& index) {
    for (QModelIndex i = index.siblingAtColumn(0); i.isValid(); i = i.parent())
        if (v->isRowHidden(i.row(), i.parent())) return false;
    return true;
}

int ShownRows(ParamTreeView* v) {
    int n = 0;
    for (int r = 0; r < v->Model()->Tree()->RowCount(); ++r)
        if (OnScreen(v, v->Model()->IndexOfRow(r))) ++n;
    return n;
}

QString Text(const QModelIndex& i) { return i.data().toString(); }

void Edit(ParamTreeView* v, int paramId, const QString& text) {
    QVERIFY2(v->Model()->setData(Cell(v, paramId), text, Qt::EditRole), qPrintable(text));
}

// A file dropped onto the window as the desktop would drop it.
void Drop(QWidget* target, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
}

bool Saw(const std::vector<zentavo::gui::test::Shown>& shown, const QString& part) {
    for (const auto& s : shown)
        if (s.text.contains(part)) return true;
    return false;
}

}  // namespace

class HabitsTest : public QObject {
    Q_OBJECT
private slots:
    // The search: by name, value or comment, any case, the headings above a
    // match kept, the rows under a matching heading shown, together with
    // "Только изменённые"; Esc clears it and Ctrl+F comes back to it.
    void FindFiltersTheTree() {
        WindowFixture fx;
        auto f = fx.Make();
        ParamTreeView* v = f->View()->SettingsView();
        QLineEdit* find = v->FindField();
        QVERIFY(find);
        const int all = ShownRows(v);
        // The tree still fills its page: the field stands inside it.
        QCOMPARE(find->parentWidget()->parentWidget(), v);

        Edit(v, 8, QStringLiteral("zqxApn"));
        const QString name8 = Text(Cell(v, 8, 0));
        const QString comment8 = Text(Cell(v, 8, 2));
        const QModelIndex heading8 = Cell(v, 8, 0).parent();
        QVERIFY(heading8.isValid());
        QVERIFY(!comment8.isEmpty());

        struct Case {
            QString query;
            bool changedOnly;
            std::vector<int> shown;   // ParamIds on screen
            std::vector<int> hidden;  // ParamIds off screen
        } cases[] = {
            {name8, false, {8}, {2, 23}},
            {QStringLiteral("ZQXAPN"), false, {8}, {2, 23}},       // the value, any case
            {comment8, false, {8}, {}},                            // the comment
            {QStringLiteral("zqx"), true, {8}, {2, 23}},           // changed and found
            {Text(Cell(v, 2, 0)), true, {}, {2}},                  // found, not changed
            {QStringLiteral("no such setting at all"), false, {}, {2, 8, 23}},
        };
        for (const Case& c : cases) {
            v->SetMarkedOnly(c.changedOnly);
            find->setText(c.query);
            QCOMPARE(v->FindText(), c.query.trimmed());
            for (int id : c.shown) {
                QVERIFY2(OnScreen(v, Cell(v, id)), qPrintable(c.query));
                // its headings up to the root stay
                for (QModelIndex p = Cell(v, id, 0).parent(); p.isValid(); p = p.parent())
                    QVERIFY(!v->isRowHidden(p.row(), p.parent()));
            }
            for (int id : c.hidden) QVERIFY2(!OnScreen(v, Cell(v, id)), qPrintable(c.query));
            QVERIFY(ShownRows(v) < all);
        }

        // a matching heading keeps every row under it
        v->SetMarkedOnly(false);
        find->setText(Text(heading8));
        for (int r = 0; r < v->Model()->rowCount(heading8); ++r)
            QVERIFY(OnScreen(v, v->Model()->index(r, 0, heading8)));

        // Esc clears the search and every row is back; a second Esc goes to the rows
        QTest::keyClick(find, Qt::Key_Escape);
        QVERIFY(find->text().isEmpty());
        QCOMPARE(ShownRows(v), all);

        // an edit that makes a row match shows it while the search stays
        find->setText(QStringLiteral("zqxNew"));
        QVERIFY(!OnScreen(v, Cell(v, 4)));
        Edit(v, 8, QStringLiteral("zqxNew"));
        QTRY_VERIFY(OnScreen(v, Cell(v, 8)));
        find->clear();

        // Ctrl+F on the window puts the cursor into the field
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        f->activateWindow();
        v->setFocus();
        QTest::keyClick(v, Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(find));
    }

    // Undo and redo of one edit through the menu items: the cell and the
    // unsaved mark follow; back at the clean state the mark is gone.
    void UndoRedoOfAnEdit() {
        WindowFixture fx;
        auto f = fx.Make();
        CZentavoView* view = f->View();
        ParamTreeView* v = view->SettingsView();
        Workspace& ws = view->Space();
        const QString before = Text(Cell(v, 2));
        QCOMPARE(f->Action(Cmd::Undo)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
        QCOMPARE(f->Action(Cmd::Redo)->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                                      QKeySequence(QStringLiteral("Ctrl+Y"))}));
        f->UpdateCommandUI();
        QVERIFY(!f->Action(Cmd::Undo)->isEnabled() && !f->Action(Cmd::Redo)->isEnabled());

        Edit(v, 2, QStringLiteral("17"));
        Edit(v, 23, QStringLiteral("30"));
        QVERIFY(ws.Unsaved());
        f->UpdateCommandUI();
        QVERIFY(f->Action(Cmd::Undo)->isEnabled() && !f->Action(Cmd::Redo)->isEnabled());

        f->Action(Cmd::Undo)->trigger();
        QCOMPARE(Text(Cell(v, 23)), QStringLiteral("0"));
        QCOMPARE(Text(Cell(v, 2)), QStringLiteral("17"));
        QVERIFY(ws.Unsaved());
        f->Action(Cmd::Undo)->trigger();
        QCOMPARE(Text(Cell(v, 2)), before);
        QVERIFY(!ws.Unsaved());  // the clean state
        f->UpdateCommandUI();
        QVERIFY(!f->Action(Cmd::Undo)->isEnabled() && f->Action(Cmd::Redo)->isEnabled());

        f->Action(Cmd::Redo)->trigger();
        QCOMPARE(Text(Cell(v, 2)), QStringLiteral("17"));
        QVERIFY(ws.Unsaved());
        QVERIFY(f->windowTitle().startsWith(QStringLiteral("*")));

        // a new edit after an undo drops what could be done again
        f->Action(Cmd::Undo)->trigger();
        Edit(v, 2, QStringLiteral("9"));
        QVERIFY(!view->PageOf<CSettingsPage>()->UndoStack()->canRedo());

        // a new profile forgets the steps: they name rows of the old tree
        view->OnCommand(Cmd::ProfileUmbra);
        QVERIFY(!view->PageOf<CSettingsPage>()->UndoStack()->canUndo());
        // undo elsewhere than the settings tab is off
        EnableState s;
        s.tab = TabNo(Tab::AtCommands);
        s.canUndo = s.canRedo = true;
        QVERIFY(!EnableRule(Cmd::Undo, s)->enabled && !EnableRule(Cmd::Redo, s)->enabled);
        s.tab = TabNo(Tab::Settings);
        QVERIFY(EnableRule(Cmd::Undo, s)->enabled);
        s.busy = true;
        QVERIFY(!EnableRule(Cmd::Undo, s)->enabled && !EnableRule(Cmd::Redo, s)->enabled);
    }

    // A file load is one step: undo brings back every value and the title
    // from before it, redo the file's.
    void UndoRedoOfAFileLoad() {
        WindowFixture fx;
        auto f = fx.Make();
        CZentavoView* view = f->View();
        ParamTreeView* v = view->SettingsView();
        Workspace& ws = view->Space();
        const QString file = fx.Path(QStringLiteral("board.dat"));
        fx.m_Prompts.m_File = [&](bool, const QString&) { return file; };
        const QString base = f->windowTitle();

        Edit(v, 2, QStringLiteral("17"));
        Edit(v, 8, QStringLiteral("internet"));
        view->OnCommand(Cmd::Save);
        QVERIFY(!ws.Unsaved());
        Edit(v, 2, QStringLiteral("5"));
        Edit(v, 8, QStringLiteral("other"));

        view->OnCommand(Cmd::LoadFile);  // unsaved: asked, dropped
        QCOMPARE(fx.m_Prompts.m_Asked.size(), std::size_t{1});
        QCOMPARE(Text(Cell(v, 2)), QStringLiteral("17"));
        QVERIFY(!ws.Unsaved());

        f->Action(Cmd::Undo)->trigger();  // the whole load at once
        QCOMPARE(Text(Cell(v, 2)), QStringLiteral("5"));
        QCOMPARE(Text(Cell(v, 8)), QStringLiteral("other"));
        QVERIFY(ws.Unsaved());
        QCOMPARE(f->windowTitle(), QStringLiteral("board.dat* - ") + base);

        f->Action(Cmd::Redo)->trigger();
        QCOMPARE(Text(Cell(v, 2)), QStringLiteral("17"));
        QCOMPARE(Text(Cell(v, 8)), QStringLiteral("internet"));
        QVERIFY(!ws.Unsaved());
        QCOMPARE(f->windowTitle(), QStringLiteral("board.dat - ") + base);

        // what the tree has after undo is what goes to the board and the file
        f->Action(Cmd::Undo)->trigger();
        ws.Settings().CommitAll();
        ws.Settings().RefreshAll();
        QCOMPARE(Text(Cell(v, 2)), QStringLiteral("5"));
    }

    // What "Сравнить с файлом" copies into the tree is one step.
    void UndoOfTheCompareCopies() {
        WindowFixture fx;
        auto f = fx.Make();
        CZentavoView* view = f->View();
        ParamTreeView* v = view->SettingsView();
        SettingsTree& tree = view->Space().Settings();
        const QString path = fx.Path(QStringLiteral("other.dat"));
        {
            std::string file = SettingsText(tree.m_Image);
            const std::string key = "\r\nModemRestartPeriodMinutes=";
            const auto at = file.find(key) + key.size();
            file.replace(at, file.find("\r\n", at) - at, "720");
            std::ofstream(path.toStdString(), std::ios::binary) << file;
        }
        const QString before = Text(Cell(v, 1));
        fx.m_Prompts.m_File = [&](bool, const QString&) { return path; };
        fx.m_Prompts.m_Dialog = [](QDialog& d) { static_cast<CCompareDialog&>(d).TakeAll(); };
        view->OnCommand(Cmd::CompareFile);
        QCOMPARE(Text(Cell(v, 1)), QStringLiteral("720"));
        QVERIFY(view->Space().Unsaved());
        f->Action(Cmd::Undo)->trigger();
        QCOMPARE(Text(Cell(v, 1)), before);
        QVERIFY(!view->Space().Unsaved());
        f->Action(Cmd::Redo)->trigger();
        QCOMPARE(Text(Cell(v, 1)), QStringLiteral("720"));
    }

    // Reading from the board forgets the steps; the tree shows the board.
    void ReadForgetsTheSteps() {
        WindowFixture fx;
        fx.m_Store.SetInt(kConfigSection, "m_TimeOut", 40);
        auto f = fx.Make();
        zentavo::test::FakeBoard board;
        board.m_Answer = zentavo::test::AnswerEveryCommand;
        board.AttachTo(f->View()->Space().Port());
        CZentavoView* view = f->View();
        ParamTreeView* v = view->SettingsView();
        QUndoStack* undo = view->PageOf<CSettingsPage>()->UndoStack();
        struct Case {
            Cmd read;
            const char* edit;
            bool unsavedAfter;  // read all clears the mark, reading one row does not
        } cases[] = {{Cmd::ReadSelected, "17", true}, {Cmd::ReadAll, "19", false}};
        for (const Case& c : cases) {
            Edit(v, 2, QString::fromUtf8(c.edit));
            QVERIFY(undo->canUndo());
            v->SelectRow(view->Space().Settings().FindRowByParamId(2));
            view->OnCommand(c.read);
            QTRY_VERIFY_WITH_TIMEOUT(!view->Space().JobRunning(), 20000);
            QTRY_VERIFY(!undo->canUndo());
            QVERIFY(!undo->canRedo());
            QCOMPARE(view->Space().Unsaved(), c.unsavedAfter);
            // undo back to the start of the new history does not hide edits
            // made before the read
            Edit(v, 23, QStringLiteral("30"));
            undo->undo();
            QCOMPARE(view->Space().Unsaved(), c.unsavedAfter);
        }
    }

    // The list itself: newest first, each file once, eight at most, kept in
    // its own section of the configuration; names the code page lacks kept.
    void RecentListOrderDedupeCap() {
        MemoryConfigStore store;
        struct Step {
            QString add;
            QStringList want;
        } steps[] = {
            {"/d/a.dat", {"/d/a.dat"}},
            {"/d/b.dat", {"/d/b.dat", "/d/a.dat"}},
            {"/d/x/../a.dat", {"/d/a.dat", "/d/b.dat"}},  // the same file: to the front
            {"/d/1.dat", {"/d/1.dat", "/d/a.dat", "/d/b.dat"}},
        };
        RecentFiles r(&store);
        for (const Step& s : steps) {
            r.Add(s.add);
            QCOMPARE(r.Files(), s.want);
        }
        for (int i = 2; i <= 9; ++i) r.Add(QStringLiteral("/d/%1.dat").arg(i));
        QCOMPARE(r.Files().size(), kRecentMax);
        QCOMPARE(r.Files().first(), QStringLiteral("/d/9.dat"));
        QCOMPARE(r.Files().last(), QStringLiteral("/d/2.dat"));
        QCOMPARE(store.GetString(kRecentSection, "File1", ""), std::string("/d/9.dat"));
        QCOMPARE(store.GetString(kRecentSection, "File9", "-"), std::string("-"));

        // a name beyond Windows-1251, stored as ASCII and read back whole
        const QString odd = QStringLiteral("/d/настройки 设置.dat");
        r.Add(odd);
        for (char c : store.GetString(kRecentSection, "File1", "")) QVERIFY(static_cast<unsigned char>(c) < 0x80);
        RecentFiles again(&store);
        QCOMPARE(again.Files(), r.Files());
        QCOMPARE(again.Files().first(), odd);
        again.Remove(odd);
        QCOMPARE(RecentFiles(&store).Files().size(), kRecentMax - 1);

        // what a hand-edited configuration may hold: read without harm, each
        // path once, no empty one
        MemoryConfigStore junk;
        const std::string keys[] = {"%", "%ZZ%FF%00", "\xff\xfe\x98", std::string(5000, 'a'), "", "%ZZ%FF%00",
                                    "rel/../x.dat", "%2F%2E%2E"};
        for (std::size_t i = 0; i < std::size(keys); ++i)
            junk.SetString(kRecentSection, "File" + std::to_string(i + 1), keys[i]);
        RecentFiles read(&junk);
        QVERIFY(read.Files().size() <= kRecentMax);
        for (const QString& p : read.Files()) {
            QVERIFY(!p.isEmpty());
            QCOMPARE(read.Files().count(p), 1);
        }
        QCOMPARE(read.Files().size(), 6);
    }

    // The menu: loads and saves add to it, its item loads the file, and a
    // file that is gone is said and leaves the list.
    void RecentFilesInTheMenu() {
        WindowFixture fx;
        auto f = fx.Make();
        CZentavoView* view = f->View();
        ParamTreeView* v = view->SettingsView();
        const QString a = fx.Path(QStringLiteral("a.dat")), b = fx.Path(QStringLiteral("b.dat"));
        QString next;
        fx.m_Prompts.m_File = [&](bool, const QString&) { return next; };
        const std::vector<QAction*>& items = f->RecentActions();
        QCOMPARE(int(items.size()), kRecentMax);
        for (QAction* i : items) QVERIFY(!i->isVisible());

        Edit(v, 2, QStringLiteral("17"));
        next = a;
        view->OnCommand(Cmd::Save);
        Edit(v, 2, QStringLiteral("18"));
        next = b;
        view->OnCommand(Cmd::Save);
        QVERIFY(items[0]->isVisible() && items[1]->isVisible() && !items[2]->isVisible());
        QVERIFY(items[0]->text().startsWith(QStringLiteral("&1 ")) && items[0]->text().endsWith("b.dat"));
        QVERIFY(items[1]->text().endsWith(QStringLiteral("a.dat")));

        items[1]->trigger();  // a.dat: loaded, to the front
        QCOMPARE(Text(Cell(v, 2)), QStringLiteral("17"));
        QVERIFY(items[0]->text().endsWith(QStringLiteral("a.dat")));
        // and in the configuration for the next start
        QCOMPARE(RecentFiles(&fx.m_Store).Files().first(), QFileInfo(a).absoluteFilePath());

        QVERIFY(QFile::remove(b));
        fx.m_Messages.clear();
        items[1]->trigger();
        QVERIFY(Saw(fx.m_Messages, QStringLiteral("не найден")));
        QCOMPARE(Text(Cell(v, 2)), QStringLiteral("17"));
        QVERIFY(!items[1]->isVisible());
        QCOMPARE(RecentFiles(&fx.m_Store).Files().size(), 1);

        // the next window starts with the list
        auto g = fx.Make();
        QVERIFY(g->RecentActions()[0]->isVisible() && !g->RecentActions()[1]->isVisible());

        // a file opened at start goes to the front; one that did not load does not
        const QString c = fx.Path(QStringLiteral("c.dat"));
        QVERIFY(QFile::copy(a, c));
        auto h = fx.Make("/type:default", {}, c.toStdString());
        QVERIFY(h->RecentActions()[0]->text().endsWith(QStringLiteral("c.dat")));
        QCOMPARE(RecentFiles(&fx.m_Store).Files(), (QStringList{QFileInfo(c).absoluteFilePath(),
                                                                 QFileInfo(a).absoluteFilePath()}));
        auto missing = fx.Make("/type:default", {}, fx.Path(QStringLiteral("missing.dat")).toStdString());
        QCOMPARE(RecentFiles(&fx.m_Store).Files().size(), 2);
    }

    // Dropped onto the window: a settings file loads as "Считать из файла"
    // does (the unsaved question first); a foreign one is refused the same way.
    void DropAFile() {
        WindowFixture fx;
        auto f = fx.Make();
        CZentavoView* view = f->View();
        ParamTreeView* v = view->SettingsView();
        Workspace& ws = view->Space();
        const QString good = fx.Path(QStringLiteral("good.dat"));
        fx.m_Prompts.m_File = [&](bool, const QString&) { return good; };
        Edit(v, 2, QStringLiteral("17"));
        view->OnCommand(Cmd::Save);
        Edit(v, 2, QStringLiteral("5"));
        view->SetCurrentTab(Tab::AtCommands);

        fx.m_Prompts.m_Keep = KeepEdits::Cancel;  // the user keeps the edits
        Drop(f.get(), good);
        QTRY_COMPARE(fx.m_Prompts.m_Asked.size(), std::size_t{1});
        QTest::qWait(20);
        QCOMPARE(Text(Cell(v, 2)), QStringLiteral("5"));

        fx.m_Prompts.m_Keep = KeepEdits::Discard;
        Drop(f.get(), good);
        QTRY_COMPARE(Text(Cell(v, 2)), QStringLiteral("17"));
        QCOMPARE(view->CurrentTab(), TabNo(Tab::Settings));
        QVERIFY(!ws.Unsaved());
        QVERIFY(Saw(fx.m_Messages, QStringLiteral("Настройки модема считаны из файла")));
        f->Action(Cmd::Undo)->trigger();  // a drop is a load: one step
        QCOMPARE(Text(Cell(v, 2)), QStringLiteral("5"));
        f->Action(Cmd::Redo)->trigger();

        // a foreign file: the same refusal as the menu's load, the tree untouched
        const QString foreign = fx.Path(QStringLiteral("notes.txt"));
        std::ofstream(foreign.toStdString(), std::ios::binary) << "just some notes\r\nno sections\r\n";
        fx.m_Messages.clear();
        Drop(f.get(), foreign);
        QTRY_VERIFY(!fx.m_Messages.empty());
        QCOMPARE(fx.m_Messages.back().icon, MsgIcon::Error);
        QCOMPARE(Text(Cell(v, 2)), QStringLiteral("17"));
        QVERIFY(!view->PageOf<CSettingsPage>()->UndoStack()->canRedo());
        std::vector<zentavo::gui::test::Shown> byDrop = fx.m_Messages;
        fx.m_Messages.clear();
        fx.m_Prompts.m_File = [&](bool, const QString&) { return foreign; };
        view->OnCommand(Cmd::LoadFile);
        QCOMPARE(fx.m_Messages.size(), byDrop.size());
        QCOMPARE(fx.m_Messages.back().text, byDrop.back().text);

        QVERIFY(f->DropAllowed());
        // no settings tree in the production face: nothing to drop onto
        QVERIFY(!fx.Make("")->acceptDrops());
    }
};

QTEST_MAIN(HabitsTest)
#include "gui_habits_tests.moc"
