// The fleet window's start without a modem: the values it opens with, and
// a settings file refused before anything is stored, in the words of
// zentavo-cli's fleet start.
#include <QtTest>

#include <QLineEdit>
#include <QListWidget>
#include <fstream>

#include "fleet_test_util.h"
#include "params/settings_image.h"
#include "storage/settings_file.h"

using namespace zentavo;
using namespace zentavo::gui;

namespace {

// Binary mode keeps the bytes as given, "\r\n" included. The stream is a temporary, so the file is
// flushed and closed by the end of the statement and can be read straight after the call.
void WriteBytes(const QString& path, const std::string& bytes) {
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

// Matches on the device path held in the item's user data, not on the text shown. A device that
// isn't listed gives false just as an unticked one does, so a true result proves both that it is
// there and that it is ticked.
bool Checked(QListWidget* ports, const QString& device) {
    for (int i = 0; i < ports->count(); ++i)
        if (ports->item(i)->data(Qt::UserRole).toString() == device)
            return ports->item(i)->checkState() == Qt::Checked;
    return false;
}

}  // namespace

class FleetStartTest : public QObject {
    Q_OBJECT
private slots:
    // What the program was started with (the demonstration's pool) is what
    // the window opens with; without a store named, the program's own.
    void OpensWithTheStartOptions() {
        gui::test::StoreFixture s;
        QVERIFY(s.m_Store);
        // Each pass builds its own window fixture, so the second, without options, can't pick up
        // values left by the first; only the store fixture is shared.
        for (const bool given : {true, false}) {
            gui::test::WindowFixture fx;
            StartOptions o;
            o.argv0 = fx.Folder() + "zentavo";
            o.args = "/type:default";
            o.prompts = &fx.m_Prompts;
            if (given)
                o.fleet = {{QStringLiteral("/dev/pool-a"), QStringLiteral("/dev/pool-b")},
                           QStringLiteral("/x/phones.txt"), QStringLiteral("/x/fleet.dat"),
                           QString::fromStdString(s.m_Path)};
            // Declared after the fixture and the options, so it is destroyed first: the frame is
            // handed a pointer to the fixture's store, and the options point at its prompts.
            CMainFrame frame(&fx.m_Store, o);
            FleetWindow* w = gui::test::OpenFleetWindow(frame);
            QVERIFY(w);
            if (given) {
                QVERIFY(Checked(w->Ports(), QStringLiteral("/dev/pool-a")));
                QVERIFY(Checked(w->Ports(), QStringLiteral("/dev/pool-b")));
                QCOMPARE(w->PhonesField()->text(), QStringLiteral("/x/phones.txt"));
                QCOMPARE(w->SettingsField()->text(), QStringLiteral("/x/fleet.dat"));
                QCOMPARE(w->StoreField()->text(), QString::fromStdString(s.m_Path));
            } else {
                QVERIFY(w->CheckedPorts().empty());
                QVERIFY(w->PhonesField()->text().isEmpty());
                QVERIFY(w->SettingsField()->text().isEmpty());
                QCOMPARE(w->StoreField()->text(), QString::fromStdString(fx.Folder() + "files/fleet.db"));
            }
            QVERIFY(fx.m_Messages.empty());
        }
    }

    // A settings file that every board would get wrong is refused before the
    // run is stored, with the message the command line gives; the store
    // keeps no run and nothing is worked.
    void RefusesABadSettingsFileBeforeStoringTheRun() {
        gui::test::StoreFixture s;
        QVERIFY(s.m_Store);
        gui::test::WindowFixture fx;
        SettingsImage image;
        image.SetDefaults();
        std::string wide = SettingsText(image);
        const std::size_t at = wide.find("ModemRestartPeriodMinutes=");
        // Must hold before the replace below, which throws std::out_of_range when given npos as
        // its position.
        QVERIFY(at != std::string::npos);
        // The count runs from the key up to the '\r', so the old value goes whole, whatever its
        // length, and the line end stays. 99999999 is a well-formed number but above the 65535
        // limit, so the range check is what refuses it.
        wide.replace(at, wide.find('\r', at) - at, "ModemRestartPeriodMinutes=99999999");
        const QString widePath = fx.Path(QStringLiteral("wide.dat"));
        const QString longPath = fx.Path(QStringLiteral("long.bin"));
        const QString phones = fx.Path(QStringLiteral("phones.txt"));
        WriteBytes(widePath, wide);
        WriteBytes(longPath, std::string(5000, '\x01'));
        WriteBytes(phones, "+70000000001\r\n");
        // Only the store path is set, the same file s.m_Store has open, so the test can look for
        // runs where the window would write them. The values outlive the window's opening, hence
        // the reset to empty below.
        SetFleetStartValues({{}, {}, {}, QString::fromStdString(s.m_Path)});
        auto f = fx.Make();
        FleetWindow* w = gui::test::OpenFleetWindow(*f);
        SetFleetStartValues({});
        QVERIFY(w);
        // With a port and a phone list filled in, the settings file is the input left to refuse.
        w->AddPort(QStringLiteral("/dev/null-modem"), true);
        w->PhonesField()->setText(phones);
        const struct {
            QString settings;
            QString says;
        } cases[] = {
            {widePath, QStringLiteral("файл настроек %1 не загружен: модем не может хранить эти значения:\n"
                                      "[Parameters] ModemRestartPeriodMinutes=99999999 "
                                      "(допустимо: целое число от 0 до 65535)")
                           .arg(widePath)},
            {longPath,
             QStringLiteral("файл %1 длиннее образа настроек: 5000 байт, образ - 1624 байт").arg(longPath)},
        };
        for (const auto& c : cases) {
            w->SettingsField()->setText(c.settings);
            // Emptied for each case, so the single message counted below comes from this start.
            fx.m_Messages.clear();
            QVERIFY(!w->StartRun());
            QCOMPARE(fx.m_Messages.size(), std::size_t(1));
            QCOMPARE(fx.m_Messages[0].text, c.says);
            QVERIFY(!w->Running());
            std::vector<fleet::RunInfo> runs;
            // The read itself is checked first: a failed one would also leave the list empty and
            // pass for a store without runs.
            QVERIFY(s.m_Store->ListRuns(runs, s.m_Error));
            QVERIFY(runs.empty());
        }
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include has to follow
// because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(FleetStartTest)
#include "fleet_start_tests.moc"
