// The fleet window without a modem: its menu item, the figures above the
// table (from a fixed clock), the table over a real store in a temporary
// folder, the window following changes another store object makes, the
// history of a board, and what a start refuses before touching a port.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTranslator>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "fleet/fleet_history_dialog.h"
#include "fleet/fleet_progress.h"
#include "fleet/fleet_table_model.h"
#include "fleet_test_util.h"
#include "params/settings_image.h"
#include "storage/settings_file.h"
#ifdef ZENTAVO_HAVE_PG
#include "support/pg_server.h"
#endif

using namespace zentavo;
using namespace zentavo::gui;
using fleet::FailReason;
using fleet::NumberRow;
using fleet::NumberState;

namespace {

NumberRow Row(NumberState s, int64_t updated, int attempts = 1) {
    NumberRow r;
    r.m_State = s;
    r.m_Updated = updated;
    r.m_Attempts = attempts;
    return r;
}

void WriteBytes(const QString& path, const std::string& bytes) {
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

QString Cell(const QAbstractItemModel& m, int row, int column) {
    return m.data(m.index(row, column), Qt::DisplayRole).toString();
}

// Marks every text of the fleet window's contexts, as a catalog would
// translate it: a text shown unmarked missed the catalog (or its context
// differs from the one lupdate writes).
class MarkingTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override {
        static const QStringList kContexts = {
            QStringLiteral("zentavo::gui::FleetWindow"), QStringLiteral("zentavo::gui::FleetTableModel"),
            QStringLiteral("zentavo::gui::FleetHistoryDialog"), QStringLiteral("FleetWindow"),
            QStringLiteral("FleetTableModel"), QStringLiteral("core")};
        if (!kContexts.contains(QLatin1String(context))) return {};
        return QStringLiteral("EN:") + QString::fromUtf8(source);
    }
};

}  // namespace

class FleetViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The time column is local time: pin it.
        qputenv("TZ", "UTC");
        tzset();
    }

    // Counts, what remains, the rate over the last hour's ends and the time
    // left, at a fixed "now" of 10000.
    void ProgressFigures() {
        struct Case {
            const char* name;
            std::vector<NumberRow> rows;
            int remaining;
            std::optional<double> perHour;
            std::optional<int64_t> left;
        };
        const NumberState D = NumberState::Done, F = NumberState::Failed, P = NumberState::Pending;
        const std::vector<Case> cases = {
            {"no numbers: no figures", {}, 0, {}, {}},
            {"nothing ended yet: no rate", {Row(P, 0), Row(NumberState::Calling, 9990)}, 2, {}, {}},
            {"one end is no rate", {Row(D, 9000), Row(P, 0)}, 1, {}, {}},
            // 3 ends in the hour (6400 is exactly an hour back: out), from 7000 to now.
            {"ends of the last hour, measured to now",
             {Row(D, 6400), Row(D, 7000), Row(NumberState::BoardErrors, 8200), Row(D, 9400), Row(P, 0),
              Row(P, 0), Row(NumberState::Stopped, 5000)},
             3, 2.4, 4500},
            // Failed with attempts left goes round again; out of attempts it has ended.
            {"failed numbers: by attempts left",
             {Row(F, 8200, 3), Row(F, 9400, 1), Row(D, 9999)}, 1, 1.0 * 3600 / 1800, 1800},
            {"all ended: nothing left", {Row(D, 9000), Row(F, 9500, 3)}, 0, 3600.0 / 1000, 0},
            {"ends over an hour old: no rate", {Row(D, 1000), Row(D, 1600), Row(P, 0)}, 1, {}, {}},
        };
        for (const Case& c : cases) {
            const FleetProgress p = MeasureProgress(c.rows, 3, 10000);
            QVERIFY2(p.m_Counts.Total() == static_cast<int>(c.rows.size()), c.name);
            QVERIFY2(p.m_Remaining == c.remaining, c.name);
            QVERIFY2(p.m_PerHour.has_value() == c.perHour.has_value(), c.name);
            if (c.perHour) QVERIFY2(std::abs(*p.m_PerHour - *c.perHour) < 1e-9, c.name);
            QVERIFY2(p.m_SecondsLeft == c.left, c.name);
        }
        const FleetProgress p = MeasureProgress(cases[3].rows, 3, 10000);
        QCOMPARE(p.m_Counts.Of(NumberState::Done), 3);
        QCOMPARE(p.m_Counts.Of(NumberState::BoardErrors), 1);
        QCOMPARE(p.m_Counts.Of(NumberState::Stopped), 1);
    }

    // The table over a real store: one row a number in list order, the cells,
    // the filter by state; a refill with the same numbers keeps the rows
    // (no reset), one that changes who passes the filter does not.
    void ModelOverAStore() {
        gui::test::StoreFixture s;
        QVERIFY2(s.m_Store, s.m_Error.c_str());
        // One attempt a number: the failed one is not claimed again.
        QVERIFY(s.MakeRun("r1", {"+70000000001", "+70000000002", "+70000000003", "+70000000004", "+70000000005"},
                          1));
        s.End("r1", NumberState::Done, 5000, FailReason::None, "записано", "/dev/ttyUSB1");
        s.End("r1", NumberState::Failed, 5060, FailReason::Busy, "BUSY", "/dev/ttyUSB2");
        s.End("r1", NumberState::Done, 5120);
        s.Claim("r1", "/dev/ttyUSB3", 5200);
        std::vector<NumberRow> rows;
        QVERIFY(s.m_Store->Numbers("r1", rows, s.m_Error));

        FleetTableModel m;
        m.SetRows(rows);
        QCOMPARE(m.rowCount(), 5);
        QCOMPARE(m.columnCount(), 6);
        const QStringList headers = {QStringLiteral("Номер телефона"), QStringLiteral("Состояние"),
                                     QStringLiteral("Модем"), QStringLiteral("Попыток"),
                                     QStringLiteral("Последнее сообщение"), QStringLiteral("Время")};
        for (int c = 0; c < 6; ++c) QCOMPARE(m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headers[c]);
        const QStringList failed = {QStringLiteral("+70000000002"), QStringLiteral("не удалось: занято"),
                                    QStringLiteral("/dev/ttyUSB2"), QStringLiteral("1"),
                                    QStringLiteral("BUSY"), QStringLiteral("01.01.1970 01:24:20")};
        for (int c = 0; c < 6; ++c) QCOMPARE(Cell(m, 1, c), failed[c]);
        QCOMPARE(Cell(m, 0, 1), QStringLiteral("готово"));
        QCOMPARE(Cell(m, 3, 1), QStringLiteral("звонок"));
        QCOMPARE(Cell(m, 3, 2), QStringLiteral("/dev/ttyUSB3"));
        QCOMPARE(Cell(m, 4, 1), QStringLiteral("ожидает"));
        QCOMPARE(Cell(m, 4, 5), QStringLiteral("01.01.1970 00:16:40"));  // pending since the run's making

        struct Filter {
            std::optional<NumberState> state;
            QStringList phones;
        };
        const Filter filters[] = {
            {NumberState::Done, {QStringLiteral("+70000000001"), QStringLiteral("+70000000003")}},
            {NumberState::Failed, {QStringLiteral("+70000000002")}},
            {NumberState::Verifying, {}},
            {std::nullopt,
             {QStringLiteral("+70000000001"), QStringLiteral("+70000000002"), QStringLiteral("+70000000003"),
              QStringLiteral("+70000000004"), QStringLiteral("+70000000005")}},
        };
        for (const Filter& f : filters) {
            m.SetFilter(f.state);
            QStringList shown;
            for (int r = 0; r < m.rowCount(); ++r) shown << Cell(m, r, 0);
            QCOMPARE(shown, f.phones);
            for (int r = 0; r < m.rowCount(); ++r) QCOMPARE(m.RowAt(r)->m_Phone, shown[r].toStdString());
        }
        QVERIFY(!m.RowAt(5) && !m.RowAt(-1));

        // The claimed number moves on: same numbers, cells change, no reset.
        QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&m, &QAbstractItemModel::dataChanged);
        const fleet::Claim c = s.Claim("r1", "/dev/ttyUSB1", 5210);
        QVERIFY(s.m_Store->Numbers("r1", rows, s.m_Error));
        m.SetRows(rows);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(Cell(m, 4, 1), QStringLiteral("звонок"));
        // Under a filter the pending number leaves the table.
        m.SetFilter(NumberState::Pending);
        QCOMPARE(m.rowCount(), 0);
        m.SetFilter(NumberState::Calling);
        QCOMPARE(m.rowCount(), 2);
        resets.clear();
        s.Finish("r1", c, NumberState::Done, 5240);
        QVERIFY(s.m_Store->Numbers("r1", rows, s.m_Error));
        m.SetRows(rows);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(m.rowCount(), 1);
    }

    // The new item stands after a separator at the end of "Команды" →
    // "Внешний модем", the items before it as they were; it opens one fleet
    // window, and again the same one.
    void MenuItemOpensTheWindow() {
        gui::test::WindowFixture fx;
        auto f = fx.Make();
        QMenu* menu = gui::test::SubMenu(f->menuBar(), {QStringLiteral("Команды"), QStringLiteral("Внешний модем")});
        QVERIFY(menu);
        const QList<QAction*> a = menu->actions();
        QCOMPARE(a.size(), 6);
        QCOMPARE(a[0]->text(), QStringLiteral("Установить соединение"));
        QCOMPARE(a[1]->text(), QStringLiteral("Завершить сеанс связи"));
        QCOMPARE(a[2]->text(), QStringLiteral("Прервать соединение"));
        QCOMPARE(a[3]->text(), QStringLiteral("Загрузка группы модемов"));
        QVERIFY(a[3]->menu());
        QVERIFY(a[4]->isSeparator());
        QCOMPARE(a[5]->text(), QStringLiteral("Запись в парк плат..."));
        QCOMPARE(a[5]->data().toInt(), CmdNo(Cmd::FleetWindow));
        f->UpdateCommandUI();
        QVERIFY(a[5]->isEnabled());

        SetFleetStartValues({{}, {}, {}, fx.Path(QStringLiteral("fleet.db"))});
        a[5]->trigger();
        auto* w = f->findChild<FleetWindow*>();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(w->isWindow());
        QCOMPARE(w->StoreField()->text(), fx.Path(QStringLiteral("fleet.db")));
        a[5]->trigger();
        QCOMPARE(f->findChildren<FleetWindow*>().size(), 1);
        QVERIFY(fx.m_Messages.empty());
        SetFleetStartValues({});
    }

    // A run made and moved by another store object on the same file shows in
    // the window within its refresh: the run list, the rows, the counts, the
    // rate and the time left; the stop of a run of another process goes
    // through the store.
    void FollowsAnotherStore() {
        gui::test::StoreFixture s;
        QVERIFY(s.m_Store);
        gui::test::WindowFixture fx;
        SetFleetStartValues({{}, {}, {}, QString::fromStdString(s.m_Path)});
        auto f = fx.Make();
        FleetWindow* w = gui::test::OpenFleetWindow(*f);
        SetFleetStartValues({});
        QVERIFY(w);
        int64_t now = 10000;
        w->SetClock([&now] { return now; });
        QCOMPARE(w->RunList()->count(), 0);
        QVERIFY(!w->StopButton()->isEnabled() && !w->ResumeButton()->isEnabled());

        QVERIFY(s.MakeRun("other", {"+70000000001", "+70000000002", "+70000000003", "+70000000004",
                                    "+70000000005", "+70000000006"}));
        s.End("other", NumberState::Done, 8200);
        s.End("other", NumberState::Failed, 9000, FailReason::NoAnswer);
        // The timer, not a call: the window follows on its own.
        QTRY_COMPARE_WITH_TIMEOUT(w->Model()->rowCount(), 6, 5000);
        QCOMPARE(w->CurrentRun(), QStringLiteral("other"));
        QCOMPARE(w->RunList()->currentText(), QStringLiteral("other — в работе"));
        QCOMPARE(w->CountLabel(NumberState::Done)->text(), QStringLiteral("готово: 1"));
        QCOMPARE(w->CountLabel(NumberState::Failed)->text(), QStringLiteral("не удалось: 1"));
        QCOMPARE(w->CountLabel(NumberState::Pending)->text(), QStringLiteral("ожидает: 4"));
        QCOMPARE(w->RateLabel()->text(), QStringLiteral("плат в час: —"));
        QVERIFY(w->RetryButton()->isEnabled());

        // The filter hides the rest; "Повторить неудачные" gives the failed
        // number its attempts back in the store the other process works.
        w->StateFilter()->setCurrentIndex(w->StateFilter()->findData(static_cast<int>(NumberState::Failed)));
        QCOMPARE(w->Model()->rowCount(), 1);
        QCOMPARE(w->Model()->RowAt(0)->m_Phone, std::string("+70000000002"));
        QTest::mouseClick(w->RetryButton(), Qt::LeftButton);
        QCOMPARE(w->Model()->rowCount(), 0);
        QVERIFY(!w->RetryButton()->isEnabled());
        w->StateFilter()->setCurrentIndex(0);
        QCOMPARE(w->Model()->rowCount(), 6);

        s.End("other", NumberState::Done, 9000);
        s.End("other", NumberState::Done, 9600);
        QTRY_COMPARE_WITH_TIMEOUT(w->CountLabel(NumberState::Done)->text(), QStringLiteral("готово: 3"), 5000);
        // 3 ends from 8200 to 10000: 2 per 1800 s = 4 an hour; 3 left: 45 min.
        QCOMPARE(w->RateLabel()->text(), QStringLiteral("плат в час: 4"));
        QCOMPARE(w->LeftLabel()->text(), QStringLiteral("осталось: ≈ 45 мин"));
        now = 10900;  // nothing more ends: the rate falls, the estimate grows
        w->Refresh();
        QCOMPARE(w->RateLabel()->text(), QStringLiteral("плат в час: 3"));
        QCOMPARE(w->LeftLabel()->text(), QStringLiteral("осталось: ≈ 1 ч 08 мин"));

        // "Стоп" on a run of another process asks it through the store.
        QVERIFY(w->StopButton()->isEnabled());
        QTest::mouseClick(w->StopButton(), Qt::LeftButton);
        fleet::RunInfo info;
        QVERIFY(s.m_Store->LoadRun("other", info, s.m_Error));
        QCOMPARE(info.m_Status, fleet::RunStatus::StopRequested);
        QTRY_COMPARE_WITH_TIMEOUT(w->RunList()->currentText(), QStringLiteral("other — останавливается"), 5000);
        QVERIFY(!w->StopButton()->isEnabled());
        QVERIFY(fx.m_Messages.empty());
    }

    // A double click on a row shows that board's attempts, the latest chosen,
    // with its hashes and changed keys.
    void HistoryOfARow() {
        gui::test::StoreFixture s;
        QVERIFY(s.MakeRun("r1", {"+70000000001", "+70000000002"}));
        s.End("r1", NumberState::Failed, 5000, FailReason::NoCarrier, "NO CARRIER");
        // The failed number is claimed again first, and written.
        s.End("r1", NumberState::Done, 5300, FailReason::None, "записано", "/dev/ttyUSB1",
              {{"Modem", "Apn", "old.apn", "new.apn"}, {"Modem", "Password", "****", "****"}});

        gui::test::WindowFixture fx;
        SetFleetStartValues({{}, {}, {}, QString::fromStdString(s.m_Path)});
        auto f = fx.Make();
        FleetWindow* w = gui::test::OpenFleetWindow(*f);
        SetFleetStartValues({});
        QCOMPARE(w->Model()->rowCount(), 2);
        int attempts = -1, changes = -1;
        QStringList cells;
        QString hashes, title;
        fx.m_Prompts.m_Dialog = [&](QDialog& d) {
            auto* h = qobject_cast<FleetHistoryDialog*>(&d);
            QVERIFY(h);
            title = h->windowTitle();
            attempts = h->Attempts()->rowCount();
            changes = h->Changes()->rowCount();
            for (int r = 0; r < changes; ++r)
                for (int c = 0; c < 4; ++c) cells << h->Changes()->item(r, c)->text();
            hashes = h->Hashes()->text();
            QCOMPARE(h->Attempts()->item(0, 6)->text(), QStringLiteral("не удалось: нет несущей"));
            const QByteArray shot = qgetenv("ZENTAVO_FLEET_HISTORY_SHOT");  // a look by eye
            if (!shot.isEmpty()) QVERIFY(h->grab().save(QString::fromLocal8Bit(shot)));
            h->ShowAttempt(0);  // the failed one changed nothing
            QCOMPARE(h->Changes()->rowCount(), 0);
            d.reject();
        };
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QRect cell = w->Table()->visualRect(w->Model()->index(0, 0));
        QVERIFY(!cell.isEmpty());
        // The view takes a double click on the row it saw pressed.
        QTest::mousePress(w->Table()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w->Table()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(title, QStringLiteral("История платы +70000000001"));
        QCOMPARE(attempts, 2);
        QCOMPARE(changes, 2);
        QCOMPARE(cells, QStringList({"Modem", "Apn", "old.apn", "new.apn", "Modem", "Password", "****", "****"}));
        QCOMPARE(hashes, QStringLiteral("До записи: bbbbbbbbbbbb    после записи: aaaaaaaaaaaa    изменено ключей: 2"));
    }

    // What a start refuses, each with a box and no run made: no port, no
    // settings file, a file that is not one, a bad run name, a phone list
    // without a number, and refused lines the user does not accept.
    void StartRefusals() {
        gui::test::StoreFixture s;
        gui::test::WindowFixture fx;
        const QString good = fx.Path(QStringLiteral("good.dat"));
        const QString foreign = fx.Path(QStringLiteral("foreign.dat"));
        const QString phones = fx.Path(QStringLiteral("phones.txt"));
        const QString mixed = fx.Path(QStringLiteral("mixed.txt"));
        const QString empty = fx.Path(QStringLiteral("empty.txt"));
        SettingsImage image;
        image.SetDefaults();
        WriteBytes(good, SettingsText(image));
        WriteBytes(foreign, "hello\r\n");
        WriteBytes(phones, "+70000000001\r\n");
        WriteBytes(mixed, "+70000000001\r\nкто-то\r\n+70000000002\r\n");
        WriteBytes(empty, "\r\n   \r\n");
        SetFleetStartValues({{}, {}, {}, QString::fromStdString(s.m_Path)});
        auto f = fx.Make();
        FleetWindow* w = gui::test::OpenFleetWindow(*f);
        SetFleetStartValues({});

        struct Case {
            bool port;
            QString settings, list, name;
            QString says;
        };
        const Case cases[] = {
            {false, good, phones, {}, QStringLiteral("Отметьте порты модемов")},
            {true, {}, phones, {}, QStringLiteral("Выберите файл настроек")},
            {true, fx.Path(QStringLiteral("none.dat")), phones, {}, QStringLiteral("Не удалось прочитать файл настроек")},
            {true, foreign, phones, {}, QStringLiteral("не файл настроек")},
            {true, good, phones, QStringLiteral("-x"), QStringLiteral("Имя рассылки «-x»")},
            {true, good, {}, {}, QStringLiteral("Выберите список номеров")},
            {true, good, empty, {}, QStringLiteral("нет ни одного номера")},
            {true, good, mixed, {}, QStringLiteral("Строка 2")},
        };
        fx.m_Prompts.m_Answer = [](const QString&, MsgIcon) { return MsgResult::Cancel; };
        for (const Case& c : cases) {
            if (c.port) w->AddPort(QStringLiteral("/dev/null-modem"), true);
            w->SettingsField()->setText(c.settings);
            w->PhonesField()->setText(c.list);
            w->NameField()->setText(c.name);
            fx.m_Messages.clear();
            QVERIFY2(!w->StartRun(), qPrintable(c.says));
            QCOMPARE(fx.m_Messages.size(), std::size_t(1));
            QVERIFY2(fx.m_Messages[0].text.contains(c.says), qPrintable(fx.m_Messages[0].text));
            QVERIFY(!w->Running());
            std::vector<fleet::RunInfo> runs;
            QVERIFY(s.m_Store->ListRuns(runs, s.m_Error));
            QVERIFY(runs.empty());
        }
        // The refused lines are listed in one box.
        QVERIFY(!fx.m_Messages[0].text.contains(QStringLiteral("+70000000001")));
        QVERIFY(fx.m_Messages[0].text.contains(QStringLiteral("кто-то")));
    }

    // With a catalog installed the window's own words come from it; the
    // user's data (the run name, the phone, the store's words) stays as it is.
    void TextsGoThroughTheCatalog() {
        gui::test::StoreFixture s;
        QVERIFY(s.m_Store);
        QVERIFY(s.MakeRun("r1", {"+70000000001"}));
        s.End("r1", NumberState::Done, 9000, FailReason::None, "Настройки записаны");
        MarkingTranslator marks;
        QCoreApplication::installTranslator(&marks);
        gui::test::WindowFixture fx;
        SetFleetStartValues({{}, {}, {}, QString::fromStdString(s.m_Path)});
        auto f = fx.Make();
        FleetWindow* w = gui::test::OpenFleetWindow(*f);
        SetFleetStartValues({});
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("EN:Запись в парк плат"));
        QCOMPARE(w->Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("EN:Номер телефона"));
        QTRY_COMPARE_WITH_TIMEOUT(w->Model()->rowCount(), 1, 5000);
        QCOMPARE(Cell(*w->Model(), 0, 0), QStringLiteral("+70000000001"));
        QCOMPARE(Cell(*w->Model(), 0, 1), QStringLiteral("EN:готово"));
        // The store keeps its message; the window shows the catalog's words for it.
        QCOMPARE(Cell(*w->Model(), 0, 4), QStringLiteral("EN:Настройки записаны"));
        QCOMPARE(FleetStateAndReason(NumberState::Failed, FailReason::Busy),
                 QStringLiteral("EN:%1: %2")
                     .replace(QStringLiteral("%1"), QStringLiteral("EN:не удалось"))
                     .replace(QStringLiteral("%2"), QStringLiteral("EN:занято")));
        QCOMPARE(FleetRunStatusText(fleet::RunStatus::Finished), QStringLiteral("EN:завершён"));
        fx.m_Messages.clear();
        QVERIFY(!w->StartRun());
        QCOMPARE(fx.m_Messages.size(), std::size_t(1));
        QCOMPARE(fx.m_Messages[0].text, QStringLiteral("EN:Отметьте порты модемов, через которые звонить."));
        QCoreApplication::removeTranslator(&marks);
    }

    // The file fields take what the file dialogs give; Cancel keeps them.
    void FilePicks() {
        gui::test::StoreFixture s;
        gui::test::WindowFixture fx;
        SetFleetStartValues({{}, {}, {}, QString::fromStdString(s.m_Path)});
        auto f = fx.Make();
        FleetWindow* w = gui::test::OpenFleetWindow(*f);
        SetFleetStartValues({});
        QStringList filters;
        fx.m_Prompts.m_File = [&](bool save, const QString& filter) {
            filters << filter;
            return save ? QString() : QStringLiteral("/x/picked");
        };
        w->ChooseSettingsFile();
        w->ChoosePhoneList();
        QCOMPARE(w->SettingsField()->text(), QStringLiteral("/x/picked"));
        QCOMPARE(w->PhonesField()->text(), QStringLiteral("/x/picked"));
        QVERIFY(filters[0].contains(QStringLiteral("*.dat")) && filters[0].contains(QStringLiteral("*.bin")));
        QVERIFY(filters[1].contains(QStringLiteral("*.txt")));
        fx.m_Prompts.m_File = nullptr;
        w->ChooseSettingsFile();
        QCOMPARE(w->SettingsField()->text(), QStringLiteral("/x/picked"));
    }

