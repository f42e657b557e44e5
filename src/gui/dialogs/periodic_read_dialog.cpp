/*
 * Edits a poll period and a log flag in two widgets, and copies them to the public members only
 * when accept() finds the period valid; until then the members keep the constructor's values.
 */
#include "dialogs/periodic_read_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "config/program_config.h"
#include "dialogs/dialog_parts.h"
#include "app/qt_text.h"

namespace zentavo::gui {

PeriodicReadIntgrBufSettings::PeriodicReadIntgrBufSettings(uint8_t period, bool writeToFile,
                                                           QWidget* parent)
    : QDialog(parent), m_Period(period), m_WriteToFile(writeToFile) {
    setWindowTitle(tr("Настройка периодического считывания интегрального буфера"));
    auto* form = new QFormLayout;
    m_PeriodEdit = new QLineEdit(QString::number(period), this);
    form->addRow(tr("Период опроса, сек"), m_PeriodEdit);
    m_WriteEdit = new QCheckBox(tr("Записывать буфер обмена в файл IntBufLogAll.txt"), this);
    m_WriteEdit->setChecked(writeToFile);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_WriteEdit);
    layout->addWidget(OkCancel(this));
}

void PeriodicReadIntgrBufSettings::accept() {
    uint32_t v = 0;
    // The range is tested on the 32-bit value, before narrowing: 256 cast to uint8_t would become
    // 0. A refusal returns before either member changes, and the dialog stays open.
    if (!ParseU32(Cp(m_PeriodEdit->text()), v) || v < 1 || v > 255) {
        RefuseField(this, m_PeriodEdit, tr("Введите целое число от 1 до 255."));
        return;
    }
    m_Period = static_cast<uint8_t>(v);
    m_WriteToFile = m_WriteEdit->isChecked();
    QDialog::accept();
}

}  // namespace zentavo::gui
