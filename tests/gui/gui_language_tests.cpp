// The window's language: the choice from the system or the "Язык / Language"
// menu, kept in the configuration, and the window in English with the
// catalogs the build makes: no Russian word left outside the user's own data
// (and the bilingual menu item and the language's own name), while the files
// it writes keep their Russian bytes.
#include <QtTest>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabBar>
#include <QTreeView>
#include <fstream>
#include <sstream>

#include "app/language.h"
#include "base/translate.h"
#include "commands/command_id.h"
#include "dialogs/add_cnct_dialog.h"
#include "dialogs/answer_wait_time_dialog.h"
#include "dialogs/periodic_read_dialog.h"
#include "dialogs/port_settings_dialog.h"
#include "dialogs/profile_setting_dialog.h"
#include "dialogs/prom_port_setting_dialog.h"
#include "dialogs/vorta_addr_dialog.h"
#ifdef ZENTAVO_HAVE_FLEET
#include "fleet/fleet_window.h"
#endif
#include "gui_test_util.h"
#include "params/cp1251.h"
#include "params/settings_tree.h"
#include "storage/settings_file.h"
#include "widgets/param_tree_view.h"

using namespace zentavo;
using namespace zentavo::gui;
using zentavo::gui::test::WindowFixture;

namespace {

// Matches one character of the Unicode Cyrillic block, so a single untranslated letter is enough
// to report a text.
const QRegularExpression kCyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
// The notice expected after a language choice while no English catalog is installed.
const QString kLater = QStringLiteral("Язык окна сменится при следующем запуске программы.");

// Russian left in a text, beside the words that stay in both languages.
bool Russian(QString text) {
    // Works on its own copy. "Язык / Language" becomes empty and passes, while "Русский язык"
    // still leaves " язык" and is reported.
    text.remove(QStringLiteral("Язык / Language")).remove(QStringLiteral("Русский"));
    return text.contains(kCyrillic);
}

// Every text a user reads on w and its children, with where it was found;
// the tree's value column is the user's data and is left out.
QStringList RussianLeft(QWidget* w) {
    QStringList found;
    // Collects instead of failing at the first hit, so one run lists every text still to be
    // translated.
    auto look = [&](const QString& where, const QString& text) {
        if (Russian(text)) found << where + QStringLiteral(": ") + text;
    };
    QList<QWidget*> all = w->findChildren<QWidget*>();
    // findChildren returns descendants only, so the widget itself, with its window title, has to
    // be added.
    all.prepend(w);
    for (QWidget* c : all) {
        const QString name = QString::fromLatin1(c->metaObject()->className()) + QLatin1Char('#') +
                             c->objectName();
        look(name + QStringLiteral(" title"), c->windowTitle());
        look(name + QStringLiteral(" tooltip"), c->toolTip());
        look(name + QStringLiteral(" status tip"), c->statusTip());
        // Separate tests and not an else chain, since a widget can be of several kinds: a
        // QListWidget is also a QAbstractItemView and gets both its items and its headers looked
        // at.
        if (auto* l = qobject_cast<QLabel*>(c)) look(name, l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(c)) look(name, b->text());
        if (auto* e = qobject_cast<QLineEdit*>(c)) look(name + QStringLiteral(" placeholder"), e->placeholderText());
        if (auto* g = qobject_cast<QGroupBox*>(c)) look(name, g->title());
        if (auto* m = qobject_cast<QMenu*>(c)) look(name, m->title());
        if (auto* list = qobject_cast<QListWidget*>(c))  // the dialogs' lists are the program's words
            for (int i = 0; i < list->count(); ++i) look(name + QStringLiteral(" item"), list->item(i)->text());
        if (auto* t = qobject_cast<QTabBar*>(c))
            for (int i = 0; i < t->count(); ++i) look(name + QStringLiteral(" tab"), t->tabText(i));
        // Only headers are read, which keeps the cells, and so the user's values, out of the
        // search. A view without a model has nothing to ask.
        if (auto* v = qobject_cast<QAbstractItemView*>(c); v && v->model()) {
            QAbstractItemModel* m = v->model();
            for (int col = 0; col < m->columnCount(); ++col)
                look(name + QStringLiteral(" header"), m->headerData(col, Qt::Horizontal).toString());
        }
    }
    // Actions are not widgets and the loop above misses them. An action with no tooltip of its own
    // returns one made from its text, so one untranslated text can be listed twice.
    for (QAction* a : w->findChildren<QAction*>()) {
        const QString name = QStringLiteral("action ") + a->objectName();
        look(name, a->text());
        look(name + QStringLiteral(" tooltip"), a->toolTip());
        look(name + QStringLiteral(" status tip"), a->statusTip());
    }
    return found;
}

// The settings tree's names and comments, every row (values are data).
QStringList RussianInTree(ParamTreeView* v) {
    QStringList found;
    QAbstractItemModel* m = v->Model();
    // A std::function, captured by reference, because the lambda has to call itself for the
    // children.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < m->rowCount(parent); ++r) {
            // The first column is the name and the last the comment; what lies between is the
            // value.
            for (int col : {0, m->columnCount(parent) - 1}) {
                const QString text = m->index(r, col, parent).data().toString();
                if (text.contains(kCyrillic)) found << text;
            }
            // Children hang under the index of column 0, so the descent always goes through that
            // column.
            walk(m->index(r, 0, parent));
        }
    };
    // The empty index stands for the invisible root, so the walk covers the top rows and all below
    // them.
    walk({});
    return found;
}