#ifdef ZENTAVO_HAVE_PG
    // A run on a PostgreSQL server opens from a connection string typed into
    // the store field; the field then shows the server as the store names it,
    // and no widget keeps the connection string's password.
    void OpensARunOnAServer() {
        zentavo::test::PgServer server;
        std::string error;
        if (zentavo::test::PgServer::FindBinaries().empty()) QSKIP("no PostgreSQL server programs");
        QVERIFY2(server.Start(error), error.c_str());
        const std::string db = server.NewDatabase();
        QVERIFY(!db.empty());
        const std::string address = server.Conninfo(db) + " password=never-shown-7431";
        gui::test::StoreFixture s(address);
        QVERIFY2(s.m_Store, s.m_Error.c_str());
        QVERIFY(s.MakeRun("shared", {"+70000000001", "+70000000002", "+70000000003"}));
        s.End("shared", NumberState::Done, 8200, FailReason::None, {}, "/dev/ttyUSB3");

        gui::test::WindowFixture fx;
        auto f = fx.Make();
        FleetWindow* w = gui::test::OpenFleetWindow(*f);
        QVERIFY(w);
        w->StoreField()->setText(QString::fromStdString(address));
        QVERIFY(w->OpenStore(w->StoreField()->text()));
        QCOMPARE(w->StoreField()->text(), QString::fromStdString(s.m_Store->Where()));
        QVERIFY(w->StoreField()->text().startsWith(QStringLiteral("PostgreSQL ")));
        QTRY_COMPARE_WITH_TIMEOUT(w->Model()->rowCount(), 3, 5000);
        QCOMPARE(w->CurrentRun(), QStringLiteral("shared"));
        QCOMPARE(w->CountLabel(NumberState::Done)->text(), QStringLiteral("готово: 1"));
        for (const QWidget* child : w->findChildren<QWidget*>()) {
            for (const char* prop : {"text", "toolTip", "windowTitle", "placeholderText"})
                QVERIFY2(!child->property(prop).toString().contains(QStringLiteral("never-shown")),
                         qPrintable(child->objectName()));
        }
        QVERIFY(fx.m_Messages.empty());

        // A server that is not there: a box, and the field forgets the string.
        server.Stop();
        w->StoreField()->setText(QString::fromStdString(address));
        QVERIFY(!w->OpenStore(w->StoreField()->text()));
        QVERIFY(w->StoreField()->text().isEmpty());
        QCOMPARE(fx.m_Messages.size(), std::size_t{1});
        QVERIFY(!fx.m_Messages[0].text.contains(QStringLiteral("never-shown")));
    }
#endif
};

QTEST_MAIN(FleetViewTest)
#include "fleet_view_tests.moc"
