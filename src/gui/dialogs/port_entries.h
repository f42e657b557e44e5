#pragma once
// The port lists of the two port dialogs: "COM1".."COM12" (ttyS0..11), then
// the serial devices that exist on this machine and those of this run.
#include <QString>
#include <QStringList>

class QComboBox;

namespace zentavo::gui {

// Serial devices that exist on this machine: ttyS ports with a UART behind
// them, USB, ACM and Bluetooth (rfcomm) devices, with the product name where
// the system knows it ("/dev/ttyUSB0 - FT232R USB UART"). The folders are
// the system's unless a test gives its own.
QStringList SerialDeviceEntries(const QString& devRoot = QStringLiteral("/dev"),
                                const QString& sysRoot = QStringLiteral("/sys/class/tty"));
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

}  // namespace zentavo::gui