// Reads in binary mode so that line ends are compared as they were written. A file that cannot be
// opened gives an empty string, and two such would compare equal; the caller therefore checks
// first that both saves succeeded.
std::string ReadAll(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A list value shows its English word, its drop-down offers English words,
// and a choice stores the list's own (Russian) word in the tree.
void ListWordShownInEnglishAndStoredInRussian(CMainFrame& f) {
    SettingsTree& tree = f.View()->Space().Settings();
    ParamTreeView* v = f.View()->SettingsView();
    // The tree keeps its words as CP1251 bytes, so the words looked for are converted before they
    // are compared.
    const std::string disabled = Utf8ToCp1251("Запрещено");
    const std::string enabled = Utf8ToCp1251("Разрешено");
    TreeNode* node = nullptr;
    for (int r = 0; r < tree.RowCount() && !node; ++r) {
        const auto& list = ParamTree::ItemOf(tree.NodeAtRow(r))->FixedListOf(0);
        // The first list of exactly two words starting with "Запрещено" will do; the loop stops
        // once node is set.
        if (list.size() == 2 && list[0] == disabled) node = tree.NodeAtRow(r);
    }
    QVERIFY(node);
    tree.SetItemText(node, 1, disabled);
    // The tree was changed directly and not through the model, so the model is told to show the
    // new text.
    v->Model()->TextsChanged();
    const QModelIndex value = v->Model()->IndexOf(node, 1);
    // Two roles for one cell: the display role gives the translated word, the edit role the word
    // of the list itself.
    QCOMPARE(value.data(Qt::DisplayRole).toString(), QStringLiteral("Disabled"));
    QCOMPARE(value.data(Qt::EditRole).toString(), QStringLiteral("Запрещено"));
    v->edit(value);
    // The editor is created by the view, so it is found by its object name. Its absence means the
    // cell did not open as a drop-down.
    auto* combo = v->findChild<QComboBox*>(QStringLiteral("dropDownEditor"));
    QVERIFY(combo);
    QCOMPARE(combo->itemText(0), QStringLiteral("Disabled"));
    QCOMPARE(combo->currentIndex(), 0);
    combo->setCurrentIndex(1);
    combo->hidePopup();
    // The choice may be committed only when the event loop runs, hence the retries. The comparison
    // is with the Russian bytes, not with the "Enabled" the user picked.
    QTRY_COMPARE(node->m_Item.SubText(0), enabled);
    QCOMPARE(value.data(Qt::DisplayRole).toString(), QStringLiteral("Enabled"));
}

}  // namespace

