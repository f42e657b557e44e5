/*
 * Splits the rows of ProfileItemTable between two lists according to m_Flags, the only record of
 * what is enabled. The buttons change the flags and then call Refill(), which builds both lists
 * anew. Each item carries its table row as user data, because its position in a list depends on
 * the other flags. The flags change at once, not on OK, so a caller must check the dialog's result
 * before using them.
 */
#include "dialogs/profile_setting_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/dialog_parts.h"
#include "storage/profile.h"

namespace zentavo::gui {

namespace {

// Returns the table row, not the list position: with only rows 0 and 2 enabled, row 2 sits at
// position 1. The isSelected() test is needed because clearSelection() leaves the current item in
// place.
int SelectedRow(QListWidget* l) {
    QListWidgetItem* it = l->currentItem();
    if (!it || !it->isSelected()) return -1;
    return it->data(Qt::UserRole).toInt();
}

// Searches by table row, as the position in the target list is not known beforehand. If no item
// matches, the selection stays as it is.
void SelectRowIn(QListWidget* l, int row) {
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->data(Qt::UserRole).toInt() == row) l->setCurrentRow(i);
}

}  // namespace

ProfileSettingDlg::ProfileSettingDlg(std::vector<bool> enabled, QWidget* parent)
    : QDialog(parent), m_Flags(std::move(enabled)) {
    // Fits the flags to the table, since Refill() reads one for every row: missing ones count as
    // disabled, surplus ones are dropped.
    m_Flags.resize(kProfileItemRows, false);
    setWindowTitle(tr("Настройка профиля"));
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
    grid->addWidget(new QLabel(tr("Включить"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Выключить"), this), 0, 2);
    grid->addWidget(m_On, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(m_Off, 1, 2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addWidget(OkCancel(this));
    resize(900, 500);
    Refill();
}

// Walking the table in order keeps both lists in table order, wherever a row was moved from.
// clear() deletes the old items, so no item pointer may be kept across this call.
void ProfileSettingDlg::Refill() {
    m_On->clear();
    m_Off->clear();
    for (std::size_t i = 0; i < kProfileItemRows; ++i) {
        auto* item = new QListWidgetItem(QCoreApplication::translate("core", ProfileItemTable[i].m_Name));
        item->setData(Qt::UserRole, static_cast<int>(i));
        (m_Flags[i] ? m_On : m_Off)->addItem(item);
    }
}

void ProfileSettingDlg::MoveRight() { Move(m_On, m_Off, false); }

void ProfileSettingDlg::MoveLeft() { Move(m_Off, m_On, true); }

void ProfileSettingDlg::Move(QListWidget* from, QListWidget* to, bool enabled) {
    const int row = SelectedRow(from);
    // With nothing selected in the source list, the button does nothing.
    if (row < 0) return;
    m_Flags[static_cast<std::size_t>(row)] = enabled;
    Refill();
    // The item was made anew by Refill(), so it is selected again by its row; the opposite button
    // can then move it straight back.
    SelectRowIn(to, row);
}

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
        // Keeps a leftover selection from being moved by the other list's button.
        if (obj == m_On) m_Off->clearSelection();
        if (obj == m_Off) m_On->clearSelection();
    }
    return QDialog::eventFilter(obj, ev);
}

}  // namespace zentavo::gui
