/*
 * Maps a LinkSettings value onto combo boxes and a timeout field, and back again on OK. The fixed
 * lists and their stored values come from the same PortListOf tables, so a position in a box is
 * also an index into its table. The port box is handled apart, because it mixes COM numbers,
 * device entries and free text. accept() checks the timeout first and replaces m_Settings in one
 * step at the end.
 */
#include "dialogs/port_settings_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstdint>

#include "config/program_config.h"
#include "dialogs/dialog_parts.h"
#include "dialogs/port_entries.h"
#include "app/qt_text.h"

namespace zentavo::gui {

namespace {

// Entries are added in table order and must stay so, since StoredOf reads the value back by
// position alone.
QComboBox* FixedList(QWidget* parent, PortField field, int32_t stored) {
    auto* c = new QComboBox(parent);
    const PortList& l = PortListOf(field);
    for (int i = 0; i < l.count; ++i) c->addItem(QString::fromLatin1(l.entries[i].text));
    c->setCurrentIndex(PresetPosition(field, stored));
    return c;
}

// A box with no selection has position -1 and yields the table's fallback entry instead of reading
// outside the table.
int32_t StoredOf(const QComboBox* c, PortField field) {
    const PortList& l = PortListOf(field);
    const int pos = c->currentIndex();
    return pos >= 0 && pos < l.count ? l.entries[pos].value : l.entries[l.fallback].value;
}

}  // namespace

PortSettingsDialog::PortSettingsDialog(const LinkSettings& s, QWidget* parent)
    : QDialog(parent), m_Settings(s) {
    setWindowTitle(tr("Настройки порта"));
    m_Port = new QComboBox(this);
    m_Port->setObjectName(QStringLiteral("port"));
    AddPortEntries(m_Port);
    // A device path may be typed in (a pty, a device that appears later).
    m_Port->setEditable(true);
    m_Port->setInsertPolicy(QComboBox::NoInsert);
    // A non-empty PortName takes precedence over ComPort. EntryOfDevice appends a path the list
    // lacks, so a stored device that is unplugged is still shown.
    m_Port->setCurrentIndex(s.PortName.empty() ? PortPresetFull(s.ComPort)
                                               : EntryOfDevice(m_Port, Q(s.PortName)));
    // Adapters plugged in or pulled out while the dialog is open.
    new PortListWatcher(m_Port);
    m_Speed = FixedList(this, PortField::Speed, s.BaudRate);
    m_DataBits = FixedList(this, PortField::DataBits, s.ByteSize);
    m_StopBits = FixedList(this, PortField::StopBits, s.StopBits);
    m_Parity = FixedList(this, PortField::Parity, s.Parity);
    m_Rts = FixedList(this, PortField::Rts, s.RTSControl);
    m_Dtr = FixedList(this, PortField::Dtr, s.DTRControl);
    m_TimeOut = new QLineEdit(QString::number(s.m_TimeOut), this);

    auto* form = new QFormLayout;
    form->addRow(tr("Порт"), m_Port);
    form->addRow(tr("Скорость"), m_Speed);
    form->addRow(tr("Число бит данных"), m_DataBits);
    form->addRow(tr("Число стоповых бит"), m_StopBits);
    form->addRow(tr("Чётность"), m_Parity);
    form->addRow(tr("Настройка RTS"), m_Rts);
    form->addRow(tr("Настройка DTR"), m_Dtr);
    form->addRow(tr("Время ожидания ответа, мс"), m_TimeOut);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(OkCancel(this));
}

void PortSettingsDialog::accept() {
    int32_t timeOut = 0;
    if (!ParseTimeOut(Cp(m_TimeOut->text()), timeOut)) {
        RefuseField(this, m_TimeOut, tr("Введите целое число от 0 до 10000000."));
        return;
    }
    // Starting from the current settings keeps the fields this dialog does not edit.
    LinkSettings r = m_Settings;
    const QString text = m_Port->currentText().trimmed();
    // The text is looked up rather than the current index, which can still point at the old entry
    // after something else is typed.
    const int pos = m_Port->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The first kComPortCount entries are the COM ports in order, so "COM3" is found at position 2
    // and stored as 3. The cleared name makes the number count when the dialog opens again.
    if (pos >= 0 && pos < kComPortCount) {
        r.ComPort = pos + 1;
        r.PortName.clear();
    } else if (!text.isEmpty()) {
        // Listed devices and typed paths both come here. "/dev/ttyUSB0 - FT232R USB UART" is cut
        // to "/dev/ttyUSB0"; ComPort keeps its earlier number.
        r.PortName = Cp(DeviceOfEntry(text));
    } else {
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
    m_Settings = r;
    QDialog::accept();
}

}  // namespace zentavo::gui
