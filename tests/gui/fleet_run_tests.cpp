// Fleet runs started from the window over a bank of simulated modems on
// pseudo-terminals sharing one phone book, the store in a temporary folder:
// a run to its end with what the table, the bar and the log show, and a
// stop followed by a resume.
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <filesystem>
#include <fstream>
#include <map>

#include "support/call_files.h"
#include "fleet/fleet_table_model.h"
#include "fleet_test_util.h"
#include "params/settings_image.h"
#include "sim_external_modem_args.h"
#include "sim_modem_pool.h"
#include "storage/settings_file.h"

using namespace zentavo;
using namespace zentavo::gui;
using fleet::FleetEnd;
using fleet::NumberState;

namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A window whose fleet window offers the pool's modems, the numbers as its
// phone list and a settings file; the calls' waits as short as the
// simulator allows.
class PoolWindow {
public:
    PoolWindow(int modems, const std::vector<std::string>& numbers, int dialMs,
               const std::map<std::string, std::string>& faults = {}) {
        std::string error;
        std::string list;
        for (const std::string& n : numbers) {
            sim::RemoteOptions r;
            if (auto it = faults.find(n); it != faults.end()) sim::ParseCallFaultPlan(it->second, r.m_CallFault);
            m_Ok = m_Sims.Book().AddRemote(n, r, error) && m_Ok;
            list += n + "\r\n";
        }
        sim::ModemPoolOptions o;
        o.m_Modems = modems;
        o.m_Modem.m_DialDelayMs = dialMs;
        o.m_Modem.m_GuardMs = 100;
        o.m_Modem.m_RestartMs = 300;
        o.m_Modem.m_GsmBaud = 0;
        m_Ok = m_Sims.Start(o) && m_Ok;

        const std::string files = m_Fx.Folder() + "files/";
        std::filesystem::create_directories(files + "Log");
        zentavo::test::WriteCallSequences(files);
        WriteBytes(m_Fx.Folder() + "phones.txt", list);
        SettingsImage image;
        image.SetDefaults();
        m_Settings = SettingsText(image);
        WriteBytes(m_Fx.Folder() + "fleet.dat", m_Settings);
        m_Fx.m_Store.SetInt(kConfigSection, "m_TimeOut", 300);
        m_Fx.m_Store.SetInt(kConfigSection, "WaitAnsTime", 150);
        m_Fx.m_Store.SetInt(kConfigSection, "ConnectWaitAnsTime", 1500);

        FleetStartValues start;
        for (const std::string& p : m_Sims.SlavePaths()) start.m_Ports << QString::fromStdString(p);
        start.m_PhoneList = QString::fromStdString(m_Fx.Folder() + "phones.txt");
        start.m_Settings = QString::fromStdString(m_Fx.Folder() + "fleet.dat");
        start.m_Store = QString::fromStdString(m_Fx.Folder() + "fleet.db");
        SetFleetStartValues(start);
        m_Frame = m_Fx.Make();
        m_Window = gui::test::OpenFleetWindow(*m_Frame);
        SetFleetStartValues({});
        m_Window->SetPoolSetup([](fleet::FleetPool& pool) {
            pool.m_EscapeGuardMs = 150;
            pool.m_ModemFailures = 2;
        });
    }
    ~PoolWindow() {
        m_Frame.reset();  // the fleet window stops and waits for its run
        m_Sims.Stop();
    }

    // Presses a button and waits for the run it starts to end.
    int RunToEnd(QPushButton* button) {
        QSignalSpy ended(m_Window, &FleetWindow::runEnded);
        QTest::mouseClick(button, Qt::LeftButton);
        if (!m_Window->Running() || !ended.wait(60000)) return -1;
        return ended[0][0].toInt();
    }
    std::vector<fleet::NumberRow> Rows() {
        std::vector<fleet::NumberRow> rows;
        std::string error;
        m_Store = m_Store ? std::move(m_Store) : fleet::OpenFleetStore(m_Fx.Folder() + "fleet.db", error);
        m_Store->Numbers(m_Window->CurrentRun().toStdString(), rows, error);
        return rows;
    }
    std::vector<fleet::AttemptRecord> History(const std::string& phone) {
        std::vector<fleet::AttemptRecord> records;
        std::string error;
        Rows();
        m_Store->History(phone, records, error);
        return records;
    }
    bool LogHas(const QString& part) const {
        for (int i = 0; i < m_Window->Log()->count(); ++i)
            if (m_Window->Log()->item(i)->text().contains(part)) return true;
        return false;
    }

    gui::test::WindowFixture m_Fx;
    sim::SimModemPool m_Sims;
    bool m_Ok = true;
    std::string m_Settings;
    std::unique_ptr<CMainFrame> m_Frame;
    FleetWindow* m_Window = nullptr;
    std::unique_ptr<fleet::IFleetStore> m_Store;
};

}  // namespace

