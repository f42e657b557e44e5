// The main window on the offscreen platform: faces of both modes, layout,
// placement, the in-place editors, the dialogs, files and profiles.
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <fstream>
#include <map>

#include "dialogs/compare_dialog.h"
#include "dialogs/port_settings_dialog.h"
#include "dialogs/profile_setting_dialog.h"
#include "dialogs/prom_port_setting_dialog.h"
#include "dialogs/vorta_addr_dialog.h"
#include "widgets/history_combo_box.h"
#include "widgets/output_window_view.h"
#include "gui_test_util.h"
#include "pages/at_page.h"
#include "pages/integral_buffer_page.h"
#include "pages/modem_buffer_page.h"
#include "pages/production_page.h"
#include "pages/settings_page.h"
#include "params/cp1251.h"
#include "app/qt_config_store.h"
#include "app/qt_text.h"
#include "storage/profile.h"
#include "storage/settings_file.h"
#include "widgets/param_tree_view.h"

using namespace zentavo;
using namespace zentavo::gui;
using zentavo::gui::test::WindowFixture;

namespace {

// Closes whatever modal box pops up next (the toolkit's refusal messages).
void CloseNextModal() {
    // The timer is queued before the box exists. A modal box runs its own event loop, and the
    // timer fires inside it, so this has to be called before the action that raises the box, which
    // would otherwise block the test. It closes one box per call, and does nothing if none is up
    // after 30 ms.
    QTimer::singleShot(30, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
}

// First row of the settings tree whose value has the given editor.
int FirstRowWithEditor(SettingsTree& tree, EditorKind want) {
    // Item 0 of a tree row is the value the view shows in column 1, so a row found here is clicked
    // at column 1. A return of -1 means no row has that editor; callers check for a result above
    // 0.
    for (int r = 0; r < tree.RowCount(); ++r) {
        EditorKind k;
        // k is uninitialised until EditorOf fills it, so the order in the condition matters: k is
        // compared only once EditorOf has returned true.
        if (ParamTree::ItemOf(tree.NodeAtRow(r))->EditorOf(0, k) && k == want) return r;
    }
    return -1;
}

// Starts at row 1, so the root is never the answer, and callers can treat a result above 0 as
// found.
int FirstRowWithoutEditor(SettingsTree& tree) {
    for (int r = 1; r < tree.RowCount(); ++r) {
        EditorKind k;
        if (!ParamTree::ItemOf(tree.NodeAtRow(r))->EditorOf(0, k)) return r;
    }
    return -1;
}

// A row number counts through the whole tree, while a model index counts within its parent.
// IndexOfRow translates between them, and the cell is then looked up as a sibling in the wanted
// column under the same parent.
QString Cell(ParamTreeView* v, int row, int column) {
    QModelIndex i = v->Model()->IndexOfRow(row);
    return v->Model()->index(i.row(), column, i.parent()).data().toString();
}

// Clicks the middle of a cell with a real mouse event, so the view's own hit testing and edit
// triggers take part. The scroll comes first because visualRect gives viewport coordinates, and a
// row outside the viewport would put the click where the view cannot receive it.
void Click(ParamTreeView* v, int row, int column) {
    QModelIndex i = v->Model()->IndexOfRow(row);
    QModelIndex cell = v->Model()->index(i.row(), column, i.parent());
    v->scrollTo(cell);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(cell).center());
}

// Every menu by its path ("Настройка/Профиль"): its entries in order, a
// command by its number, a submenu as -1, a separator as 0.
void CollectMenus(const QString& path, const QList<QAction*>& actions,
                  std::map<QString, QList<int>>& out) {
    // Taking the entry creates it, so an empty submenu still appears in the map with an empty
    // list. The reference stays good through the recursion below, because inserting into a
    // std::map does not move its existing nodes.
    QList<int>& entries = out[path];
    for (QAction* a : actions) {
        if (a->isSeparator()) {
            entries << 0;
        } else if (QMenu* m = a->menu()) {
            // The parent gets its -1 before the descent, so the submenu's place among its siblings
            // is kept. The root path is empty and is left out of the key, which is why first-level
            // keys carry no leading slash. Mnemonic ampersands stay in the keys.
            entries << -1;
            CollectMenus(path.isEmpty() ? a->text() : path + QLatin1Char('/') + a->text(),
                         m->actions(), out);
        } else {
            // An action without data converts to 0 and so looks the same as a separator. The
            // recent-file items in the expected lists depend on this.
            entries << a->data().toInt();
        }
    }
}

// Matches a part of the text, in any message recorded since the list was last cleared. Clear the
// list before a step whose message could be mistaken for an earlier one.
bool Contains(const std::vector<test::Shown>& shown, const QString& part) {
    for (const auto& s : shown)
        if (s.text.contains(part)) return true;
    return false;
}

}  // namespace

// Qt Test runs each private slot as a test of its own. There is no init or cleanup here, so a test
// builds its own fixture, with its own temporary folder and store. The fixture has to be declared
// before the windows made from it: they receive pointers to its store and prompts, and locals are
// destroyed in reverse order.
class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void DefaultFace() {
        WindowFixture fx;
        // Stored before Make, so the number is already there when the window starts; the pane is
        // checked below without any exchange with a board.
        fx.m_Store.SetString(kConfigSection, "PhoneNumber", "+70001112233");
        auto f = fx.Make();
        f->show();
        QCOMPARE(f->windowTitle(),
                 QStringLiteral("Настройка параметров платы расширения GSM модема Nerita v02.22"));
        // the phone pane from the first moment
        QCOMPARE(f->PhonePane()->text(), QStringLiteral("+70001112233"));
        QVERIFY(f->BytesPane()->text().startsWith(QStringLiteral("S:0x")));

        // Separators are recorded as the number of buttons passed so far. {2, 4, 6, 7, 10, 11}
        // with 12 buttons therefore means groups of 2, 2, 2, 1, 3, 1 and 1. Moving one button
        // across a separator changes the list even though the total stays 12.
        const QList<QAction*> tools = f->ToolBar()->actions();
        int buttons = 0;
        QList<int> separatorsAfter;
        for (QAction* a : tools) {
            if (a->isSeparator())
                separatorsAfter << buttons;
            else
                ++buttons;
        }
        QCOMPARE(buttons, 12);
        QCOMPARE(separatorsAfter, (QList<int>{2, 4, 6, 7, 10, 11}));
        QCOMPARE(f->Action(Cmd::ReadAll)->toolTip(), QStringLiteral("Читать всё"));
        QCOMPARE(f->Action(Cmd::ReadAll)->statusTip(),
                 QStringLiteral("Считать данные всех параметров"));

        QStringList menus;
        for (QAction* a : f->menuBar()->actions()) menus << a->text();
        QCOMPARE(menus, (QStringList{QStringLiteral("&Настройка"), QStringLiteral("&Команды"),
                                     QStringLiteral("&Помощь")}));
        // A sample of commands from different menus, checked by caption. The doubled backslashes
        // in "\\r\\n" are meant: the item shows the four characters themselves, not a line break.
        struct Item {
            Cmd command;
            const char* text;
        } items[] = {{Cmd::PortSettings, "Порт"},          {Cmd::ProfileUmbra, "GSM модем Старый Umbra"},
                     {Cmd::ProfileOpen, "Открыть"},        {Cmd::GroupMode, "Включить"},
                     {Cmd::MenuLoadFile, "Считать из файла"}, {Cmd::TermCrLf, "\\r\\n"},
                     {Cmd::GroupStop, "Стоп"},             {Cmd::About, "&About ..."}};
        for (const Item& i : items) QCOMPARE(f->Action(i.command)->text(), QString::fromUtf8(i.text));