// The installed language belongs to the whole process, not to one window, so these tests share it.
// QtTest runs the slots in the order declared: the ones that expect Russian words come before the
// one that installs English, and that one puts Russian back at its end.
class LanguageTests : public QObject {
    Q_OBJECT

private slots:
    void ChoiceFollowsTheSystemUnlessChosen() {
        using L = Language;
        // An explicit choice ignores the system's list. Otherwise the first language on the list
        // that the program has decides: with "de-DE", "en-GB" German is passed over and English
        // taken, while "ru_RU", "en-US" stops at Russian. An empty list or "C" ends in Russian
        // too.
        const struct {
            L choice;
            QStringList ui;
            L want;
        } cases[] = {
            {L::System, {QStringLiteral("en-US")}, L::English},
            {L::System, {QStringLiteral("en")}, L::English},
            {L::System, {QStringLiteral("ru-RU")}, L::Russian},
            {L::System, {QStringLiteral("de-DE")}, L::Russian},  // no catalog: the source
            {L::System, {QStringLiteral("de-DE"), QStringLiteral("en-GB")}, L::English},
            {L::System, {QStringLiteral("ru_RU"), QStringLiteral("en-US")}, L::Russian},
            {L::System, {QStringLiteral("C")}, L::Russian},
            {L::System, {}, L::Russian},
            {L::Russian, {QStringLiteral("en-US")}, L::Russian},
            {L::English, {QStringLiteral("ru-RU")}, L::English},
        };
        for (const auto& c : cases) QCOMPARE(EffectiveLanguage(c.choice, c.ui), c.want);
    }

    void ChoiceIsKeptInTheConfiguration() {
        MemoryConfigStore store;
        // An empty store means no choice was made, which reads as following the system.
        QCOMPARE(StoredLanguage(&store), Language::System);
        // System comes last so that storing it has to replace an earlier choice, not merely leave
        // the default.
        for (Language l : {Language::English, Language::Russian, Language::System}) {
            StoreLanguage(&store, l);
            QCOMPARE(StoredLanguage(&store), l);
        }
        // The stored values in use are 0 to 2; one outside them falls back to System, as does a
        // null store.
        store.SetInt("Language", "Language", 7);  // a hand-edited value
        QCOMPARE(StoredLanguage(&store), Language::System);
        QCOMPARE(StoredLanguage(nullptr), Language::System);
    }

    // Each choice is stored where the loader reads it, its item alone
    // carries the check mark and the user is told when it takes effect.
    void MenuChoiceIsStoredAndMovesTheMark() {
        WindowFixture fx;
        auto f = fx.Make();
        f->UpdateCommandUI();
        const Cmd items[] = {Cmd::LanguageSystem, Cmd::LanguageRussian, Cmd::LanguageEnglish};
        // Lists the marked items in menu order. An item that cannot be checked at all yields an
        // empty list, which fails each comparison below.
        auto checked = [&] {
            QList<Cmd> on;
            for (Cmd c : items) {
                QAction* a = f->Action(c);
                if (!a->isCheckable()) return QList<Cmd>{};
                if (a->isChecked()) on << c;
            }
            return on;
        };
        QCOMPARE(checked(), QList<Cmd>{Cmd::LanguageSystem});  // nothing stored: as the system
        // The order matters: Russian comes again at the end, so that the second window below finds
        // 1 in the store and not the default.
        struct Case {
            Cmd command;
            int stored;
        } cases[] = {{Cmd::LanguageEnglish, 2}, {Cmd::LanguageRussian, 1}, {Cmd::LanguageSystem, 0},
                     {Cmd::LanguageRussian, 1}};
        for (const Case& c : cases) {
            fx.m_Messages.clear();
            f->View()->OnCommand(c.command);
            // The fallback of -1 tells a missing entry from the 0 stored for System.
            QCOMPARE(fx.m_Store.GetInt("Language", "Language", -1), c.stored);
            // UpdateCommandUI is not called in this loop, so the command itself has to move the
            // mark.
            QCOMPARE(checked(), QList<Cmd>{c.command});
            QCOMPARE(fx.m_Messages.size(), std::size_t{1});
            QCOMPARE(fx.m_Messages[0].text, kLater);
            QCOMPARE(fx.m_Messages[0].icon, MsgIcon::Information);
        }
        // The choice outlives the window; a value from elsewhere reads as the system.
        auto again = fx.Make();
        // This window reads the same store as the first, so it must come up with the last choice,
        // Russian, marked.
        again->UpdateCommandUI();
        QVERIFY(again->Action(Cmd::LanguageRussian)->isChecked());
        // Written behind the open window's back: the next update has to read the store again and
        // move the mark to System.
        fx.m_Store.SetInt("Language", "Language", 7);
        again->UpdateCommandUI();
        QVERIFY(again->Action(Cmd::LanguageSystem)->isChecked());
        QVERIFY(!again->Action(Cmd::LanguageRussian)->isChecked());
        // Without a catalog the items' words are the Russian ones, exactly.
        QCOMPARE(f->Action(Cmd::LanguageSystem)->text(), QStringLiteral("Как в системе"));
        QCOMPARE(f->Action(Cmd::LanguageRussian)->text(), QStringLiteral("Русский"));
        QCOMPARE(f->Action(Cmd::LanguageEnglish)->text(), QStringLiteral("English"));
    }

