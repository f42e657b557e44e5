#pragma once
// "Настройка периодического считывания интегрального буфера" (command
// 32825): the poll period, 1..255 s, and whether a periodic reading writes
// its records to the log file. The values come back only on OK; the caller
// stores them and writes both keys.
#include <QDialog>
#include <cstdint>

class QLineEdit;
class QCheckBox;

namespace zentavo::gui {

class PeriodicReadIntgrBufSettings : public QDialog {
    Q_OBJECT
public:
    PeriodicReadIntgrBufSettings(uint8_t period, bool writeToFile, QWidget* parent = nullptr);

    uint8_t m_Period;
    bool m_WriteToFile;
    QLineEdit* m_PeriodEdit;
    QCheckBox* m_WriteEdit;

    void accept() override;
};

}  // namespace zentavo::gui
