/*
 * Builds the configuration dialogs and the serial device list that their port boxes show. Each
 * constructor fills its widgets from the values it was given, and the port and address dialogs
 * turn the widgets back into settings in accept(), which the OK button reaches through OkCancel.
 * The port boxes share one layout: the COM names come first, so a position below kComPortCount is
 * a COM number less one, and device entries follow. Device entries carry extra text after the
 * path, which DeviceOfEntry cuts off again before a path is compared or stored. The profile dialog
 * works directly on its flags and redraws both lists from them after each move.
 */
#include "dialogs.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/program_config.h"
#include "link/device_access.h"
#include "qt_text.h"
#include "storage/profile.h"

namespace zentavo::gui {

namespace {

// Stands between the path and its description in a device entry. The "no access" suffix in
// SerialDeviceEntries spells out the same characters, so change the two together.
constexpr const char* kSeparator = " - ";

// accept() is virtual, so connecting to QDialog::accept still runs the override of the dialog
// passed in. The box is a child of `d`, and the caller only has to place it in a layout.
QDialogButtonBox* OkCancel(QDialog* d) {
    auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    QObject::connect(b, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return b;
}

// Adds the texts in table order, so a position in the box is also an index into the field's
// PortList. StoredOf depends on that when it reads the choice back.
QComboBox* FixedList(QWidget* parent, PortField field, int32_t stored) {
    auto* c = new QComboBox(parent);
    const PortList& l = PortListOf(field);
    for (int i = 0; i < l.count; ++i) c->addItem(QString::fromLatin1(l.entries[i].text));
    c->setCurrentIndex(PresetPosition(field, stored));
    return c;
}

// The way back from FixedList: the box position picks the stored value. With nothing selected the
// position is -1, and the list's fallback entry is used instead.
int32_t StoredOf(const QComboBox* c, PortField field) {
    const PortList& l = PortListOf(field);
    const int pos = c->currentIndex();
    return pos >= 0 && pos < l.count ? l.entries[pos].value : l.entries[l.fallback].value;
}

// A device this user may not open: greyed, with the cure as its tip.
void MarkIfDenied(QComboBox* c, int index, const QString& device) {
    const std::string path = device.toStdString();
    if (!DeviceDenied(path)) return;
    c->setItemData(index, QColor(Qt::gray), Qt::ForegroundRole);
    c->setItemData(index, Q(PermissionHint(path)), Qt::ToolTipRole);
}

// Must run on an empty box, since the tips are set by position i - 1 and the dialogs read
// positions below kComPortCount as COM numbers. COM3, for example, sits at position 2 and stands
// for /dev/ttyS2.
void AddComPorts(QComboBox* c) {
    for (int i = 1; i <= kComPortCount; ++i) {
        c->addItem(QStringLiteral("COM%1").arg(i));
#ifndef _WIN32
        const QString device = QStringLiteral("/dev/ttyS%1").arg(i - 1);
        c->setItemData(i - 1, device, Qt::ToolTipRole);
        MarkIfDenied(c, i - 1, device);
#endif
    }
}

// Appends after the COM names. The row just added is count() - 1, and the access check needs the
// bare path, so the description is cut off first.
void AddDeviceEntries(QComboBox* c) {
    for (const QString& entry : SerialDeviceEntries()) {
        c->addItem(entry);
        MarkIfDenied(c, c->count() - 1, DeviceOfEntry(entry));
    }
}

}  // namespace

namespace {
// One list for the whole process, created on first use. It has no lock.
QStringList& RunDeviceEntries() {
    static QStringList entries;
    return entries;
}
}  // namespace

// Port boxes read the list when they are built, so an entry added now appears only in dialogs
// opened later. Duplicates are not filtered.
void AddRunDeviceEntry(const QString& entry) { RunDeviceEntries() << entry; }

// Entries of this run come first, then the devices found in /dev. On Windows only the entries of
// this run are returned.
QStringList SerialDeviceEntries() {
    QStringList out = RunDeviceEntries();
#ifndef _WIN32
    // QDir::System is needed because Qt counts device nodes as system files and would leave them
    // out with QDir::Files alone.
    const QStringList names = QDir(QStringLiteral("/dev"))
                                  .entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
                                             QDir::System | QDir::Files);
    for (const QString& n : names) {
        QString entry = QStringLiteral("/dev/") + n;
        // The USB product name, where the kernel exposes it.
        for (const char* rel : {"/device/../product", "/device/../../product"}) {
            // The product name belongs to the USB device, which lies one level above what an ACM
            // port links to and two levels above for a ttyUSB port. Both depths are tried, and the
            // first non-empty name wins.
            QFile f(QStringLiteral("/sys/class/tty/") + n + QString::fromLatin1(rel));
            if (f.open(QIODevice::ReadOnly)) {
                const QString product = QString::fromUtf8(f.readAll()).trimmed();
                if (!product.isEmpty()) {
                    entry += QString::fromLatin1(kSeparator) + product;
                    break;
                }
            }
        }
        // Added last, after any product name. DeviceOfEntry cuts at the first separator, so both
        // texts fall away when the path is read back.
        if (DeviceDenied(("/dev/" + n).toStdString())) entry += QStringLiteral(" - нет доступа");
        out << entry;
    }
#endif
    return out;
}

// Cuts at the first separator: "/dev/ttyUSB0 - FT232R USB UART - нет доступа" gives
// "/dev/ttyUSB0". Text without a separator is taken whole, which is how a typed path passes
// through.
QString DeviceOfEntry(const QString& entry) {
    const int cut = entry.indexOf(QString::fromLatin1(kSeparator));
    return (cut < 0 ? entry : entry.left(cut)).trimmed();
}

// The message box blocks until it is dismissed. Focus and selection are set after that, so the
// next keystroke replaces the refused text.
void RefuseField(QWidget* dialog, QLineEdit* field, const QString& text) {
    QMessageBox::warning(dialog, QStringLiteral("Zentavo"), text);
    field->setFocus();
    field->selectAll();
}

// ---- full port dialog -----------------------------------------------------

PortSettingsDialog::PortSettingsDialog(const LinkSettings& s, QWidget* parent)
    : QDialog(parent), m_Settings(s) {
    setWindowTitle(QStringLiteral("Настройки порта"));
    m_Port = new QComboBox(this);
    m_Port->setObjectName(QStringLiteral("port"));
    AddComPorts(m_Port);
    AddDeviceEntries(m_Port);
    // A device path may be typed in (a pty, a device that appears later).
    m_Port->setEditable(true);
    // Without this, pressing Enter would add the typed text to the list as a new row. accept()
    // reads the text itself, so no row is needed.
    m_Port->setInsertPolicy(QComboBox::NoInsert);
    // A stored device path takes precedence over the COM number, which is looked at only when the
    // path is empty.
    if (!s.PortName.empty()) {
        const QString dev = Q(s.PortName);
        int found = -1;
        // The search skips the COM rows and compares bare paths, so a changed description or
        // access note does not hide a match.
        for (int i = kComPortCount; i < m_Port->count(); ++i)
            if (DeviceOfEntry(m_Port->itemText(i)) == dev) found = i;
        if (found < 0) {
            // The stored device is not present now, for example unplugged. It gets a row of its
            // own so that OK keeps it.
            m_Port->addItem(dev);
            found = m_Port->count() - 1;
        }
        m_Port->setCurrentIndex(found);
    } else {
        m_Port->setCurrentIndex(PortPresetFull(s.ComPort));
    }
    m_Speed = FixedList(this, PortField::Speed, s.BaudRate);
    m_DataBits = FixedList(this, PortField::DataBits, s.ByteSize);
    m_StopBits = FixedList(this, PortField::StopBits, s.StopBits);
    m_Parity = FixedList(this, PortField::Parity, s.Parity);
    m_Rts = FixedList(this, PortField::Rts, s.RTSControl);
    m_Dtr = FixedList(this, PortField::Dtr, s.DTRControl);
    m_TimeOut = new QLineEdit(QString::number(s.m_TimeOut), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Порт"), m_Port);
    form->addRow(QStringLiteral("Скорость"), m_Speed);
    form->addRow(QStringLiteral("Число бит данных"), m_DataBits);
    form->addRow(QStringLiteral("Число стоповых бит"), m_StopBits);
    form->addRow(QStringLiteral("Чётность"), m_Parity);
    form->addRow(QStringLiteral("Настройка RTS"), m_Rts);
    form->addRow(QStringLiteral("Настройка DTR"), m_Dtr);
    form->addRow(QStringLiteral("Время ожидания ответа, мс"), m_TimeOut);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(OkCancel(this));
}

// The timeout is the only field that can be refused, so it is checked before anything else. On
// refusal the dialog stays open and m_Settings is untouched.
void PortSettingsDialog::accept() {
    int32_t timeOut = 0;
    if (!ParseTimeOut(Cp(m_TimeOut->text()), timeOut)) {
        RefuseField(this, m_TimeOut, QStringLiteral("Введите целое число от 0 до 10000000."));
        return;
    }
    LinkSettings r = m_Settings;
    const QString text = m_Port->currentText().trimmed();
    // The box is editable, so the text decides and not currentIndex(), which may still point at an
    // earlier row. Typing "COM3" by hand finds position 2 and gives ComPort 3, just as picking it
    // would.
    const int pos = m_Port->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (pos >= 0 && pos < kComPortCount) {
        r.ComPort = pos + 1;
        r.PortName.clear();
    } else if (!text.isEmpty()) {
        // A listed device or a typed path. ComPort keeps its previous value here, and the
        // non-empty PortName takes precedence over it when the dialog opens again.
        r.PortName = Cp(DeviceOfEntry(text));
    } else {
        // An emptied field falls back to COM1.
        r.ComPort = 1;
        r.PortName.clear();
    }
    r.BaudRate = StoredOf(m_Speed, PortField::Speed);
    r.ByteSize = static_cast<uint8_t>(StoredOf(m_DataBits, PortField::DataBits));
    r.StopBits = static_cast<uint8_t>(StoredOf(m_StopBits, PortField::StopBits));
    r.Parity = static_cast<uint8_t>(StoredOf(m_Parity, PortField::Parity));
    r.RTSControl = StoredOf(m_Rts, PortField::Rts);
    r.DTRControl = StoredOf(m_Dtr, PortField::Dtr);
    r.m_TimeOut = timeOut;
    // The result is built in a local copy and assigned in one go, just before the dialog closes.
    m_Settings = r;
    QDialog::accept();
}

// ---- production port dialog ----------------------------------------------

PromPortSettingDlg::PromPortSettingDlg(const LinkSettings& s, QWidget* parent)
    : QDialog(parent), m_Settings(s) {
    setWindowTitle(QStringLiteral("Настройки порта"));
    m_Port = new QComboBox(this);
    m_Port->setObjectName(QStringLiteral("port"));
    AddComPorts(m_Port);
    // The devices beyond "COMn", so that a stored device path is shown and
    // kept rather than silently swapped for a COM number on OK.
    AddDeviceEntries(m_Port);
    int preset = PortPresetProduction(s.ComPort);
    if (!s.PortName.empty()) {
        const QString dev = Q(s.PortName);
        // Drops the COM preset, so that -1 can mean "path not found in the list" in the search
        // below.
        preset = -1;
        for (int i = kComPortCount; i < m_Port->count(); ++i)
            if (DeviceOfEntry(m_Port->itemText(i)) == dev) preset = i;
        if (preset < 0) {
            m_Port->addItem(dev);
            preset = m_Port->count() - 1;
        }
    }
    m_Port->setCurrentIndex(preset);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Порт"), m_Port);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(OkCancel(this));
}

// This box is not editable, so the current position is enough. Position 3 gives ComPort 4, while a
// position from kComPortCount on is a device and leaves ComPort as it was.
void PromPortSettingDlg::accept() {
    const int pos = m_Port->currentIndex();
    if (pos >= kComPortCount) {
        m_Settings.PortName = Cp(DeviceOfEntry(m_Port->itemText(pos)));
    } else {
        // No selection gives 0, as the stored value of an unset list.
        m_Settings.ComPort = pos + 1;
        // A path left here would win over the COM number the next time the dialog is built.
        m_Settings.PortName.clear();
    }
    QDialog::accept();
}

// ---- controller dialog ----------------------------------------------------

CVortaAddrDialog::CVortaAddrDialog(const LinkSettings& s, QWidget* parent)
    : QDialog(parent), m_Settings(s) {
    setWindowTitle(QStringLiteral("Настройка параметров Vorta"));
    m_VortaAddr = new QLineEdit(QString::number(s.m_VortaThroughAddr), this);
    m_SlotAddr = new QLineEdit(QString::number(s.m_Address), this);
    m_NoVorta = new QCheckBox(QStringLiteral("Без СБ Vorta"), this);
    m_NoVorta->setChecked(s.m_NoVorta != 0);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Адрес СБ Vorta"), m_VortaAddr);
    form->addRow(QStringLiteral("Адрес слота"), m_SlotAddr);
    // Only a hint beside the field. accept() does not compare the slot address with this range.
    form->addRow(QString(), new QLabel(QStringLiteral("1000000001...1000000007"), this));
    form->addRow(QString(), m_NoVorta);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(OkCancel(this));
}

// Both numbers are parsed into locals before any member is written, so a bad second field does not
// leave the first one half applied.
void CVortaAddrDialog::accept() {
    uint32_t vorta = 0;
    uint32_t slot = 0;
    const QString refusal = QStringLiteral("Введите целое число без знака.");
    if (!ParseU32(Cp(m_VortaAddr->text()), vorta)) {
        RefuseField(this, m_VortaAddr, refusal);
        return;
    }
    if (!ParseU32(Cp(m_SlotAddr->text()), slot)) {
        RefuseField(this, m_SlotAddr, refusal);
        return;
    }
    m_Settings.m_VortaThroughAddr = vorta;
    m_Settings.m_Address = slot;
    m_Settings.m_NoVorta = m_NoVorta->isChecked() ? 1 : 0;
    QDialog::accept();
}

// ---- profile dialog -------------------------------------------------------

ProfileSettingDlg::ProfileSettingDlg(std::vector<bool> enabled, QWidget* parent)
    : QDialog(parent), m_Flags(std::move(enabled)) {
    // Makes the flags match the item table row for row, since Refill indexes them by table row. A
    // shorter vector is padded with disabled rows, and a longer one is cut.
    m_Flags.resize(kProfileItemRows, false);
    setWindowTitle(QStringLiteral("Настройка профиля"));
    m_On = new QListWidget(this);
    m_Off = new QListWidget(this);
    m_On->installEventFilter(this);
    m_Off->installEventFilter(this);
    auto* right = new QPushButton(QStringLiteral("->"), this);
    auto* left = new QPushButton(QStringLiteral("<-"), this);
    auto* allOff = new QPushButton(QStringLiteral(">>"), this);
    auto* allOn = new QPushButton(QStringLiteral("<<"), this);
    connect(right, &QPushButton::clicked, this, &ProfileSettingDlg::MoveRight);
    connect(left, &QPushButton::clicked, this, &ProfileSettingDlg::MoveLeft);
    connect(allOff, &QPushButton::clicked, this, &ProfileSettingDlg::AllOff);
    connect(allOn, &QPushButton::clicked, this, &ProfileSettingDlg::AllOn);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {right, left, allOff, allOn}) buttons->addWidget(b);
    buttons->addStretch();
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Включить"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Выключить"), this), 0, 2);
    grid->addWidget(m_On, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(m_Off, 1, 2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addWidget(OkCancel(this));
    resize(900, 500);
    Refill();
}

// Rebuilds both lists from m_Flags, the only record of what is enabled. Each item carries its
// table row in UserRole, because its position in a list differs from its row in the table. clear()
// deletes the old items and the selection with them.
void ProfileSettingDlg::Refill() {
    m_On->clear();
    m_Off->clear();
    for (std::size_t i = 0; i < kProfileItemRows; ++i) {
        auto* item = new QListWidgetItem(QString::fromUtf8(ProfileItemTable[i].m_Name));
        item->setData(Qt::UserRole, static_cast<int>(i));
        (m_Flags[i] ? m_On : m_Off)->addItem(item);
    }
}

namespace {
// Returns the table row, not the list position, or -1. An item stays current after
// clearSelection(), so being current is not enough and isSelected() is tested too.
int SelectedRow(QListWidget* l) {
    QListWidgetItem* it = l->currentItem();
    if (!it || !it->isSelected()) return -1;
    return it->data(Qt::UserRole).toInt();
}
// Finds an item by its table row. It is needed after Refill, when the old items no longer exist.
void SelectRowIn(QListWidget* l, int row) {
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->data(Qt::UserRole).toInt() == row) l->setCurrentRow(i);
}
}  // namespace

