// The window's help and keyboard: "Справка" opens the user's manual through
// the desktop (the prompts record what it was asked to open), the top menus
// carry mnemonics that do not clash, menu items show their keys, toolbar
// buttons their command's text.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <map>
#include <set>

#include "commands/registry.h"
#include "install_dirs.h"
#include "frame/frame_tables.h"
#include "gui_test_util.h"

using namespace zentavo;
using namespace zentavo::gui;
using zentavo::gui::test::WindowFixture;

namespace {

void CollectActions(const QList<QAction*>& actions, QList<QAction*>& out) {
    for (QAction* a : actions) {
        if (QMenu* m = a->menu())
            CollectActions(m->actions(), out);
        else if (!a->isSeparator())
            out << a;
    }
}

}  // namespace

class HelpMenuTest : public QObject {
    Q_OBJECT
private slots:
    // Both help commands open the one manual, or say which file is missing.
    void HelpOpensTheManual() {
        struct Case {
            const char* what;
            bool manual;  // usr/share/doc/zentavo/manual.html beside usr/bin
            bool opens;   // the desktop's answer
            int urls;
            bool box;
        };
        const Case cases[] = {
            {"manual, browser", true, true, 1, false},
            {"manual, no browser", true, false, 1, true},
            {"no manual", false, true, 0, true},
        };
        if (QFile::exists(QString::fromUtf8(kInstallManual)))
            QSKIP("a copy is installed here: a missing manual cannot be staged");
        for (const Case& c : cases) {
            for (Cmd command : {Cmd::Help, Cmd::HelpTb}) {
                WindowFixture fx;
                QDir(fx.m_Dir.path()).mkpath(QStringLiteral("usr/bin"));
                const QString manual = fx.Path(QStringLiteral("usr/share/doc/zentavo/manual.html"));
                if (c.manual) {
                    QDir(fx.m_Dir.path()).mkpath(QStringLiteral("usr/share/doc/zentavo"));
                    QFile f(manual);
                    QVERIFY(f.open(QIODevice::WriteOnly));
                    f.write("<h1 id=\"start\">Zentavo</h1>");
                }
                fx.m_ExeFolder = fx.Folder() + "usr/bin/";
                fx.m_BuiltManual = std::string();
                fx.m_Prompts.m_Opens = c.opens;
                auto f = fx.Make();
                fx.m_Messages.clear();
                f->View()->OnCommand(command);
                QCOMPARE(static_cast<int>(fx.m_Prompts.m_Urls.size()), c.urls);
                if (c.urls == 1) {
                    const QUrl url = fx.m_Prompts.m_Urls.front();
                    QVERIFY2(url.isLocalFile(), c.what);
                    QCOMPARE(QFileInfo(url.toLocalFile()).canonicalFilePath(),
                             QFileInfo(manual).canonicalFilePath());
                }
                QCOMPARE(fx.m_Messages.size(), c.box ? std::size_t{1} : std::size_t{0});
                if (c.box) {
                    // the box names the file looked for
                    QVERIFY2(fx.m_Messages.front().text.startsWith(QStringLiteral(
                                 "Не удалось открыть файл справки ")),
                             qPrintable(fx.m_Messages.front().text));
                    QVERIFY2(fx.m_Messages.front().text.contains(QStringLiteral(
                                 "usr/share/doc/zentavo/manual.html: нет файла или программы для его просмотра.")),
                             qPrintable(fx.m_Messages.front().text));
                }
            }
        }
    }

    // A build folder's manual serves a program run from the build.
    void HelpFindsTheBuildsManual() {
        WindowFixture fx;
        const QString built = fx.Path(QStringLiteral("build/doc/manual/manual.html"));
        QDir(fx.m_Dir.path()).mkpath(QStringLiteral("build/doc/manual"));
        QFile f(built);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        fx.m_ExeFolder = fx.Folder() + "build/src/gui/";
        fx.m_BuiltManual = built.toStdString();
        auto frame = fx.Make();
        frame->View()->OnCommand(Cmd::Help);
        QCOMPARE(fx.m_Prompts.m_Urls.size(), std::size_t{1});
        if (!QFile::exists(QString::fromUtf8(kInstallManual)))
            QCOMPARE(fx.m_Prompts.m_Urls.front(), QUrl::fromLocalFile(built));
    }

