#include "dialogs/port_entries.h"

#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFile>

#include "config/program_config.h"
#include "link/device_access.h"
#include "app/qt_text.h"

namespace zentavo::gui {

namespace {

constexpr const char* kSeparator = " - ";

QStringList& RunDeviceEntries() {
    static QStringList entries;
    return entries;
}

// A device this user may not open: greyed, with the cure as its tip.
void MarkIfDenied(QComboBox* c, int index, const QString& device) {
    const std::string path = device.toStdString();
    if (!DeviceDenied(path)) return;
    c->setItemData(index, QColor(Qt::gray), Qt::ForegroundRole);
    c->setItemData(index, Q(PermissionHint(path)), Qt::ToolTipRole);
}

}  // namespace

void AddRunDeviceEntry(const QString& entry) { RunDeviceEntries() << entry; }

QStringList SerialDeviceEntries(const QString& devRoot, const QString& sysRoot) {
    QStringList out = RunDeviceEntries();
#ifndef _WIN32
    QStringList names = QDir(devRoot).entryList(
        {QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*"), QStringLiteral("rfcomm*")},
        QDir::System | QDir::Files, QDir::Name);
    auto read = [&](const QString& n, const char* rel) {
        QFile f(sysRoot + QLatin1Char('/') + n + QString::fromLatin1(rel));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    };
    for (const QString& n : names) {
        QString entry = devRoot + QLatin1Char('/') + n;
        if (n.startsWith(QLatin1String("ttyS"))) {
            // Most ttyS nodes have no UART behind them (type 0): only real ones.
            const QString type = read(n, "/type");
            if (!QFile::exists(sysRoot + QLatin1Char('/') + n + QStringLiteral("/device")) || type.isEmpty() ||
                type == QLatin1String("0"))
                continue;
        }
        // The USB product name, where the kernel exposes it.
        for (const char* rel : {"/device/../product", "/device/../../product"}) {
            const QString product = read(n, rel);
            if (!product.isEmpty()) {
                entry += QString::fromLatin1(kSeparator) + product;
                break;
            }
        }
        if (DeviceDenied(entry.left(entry.indexOf(QString::fromLatin1(kSeparator))).toStdString()))
            entry += QStringLiteral(" - нет доступа");
        out << entry;
    }
#else
    (void)devRoot;
    (void)sysRoot;
#endif
    return out;
}

QString DeviceOfEntry(const QString& entry) {
    const int cut = entry.indexOf(QString::fromLatin1(kSeparator));
    return (cut < 0 ? entry : entry.left(cut)).trimmed();
}

void AddPortEntries(QComboBox* list) {
    for (int i = 1; i <= kComPortCount; ++i) {
        list->addItem(QStringLiteral("COM%1").arg(i));
#ifndef _WIN32
        const QString device = QStringLiteral("/dev/ttyS%1").arg(i - 1);
        list->setItemData(i - 1, device, Qt::ToolTipRole);
        MarkIfDenied(list, i - 1, device);
#endif
    }
    for (const QString& entry : SerialDeviceEntries()) {
        list->addItem(entry);
        MarkIfDenied(list, list->count() - 1, DeviceOfEntry(entry));
    }
}

int EntryOfDevice(QComboBox* list, const QString& device) {
    int found = -1;
    for (int i = kComPortCount; i < list->count(); ++i)
        if (DeviceOfEntry(list->itemText(i)) == device) found = i;
    if (found >= 0) return found;
    list->addItem(device);
    return list->count() - 1;
}

}  // namespace zentavo::gui
