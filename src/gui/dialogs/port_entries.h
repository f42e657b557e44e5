#pragma once
// The port lists of the two port dialogs: "COM1".."COM12" (ttyS0..11), then
// the serial devices that exist on this machine and those of this run.
#include <QObject>
#include <QString>
#include <QStringList>
#include <utility>

#include "link/serial_names.h"

class QComboBox;

namespace zentavo::gui {

// Serial devices that exist on this machine: first the USB adapters by
// their stable names in DEV/serial/by-id (AdapterEntry); then ttyS ports
// with a UART behind them, USB, ACM and Bluetooth (rfcomm) devices no
// stable name stands for, with the product name where the system knows it
// ("/dev/ttyUSB0 - FT232R USB UART"). The folders are the system's unless a
// test gives its own.
QStringList SerialDeviceEntries(const QString& devRoot = QStringLiteral("/dev"),
                                const QString& sysRoot = QStringLiteral("/sys/class/tty"));
// "STABLE - VENDOR PRODUCT, серийный номер SERIAL (ttyUSB0)": a port
// chosen by it is stored by the stable name.
QString AdapterEntry(const SerialAdapter& a);
// Devices of this run the list offers besides ("PATH - what it is"): the
// demonstration's simulated board and external modem.
void AddRunDeviceEntry(const QString& entry);
// The device path of a port list text ("/dev/ttyUSB0 - x" -> "/dev/ttyUSB0").
QString DeviceOfEntry(const QString& entry);

// Fills a port list: the "COMn" entries, then SerialDeviceEntries(). A
// device this user may not open is greyed, with the cure as its tip.
void AddPortEntries(QComboBox* list);
// The entry of a stored device path among the devices (the last match); a
// path the list lacks is added at its end.
int EntryOfDevice(QComboBox* list, const QString& device);

// Keeps a port list's devices in step with the machine while its dialog is
// open: every kRefreshMs the entries after "COMn" are made again when the
// devices changed (an adapter plugged in or pulled out), the chosen device
// kept chosen. A child of the list.
class PortListWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 1000;
    explicit PortListWatcher(QComboBox* list, QString devRoot = QStringLiteral("/dev"),
                             QString sysRoot = QStringLiteral("/sys/class/tty"));
    // Makes the entries again if the devices changed; true when it did.
    bool Refresh();
    // Other folders for /dev and /sys/class/tty (tests).
    void SetRoots(QString devRoot, QString sysRoot) {
        m_DevRoot = std::move(devRoot);
        m_SysRoot = std::move(sysRoot);
    }

private:
    static constexpr int kBoxChars = 36;   // the box's width, in characters
    static constexpr int kViewMargin = 24; // room for the list's scroll bar
    void FitView();
    QComboBox* m_List;
    QString m_DevRoot;
    QString m_SysRoot;
    QStringList m_Shown;
};

}  // namespace zentavo::gui