// The row is read before Refill deletes the item. With row 4 selected, flag 4 becomes false, the
// lists are rebuilt and row 4 is selected on the right, so pressing "<-" moves it straight back.
void ProfileSettingDlg::MoveRight() {
    const int row = SelectedRow(m_On);
    if (row < 0) return;
    m_Flags[static_cast<std::size_t>(row)] = false;
    Refill();
    SelectRowIn(m_Off, row);
}

// The mirror of MoveRight: the row goes to the enabled list and stays selected there.
void ProfileSettingDlg::MoveLeft() {
    const int row = SelectedRow(m_Off);
    if (row < 0) return;
    m_Flags[static_cast<std::size_t>(row)] = true;
    Refill();
    SelectRowIn(m_On, row);
}

// The flags change at once, not on OK, so the caller must look at the dialog's result before using
// them. Nothing is selected afterwards.
void ProfileSettingDlg::AllOff() {
    std::fill(m_Flags.begin(), m_Flags.end(), false);
    Refill();
}

void ProfileSettingDlg::AllOn() {
    std::fill(m_Flags.begin(), m_Flags.end(), true);
    Refill();
}

bool ProfileSettingDlg::eventFilter(QObject* obj, QEvent* ev) {
    // One selection at a time: focusing a list clears the other's.
    if (ev->type() == QEvent::FocusIn) {
        // Focus moving to one of the arrow buttons does not come through here, so the selection is
        // still there when the button's handler runs.
        if (obj == m_On) m_Off->clearSelection();
        if (obj == m_Off) m_On->clearSelection();
    }
    // The event is only observed. Passing it to the base class lets the list handle its focus as
    // usual.
    return QDialog::eventFilter(obj, ev);
}

}  // namespace zentavo::gui
