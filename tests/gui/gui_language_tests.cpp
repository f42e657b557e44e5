// The window's language: the "Язык / Language" menu keeps the choice, and
// with the English catalog installed the window's own words are English
// (the catalog is read from its .ts, so a text marked under the wrong
// context shows up here as Russian).
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolBar>
#include <QTranslator>
#include <QXmlStreamReader>
#include <map>
#include <utility>

#include <QAbstractButton>
#include <QLabel>

#include "app/language.h"
#include "dialogs/add_cnct_dialog.h"
#include "dialogs/answer_wait_time_dialog.h"
#include "dialogs/periodic_read_dialog.h"
#include "dialogs/port_settings_dialog.h"
#include "dialogs/profile_setting_dialog.h"
#include "dialogs/prom_port_setting_dialog.h"
#include "dialogs/vorta_addr_dialog.h"
#include "gui_test_util.h"

using namespace zentavo;
using namespace zentavo::gui;
using zentavo::gui::test::WindowFixture;

namespace {

const QString kLater = QStringLiteral("Язык окна сменится при следующем запуске программы.");

// The catalog as lrelease would compile it, looked up by context and source.
class TsTranslator : public QTranslator {
public:
    bool Load(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return false;
        QXmlStreamReader xml(&f);
        QString context, source, translation;
        bool finished = true;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const auto name = xml.name();
                if (name == QLatin1String("name")) context = xml.readElementText();
                else if (name == QLatin1String("source")) source = xml.readElementText();
                else if (name == QLatin1String("translation")) {
                    finished = xml.attributes().value(QLatin1String("type")).isEmpty();
                    translation = xml.readElementText();
                }
            } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
                if (finished && !translation.isEmpty()) m_Texts[{context, source}] = translation;
                source.clear();
                translation.clear();
            }
        }
        return !xml.hasError() && !m_Texts.empty();
    }
    bool isEmpty() const override { return m_Texts.empty(); }
    QString translate(const char* context, const char* source, const char*, int) const override {
        auto it = m_Texts.find({QString::fromUtf8(context), QString::fromUtf8(source)});
        return it == m_Texts.end() ? QString() : it->second;
    }
    const std::map<std::pair<QString, QString>, QString>& Texts() const { return m_Texts; }

private:
    std::map<std::pair<QString, QString>, QString> m_Texts;
};

QString Catalog() { return QStringLiteral(ZENTAVO_TRANSLATIONS_DIR "/gui_en.ts"); }

bool Cyrillic(const QString& s) {
    static const QRegularExpression re(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return s.contains(re);
}

// Every text of the menus (titles, items, prompts) by where it stands.
void MenuTexts(const QString& path, const QList<QAction*>& actions, QStringList& out) {
    for (QAction* a : actions) {
        if (a->isSeparator()) continue;
        const QString here = path + QLatin1Char('/') + a->text();
        out << here;
        if (!a->statusTip().isEmpty()) out << here + QStringLiteral(" [tip] ") + a->statusTip();
        if (QMenu* m = a->menu()) MenuTexts(here, m->actions(), out);
    }
}

QAction* Item(CMainFrame& f, Cmd id) { return f.Action(id); }

// A dialog's own words: its title, labels and buttons (list entries are
// the core's and the user's).
QStringList DialogTexts(QDialog& d) {
    QStringList out{d.windowTitle()};
    for (QLabel* l : d.findChildren<QLabel*>()) out << l->text();
    for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) out << b->text();
    return out;
}

}  // namespace

class LanguageTest : public QObject {
    Q_OBJECT
private slots:
    // Each choice is stored where the loader reads it, its item alone
    // carries the check mark and the user is told when it takes effect.
    void ChoosingStoresAndMovesTheMark() {
        WindowFixture fx;
        auto f = fx.Make();
        f->UpdateCommandUI();
        const Cmd items[] = {Cmd::LanguageSystem, Cmd::LanguageRussian, Cmd::LanguageEnglish};
        auto checked = [&] {
            QList<Cmd> on;
            for (Cmd c : items) {
                QAction* a = Item(*f, c);
                if (!a->isCheckable()) return QList<Cmd>{};
                if (a->isChecked()) on << c;
            }
            return on;
        };
        // nothing stored: as the system
        QCOMPARE(checked(), QList<Cmd>{Cmd::LanguageSystem});
        struct Case {
            Cmd command;
            int stored;
        } cases[] = {{Cmd::LanguageEnglish, 2}, {Cmd::LanguageRussian, 1}, {Cmd::LanguageSystem, 0},
                     {Cmd::LanguageRussian, 1}};
        for (const Case& c : cases) {
            fx.m_Messages.clear();
            f->View()->OnCommand(c.command);
            QCOMPARE(fx.m_Store.GetInt("Language", "Language", -1), c.stored);
            QCOMPARE(checked(), QList<Cmd>{c.command});
            QCOMPARE(fx.m_Messages.size(), std::size_t{1});
            QCOMPARE(fx.m_Messages[0].text, kLater);
            QCOMPARE(fx.m_Messages[0].icon, MsgIcon::Information);
        }
        // The choice outlives the window; a value from elsewhere reads as the system.
        auto again = fx.Make();
        again->UpdateCommandUI();
        QVERIFY(Item(*again, Cmd::LanguageRussian)->isChecked());
        QCOMPARE(StoredLanguage(&fx.m_Store), Language::Russian);
        fx.m_Store.SetInt("Language", "Language", 7);
        QCOMPARE(StoredLanguage(&fx.m_Store), Language::System);
        again->UpdateCommandUI();
        QVERIFY(Item(*again, Cmd::LanguageSystem)->isChecked());
        QVERIFY(!Item(*again, Cmd::LanguageRussian)->isChecked());
    }

