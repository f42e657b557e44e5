// The names and comments of the settings and commands trees in the window's
// language: the tree shows the catalog's words, the search finds what is
// shown, values stay the file's words and files keep their Russian bytes.
#include <QtTest>

#include <QFile>
#include <QTranslator>
#include <map>
#include <utility>

#include "gui_test_util.h"
#include "params/cp1251.h"
#include "storage/settings_file.h"
#include "view.h"
#include "widgets/param_tree_view.h"

using namespace zentavo;
using namespace zentavo::gui;
using namespace zentavo::gui::test;

namespace {

// A catalog of a few words, without a .qm file.
class FewWords : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        const auto it = m_Words.find({context, source});
        return it == m_Words.end() ? QString() : it->second;
    }
    bool isEmpty() const override { return false; }

    std::map<std::pair<QByteArray, QByteArray>, QString> m_Words = {
        {{"settings", "Период перезапуска модема"}, QStringLiteral("Modem restart period")},
        {{"settings", "Подключение №%1"}, QStringLiteral("Connection %1")},
        {{"settings", "Названия параметров"}, QStringLiteral("Parameter names")},
        // Values are never looked up under the names' context (list words
        // have their own, "values").
        {{"settings", "Разрешено"}, QStringLiteral("Enabled")},
        {{"settings", "Запрещено"}, QStringLiteral("Disabled")},
        // The commands tree's own context; the settings tree does not see it.
        {{"commands", "Перезапуск модема"}, QStringLiteral("Restart modem")},
        {{"commands", "Комментарии"}, QStringLiteral("Comments")},
    };
};

QString Cell(ParamTreeView* v, int row, int column) {
    const QModelIndex i = v->Model()->IndexOfRow(row);
    return v->Model()->index(i.row(), column, i.parent()).data().toString();
}

bool RowHidden(ParamTreeView* v, int row) {
    const QModelIndex i = v->Model()->IndexOfRow(row);
    return v->isRowHidden(i.row(), i.parent());
}

QByteArray Saved(SettingsTree& tree, const QString& path) {
    if (!SaveSettingsFile(QFile::encodeName(path).toStdString(), tree, nullptr)) return {};
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class NamesTest : public QObject {
    Q_OBJECT
private slots:
    void TreeShowsTheCatalogsWordsAndFilesKeepRussian() {
        WindowFixture fx;
        auto f = fx.Make();
        f->resize(1000, 700);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        ParamTreeView* v = f->View()->SettingsView();
        ParamTreeView* c = f->View()->CommandsView();
        SettingsTree& tree = f->View()->Space().Settings();
        const int restart = tree.FindRowByParamId(1);
        const int tcpMode = tree.FindRowByParamId(3);
        const int second = tree.FindRowByParamId(235);  // "Подключение №2"
        QVERIFY(restart > 0 && tcpMode > 0 && second > 0);
        const QString comment = QStringLiteral("Измеряется в минутах, если период равен нулю, то перезапуска не будет");
        const QString tcpValue = Cell(v, tcpMode, 1);
        QVERIFY(tcpValue == QStringLiteral("Разрешено") || tcpValue == QStringLiteral("Запрещено"));

        // No translator: the Russian words, as the core holds them.
        QCOMPARE(Cell(v, restart, 0), QStringLiteral("Период перезапуска модема"));
        QCOMPARE(Cell(v, second, 0), QStringLiteral("Подключение №2"));
        QCOMPARE(v->Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Названия параметров"));
        const QByteArray russian = Saved(tree, fx.Path(QStringLiteral("ru.dat")));
        QVERIFY(russian.contains(QByteArray("; ") + Utf8ToCp1251("Период перезапуска модема").c_str() + "\r\n"));

        FewWords words;
        QVERIFY(QCoreApplication::installTranslator(&words));
        struct Case {
            ParamTreeView* view;
            int row;
            int column;
            QString shown;
        } cases[] = {
            {v, restart, 0, QStringLiteral("Modem restart period")},
            {v, restart, 2, comment},  // not in the catalog: as it is
            {v, tree.FindRowByParamId(225), 0, QStringLiteral("Connection 1")},
            {v, second, 0, QStringLiteral("Connection 2")},
            {v, tcpMode, 1, tcpValue},  // a value: not under the names' context
            {c, 1, 0, QStringLiteral("Restart modem")},
            {c, 2, 0, QStringLiteral("Перезапуск TCP-сервера")},
        };
        for (const Case& k : cases) QCOMPARE(Cell(k.view, k.row, k.column), k.shown);
        QCOMPARE(v->Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Parameter names"));
        QCOMPARE(v->Model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Комментарии"));  // "commands" is another context
        QCOMPARE(c->Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Comments"));

        // The search looks in what is shown.
        v->SetFindText(QStringLiteral("modem restart"));
        QVERIFY(!RowHidden(v, restart));
        QVERIFY(RowHidden(v, tcpMode));
        v->SetFindText(QStringLiteral("Период перезапуска модема"));
        QVERIFY(RowHidden(v, restart));
        v->SetFindText(QStringLiteral("Connection 2"));
        QVERIFY(!RowHidden(v, second));
        QVERIFY(RowHidden(v, tree.FindRowByParamId(225)));
        v->SetFindText(QString());

        // The file written from the translated tree: the same bytes.
        QCOMPARE(Saved(tree, fx.Path(QStringLiteral("en.dat"))), russian);

        // The translator gone: Russian again.
        QVERIFY(QCoreApplication::removeTranslator(&words));
        QCOMPARE(Cell(v, restart, 0), QStringLiteral("Период перезапуска модема"));
        QCOMPARE(Cell(v, second, 0), QStringLiteral("Подключение №2"));
        QCOMPARE(Cell(c, 1, 0), QStringLiteral("Перезапуск модема"));
    }

    void UserTextComesBackAsItIs() {
        FewWords words;
        QVERIFY(QCoreApplication::installTranslator(&words));
        QCOMPARE(TranslatedTreeText("settings", 225, Utf8ToCp1251("Подключение №1")), QStringLiteral("Connection 1"));
        // A name no catalog holds, one that only looks like its row's, and a
        // settings row's text asked in the commands' context.
        QCOMPARE(TranslatedTreeText("settings", 0, Utf8ToCp1251("Моя строка")), QStringLiteral("Моя строка"));
        QCOMPARE(TranslatedTreeText("settings", 225, Utf8ToCp1251("Подключение №7")),
                 QStringLiteral("Подключение №7"));
        QCOMPARE(TranslatedTreeText("commands", 225, Utf8ToCp1251("Подключение №1")),
                 QStringLiteral("Подключение №1"));
        QVERIFY(QCoreApplication::removeTranslator(&words));
    }
};

QTEST_MAIN(NamesTest)
#include "gui_names_tests.moc"
