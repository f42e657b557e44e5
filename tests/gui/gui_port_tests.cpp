// The port dialogs' USB adapters by their stable names, over a made-up
// /dev (with serial/by-id links) and /sys/class/tty in a temporary folder:
// the entries, the choice stored by the stable name, the list following
// adapters plugged in and pulled out while the dialog is open.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "dialogs/port_entries.h"
#include "dialogs/port_settings_dialog.h"
#include "dialogs/prom_port_setting_dialog.h"

using namespace zentavo;
using namespace zentavo::gui;

namespace {

// A machine in a folder: dev/ttyUSBn nodes, dev/serial/by-id links to them,
// sys/devices/usb1/<usb>/... with the descriptors, sys/class/tty/<tty>/device.
class Machine {
public:
    QString Dev() const { return m_Root.filePath(QStringLiteral("dev")); }
    QString Tty() const { return m_Root.filePath(QStringLiteral("sys/class/tty")); }
    QString ById(const QString& name) const { return Dev() + QStringLiteral("/serial/by-id/") + name; }

    void Plug(const QString& stable, const QString& tty, const QString& usb, const QByteArray& serial) {
        QDir().mkpath(Dev() + QStringLiteral("/serial/by-id"));
        Put(Dev() + QLatin1Char('/') + tty, {});
        const QString device = m_Root.filePath(QStringLiteral("sys/devices/usb1/") + usb);
        const QString port = device + QStringLiteral("/") + usb + QStringLiteral(":1.0/") + tty;
        QDir().mkpath(port);
        Put(device + QStringLiteral("/manufacturer"), "FTDI\n");
        Put(device + QStringLiteral("/product"), "FT232R USB UART\n");
        Put(device + QStringLiteral("/serial"), serial + "\n");
        Put(device + QStringLiteral("/idVendor"), "0403\n");
        QDir().mkpath(Tty() + QLatin1Char('/') + tty);
        QFile::remove(Tty() + QLatin1Char('/') + tty + QStringLiteral("/device"));
        QVERIFY(QFile::link(port, Tty() + QLatin1Char('/') + tty + QStringLiteral("/device")));
        QVERIFY(QFile::link(QStringLiteral("../../") + tty, ById(stable)));
    }
    void Pull(const QString& stable, const QString& tty) {
        QVERIFY(QFile::remove(ById(stable)));
        QVERIFY(QFile::remove(Dev() + QLatin1Char('/') + tty));
    }

private:
    static void Put(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir m_Root;
};

const QString kStable = QStringLiteral("usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0");

}  // namespace

class PortTest : public QObject {
    Q_OBJECT
private slots:
    void AdaptersComeFirstByTheirStableNames() {
        Machine m;
        m.Plug(kStable, QStringLiteral("ttyUSB0"), QStringLiteral("1-2"), "A1B2C3");
        // A device no stable name stands for is offered by its node.
        QFile plain(m.Dev() + QStringLiteral("/ttyACM0"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        const QStringList want = {
            m.ById(kStable) + QStringLiteral(" - FTDI FT232R USB UART, серийный номер A1B2C3 (ttyUSB0)"),
            m.Dev() + QStringLiteral("/ttyACM0")};
        QCOMPARE(SerialDeviceEntries(m.Dev(), m.Tty()), want);
        QCOMPARE(DeviceOfEntry(want[0]), m.ById(kStable));
    }

    // Both dialogs: the adapter chosen is stored by its stable name, the
    // list follows it out and back (under a new number), the choice stays.
    void DialogsFollowTheAdapterAndStoreItsStableName() {
        for (bool production : {false, true}) {
            Machine m;
            LinkSettings s;
            s.PortName = m.ById(kStable).toStdString();  // chosen before, plugged in now
            m.Plug(kStable, QStringLiteral("ttyUSB0"), QStringLiteral("1-2"), "A1B2C3");
            std::unique_ptr<QDialog> dialog;
            QComboBox* list = nullptr;
            if (production) {
                auto* d = new PromPortSettingDlg(s);
                list = d->m_Port;
                dialog.reset(d);
            } else {
                auto* d = new PortSettingsDialog(s);
                list = d->m_Port;
                dialog.reset(d);
            }
            auto* watcher = list->findChild<PortListWatcher*>();
            QVERIFY(watcher);
            watcher->SetRoots(m.Dev(), m.Tty());
            QVERIFY(watcher->Refresh());
            QVERIFY(!watcher->Refresh());  // nothing changed since
            QCOMPARE(list->currentText(),
                     m.ById(kStable) + QStringLiteral(" - FTDI FT232R USB UART, серийный номер A1B2C3 (ttyUSB0)"));

            // Pulled out: its entry goes, the choice stays by its name.
            m.Pull(kStable, QStringLiteral("ttyUSB0"));
            QVERIFY(watcher->Refresh());
            QCOMPARE(list->currentText(), m.ById(kStable));
            QCOMPARE(list->findText(QStringLiteral(" (ttyUSB0)"), Qt::MatchEndsWith), -1);

            // Back as ttyUSB1, found by the timer while the dialog is open.
            m.Plug(kStable, QStringLiteral("ttyUSB1"), QStringLiteral("1-2"), "A1B2C3");
            QTRY_COMPARE_WITH_TIMEOUT(list->currentText(),
                                      m.ById(kStable) + QStringLiteral(" - FTDI FT232R USB UART, "
                                                                       "серийный номер A1B2C3 (ttyUSB1)"),
                                      5000);
            dialog->accept();
            const LinkSettings got = production ? static_cast<PromPortSettingDlg*>(dialog.get())->m_Settings
                                                : static_cast<PortSettingsDialog*>(dialog.get())->m_Settings;
            QCOMPARE(QString::fromStdString(got.PortName), m.ById(kStable));
        }
    }

    // A COM entry chosen, or a path typed in, survives a refresh as it was.
    void ARefreshKeepsWhatTheUserChoseOrTyped() {
        Machine m;
        LinkSettings s;
        s.ComPort = 3;
        PortSettingsDialog d(s);
        auto* watcher = d.m_Port->findChild<PortListWatcher*>();
        watcher->SetRoots(m.Dev(), m.Tty());
        m.Plug(kStable, QStringLiteral("ttyUSB0"), QStringLiteral("1-2"), "A1B2C3");
        QVERIFY(watcher->Refresh());
        QCOMPARE(d.m_Port->currentText(), QStringLiteral("COM3"));

        d.m_Port->setEditText(QStringLiteral("/dev/pts/7"));
        m.Pull(kStable, QStringLiteral("ttyUSB0"));
        QVERIFY(watcher->Refresh());
        QCOMPARE(d.m_Port->currentText(), QStringLiteral("/dev/pts/7"));
        d.accept();
        QCOMPARE(d.m_Settings.PortName, std::string("/dev/pts/7"));
    }
};

QTEST_MAIN(PortTest)
#include "gui_port_tests.moc"