    // Russian is the source: no catalog of ours, Qt's own for its dialogs.
    void RussianLoadsNoCatalogOfOurs() {
        const LoadedLanguage l = InstallLanguage(Language::Russian);
        QVERIFY(l.catalogs.isEmpty());
        // With no catalog the lookup hands back its source text unchanged.
        QCOMPARE(Tr("core", "Данные считаны из модема"), std::string("Данные считаны из модема"));
        WindowFixture fx;
        auto f = fx.Make();
        QCOMPARE(f->Action(Cmd::MenuLoadFile)->text().contains(kCyrillic), true);
    }

    // Saves the settings once under each language and compares the bytes, then searches windows,
    // dialogs and messages for Russian. Windows are made after InstallLanguage, as a running
    // window does not change its language.
    void EnglishWindowHasNoRussianLeftAndFilesKeepTheirBytes() {
        WindowFixture fx;
        // A settings file written in Russian first, for the bytes.
        const QString ru = fx.Path(QStringLiteral("ru.dat"));
        const QString en = fx.Path(QStringLiteral("en.dat"));
        InstallLanguage(Language::Russian);
        {
            // The block destroys the Russian window before the English catalogs are installed.
            auto f = fx.Make();
            QVERIFY(SaveSettingsFile(ru.toStdString(), f->View()->Space().Settings(), nullptr));
        }

        const LoadedLanguage l = InstallLanguage(Language::English);
        QCOMPARE(l.language, Language::English);
        // A missing catalog would show up later as scattered Russian texts; checking the count
        // first names the cause, with the loaded ones in the message.
        QVERIFY2(l.catalogs.size() >= 4, qPrintable(l.catalogs.join(QLatin1Char(' '))));
        for (const char* mode : {"/type:default", "/type:production"}) {
            auto f = fx.Make(mode);
            f->resize(1000, 700);
            f->show();
            QVERIFY(QTest::qWaitForWindowExposed(f.get()));
            f->UpdateCommandUI();
            const QStringList left = RussianLeft(f.get());
            QVERIFY2(left.isEmpty(), qPrintable(QString::fromLatin1(mode) + QLatin1Char('\n') +
                                                left.join(QLatin1Char('\n'))));
            // The tree walk, the save and the list check run for the default window only; the
            // production window has just its widgets and actions searched.
            if (QString::fromLatin1(mode) == QLatin1String("/type:default")) {
                const QStringList tree = RussianInTree(f->View()->SettingsView());
                QVERIFY2(tree.isEmpty(), qPrintable(tree.join(QLatin1Char('\n'))));
                // Must come before the list check, which changes a value in this tree and would
                // make the two files differ.
                QVERIFY(SaveSettingsFile(en.toStdString(), f->View()->Space().Settings(), nullptr));
                ListWordShownInEnglishAndStoredInRussian(*f);
            }
        }
        // Equal bytes show that translated words reach the screen only and never the saved file.
        QCOMPARE(ReadAll(en), ReadAll(ru));

        // The dialogs, opened from the menus and made directly.
        auto f = fx.Make();
        // Only the start is compared, because the version follows the "v".
        QVERIFY(f->windowTitle().startsWith(QStringLiteral("Nerita GSM modem expansion board settings v")));
        QStringList menus;
        // The ampersands are kept here, so the English mnemonics are checked along with the words.
        for (QAction* a : f->menuBar()->actions()) menus << a->text();
        QCOMPARE(menus, (QStringList{QStringLiteral("&Settings"), QStringLiteral("&Commands"),
                                     QStringLiteral("&Help")}));
        QCOMPARE(f->Action(Cmd::ReadAll)->toolTip(), QStringLiteral("Read all"));
        // Default settings suffice: the dialogs are built but not shown, and only their texts are
        // searched.
        LinkSettings link;
        PortSettingsDialog port(link);
        PromPortSettingDlg prodPort(link);
        CVortaAddrDialog vorta(link);
        PeriodicReadIntgrBufSettings periodic(10, false);
        ProfileSettingDlg profile({});
        AnswerWaitTimeDlg wait(1000, 1000);
        AddCnctDialog pair("ATD", "", "");
        // The list's type is written out because pointers to different dialog classes give the
        // compiler no common type to deduce.
        for (QDialog* d : std::initializer_list<QDialog*>{&port, &prodPort, &vorta, &periodic, &profile,
                                                         &wait, &pair}) {
            const QStringList left = RussianLeft(d);
            QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
        }
        QCOMPARE(port.windowTitle(), QStringLiteral("Port settings"));
#ifdef ZENTAVO_HAVE_FLEET
        {
            FleetWindow fleet(f->View()->Space());
            const QStringList left = RussianLeft(&fleet);
            QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
        }
#endif
        QStringList left;
        int opened = 0;
        // Called with each dialog a command opens, while the dialog still exists. Findings are
        // gathered in left and checked afterwards, since a QVERIFY in here would leave only the
        // lambda.
        fx.m_Prompts.m_Dialog = [&](QDialog& d) {
            ++opened;
            left += RussianLeft(&d);
        };
        for (Cmd c : {Cmd::PortSettings, Cmd::Controller, Cmd::PeriodicSettings, Cmd::ProfileDialog,
                      Cmd::PhoneNumber, Cmd::ConnSettings, Cmd::WaitTimes})
            f->View()->OnCommand(c);
        // Keeps the search from passing because nothing opened. Seven commands are run and at
        // least five dialogs must come up.
        QVERIFY(opened >= 5);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));

        // A core message, translated before it was filled: only the path is
        // the user's.
        const QString foreign = fx.Path(QStringLiteral("notes.txt"));
        {
            // Plain text that is no settings file, so that loading it has to end in a message.
            std::ofstream out(foreign.toStdString(), std::ios::binary);
            out << "hello\r\n";
        }
        // Stands in for the file chooser and gives this path whatever it is asked.
        fx.m_Prompts.m_File = [&](bool, const QString&) { return foreign; };
        fx.m_Messages.clear();
        f->View()->OnCommand(Cmd::LoadFile);
        QVERIFY(!fx.m_Messages.empty());
        for (const auto& m : fx.m_Messages) {
            // Both conditions together prove the order: a text filled with the path before its
            // lookup would match no catalog entry and stay Russian.
            QVERIFY2(!m.text.contains(kCyrillic), qPrintable(m.text));
            QVERIFY2(m.text.contains(foreign), qPrintable(m.text));
        }
        fx.m_Messages.clear();
        // The notice comes even when the language chosen is the one already in use, and here it is
        // the English wording of kLater.
        f->View()->OnCommand(Cmd::LanguageEnglish);
        QCOMPARE(fx.m_Messages.back().text,
                 QStringLiteral("The window language will change the next time the program starts."));
        // Puts the process back to the source language, so that the English catalogs do not
        // outlast this test.
        InstallLanguage(Language::Russian);
    }
};

QTEST_MAIN(LanguageTests)
#include "gui_language_tests.moc"