class FleetRunTest : public QObject {
    Q_OBJECT
private slots:
    // Two modems, five numbers, one of them busy at its first call: every
    // number ends written, the busy one after a second attempt, and the
    // window shows it all: rows, counts, one log line per attempt.
    void StartWorksTheRunToItsEnd() {
        const std::vector<std::string> numbers = {"+79001110001", "+79001110002", "+79001110003",
                                                  "+79001110004", "+79001110005"};
        PoolWindow p(2, numbers, 20, {{"+79001110003", "busy:1"}});
        QVERIFY(p.m_Ok);
        FleetWindow* w = p.m_Window;
        w->NameField()->setText(QStringLiteral("first"));
        QCOMPARE(p.RunToEnd(w->StartButton()), static_cast<int>(FleetEnd::AllDone));
        QVERIFY(!w->Running());
        QCOMPARE(w->CurrentRun(), QStringLiteral("first"));
        QCOMPARE(w->Model()->rowCount(), 5);
        for (int r = 0; r < 5; ++r) {
            QCOMPARE(w->Model()->RowAt(r)->m_Phone, numbers[static_cast<std::size_t>(r)]);
            QCOMPARE(w->Model()->RowAt(r)->m_State, NumberState::Done);
        }
        QCOMPARE(w->CountLabel(NumberState::Done)->text(), QStringLiteral("готово: 5"));
        QCOMPARE(w->LeftLabel()->text(), QStringLiteral("осталось: 0"));
        QVERIFY(p.LogHas(QStringLiteral("+79001110003 через ")));
        QVERIFY(p.LogHas(QStringLiteral("не удалось: занято")));
        QVERIFY(p.LogHas(QStringLiteral("Рассылка «first»: все номера записаны")));
        QVERIFY(w->StartButton()->isEnabled() && !w->StopButton()->isEnabled());

        const auto busy = p.History("+79001110003");
        QCOMPARE(busy.size(), std::size_t(2));
        QCOMPARE(busy[0].m_Reason, fleet::FailReason::Busy);
        QCOMPARE(busy[1].m_Result, NumberState::Done);
        QCOMPARE(busy[1].m_Run, std::string("first"));

        // A picture of the window after a run, for a look by eye.
        const QByteArray shot = qgetenv("ZENTAVO_FLEET_SHOT");
        if (!shot.isEmpty()) {
            w->resize(1200, 800);
            w->Table()->selectRow(2);
            QVERIFY(w->grab().save(QString::fromLocal8Bit(shot)));
        }
    }

    // A stop lets the board being written finish and dials nothing new; the
    // run is left stopped with numbers pending, and a resume ends it with
    // one written record a number.
    void StopThenResume() {
        const std::vector<std::string> numbers = {"+79001120001", "+79001120002", "+79001120003",
                                                  "+79001120004"};
        PoolWindow p(1, numbers, 300);
        QVERIFY(p.m_Ok);
        FleetWindow* w = p.m_Window;
        QSignalSpy ended(w, &FleetWindow::runEnded);
        QVERIFY(w->StartRun());
        QVERIFY(w->Running());
        QVERIFY(w->StopButton()->isEnabled() && !w->StartButton()->isEnabled() &&
                !w->ResumeButton()->isEnabled());
        // Stop once the first board is written.
        QTRY_VERIFY_WITH_TIMEOUT(p.LogHas(QStringLiteral("+79001120001 через ")), 30000);
        QTest::mouseClick(w->StopButton(), Qt::LeftButton);
        QVERIFY(!w->StopButton()->isEnabled());
        QVERIFY(ended.wait(60000));
        QCOMPARE(ended[0][0].toInt(), static_cast<int>(FleetEnd::Stopped));
        int pending = 0;
        for (const auto& r : p.Rows()) pending += r.m_State == NumberState::Pending ? 1 : 0;
        QVERIFY2(pending >= 2, qPrintable(QString::number(pending)));
        QVERIFY(p.m_Sims.Book().CallCount("+79001120004") == 0);
        QTRY_VERIFY_WITH_TIMEOUT(w->RunList()->currentText().endsWith(QStringLiteral("остановлен")), 5000);
        QVERIFY(w->ResumeButton()->isEnabled());

        QCOMPARE(p.RunToEnd(w->ResumeButton()), static_cast<int>(FleetEnd::AllDone));
        for (const std::string& n : numbers) {
            int done = 0;
            for (const auto& r : p.History(n)) done += r.m_Result == NumberState::Done ? 1 : 0;
            QVERIFY2(done == 1, n.c_str());
        }
        QCOMPARE(w->CountLabel(NumberState::Done)->text(), QStringLiteral("готово: 4"));
    }
};

QTEST_MAIN(FleetRunTest)
#include "fleet_run_tests.moc"