    // The items' words: without a translator the Russian ones, exactly.
    void RussianWithoutTranslator() {
        WindowFixture fx;
        auto f = fx.Make();
        QCOMPARE(Item(*f, Cmd::LanguageSystem)->text(), QStringLiteral("Как в системе"));
        QCOMPARE(Item(*f, Cmd::LanguageRussian)->text(), QStringLiteral("Русский"));
        QCOMPARE(Item(*f, Cmd::LanguageEnglish)->text(), QStringLiteral("English"));
    }

    // Every translation keeps the source's places, line breaks, edge spaces
    // and mnemonic, and holds no Russian letter.
    void CatalogIsWholeAndKeepsTheForm() {
        TsTranslator catalog;
        QVERIFY2(catalog.Load(Catalog()), qPrintable(Catalog()));
        QFile f(Catalog());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY2(!bytes.contains("type=\"unfinished\""), "a translation is missing");
        static const QRegularExpression place(QStringLiteral("%\\d"));
        auto places = [](const QString& s) {
            QStringList out;
            for (auto it = place.globalMatch(s); it.hasNext();) out << it.next().captured();
            out.sort();
            return out;
        };
        for (const auto& [key, text] : catalog.Texts()) {
            const QString& source = key.second;
            const QString what = key.first + QStringLiteral(": ") + source;
            QVERIFY2(!Cyrillic(text), qPrintable(what));
            QCOMPARE(places(text), places(source));
            QCOMPARE(text.count(QLatin1Char('\n')), source.count(QLatin1Char('\n')));
            QCOMPARE(text.startsWith(QLatin1Char(' ')), source.startsWith(QLatin1Char(' ')));
            QCOMPARE(text.endsWith(QLatin1Char(' ')), source.endsWith(QLatin1Char(' ')));
            QCOMPARE(text.count(QLatin1Char('&')), source.count(QLatin1Char('&')));
        }
    }

    // With the catalog installed the menus, prompts, tabs, title and boxes
    // speak English; only the bilingual menu and the language's own name stay.
    void EnglishWindow() {
        auto* catalog = new TsTranslator;
        QVERIFY(catalog->Load(Catalog()));
        QVERIFY(QCoreApplication::installTranslator(catalog));
        struct Restore {
            TsTranslator* t;
            ~Restore() {
                QCoreApplication::removeTranslator(t);
                delete t;
            }
        } restore{catalog};

        WindowFixture fx;
        auto f = fx.Make();
        QVERIFY(f->windowTitle().startsWith(QStringLiteral("Nerita GSM modem expansion board settings v")));
        QStringList menus;
        for (QAction* a : f->menuBar()->actions()) menus << a->text();
        QCOMPARE(menus, (QStringList{QStringLiteral("&Settings"), QStringLiteral("&Commands"),
                                     QStringLiteral("&Help")}));
        QCOMPARE(Item(*f, Cmd::LanguageSystem)->text(), QStringLiteral("As in the system"));
        QCOMPARE(Item(*f, Cmd::ReadAll)->toolTip(), QStringLiteral("Read all"));

        QStringList russian;
        QStringList texts;
        MenuTexts({}, f->menuBar()->actions(), texts);
        for (QAction* a : f->ToolBar()->actions())
            texts << a->toolTip() << a->statusTip();
        for (int i = 0; i < f->View()->Tabs()->count(); ++i) texts << f->View()->Tabs()->tabText(i);
        LinkSettings link;
        PortSettingsDialog port(link);
        PromPortSettingDlg prodPort(link);
        CVortaAddrDialog vorta(link);
        PeriodicReadIntgrBufSettings periodic(10, false);
        ProfileSettingDlg profile({});
        AnswerWaitTimeDlg wait(1000, 1000);
        AddCnctDialog pair("ATD", "", "");
        for (QDialog* d : std::initializer_list<QDialog*>{&port, &prodPort, &vorta, &periodic, &profile,
                                                         &wait, &pair})
            texts << DialogTexts(*d);
        for (const QString& t : texts) {
            QString rest = t;
            rest.remove(QStringLiteral("Язык / Language")).remove(QStringLiteral("Русский"));
            if (Cyrillic(rest)) russian << t;
        }
        QCOMPARE(port.windowTitle(), QStringLiteral("Port settings"));
        QVERIFY2(russian.isEmpty(), qPrintable(russian.join(QLatin1Char('\n'))));

        f->View()->OnCommand(Cmd::LanguageEnglish);
        QCOMPARE(fx.m_Messages.back().text,
                 QStringLiteral("The window language will change the next time the program starts."));
    }
};

QTEST_MAIN(LanguageTest)
#include "gui_language_tests.moc"
