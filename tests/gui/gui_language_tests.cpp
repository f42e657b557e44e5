// The window's language: the choice from the system or the stored item, and
// the window in English with the catalogs the build makes: no Russian word
// left outside the user's own data, while the files it writes keep their
// Russian bytes.
#include <QtTest>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QTreeView>
#include <fstream>
#include <sstream>

#include "app/language.h"
#include "base/translate.h"
#include "commands/command_id.h"
#include "gui_test_util.h"
#include "storage/settings_file.h"
#include "widgets/param_tree_view.h"

using namespace zentavo;
using namespace zentavo::gui;
using zentavo::gui::test::WindowFixture;

namespace {

const QRegularExpression kCyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));

// Every text a user reads on w and its children, with where it was found;
// the tree's value column is the user's data and is left out.
QStringList RussianLeft(QWidget* w) {
    QStringList found;
    auto look = [&](const QString& where, const QString& text) {
        if (text.contains(kCyrillic)) found << where + QStringLiteral(": ") + text;
    };
    QList<QWidget*> all = w->findChildren<QWidget*>();
    all.prepend(w);
    for (QWidget* c : all) {
        const QString name = QString::fromLatin1(c->metaObject()->className()) + QLatin1Char('#') +
                             c->objectName();
        look(name + QStringLiteral(" title"), c->windowTitle());
        look(name + QStringLiteral(" tooltip"), c->toolTip());
        look(name + QStringLiteral(" status tip"), c->statusTip());
        if (auto* l = qobject_cast<QLabel*>(c)) look(name, l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(c)) look(name, b->text());
        if (auto* e = qobject_cast<QLineEdit*>(c)) look(name + QStringLiteral(" placeholder"), e->placeholderText());
        if (auto* g = qobject_cast<QGroupBox*>(c)) look(name, g->title());
        if (auto* m = qobject_cast<QMenu*>(c)) look(name, m->title());
        if (auto* t = qobject_cast<QTabBar*>(c))
            for (int i = 0; i < t->count(); ++i) look(name + QStringLiteral(" tab"), t->tabText(i));
        if (auto* v = qobject_cast<QAbstractItemView*>(c); v && v->model()) {
            QAbstractItemModel* m = v->model();
            for (int col = 0; col < m->columnCount(); ++col)
                look(name + QStringLiteral(" header"), m->headerData(col, Qt::Horizontal).toString());
        }
    }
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
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < m->rowCount(parent); ++r) {
            for (int col : {0, m->columnCount(parent) - 1}) {
                const QString text = m->index(r, col, parent).data().toString();
                if (text.contains(kCyrillic)) found << text;
            }
            walk(m->index(r, 0, parent));
        }
    };
    walk({});
    return found;
}

std::string ReadAll(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

class LanguageTests : public QObject {
    Q_OBJECT

private slots:
    void ChoiceFollowsTheSystemUnlessChosen() {
        using L = Language;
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
        QCOMPARE(StoredLanguage(&store), Language::System);
        for (Language l : {Language::English, Language::Russian, Language::System}) {
            StoreLanguage(&store, l);
            QCOMPARE(StoredLanguage(&store), l);
        }
        store.SetInt("Language", "Language", 7);  // a hand-edited value
        QCOMPARE(StoredLanguage(&store), Language::System);
        QCOMPARE(StoredLanguage(nullptr), Language::System);
    }

    // Russian is the source: no catalog of ours, Qt's own for its dialogs.
    void RussianLoadsNoCatalogOfOurs() {
        const LoadedLanguage l = InstallLanguage(Language::Russian);
        QVERIFY(l.catalogs.isEmpty());
        QCOMPARE(Tr("core", "Данные считаны из модема"), std::string("Данные считаны из модема"));
        WindowFixture fx;
        auto f = fx.Make();
        QCOMPARE(f->Action(Cmd::MenuLoadFile)->text().contains(kCyrillic), true);
    }

    void EnglishWindowHasNoRussianLeftAndFilesKeepTheirBytes() {
        WindowFixture fx;
        // A settings file written in Russian first, for the bytes.
        const QString ru = fx.Path(QStringLiteral("ru.dat"));
        const QString en = fx.Path(QStringLiteral("en.dat"));
        InstallLanguage(Language::Russian);
        {
            auto f = fx.Make();
            QVERIFY(SaveSettingsFile(ru.toStdString(), f->View()->Space().Settings(), nullptr));
        }

        const LoadedLanguage l = InstallLanguage(Language::English);
        QCOMPARE(l.language, Language::English);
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
            if (QString::fromLatin1(mode) == QLatin1String("/type:default")) {
                const QStringList tree = RussianInTree(f->View()->SettingsView());
                QVERIFY2(tree.isEmpty(), qPrintable(tree.join(QLatin1Char('\n'))));
                QVERIFY(SaveSettingsFile(en.toStdString(), f->View()->Space().Settings(), nullptr));
            }
        }
        QCOMPARE(ReadAll(en), ReadAll(ru));

        // The dialogs the menus open.
        auto f = fx.Make();
        QStringList left;
        int opened = 0;
        fx.m_Prompts.m_Dialog = [&](QDialog& d) {
            ++opened;
            left += RussianLeft(&d);
        };
        for (Cmd c : {Cmd::PortSettings, Cmd::Controller, Cmd::PeriodicSettings, Cmd::ProfileDialog,
                      Cmd::PhoneNumber, Cmd::ConnSettings, Cmd::WaitTimes})
            f->View()->OnCommand(c);
        QVERIFY(opened >= 5);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));

        // A core message, translated before it was filled: only the path is
        // the user's.
        const QString foreign = fx.Path(QStringLiteral("notes.txt"));
        {
            std::ofstream out(foreign.toStdString(), std::ios::binary);
            out << "hello\r\n";
        }
        fx.m_Prompts.m_File = [&](bool, const QString&) { return foreign; };
        fx.m_Messages.clear();
        f->View()->OnCommand(Cmd::LoadFile);
        QVERIFY(!fx.m_Messages.empty());
        for (const auto& m : fx.m_Messages) {
            QVERIFY2(!m.text.contains(kCyrillic), qPrintable(m.text));
            QVERIFY2(m.text.contains(foreign), qPrintable(m.text));
        }
        InstallLanguage(Language::Russian);
    }
};

QTEST_MAIN(LanguageTests)
#include "gui_language_tests.moc"