    // Every top menu has one mnemonic, no two the same letter; the other
    // texts stay as they are.
    void TopMenusHaveMnemonicsThatDoNotClash() {
        WindowFixture fx;
        auto f = fx.Make();
        std::set<QChar> letters;
        QStringList titles;
        for (QAction* a : f->menuBar()->actions()) {
            const QString t = a->text();
            titles << QString(t).remove(QLatin1Char('&'));
            QCOMPARE(t.count(QLatin1Char('&')), qsizetype(1));
            const int at = t.indexOf(QLatin1Char('&'));
            QVERIFY2(at + 1 < t.size() && t.at(at + 1).isLetter(), qPrintable(t));
            const QChar letter = t.at(at + 1).toLower();
            QVERIFY2(letters.insert(letter).second, qPrintable(t));
        }
        QCOMPARE(titles, (QStringList{QStringLiteral("Настройка"), QStringLiteral("Команды"),
                                      QStringLiteral("Помощь")}));
    }

    // The keys of the shortcut table show in the menus; a key acts window-wide
    // for one command only; the menu's save items show Ctrl+S; redo has two.
    void MenusShowTheirShortcuts() {
        WindowFixture fx;
        auto f = fx.Make();
        QList<QAction*> inMenus;
        CollectActions(f->menuBar()->actions(), inMenus);
        const std::map<Cmd, QString> shown = {
            {Cmd::MenuSaveFile, QStringLiteral("Ctrl+S")}, {Cmd::IntSave, QStringLiteral("Ctrl+S")},
            {Cmd::ModSave, QStringLiteral("Ctrl+S")},      {Cmd::AtSave, QStringLiteral("Ctrl+S")},
            {Cmd::Help, QStringLiteral("F1")},             {Cmd::Undo, QStringLiteral("Ctrl+Z")},
            {Cmd::Redo, QStringLiteral("Ctrl+Shift+Z, Ctrl+Y")},
        };
        std::map<QString, int> windowWide;
        for (QAction* a : inMenus) {
            const Cmd c = static_cast<Cmd>(a->data().toInt());
            const auto it = shown.find(c);
            QStringList keys;
            for (const QKeySequence& k : a->shortcuts()) keys << k.toString(QKeySequence::PortableText);
            QCOMPARE(keys.join(QStringLiteral(", ")), it == shown.end() ? QString() : it->second);
            if (a->shortcutContext() != Qt::WidgetShortcut)
                for (const QString& key : keys) ++windowWide[key];
        }
        QCOMPARE(f->Action(Cmd::Save)->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(f->Action(Cmd::Save)->shortcutContext(), Qt::WindowShortcut);
        ++windowWide[QStringLiteral("Ctrl+S")];
        for (const auto& [key, n] : windowWide) QVERIFY2(n == 1, qPrintable(key));

        // the production face keeps its one item, without keys
        auto p = fx.Make("/type:production");
        QList<QAction*> prod;
        CollectActions(p->menuBar()->actions(), prod);
        QCOMPARE(prod.size(), 1);
        QVERIFY(prod.front()->shortcut().isEmpty());
    }

    // Toolbar buttons: the command's text as tooltip, its prompt in the status bar.
    void ToolbarButtonsHaveTooltips() {
        WindowFixture fx;
        auto f = fx.Make();
        int buttons = 0;
        for (QAction* a : f->ToolBar()->actions()) {
            if (a->isSeparator()) continue;
            ++buttons;
            const CommandRow* row = FindCommand(a->data().toInt());
            QVERIFY(row);
            QCOMPARE(a->toolTip(), QString::fromUtf8(row->text));
            QCOMPARE(a->statusTip(), QString::fromUtf8(row->prompt));
        }
        QCOMPARE(buttons, 12);
    }
};

QTEST_MAIN(HelpMenuTest)
#include "gui_help_menu_tests.moc"
