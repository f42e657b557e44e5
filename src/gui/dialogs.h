#pragma once
// The configuration dialogs: the full port dialog, the production port
// dialog, the controller dialog and the profile dialog. Each edits a copy of
// the values and hands them back only on OK; the caller writes the keys.
#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "link/link_settings.h"

class QComboBox;
class QLineEdit;
class QCheckBox;
class QListWidget;

namespace zentavo::gui {

// Serial devices that exist on this machine, beyond ttyS0..11 which the
// "COMn" entries stand for: USB and ACM devices, with the product name where
// the system knows it ("/dev/ttyUSB0 - FT232R USB UART").
QStringList SerialDeviceEntries();
// Devices of this run the list offers besides ("PATH - what it is"): the
// demonstration's simulated board and external modem.
void AddRunDeviceEntry(const QString& entry);
// The device path of a port list text ("/dev/ttyUSB0 - x" -> "/dev/ttyUSB0").
QString DeviceOfEntry(const QString& entry);

class PortSettingsDialog : public QDialog {
    Q_OBJECT
public:
    PortSettingsDialog(const LinkSettings& s, QWidget* parent = nullptr);
    LinkSettings m_Settings;  // the result after OK

    QComboBox* m_Port;
    QComboBox* m_Speed;
    QComboBox* m_DataBits;
    QComboBox* m_StopBits;
    QComboBox* m_Parity;
    QComboBox* m_Rts;
    QComboBox* m_Dtr;
    QLineEdit* m_TimeOut;

    void accept() override;
};

class PromPortSettingDlg : public QDialog {
    Q_OBJECT
public:
    PromPortSettingDlg(const LinkSettings& s, QWidget* parent = nullptr);
    LinkSettings m_Settings;
    QComboBox* m_Port;
    void accept() override;
};

class CVortaAddrDialog : public QDialog {
    Q_OBJECT
public:
    CVortaAddrDialog(const LinkSettings& s, QWidget* parent = nullptr);
    LinkSettings m_Settings;
    QLineEdit* m_VortaAddr;
    QLineEdit* m_SlotAddr;
    QCheckBox* m_NoVorta;
    void accept() override;
};

// Two lists, enabled on the left and disabled on the right, over the rows of
// the profile item table.
class ProfileSettingDlg : public QDialog {
    Q_OBJECT
public:
    // `enabled[i]`: row i of the profile item table is enabled.
    ProfileSettingDlg(std::vector<bool> enabled, QWidget* parent = nullptr);
    std::vector<bool> m_Flags;
    QListWidget* m_On;
    QListWidget* m_Off;

    void MoveRight();  // "->"
    void MoveLeft();   // "<-"
    void AllOff();     // ">>"
    void AllOn();      // "<<"

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void Refill();
};

// The toolkit's refusal of a field: a message and the focus back on it.
void RefuseField(QWidget* dialog, QLineEdit* field, const QString& text);

}  // namespace zentavo::gui
