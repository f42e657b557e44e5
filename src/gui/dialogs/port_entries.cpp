#include "dialogs/port_entries.h"

#include <QCoreApplication>
#include <QAbstractItemView>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "config/program_config.h"
#include "link/device_access.h"
#include "link/serial_names.h"
#include "app/qt_text.h"

namespace zentavo::gui {

namespace {

constexpr const char* kSeparator = " - ";

// After the separator: the port name before it stays whole.
QString NoAccess() { return QCoreApplication::translate("PortEntries", " - нет доступа"); }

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

QString AdapterEntry(const SerialAdapter& a) {
    // Descriptors are the device's own bytes: shown as UTF-8, as the kernel has them.
    QStringList what;
    for (const std::string* part : {&a.m_Vendor, &a.m_Product})
        if (!part->empty()) what << QString::fromUtf8(*part);
    QString text = QString::fromUtf8(a.m_StableName) + QString::fromLatin1(kSeparator) +
                   (what.isEmpty() ? QStringLiteral("USB") : what.join(QLatin1Char(' ')));
    if (!a.m_Serial.empty())
        text += QCoreApplication::translate("PortEntries", ", серийный номер %1")
                    .arg(QString::fromUtf8(a.m_Serial));
    text += QStringLiteral(" (") + QFileInfo(QString::fromUtf8(a.m_Device)).fileName() +
            QLatin1Char(')');
    return text;
}

QStringList SerialDeviceEntries(const QString& devRoot, const QString& sysRoot) {
    QStringList out = RunDeviceEntries();
#ifndef _WIN32
    // USB adapters first, by the names that survive a replug; their ttyUSB
    // and ttyACM nodes are not offered again below.
    QStringList linked;
    const auto adapters = ListSerialAdapters((devRoot + QStringLiteral("/serial/by-id")).toStdString(),
                                             sysRoot.toStdString());
    for (const SerialAdapter& a : adapters) {
        QString entry = AdapterEntry(a);
        if (DeviceDenied(a.m_StableName)) entry += NoAccess();
        out << entry;
        linked << QString::fromUtf8(a.m_Device);
    }
    QStringList names = QDir(devRoot).entryList(
        {QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*"), QStringLiteral("rfcomm*")},
        QDir::System | QDir::Files, QDir::Name);
    auto read = [&](const QString& n, const char* rel) {
        QFile f(sysRoot + QLatin1Char('/') + n + QString::fromLatin1(rel));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    };
    for (const QString& n : names) {
        QString entry = devRoot + QLatin1Char('/') + n;
        if (linked.contains(QFileInfo(entry).canonicalFilePath())) continue;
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
            entry += NoAccess();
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

PortListWatcher::PortListWatcher(QComboBox* list, QString devRoot, QString sysRoot)
    : QObject(list), m_List(list), m_DevRoot(std::move(devRoot)), m_SysRoot(std::move(sysRoot)) {
    setObjectName(QStringLiteral("portListWatcher"));
    // A stable name is long: the box keeps a sensible width and its list
    // opens as wide as its entries, none cut short.
    m_List->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_List->setMinimumContentsLength(kBoxChars);
    m_List->view()->setTextElideMode(Qt::ElideNone);
    FitView();
    m_Shown = SerialDeviceEntries(m_DevRoot, m_SysRoot);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &PortListWatcher::Refresh);
    timer->start(kRefreshMs);
}

bool PortListWatcher::Refresh() {
    // Never under the user's hand: an open list waits for the next turn.
    if (m_List->view()->isVisible()) return false;
    const QStringList entries = SerialDeviceEntries(m_DevRoot, m_SysRoot);
    if (entries == m_Shown) return false;
    m_Shown = entries;

    const int pos = m_List->currentIndex();
    const QString device = pos >= kComPortCount ? DeviceOfEntry(m_List->itemText(pos)) : QString();
    // Text typed into an editable list (a pty, a device to come) stays.
    const QString typed = m_List->isEditable() && m_List->currentText() != m_List->itemText(pos)
                              ? m_List->currentText()
                              : QString();
    const QSignalBlocker quiet(m_List);
    while (m_List->count() > kComPortCount) m_List->removeItem(m_List->count() - 1);
    for (const QString& entry : entries) {
        m_List->addItem(entry);
        MarkIfDenied(m_List, m_List->count() - 1, DeviceOfEntry(entry));
    }
    // The chosen device stays chosen, by its name even while it is away.
    if (pos >= kComPortCount) m_List->setCurrentIndex(EntryOfDevice(m_List, device));
    if (!typed.isEmpty()) m_List->setEditText(typed);
    FitView();
    return true;
}

void PortListWatcher::FitView() {
    QAbstractItemView* view = m_List->view();
    view->setMinimumWidth(view->sizeHintForColumn(0) + 2 * view->frameWidth() + kViewMargin);
}

}  // namespace zentavo::gui