        CZentavoView* v = f->View();
        QCOMPARE(v->Tabs()->count(), 5);
        QCOMPARE(v->Tabs()->shape(), QTabBar::RoundedSouth);
        QCOMPARE(v->Tabs()->tabText(4), QStringLiteral("АТ команды"));
        // Before anything is read, the buffer's list is not empty but holds one placeholder row.
        // SaveRoutingAndFiles relies on that same row when it counts the list that was not
        // cleared.
        QCOMPARE(v->PageOf<CIntegralBufferPage>()->Window()->Model().data(
                     v->PageOf<CIntegralBufferPage>()->Window()->Model().index(0), Qt::DisplayRole),
                 QVariant(QStringLiteral("Нет данных")));
        // the settings tree: root selected, every row shown
        QCOMPARE(v->SettingsView()->SelectedRow(), 0);
        // A floor, not an exact count, so adding or dropping a few parameters does not break the
        // test, while a tree built from a narrow profile or left unfilled would.
        QVERIFY(v->Space().Settings().RowCount() > 100);
        QCOMPARE(v->CommandsView()->Model()->columnCount(), 2);
    }

    // Both modes' menus, submenu by submenu: nesting, order and numbers.
    void MenuStructure() {
        WindowFixture fx;
        std::map<QString, QList<int>> menus;
        // The window is a temporary that lives until the end of this statement. That is enough,
        // since CollectMenus copies texts and numbers into the map and keeps no pointer to an
        // action.
        CollectMenus({}, fx.Make()->menuBar()->actions(), menus);
        // Keys are menu paths and values follow CollectMenus: -1 for a submenu, 0 for a separator
        // or an item without a number, otherwise the command's number. A build with
        // ZENTAVO_HAVE_FLEET has one more separator and command at the end of the external modem
        // menu, so both variants are listed.
        const std::map<QString, QList<int>> want = {
            {QString(), {-1, -1, -1}},
            // the language submenu last, after a separator
            {QStringLiteral("&Настройка"), {32789, 32790, 32825, -1, -1, 0, -1}},
            {QStringLiteral("&Настройка/Язык / Language"), {32895, 32896, 32897}},
            {QStringLiteral("&Настройка/Профиль"),
             {32840, 32833, 32861, 32832, 32834, 32862, 32856, 0, 32890, -1, 0, 32839}},
            {QStringLiteral("&Настройка/Профиль/Файл"), {32841, 32843}},
            {QStringLiteral("&Настройка/Внешний модем"), {32846, 32845, 32822, -1}},
            {QStringLiteral("&Настройка/Внешний модем/Настройка загрузки группы модемов"), {32844}},
            {QStringLiteral("&Команды"), {-1, -1, -1, -1, -1, -1}},
            {QStringLiteral("&Команды/Настройка модема"),
             // undo and redo after a separator; then the recent files' separator and
             // their eight items (no number)
             {32776, 32777, 32778, 32779, 32805, 32806, 0, 32870, 32871, 32872, 0, 32873, 32874,
              0, 0, 0, 0, 0, 0, 0, 0, 0}},
            {QStringLiteral("&Команды/Управление модемом"), {32783}},
            {QStringLiteral("&Команды/Интегральный буфер"), {32829, 32796, 32797, 32798}},
            {QStringLiteral("&Команды/Буфер модема"), {32799, 32800, 32801}},
            {QStringLiteral("&Команды/AT команды"), {32809, 32810, -1, 32811, 32802}},
            {QStringLiteral("&Команды/AT команды/Завершить символом"), {32792, 32793, 32794, 32860}},
#ifdef ZENTAVO_HAVE_FLEET
            {QStringLiteral("&Команды/Внешний модем"), {32818, 32819, 32820, -1, 0, 32880}},
#else
            {QStringLiteral("&Команды/Внешний модем"), {32818, 32819, 32820, -1}},
#endif
            {QStringLiteral("&Команды/Внешний модем/Загрузка группы модемов"),
             {32850, 32851, 32852, 32853}},
            {QStringLiteral("&Помощь"), {57664, 32808}},
        };
        // The whole maps are compared, so an unexpected extra menu fails the test just as a
        // missing or reordered one does.
        QCOMPARE(menus, want);

        // Needed because CollectMenus appends to the lists it finds: without it the second
        // window's bar entries would be added to those of the first.
        menus.clear();
        CollectMenus({}, fx.Make("")->menuBar()->actions(), menus);
        // In the production face the bar holds a single command directly, with no menu under it,
        // so the root path is the only key.
        QCOMPARE(menus, (std::map<QString, QList<int>>{{QString(), {32827}}}));
    }

    void ProductionFace() {
        WindowFixture fx;
        auto f = fx.Make("");  // first start: no mode file, no command line
        CZentavoView* v = f->View();
        QCOMPARE(v->Space().Config().m_Mode, ProgramMode::Production);
        // The test never wrote this file: that it can be opened for reading shows that the first
        // start created it, together with its folder.
        QFile mode(fx.Path(QStringLiteral("files/Zentavo.ini")));
        QVERIFY(mode.open(QIODevice::ReadOnly));
        // Read as raw bytes, without QIODevice::Text, so the CRLF line ends are part of the
        // comparison. Only the "program type" line is in force; ModeFromFileAndCommandLine shows
        // that the "p-rogram type" line is passed over.
        QCOMPARE(mode.readAll(), QByteArray("program type = production\r\np-rogram type = default\r\n"
                                            "settings file name = files\\GSMModemSettings.dat\r\n"));
        // no settings file yet: the read failure, and the write button stays off
        QVERIFY(Contains(fx.m_Messages, QStringLiteral("Ошибка чтения из файла")));
        QVERIFY(!v->PageOf<CProductionPage>()->Button()->isEnabled());
        QCOMPARE(v->PageOf<CProductionPage>()->Button()->text(), QStringLiteral("Запись настроек в плату расширения"));
        auto* progress = v->PageOf<CProductionPage>()->findChild<QProgressBar*>();
        QVERIFY(progress);
        QCOMPARE(f->menuBar()->actions().size(), 1);
        QCOMPARE(f->menuBar()->actions().first()->text(), QStringLiteral("Порт"));
        QVERIFY(f->ToolBar()->actions().isEmpty());
        f->resize(510, 250);
        f->show();
        // isVisible is true only for a widget whose ancestors are shown too, so these two checks
        // mean something only after the show above.
        QVERIFY(!v->Tabs()->isVisible());
        QVERIFY(v->PageOf<CProductionPage>()->isVisible());
        // the progress bar sits under the button
        QTRY_VERIFY_WITH_TIMEOUT(
            progress->geometry().top() > v->PageOf<CProductionPage>()->Button()->geometry().bottom(), 2000);
        QCOMPARE(v->CurrentTab(), 0);
        // The page takes the view's full height here. In the default face a page is shorter by the
        // tab strip and 4 pixels, but this face has its strip hidden.
        QCOMPARE(v->PageOf<CProductionPage>()->geometry(), QRect(-1, -1, v->width(), v->height()));
        // board and file commands have nothing to act on in this face
        for (Cmd c : {Cmd::ReadAll, Cmd::Save, Cmd::WriteSelected, Cmd::LoadFile}) v->OnCommand(c);
        QVERIFY(!v->Space().JobRunning());

        // with the settings file in place the button is on
        SettingsImage image;
        image.SetDefaults();
        // The same file the mode file names with a backslash, written here with a slash. Its
        // folder exists already, since the first start made it. The stream is a temporary, so the
        // file is flushed and closed at the end of this statement, before the next window reads
        // it.
        std::ofstream(fx.Folder() + "files/GSMModemSettings.dat", std::ios::binary)
            << SettingsText(image);
        // The first window's read failure is still in the list and would fail the check for no
        // messages below.
        fx.m_Messages.clear();
        auto g = fx.Make("");
        QVERIFY(g->View()->PageOf<CProductionPage>()->Button()->isEnabled());
        QVERIFY(fx.m_Messages.empty());
    }

    void ModeFromFileAndCommandLine() {
        WindowFixture fx;
        // An ofstream does not create folders, and this file has to be in place before the first
        // window starts.
        QDir(fx.m_Dir.path()).mkdir(QStringLiteral("files"));
        std::ofstream(fx.Folder() + "files/Zentavo.ini", std::ios::binary)
            << "p-rogram type = production\r\nprogram type = default\r\n";
        // Empty arguments leave the choice to the file. The "p-rogram type" line comes first and
        // says production, but its key does not count, so the result is the default mode.
        QCOMPARE(fx.Make("")->View()->Space().Config().m_Mode, ProgramMode::Default);
        // The command line wins over the file, which still says default. The quotes keep the blank
        // inside the file name, and the name showing up in a message proves that it was taken
        // whole.
        QCOMPARE(fx.Make("/type:production /prog:\"no such.dat\"")->View()->Space().Config().m_Mode,
                 ProgramMode::Production);
        QVERIFY(Contains(fx.m_Messages, QStringLiteral("no such.dat")));
    }

    void LayoutGroupOffAndOn() {
        WindowFixture fx;
        auto f = fx.Make();
        f->resize(900, 700);
        f->show();
        // Geometry is settled only once the window is really up; reading sizes earlier could
        // compare values from before the resize took effect.
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        CZentavoView* v = f->View();
        v->DoLayout();
        // The expected rectangles are worked out from the live view and tab sizes, so they hold
        // for any font or style. With H = 600 and t = 24, for example, a page is 600 - 24 - 4 =
        // 572 high.
        const int W = v->width(), H = v->height(), t = v->TabHeight();
        QCOMPARE(v->PageOf<CSettingsPage>()->geometry(), QRect(-1, -1, W, H - t - 4));
        QCOMPARE(v->SettingsView()->geometry(), QRect(0, 0, W, H - t - 4));
        QCOMPARE(v->PageOf<CSettingsPage>()->PhoneList()->size(), QSize(0, 0));
        // QRect::bottom is the last row inside the rectangle, hence the extra -1: the strip ends 4
        // pixels above the view's lower edge.
        QCOMPARE(v->Tabs()->geometry().bottom(), H - 4 - 1);

        v->SetGroupMode(true);
        // In group mode a quarter of the view goes to the log. With H = 600 and t = 24, q = 150
        // and h = 600 - 24 - 4 - 150 = 422, so the log runs from 422 to 572, exactly the page's
        // height. The phone list's width is read from the widget; the test only demands that the
        // tree starts where the list ends.
        const int q = H / 4, h = H - t - 4 - q, w = v->PageOf<CSettingsPage>()->PhoneList()->width();
        QCOMPARE(v->PageOf<CSettingsPage>()->PhoneList()->geometry(), QRect(-1, -1, w, h));
        QCOMPARE(v->SettingsView()->geometry(), QRect(w, 0, W - w, h));
        QCOMPARE(v->PageOf<CSettingsPage>()->LogList()->geometry(), QRect(0, h, W, q));
        QVERIFY(v->Space().Enable().On(EnableSlot::Group));
        // The actions' enabled and checked states are brought up to date by this call, so it comes
        // before they are read.
        f->UpdateCommandUI();
        QVERIFY(!f->Action(Cmd::ReadAll)->isEnabled());
        QVERIFY(f->Action(Cmd::GroupMode)->isChecked());

        v->SetGroupMode(false);
        v->SetCurrentTab(Tab::AtCommands);
        // The combo's top is measured within the page. With H = 600, t = 24 and c = 26 it is 542,
        // so the combo ends at 568 and leaves 4 pixels of the page's 572 below it.
        const int c = v->PageOf<CAtPage>()->Combo()->height();
        QCOMPARE(v->PageOf<CAtPage>()->geometry(), QRect(-1, -1, W, H - t - 4));
        QCOMPARE(v->PageOf<CAtPage>()->Combo()->geometry().top(), H - c - t - 8);
        QVERIFY(!v->PageOf<CSettingsPage>()->isVisible());
        v->SetCurrentTab(Tab::IntegralBuffer);
        QCOMPARE(v->PageOf<CIntegralBufferPage>()->geometry(), QRect(-1, -1, W, H - t - 4));
        QCOMPARE(v->PageOf<CIntegralBufferPage>()->Window()->geometry(), QRect(0, 0, W, H - t - 4));
    }

    void PlacementRules() {
        MemoryConfigStore s;
        Placement p = ReadPlacement(s, false);
        // With nothing stored the built-in rectangle is used. A QRect made from two points
        // includes the second one, so edges of 500 and 400 appear as 499 and 399.
        QCOMPARE(p.normal, QRect(QPoint(10, 10), QPoint(499, 399)));  // left 10 .. right 500
        s.SetString(kWindowSection, "Rect", "0100 0050 0400 0300");
        s.SetInt(kWindowSection, "max", 1);
        s.SetInt(kWindowSection, "icon", 1);
        p = ReadPlacement(s, false);
        // The stored text is left, top, right and bottom, not a size, so the width is 400 - 100 =
        // 300.
        QCOMPARE(p.normal.width(), 300);
        QVERIFY(p.maximised && p.minimised);
        // production: width clamped to 510, height 250 kept, never max/min
        p = ReadPlacement(s, true);
        // The stored width of 300 becomes 510, although 480 is accepted as it is in the next case.
        // A width that is too small is therefore not raised just to the nearest allowed value. The
        // height is 300 - 50 = 250.
        QCOMPARE(p.normal, QRect(100, 50, 510, 250));
        QVERIFY(!p.maximised && !p.minimised);
        s.SetString(kWindowSection, "Rect", "0100 0050 0580 0260");
        p = ReadPlacement(s, true);
        // Here the width is 580 - 100 = 480 and the height 260 - 50 = 210.
        QCOMPARE(p.normal, QRect(100, 50, 480, 210));  // both within their ranges
        // junk reads as numbers from the fixed positions, never a crash
        s.SetString(kWindowSection, "Rect", "abc");
        p = ReadPlacement(s, false);
        QCOMPARE(p.normal.topLeft(), QPoint(0, 0));
        // Each number is padded to four digits. ReadPlacement takes numbers from fixed positions,
        // so writer and reader depend on this width.
        QCOMPARE(FormatRect(5, 60, 705, 1200), QStringLiteral("0005 0060 0705 1200"));
    }

    void PlacementRoundTrip() {
        WindowFixture fx;
        {
            // Each window lives in a block of its own and is gone before the next one starts, so
            // the next can learn the placement only from the store.
            auto f = fx.Make();
            f->RestorePlacementAndShow();
            // Set after the show, so that it is not overridden by the restored placement. It is
            // stored as edges: 40 + 600 = 640 and 30 + 450 = 480.
            f->setGeometry(QRect(40, 30, 600, 450));
            f->StorePlacement();
        }
        QCOMPARE(QString::fromStdString(fx.m_Store.GetString(kWindowSection, "Rect", "")),
                 QStringLiteral("0040 0030 0640 0480"));
        QCOMPARE(fx.m_Store.GetInt(kWindowSection, "max", -1), 0);
        {
            auto f = fx.Make();
            f->RestorePlacementAndShow();
            QCOMPARE(f->geometry().size(), QSize(600, 450));
            f->showMaximized();
            f->StorePlacement();
        }
        QCOMPARE(fx.m_Store.GetInt(kWindowSection, "max", -1), 1);
        {
            auto f = fx.Make();
            f->RestorePlacementAndShow();
            QVERIFY(f->windowState() & Qt::WindowMaximized);
            // setWindowState replaces the whole state, so the window that came up maximised is now
            // only minimised when it is stored.
            f->setWindowState(Qt::WindowMinimized);
            f->StorePlacement();
        }
        QCOMPARE(fx.m_Store.GetInt(kWindowSection, "icon", -1), 1);
        {
            auto f = fx.Make();
            f->RestorePlacementAndShow();
            QVERIFY(f->windowState() & Qt::WindowMinimized);
        }
    }

    void EditorsOpenOnValueCellsOnly() {
        WindowFixture fx;
        auto f = fx.Make();
        f->resize(1000, 700);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        ParamTreeView* v = f->View()->SettingsView();
        SettingsTree& tree = f->View()->Space().Settings();
        const int editRow = FirstRowWithEditor(tree, EditorKind::EditBox);
        const int noEditorRow = FirstRowWithoutEditor(tree);
        // Both searches must have found a row below the root; a -1 would make the clicks below
        // meaningless.
        QVERIFY(editRow > 0 && noEditorRow > 0);

        struct Case {
            int row;
            int column;
            bool opens;
        } cases[] = {{editRow, 0, false}, {editRow, 2, false}, {noEditorRow, 1, false},
                     {editRow, 1, true}};
        // The one case that opens an editor has to stay last: the code after the loop works on the
        // editor it leaves open. The row is selected in each case, whichever column was clicked.
        for (const Case& c : cases) {
            Click(v, c.row, c.column);
            QCOMPARE(v->SelectedRow(), c.row);
            QCOMPARE(v->findChild<QLineEdit*>(QStringLiteral("editBoxEditor")) != nullptr, c.opens);
        }

        // a value the field holds is stored as typed (what it cannot hold is
        // refused: gui_edit_tests)
        auto* edit = v->findChild<QLineEdit*>(QStringLiteral("editBoxEditor"));
        // QVERIFY returns from the test on failure, so the null pointer is never used below.
        QVERIFY(edit);
        QTRY_COMPARE(edit->cursorPosition(), 0);
        QVERIFY(!edit->hasSelectedText());
        edit->setText(QStringLiteral("17"));
        // Enter ends the edit; the view must not take it as its own Enter
        // and try to open the cell again.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^edit: ")));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(Cell(v, editRow, 1), QStringLiteral("17"));
        // The editor is looked for repeatedly because Qt deletes a closed one later, from the
        // event loop. It can still be a child of the view just after the key press.
        QTRY_VERIFY(!v->findChild<QLineEdit*>(QStringLiteral("editBoxEditor")));
        // Checks the tree itself, not just what the model displays: column 1 of the view is
        // sub-text 0 of the item.
        QCOMPARE(ParamTree::ItemOf(tree.NodeAtRow(editRow))->SubText(0),
                 std::string("17"));

        // the box grows with its text, never past the tree's visible width
        Click(v, editRow, 1);
        // The pointer is fetched again after each click, as the previous editor may have been
        // deleted by now.
        edit = v->findChild<QLineEdit*>(QStringLiteral("editBoxEditor"));
        QVERIFY(edit);
        const int startWidth = edit->width();
        edit->setText(QString(60, QLatin1Char('W')));
        QVERIFY(edit->width() > startWidth);
        edit->setText(QString(2000, QLatin1Char('W')));
        // 2000 wide letters would need far more room than the viewport has, so this reaches the
        // limit and not just the growth. The comparison is in viewport coordinates, as the editor
        // is a child of the viewport.
        QVERIFY(edit->geometry().right() < v->viewport()->width());
        QTest::keyClick(edit, Qt::Key_Escape);
        // Closed counts as either deleted or merely hidden, since the deletion may still be
        // pending.
        QTRY_VERIFY(!v->findChild<QLineEdit*>(QStringLiteral("editBoxEditor")) ||
                    !v->findChild<QLineEdit*>(QStringLiteral("editBoxEditor"))->isVisible());

        // Escape leaves the cell as it was
        Click(v, editRow, 1);
        edit = v->findChild<QLineEdit*>(QStringLiteral("editBoxEditor"));
        QVERIFY(edit);
        edit->setText(QStringLiteral("999"));
        QTest::keyClick(edit, Qt::Key_Escape);
        QTRY_VERIFY(!v->findChild<QLineEdit*>(QStringLiteral("editBoxEditor")) ||
                    !v->findChild<QLineEdit*>(QStringLiteral("editBoxEditor"))->isVisible());
        // "17" also shows that the long text typed before the first Escape was never stored.
        QCOMPARE(Cell(v, editRow, 1), QStringLiteral("17"));

        // keyboard: Right moves the focused column, Enter opens its editor
        v->SelectRow(editRow);
        v->setFocus();
        // Two presses reach column 0 from column 1 or 2, so the check does not depend on where the
        // earlier clicks left the focus. A press too many stays at 0.
        QTest::keyClick(v, Qt::Key_Left);
        QTest::keyClick(v, Qt::Key_Left);
        QCOMPARE(v->FocusedColumn(), 0);
        QTest::keyClick(v, Qt::Key_Right);
        QCOMPARE(v->FocusedColumn(), 1);
        QTest::keyClick(v, Qt::Key_Return);
        QTRY_VERIFY(v->findChild<QLineEdit*>(QStringLiteral("editBoxEditor")));
    }

    void DropDownEditor() {
        WindowFixture fx;
        auto f = fx.Make();
        f->resize(1000, 700);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        ParamTreeView* v = f->View()->SettingsView();
        SettingsTree& tree = f->View()->Space().Settings();
        const int row = FirstRowWithEditor(tree, EditorKind::DropDown);
        QVERIFY(row > 0);
        TreeNode* node = tree.NodeAtRow(row);
        const std::vector<std::string> list = ParamTree::ItemOf(node)->FixedListOf(0);
        // The test needs a first entry to start from and a different one to choose.
        QVERIFY(list.size() >= 2);

        // pre-selected on the cell's text; a choice is stored
        tree.SetItemText(node, 1, list[0]);
        // The text was set in the tree directly, behind the model's back, so the model has to be
        // told before the view shows it and the editor picks it up.
        v->Model()->TextsChanged();
        Click(v, row, 1);
        auto* combo = v->findChild<QComboBox*>(QStringLiteral("dropDownEditor"));
        QVERIFY(combo);
        QVERIFY(!combo->isEditable());
        QCOMPARE(combo->count(), static_cast<int>(list.size()));
        QCOMPARE(combo->currentIndex(), 0);
        // The list is expected to drop down by itself after the single click. The test waits for
        // it so that hidePopup below really closes an open list, which is what ends the edit.
        QTRY_VERIFY(combo->view()->isVisible());
        combo->setCurrentIndex(1);
        combo->hidePopup();
        QTRY_COMPARE(Cell(v, row, 1), Q(list[1]));

        // a text not in the list: nothing pre-selected, closing stores nothing
        tree.SetItemText(node, 1, "not in the list");
        v->Model()->TextsChanged();
        Click(v, row, 1);
        combo = v->findChild<QComboBox*>(QStringLiteral("dropDownEditor"));
        QVERIFY(combo);
        // An unknown text must not fall back to entry 0, or merely opening and closing the list
        // would overwrite the cell.
        QCOMPARE(combo->currentIndex(), -1);
        QTRY_VERIFY(combo->view()->isVisible());
        combo->hidePopup();
        QTRY_VERIFY(!v->findChild<QComboBox*>(QStringLiteral("dropDownEditor")) ||
                    !v->findChild<QComboBox*>(QStringLiteral("dropDownEditor"))->isVisible());
        QCOMPARE(Cell(v, row, 1), QStringLiteral("not in the list"));

        // Escape: the cell keeps its text
        tree.SetItemText(node, 1, list[0]);
        v->Model()->TextsChanged();
        Click(v, row, 1);
        combo = v->findChild<QComboBox*>(QStringLiteral("dropDownEditor"));
        QVERIFY(combo);
        QTRY_VERIFY(combo->view()->isVisible());
        combo->hidePopup();
        QTest::keyClick(combo, Qt::Key_Escape);
        // The cell already has the expected text, so a QTRY_COMPARE would pass at once. The fixed
        // wait gives a late, unwanted store the time to show itself.
        QTest::qWait(20);
        QCOMPARE(Cell(v, row, 1), Q(list[0]));

        // the commands tree opens nothing anywhere
        f->View()->SetCurrentTab(Tab::Commands);
        ParamTreeView* c = f->View()->CommandsView();
        Click(c, 1, 1);
        QCOMPARE(c->SelectedRow(), 1);
        // The search goes by type alone, without an object name, so an editor of another name
        // would be caught as well.
        QVERIFY(!c->findChild<QLineEdit*>());
        QVERIFY(!c->findChild<QComboBox*>());
    }

    void PortDialogPresetsAndRefusals() {
        LinkSettings s;
        // Port 15, speed 12345 and parity 7 have no entry in the dialog's lists and are shown as
        // COM1, 115200 and no parity. The 5 data bits and the timeout of 700 are valid and must be
        // kept.
        s.ComPort = 15;
        s.BaudRate = 12345;
        s.Parity = 7;
        s.ByteSize = 5;
        s.m_TimeOut = 700;
        PortSettingsDialog d(s);
        QCOMPARE(d.m_Port->currentText(), QStringLiteral("COM1"));
        QCOMPARE(d.m_Speed->currentText(), QStringLiteral("115200"));
        QCOMPARE(d.m_Parity->currentText(), QStringLiteral("No parity"));
        QCOMPARE(d.m_DataBits->currentText(), QStringLiteral("5"));
        QCOMPARE(d.m_TimeOut->text(), QStringLiteral("700"));
        QVERIFY(!d.m_Speed->isEditable());

        // Shown without a modal loop, so that the test carries on and a refused accept can be seen
        // by the dialog staying visible.
        d.show();
        // One above the largest timeout, a number with trailing junk, and an empty field.
        for (const char* bad : {"10000001", "12a", ""}) {
            d.m_TimeOut->setText(QString::fromLatin1(bad));
            // Has to be armed before accept, which blocks in the refusal's message box until
            // somebody closes it.
            CloseNextModal();
            d.accept();
            QVERIFY2(d.isVisible() && d.result() != QDialog::Accepted, bad);
        }
        // The largest allowed value itself, so the limit is inclusive. Together with 10000001
        // above it fixes the boundary exactly.
        d.m_TimeOut->setText(QStringLiteral("10000000"));
        // Entries count from 0 and ports from 1, so index 2 is COM3. Parity entries do not map by
        // position: index 3 is stored as 1.
        d.m_Port->setCurrentIndex(2);
        d.m_Parity->setCurrentIndex(3);  // "Odd"
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.m_Settings.ComPort, 3);
        QCOMPARE(d.m_Settings.Parity, uint8_t(1));
        // The speed was never touched, yet 115200 is stored: accepting takes what the dialog
        // shows, not the 12345 it was given.
        QCOMPARE(d.m_Settings.BaudRate, 115200);
        QCOMPARE(d.m_Settings.m_TimeOut, 10000000);

        // a typed device path
        PortSettingsDialog typed(s);
        typed.m_Port->setEditText(QStringLiteral("/dev/pts/9"));
        typed.accept();
        QCOMPARE(typed.m_Settings.PortName, std::string("/dev/pts/9"));

        // production dialog: preset, then OK without a change
        struct ProdCase {
            int32_t comPort;
            const char* portName;
            const char* shown;  // nullptr: no selection
            int32_t comPortAfter;
            const char* portNameAfter;
        } prodCases[] = {
            {15, "", nullptr, 0, ""},
            {3, "", "COM3", 3, ""},
            // a device path is shown and kept, not swapped for "COM3"
            {3, "/dev/pts/9", "/dev/pts/9", 3, "/dev/pts/9"},
        };
        // Accepting must not invent a port. Port 15 has no entry, so nothing is selected and OK
        // stores 0, while a known port or a device path comes back unchanged.
        for (const ProdCase& k : prodCases) {
            LinkSettings ps;
            ps.ComPort = k.comPort;
            ps.PortName = k.portName;
            PromPortSettingDlg prod(ps);
            QVERIFY(!prod.m_Port->isEditable());
            if (k.shown)
                QCOMPARE(prod.m_Port->currentText(), QString::fromLatin1(k.shown));
            else
                QCOMPARE(prod.m_Port->currentIndex(), -1);
            prod.accept();
            QCOMPARE(prod.m_Settings.ComPort, k.comPortAfter);
            QCOMPARE(prod.m_Settings.PortName, std::string(k.portNameAfter));
        }
        // choosing a COM entry drops the device path
        LinkSettings ps;
        ps.PortName = "/dev/pts/9";
        PromPortSettingDlg prod(ps);
        // Index 4 is COM5. The path has to be emptied along with it, since the table above shows
        // that a path is displayed in preference to the port number.
        prod.m_Port->setCurrentIndex(4);
        prod.accept();
        QCOMPARE(prod.m_Settings.ComPort, 5);
        QVERIFY(prod.m_Settings.PortName.empty());
    }

    void ControllerDialog() {
        LinkSettings s;
        CVortaAddrDialog d(s);
        QCOMPARE(d.m_SlotAddr->text(), QStringLiteral("1000000001"));
        QCOMPARE(d.m_VortaAddr->text(), QStringLiteral("1111"));
        QVERIFY(!d.m_NoVorta->isChecked());
        QVERIFY(d.findChild<QLabel*>() != nullptr);
        d.show();
        // The first is 2 to the power of 32, one more than fits in the unsigned 32-bit address;
        // 4294967295 below is the largest that does. The others are a negative number and a text
        // that is no number.
        for (const char* bad : {"4294967296", "-1", "x"}) {
            d.m_SlotAddr->setText(QString::fromLatin1(bad));
            CloseNextModal();
            d.accept();
            QVERIFY2(d.isVisible() && d.result() != QDialog::Accepted, bad);
        }
        d.m_SlotAddr->setText(QStringLiteral("4294967295"));
        d.m_NoVorta->setChecked(true);
        d.accept();
        QCOMPARE(d.m_Settings.m_Address, 4294967295u);
        QCOMPARE(d.m_Settings.m_NoVorta, 1);
    }

    void SaveRoutingAndFiles() {
        WindowFixture fx;
        auto f = fx.Make();
        CZentavoView* v = f->View();
        int dialogs = 0;
        QString next;
        // The lambda answers with whatever next holds at the time of the call, so the test steers
        // each dialog by assigning next first. An empty string stands for Cancel, and dialogs
        // counts how often a file was asked for at all.
        fx.m_Prompts.m_File = [&](bool, const QString&) {
            ++dialogs;
            return next;
        };
        // tab 1: Save is grey and does nothing even when called
        v->SetCurrentTab(Tab::Commands);
        f->UpdateCommandUI();
        QVERIFY(!f->Action(Cmd::Save)->isEnabled());
        // OnCommand goes past the greyed menu item, so this tests the check in the command itself.
        // The count below shows that not even a file dialog came up.
        v->OnCommand(Cmd::Save);
        v->OnCommand(Cmd::LoadFile);
        QCOMPARE(dialogs, 0);

        // tab 0: save, change a value, load back
        v->SetCurrentTab(Tab::Settings);
        const QString path = fx.Path(QStringLiteral("saved.dat"));
        next = path;
        v->OnCommand(Cmd::Save);
        QCOMPARE(dialogs, 1);
        QVERIFY(QFile::exists(path));
        QVERIFY(Contains(fx.m_Messages, QStringLiteral("Настройки модема записаны в файл")));

        SettingsTree& tree = v->Space().Settings();
        const int row = FirstRowWithEditor(tree, EditorKind::EditBox);
        const std::string before = ParamTree::ItemOf(tree.NodeAtRow(row))->SubText(0);
        // Changes only the tree, so the old value can come back only from the file. The load
        // dialog answers with the same path, as next has not changed.
        tree.SetItemText(tree.NodeAtRow(row), 1, "changed");
        v->OnCommand(Cmd::MenuLoadFile);
        QCOMPARE(ParamTree::ItemOf(tree.NodeAtRow(row))->SubText(0), before);
        QVERIFY(Contains(fx.m_Messages, QStringLiteral("Настройки модема считаны из файла")));
        QVERIFY(v->Space().Enable().On(EnableSlot::LoadFile));

        // Cancel: nothing shown, the slots are set again
        fx.m_Messages.clear();
        next.clear();
        v->OnCommand(Cmd::LoadFile);
        QVERIFY(fx.m_Messages.empty());
        // A command that greys slots while it runs must set them again on the cancelled path too,
        // or the window would stay greyed.
        QVERIFY(test::AllSlotsOn(v->Space()));

        // a missing file: the read failure
        next = fx.Path(QStringLiteral("missing.dat"));
        v->OnCommand(Cmd::LoadFile);
        QVERIFY(Contains(fx.m_Messages, QStringLiteral("Ошибка чтения из файла")));

        // clearing a buffer list empties it for good
        v->SetCurrentTab(Tab::ModemBuffer);
        v->OnCommand(Cmd::ClearWindow);
        QCOMPARE(v->PageOf<CModemBufferPage>()->Window()->Model().rowCount(), 0);
        // Only the current tab's list is cleared; the other buffer still has its placeholder row.
        QCOMPARE(v->PageOf<CIntegralBufferPage>()->Window()->Model().rowCount(), 1);
    }

    // A store holding junk reads as the defaults; the window still starts.
    void JunkInTheStore() {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("junk.ini"));
        {
            // The inner block closes the file, and so writes it out, before the store opens it.
            // "%20" in the section name is how QSettings escapes a blank in an INI file.
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Zentavo]\nComPort=abc\nBaudRate=99999999999\nByteSize=-7\n"
                    "m_TimeOut=\"12\"\nParity=1.5\nProfileType=99\nPhoneNumber=a, b\n"
                    "[Window%20size]\nRect=garbage\nmax=yes\n");
        }
        QtConfigStore store(ini);
        QCOMPARE(store.GetInt(kConfigSection, "ComPort", 1), 1);
        // 99999999999 does not fit in 32 bits and gives the default instead of a wrapped number.
        QCOMPARE(store.GetInt(kConfigSection, "BaudRate", 115200), 115200);
        // -7 is a well-formed integer, so the store hands it on. Whether it makes sense is decided
        // further up, by the dialog below.
        QCOMPARE(store.GetInt(kConfigSection, "ByteSize", 8), -7);
        QCOMPARE(store.GetInt(kConfigSection, "m_TimeOut", 500), 12);
        // "1.5" is not cut down to 1; it is not an integer, so the default of 0 comes back.
        QCOMPARE(store.GetInt(kConfigSection, "Parity", 0), 0);
        QCOMPARE(store.GetInt(kConfigSection, "Missing", 42), 42);
        QCOMPARE(store.GetString(kConfigSection, "Missing", "d"), std::string("d"));
        // Cyrillic survives the trip through the store as Windows-1251
        store.SetString(kConfigSection, "PhoneNumbersFileName", Utf8ToCp1251("список.txt"));
        QCOMPARE(store.GetString(kConfigSection, "PhoneNumbersFileName", ""),
                 Utf8ToCp1251("список.txt"));

        WindowFixture fx;
        test::RecordingPrompts prompts;
        // The options are filled by hand because the fixture's Make would use its own in-memory
        // store, and this window has to run on the junk file. The prompts and the store are
        // declared before the window, which keeps pointers to both.
        StartOptions o;
        o.argv0 = fx.Folder() + "zentavo";
        o.args = "/type:default";
        o.prompts = &prompts;
        prompts.m_Answer = [](const QString&, MsgIcon) { return MsgResult::Ok; };
        CMainFrame f(&store, o);
        f.RestorePlacementAndShow();
        QVERIFY(f.isVisible());
        // "yes" is not a number, so the maximised flag reads as its default.
        QVERIFY(!(f.windowState() & Qt::WindowMaximized));
        // The -7 from the store ends up in an unsigned byte as 256 - 7 = 249, or 0xF9. The dialog
        // has no such entry and shows 8.
        QCOMPARE(f.View()->Space().Config().m_Link.ByteSize, uint8_t(0xF9));
        PortSettingsDialog d(f.View()->Space().Config().m_Link);
        QCOMPARE(d.m_DataBits->currentText(), QStringLiteral("8"));
        QVERIFY(f.View()->Space().Settings().RowCount() > 1);
    }

    void ProfileDialogLists() {
        std::vector<bool> flags(kProfileItemRows, false);
        // Two rows that are not neighbours, so that a position in a list and a row of the table
        // differ and cannot be mixed up.
        flags[0] = flags[5] = true;
        ProfileSettingDlg d(flags);
        QCOMPARE(d.m_On->count(), 2);
        QCOMPARE(d.m_Off->count(), int(kProfileItemRows) - 2);
        QCOMPARE(d.m_On->item(0)->text(), QStringLiteral("Период перезапуска модема"));
        // "->" with nothing selected does nothing
        d.m_On->clearSelection();
        d.MoveRight();
        QCOMPARE(d.m_On->count(), 2);
        // The left list holds table rows 0 and 5, so its entry 1 is row 5. The flag checked below
        // is indexed by table row, not by list position.
        d.m_On->setCurrentRow(1);  // row 5 of the table
        d.MoveRight();
        QCOMPARE(d.m_On->count(), 1);
        QVERIFY(!d.m_Flags[5]);
        // it lands selected in the right list, in table order
        QCOMPARE(d.m_Off->currentItem()->data(Qt::UserRole).toInt(), 5);
        // Only row 0 is still on, so the right list holds rows 1, 2, 3, 4, 5 and so on, and row 5
        // is at position 4. Had it been appended, it would be last.
        QCOMPARE(d.m_Off->currentRow(), 4);
        // Needs no selection of its own: it moves back the row that MoveRight left selected.
        d.MoveLeft();
        QVERIFY(d.m_Flags[5]);
        d.AllOn();
        QCOMPARE(d.m_Off->count(), 0);
        d.AllOff();
        QCOMPARE(d.m_On->count(), 0);
    }

    void KeypadExpandsAndCollapses() {
        WindowFixture fx;
        auto f = fx.Make();
        f->resize(900, 700);
        f->show();
        ParamTreeView* v = f->View()->SettingsView();
        v->setFocus();
        v->SelectRow(0);
        const QModelIndex root = v->Model()->IndexOfRow(0);
        QVERIFY(v->isExpanded(root));
        // The keypad modifier is part of the key being tested; the tests do not cover the same
        // character typed on the main keys.
        QTest::keyClick(v, Qt::Key_Minus, Qt::KeypadModifier);
        QVERIFY(!v->isExpanded(root));
        // Collapsing in the view must also reach the tree's own node, which keeps the state apart
        // from the widget.
        QVERIFY(f->View()->Space().Settings().Root()->m_Collapsed);
        QTest::keyClick(v, Qt::Key_Plus, Qt::KeypadModifier);
        QVERIFY(v->isExpanded(root));
        // collapse a child block, then "*" opens everything below the root again
        for (int r = 1; r < v->Model()->rowCount(root); ++r) {
            const QModelIndex child = v->Model()->index(r, 0, root);
            // Takes the first child that has rows of its own, as a leaf has nothing to expand. The
            // root is still the current row, so "*" acts on everything below it and not just on
            // this child.
            if (v->Model()->rowCount(child) > 0) {
                v->collapse(child);
                QTest::keyClick(v, Qt::Key_Asterisk, Qt::KeypadModifier);
                QVERIFY(v->isExpanded(child));
                break;
            }
        }
    }

    // A row hidden under a collapsed node is no longer a selection: with the
    // commands root collapsed the transmit command starts nothing (a started
    // job would try the unconfigured port and report it).
    void HiddenRowsAreNotSelected() {
        WindowFixture fx;
        // A device that does not exist makes a started job fail with a message. That message is
        // how the loop below tells a started job from a command that did nothing.
        fx.m_Store.SetString(kConfigSection, "PortName", fx.Folder() + "no-such-device");
        auto f = fx.Make();
        f->resize(900, 700);
        f->show();
        CZentavoView* v = f->View();
        v->SetCurrentTab(Tab::Commands);
        ParamTreeView* c = v->CommandsView();
        struct Case {
            int row;
            bool collapseRoot;
            int wantSelected;
            bool wantJob;
        } cases[] = {{2, false, 2, true}, {2, true, -1, false}, {0, true, 0, false}};
        // The three cases are a visible row, a row hidden by collapsing the root, and the root
        // itself, which stays visible when collapsed and so stays selected, but transmits nothing.
        for (const Case& k : cases) {
            const QModelIndex root = c->Model()->IndexOfRow(0);
            // An earlier case may have left the root collapsed. The row has to be visible when it
            // is selected, and only then may the root be collapsed, since it is this step that
            // must drop the selection.
            c->expand(root);
            c->SelectRow(k.row);
            if (k.collapseRoot) c->collapse(root);
            QCOMPARE(c->SelectedRow(), k.wantSelected);
            fx.m_Messages.clear();
            v->OnCommand(Cmd::WriteSelected);
            // The failure is reported by the job, so the messages can be judged only after it has
            // ended. The write slot must be set again by then too.
            v->Space().WaitForJob();
            QCOMPARE(!fx.m_Messages.empty(), k.wantJob);
            QVERIFY(v->Space().Enable().On(EnableSlot::Write));
        }
    }

    // Bold values are the ones that differ from their defaults; they follow
    // edits and loads, and "Только изменённые" shows them with their headings.
    void ChangedFromDefaultMarksAndFilter() {
        WindowFixture fx;
        auto f = fx.Make();
        f->resize(900, 700);
        f->show();
        CZentavoView* v = f->View();
        ParamTreeView* t = v->SettingsView();
        SettingsTree& tree = v->Space().Settings();
        const int rows = tree.RowCount();
        // Rows are found by parameter id, not by position, so the test does not depend on the
        // order of the tree. Where the model gives no font, the default one comes back, which is
        // not bold.
        auto bold = [&](int paramId) {
            const QModelIndex i = t->Model()->IndexOfRow(tree.FindRowByParamId(paramId));
            return i.data(Qt::FontRole).value<QFont>().bold();
        };
        // isRowHidden wants the position within the parent, so the index is used and not the
        // tree's row number.
        auto shown = [&](int paramId) {
            const QModelIndex i = t->Model()->IndexOfRow(tree.FindRowByParamId(paramId));
            return !t->isRowHidden(i.row(), i.parent());
        };
        QVERIFY(!bold(1) && !bold(8));

        // An edit in place marks its row, and unmarks it when set back.
        const QModelIndex period = t->Model()->IndexOfRow(tree.FindRowByParamId(1)).siblingAtColumn(1);
        // The same call an in-place editor makes when it stores its text. 1440 is the default
        // period, so 720 marks the row and going back to 1440 removes the mark: the comparison is
        // with the default, not with the last value.
        QVERIFY(t->Model()->setData(period, QStringLiteral("720"), Qt::EditRole));
        QVERIFY(bold(1));
        QVERIFY(t->Model()->setData(period, QStringLiteral("1440"), Qt::EditRole));
        QVERIFY(!bold(1));

        // A load marks what the file holds.
        const QString path = fx.Path(QStringLiteral("apn.dat"));
        {
            std::ofstream out(path.toStdString(), std::ios::binary);
            out << "[ApnParameters]\r\nServer=apn.example\r\n";
        }
        fx.m_Prompts.m_File = [&](bool, const QString&) { return path; };
        v->OnCommand(Cmd::LoadFile);
        QVERIFY(bold(8));
        QVERIFY(!bold(1) && !bold(11));  // the file's period is the default one

        // Only the changed rows, with the headings above them; the tree itself
        // keeps every row.
        f->UpdateCommandUI();
        QVERIFY(f->Action(Cmd::ChangedOnly)->isCheckable());
        QVERIFY(!f->Action(Cmd::ChangedOnly)->isChecked());
        v->OnCommand(Cmd::ChangedOnly);
        f->UpdateCommandUI();
        QVERIFY(f->Action(Cmd::ChangedOnly)->isChecked());
        QVERIFY(shown(8) && shown(7));  // the APN value and its heading
        QVERIFY(!shown(1) && !shown(11) && !shown(2));
        // The filter hides rows in the view only. Code that walks the tree, such as a save, still
        // meets all of them.
        QCOMPARE(tree.RowCount(), rows);
        // The period stops being the default while the filter is on, so its row has to appear
        // without the command being given again. The check is repeated, as the view may catch up a
        // little later.
        QVERIFY(t->Model()->setData(period, QStringLiteral("5"), Qt::EditRole));
        QTRY_VERIFY(shown(1));
        // The same command switches the filter off again.
        v->OnCommand(Cmd::ChangedOnly);
        QVERIFY(shown(2) && shown(11));
        // Other tabs: the items are grey.
        v->SetCurrentTab(Tab::Commands);
        f->UpdateCommandUI();
        QVERIFY(!f->Action(Cmd::ChangedOnly)->isEnabled());
        QVERIFY(!f->Action(Cmd::VerifyWrites)->isEnabled());
        QVERIFY(!f->Action(Cmd::CompareFile)->isEnabled());
    }

    // "Проверять запись": off at first, a check item kept in the configuration.
    void VerifyWritesIsACheckItemKeptInTheConfiguration() {
        WindowFixture fx;
        {
            auto f = fx.Make();
            f->UpdateCommandUI();
            QAction* a = f->Action(Cmd::VerifyWrites);
            QVERIFY(a->isCheckable() && !a->isChecked());
            QVERIFY(!f->View()->Space().Board().m_VerifyWrites);
            f->View()->OnCommand(Cmd::VerifyWrites);
            // Needed before the check mark is read: the command changes the setting, and this call
            // carries it over to the menu item.
            f->UpdateCommandUI();
            QVERIFY(a->isChecked());
            QVERIFY(f->View()->Space().Board().m_VerifyWrites);
            // Read while the window is still open, so the setting is stored by the command itself
            // and not at closing.
            QCOMPARE(fx.m_Store.GetInt(kConfigSection, "VerifyWrites", -1), 1);
        }
        // Same fixture, hence the same store: the flag must be on from the start, with no command
        // given.
        auto f = fx.Make();
        QVERIFY(f->View()->Space().Board().m_VerifyWrites);
    }

    // A file with none of the settings sections: refused with its name, the
    // tree as it was.
    void ForeignFilesAreRefused() {
        WindowFixture fx;
        auto f = fx.Make();
        CZentavoView* v = f->View();
        SettingsTree& tree = v->Space().Settings();
        // A value that is not the default, so a load that replaced the tree with defaults before
        // refusing the file would be noticed.
        tree.SetItemText(tree.NodeAtRow(tree.FindRowByParamId(1)), 1, "321");
        const QString junk = fx.Path(QStringLiteral("photo.dat"));
        {
            std::ofstream out(junk.toStdString(), std::ios::binary);
            // The length is given because the data contains zero bytes, at which a plain string
            // literal would be cut off. The last byte opens a section name that is never closed.
            out << std::string("\xff\xd8\xff\xe0\0\x10JFIF\0[", 12);
        }
        const QString other = fx.Path(QStringLiteral("other.dat"));
        {
            std::ofstream out(other.toStdString(), std::ios::binary);
            // The key is a real one of the settings file but stands under a foreign section, so
            // the file has to be judged by its sections and not by its keys.
            out << "[Printer]\r\nModemRestartPeriodMinutes=5\r\n";
        }
        for (const QString& path : {junk, other}) {
            fx.m_Messages.clear();
            fx.m_Prompts.m_File = [&](bool, const QString&) { return path; };
            v->OnCommand(Cmd::LoadFile);
            // Exactly one message: the refusal must not be followed by a general read failure or
            // by a success.
            QCOMPARE(fx.m_Messages.size(), std::size_t(1));
            QCOMPARE(fx.m_Messages[0].text,
                     QStringLiteral("Файл %1 не является файлом настроек модема").arg(path));
            QCOMPARE(fx.m_Messages[0].icon, MsgIcon::Error);
            QCOMPARE(ParamTree::ItemOf(tree.NodeAtRow(tree.FindRowByParamId(1)))->SubText(0),
                     std::string("321"));
            QVERIFY(test::AllSlotsOn(v->Space()));
        }
    }

    // Compare with a file: the differing rows side by side, taken one by one
    // or all at once; the password masked unless asked.
    void CompareWithAFile() {
        WindowFixture fx;
        auto f = fx.Make();
        CZentavoView* v = f->View();
        SettingsTree& tree = v->Space().Settings();
        auto text = [&](int paramId) {
            return ParamTree::ItemOf(tree.NodeAtRow(tree.FindRowByParamId(paramId)))->SubText(0);
        };
        const QString path = fx.Path(QStringLiteral("other.dat"));
        {
            // The tree's own values but for three keys.
            std::string file = SettingsText(tree.m_Image);
            auto set = [&file](const std::string& key, const std::string& value) {
                // Searching for the line break, the key and "=" together finds the key only at the
                // start of a line, so a longer key ending in the same word is not hit. The 2 skips
                // that line break. The key must exist and must not be on the very first line.
                const auto at = file.find("\r\n" + key + "=") + 2;
                const auto end = file.find("\r\n", at);
                file.replace(at, end - at, key + "=" + value);
            };
            set("ModemRestartPeriodMinutes", "720");
            set("TcpServerRestartMinutes", "9");
            set("Password", "s3cret");
            std::ofstream out(path.toStdString(), std::ios::binary);
            out << file;
        }
        fx.m_Prompts.m_File = [&](bool, const QString&) { return path; };
        // Stays at -1 if the dialog never comes up, so the count below also proves that the
        // handler ran.
        int shownRows = -1;
        QStringList passwordCells;
        // Runs in place of the modal loop, while the command is waiting for the dialog. A QCOMPARE
        // that fails in here leaves only this lambda, though the test is still marked as failed.
        fx.m_Prompts.m_Dialog = [&](QDialog& d) {
            // The cast relies on the compare command being the only one here that opens a dialog.
            // The columns are section, key, caption, the tree's value and the file's value.
            auto& dlg = static_cast<CCompareDialog&>(d);
            shownRows = dlg.m_Table->rowCount();
            for (int r = 0; r < dlg.m_Table->rowCount(); ++r)
                if (dlg.m_Table->item(r, 1)->text() == QStringLiteral("Password"))
                    passwordCells << dlg.m_Table->item(r, 3)->text() << dlg.m_Table->item(r, 4)->text();
            QCOMPARE(dlg.m_Table->item(0, 0)->text(), QStringLiteral("Parameters"));
            QCOMPARE(dlg.m_Table->item(0, 2)->text(), QStringLiteral("Период перезапуска модема"));
            QCOMPARE(dlg.m_Table->item(0, 3)->text(), QStringLiteral("1440"));
            QCOMPARE(dlg.m_Table->item(0, 4)->text(), QStringLiteral("720"));
            // Takes the file's 720 for the period and removes that row, leaving the password and
            // one more for TakeAll.
            dlg.TakeRow(0);
            QCOMPARE(dlg.m_Table->rowCount(), shownRows - 1);
            // Ticking the box must refresh the cells already shown, so the file's password is read
            // again from the same table.
            dlg.m_ShowSecrets->setChecked(true);
            for (int r = 0; r < dlg.m_Table->rowCount(); ++r)
                if (dlg.m_Table->item(r, 1)->text() == QStringLiteral("Password"))
                    passwordCells << dlg.m_Table->item(r, 4)->text();
            dlg.TakeAll();
            QCOMPARE(dlg.m_Table->rowCount(), 0);
        };
        v->OnCommand(Cmd::CompareFile);
        QCOMPARE(shownRows, 3);
        // Both sides are masked at first, the tree's value as well as the file's. The third entry
        // is the file's cell after the box was ticked.
        QCOMPARE(passwordCells, (QStringList{QStringLiteral("••••"), QStringLiteral("••••"),
                                             QStringLiteral("s3cret")}));
        // This value came through TakeRow and the password below through TakeAll, so both ways of
        // taking a value are covered.
        QCOMPARE(text(1), std::string("720"));
        QCOMPARE(text(10), std::string("s3cret"));
        // The texts changed, not the image: nothing is committed before a write or a save.
        QCOMPARE(tree.m_Image.U16(0), uint16_t(1440));
    }

    // The toolbar's docking edge comes back at the next start.
    void ToolBarDockingStateRoundTrip() {
        WindowFixture fx;
        // Both rounds share one store. The second starts from the left edge saved by the first, so
        // it also shows that an old state is replaced.
        for (Qt::ToolBarArea area : {Qt::LeftToolBarArea, Qt::BottomToolBarArea}) {
            {
                auto f = fx.Make();
                f->RestorePlacementAndShow();
                f->addToolBar(area, f->ToolBar());
                QCOMPARE(f->toolBarArea(f->ToolBar()), area);
                // The window is closed as a user would close it, and no StorePlacement is called
                // here: closing alone has to keep the docking state.
                f->close();
            }
            auto g = fx.Make();
            g->RestorePlacementAndShow();
            QCOMPARE(g->toolBarArea(g->ToolBar()), area);
        }
    }

    void ProfileChangesRebuildAndStore() {
        WindowFixture fx;
        auto f = fx.Make();
        CZentavoView* v = f->View();
        // The row count of the full list, to be reached again at the end. It comes from the tree
        // itself, so the test needs no fixed number.
        const int allRows = v->Space().Settings().RowCount();
        v->OnCommand(Cmd::ProfileEthernet);
        QVERIFY(v->Space().Settings().RowCount() < allRows);
        QCOMPARE(fx.m_Store.GetInt(kConfigSection, "ProfileType", -1), 4);
        // The rows were built anew, so the selection must be back on the root and not on a row
        // that no longer exists.
        QCOMPARE(v->SettingsView()->SelectedRow(), 0);

        // "Открыть" cancelled: the list stays, the type 7 is stored
        const int ethernetRows = v->Space().Settings().RowCount();
        // An empty name is how the prompts report Cancel.
        fx.m_Prompts.m_File = [](bool, const QString&) { return QString(); };
        v->OnCommand(Cmd::ProfileOpen);
        QCOMPARE(v->Space().Settings().RowCount(), ethernetRows);
        QCOMPARE(fx.m_Store.GetInt(kConfigSection, "ProfileType", -1), 7);

        v->OnCommand(Cmd::ProfileAll);
        // Going back to all parameters restores the full count, so narrowing the list did not lose
        // any rows for good.
        QCOMPARE(v->Space().Settings().RowCount(), allRows);
    }
};

// Supplies main with a QApplication, which the widgets need, and runs the slots of the class. The
// .moc file is included below because the Q_OBJECT class is declared in a source file and not in a
// header.
QTEST_MAIN(WindowTest)
#include "gui_window_tests.moc"
