/*
 * Shows the attempts it was given as rows of an upper table and, below it, what the selected
 * attempt changed. The records are moved in once and stay fixed, so a row number in the upper
 * table is also an index into m_Records. A change of the current cell leads to ShowAttempt, which
 * refills the hash label and the lower table from that record. Nothing is read from a store here.
 */
#include "fleet/fleet_history_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "fleet/fleet_table_model.h"

namespace zentavo::gui {

namespace {

// Starts with no rows: the caller sets the row count first and then fills the cells with Put. The
// parent widget owns the table.
QTableWidget* Table(const QStringList& headers, QWidget* parent) {
    auto* t = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// The row must already exist in the table, which takes ownership of the item. The tooltip repeats
// the text so that a value cut off by a narrow column can still be read.
void Put(QTableWidget* t, int row, int column, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setToolTip(text);
    t->setItem(row, column, item);
}

QString Q8(const std::string& utf8) { return QString::fromStdString(utf8); }

// The hash, short enough to read and compare by eye; the whole one in the tip.
QString ShortHash(const std::string& sha) {
    // substr takes at most 12 characters and returns a shorter string whole; an empty hash shows
    // as a dash.
    return sha.empty() ? QStringLiteral("—") : Q8(sha.substr(0, 12));
}

}  // namespace

FleetHistoryDialog::FleetHistoryDialog(const QString& phone, std::vector<fleet::AttemptRecord> records,
                                       QWidget* parent)
    : QDialog(parent), m_Records(std::move(records)) {
    setWindowTitle(tr("История платы %1").arg(phone));
    m_Attempts = Table({tr("Начало"), tr("Конец"), tr("Рассылка"),
                        tr("Модем"), tr("Станция"),
                        tr("Пользователь"), tr("Результат"),
                        tr("Сообщение")},
                       this);
    m_Attempts->setObjectName(QStringLiteral("attempts"));
    m_Attempts->setRowCount(static_cast<int>(m_Records.size()));
    // Rows follow the order of m_Records and sorting is not switched on. ShowAttempt depends on
    // that when it uses the row as an index.
    for (int i = 0; i < static_cast<int>(m_Records.size()); ++i) {
        const fleet::AttemptRecord& r = m_Records[static_cast<std::size_t>(i)];
        Put(m_Attempts, i, 0, FleetTimeText(r.m_Started));
        Put(m_Attempts, i, 1, FleetTimeText(r.m_Ended));
        Put(m_Attempts, i, 2, Q8(r.m_Run));
        Put(m_Attempts, i, 3, Q8(r.m_Modem));
        Put(m_Attempts, i, 4, Q8(r.m_Station));
        Put(m_Attempts, i, 5, Q8(r.m_User));
        Put(m_Attempts, i, 6, FleetStateAndReason(r.m_Result, r.m_Reason));
        Put(m_Attempts, i, 7, FleetMessageText(r.m_Message));
    }
    m_Attempts->resizeColumnsToContents();

    m_Hashes = new QLabel(this);
    m_Hashes->setObjectName(QStringLiteral("hashes"));
    m_Hashes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_Changes = Table({tr("Раздел"), tr("Ключ"), tr("Было"),
                       tr("Стало")},
                      this);
    m_Changes->setObjectName(QStringLiteral("changes"));
    // The old and new values side by side, equally wide.
    m_Changes->horizontalHeader()->setStretchLastSection(false);
    // The default stretch of the last column is switched off above; otherwise it would compete
    // with the equal split of these two.
    for (int c : {2, 3}) m_Changes->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);

    auto* lower = new QWidget(this);
    auto* lv = new QVBoxLayout(lower);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(m_Hashes);
    lv->addWidget(m_Changes);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_Attempts);
    split->addWidget(lower);
    split->setStretchFactor(1, 2);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("Закрыть"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* v = new QVBoxLayout(this);
    v->addWidget(split);
    v->addWidget(buttons);

    // Connected after the upper table has been filled, so filling it cannot call ShowAttempt
    // before the label and the lower table exist.
    connect(m_Attempts, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { ShowAttempt(row); });
    if (m_Records.empty()) {
        m_Hashes->setText(tr("Записей об этой плате нет."));
    } else {
        m_Attempts->selectRow(static_cast<int>(m_Records.size()) - 1);  // the latest
        // Called directly so that the lower pane is filled whether or not selectRow has raised
        // currentCellChanged. Filling it twice gives the same content.
        ShowAttempt(static_cast<int>(m_Records.size()) - 1);
    }
    resize(900, 560);
}

void FleetHistoryDialog::ShowAttempt(int row) {
    // Emptied before the range check, so a row of -1, which Qt reports when no cell is current,
    // leaves no changes of another attempt on show.
    m_Changes->setRowCount(0);
    if (row < 0 || row >= static_cast<int>(m_Records.size())) return;
    const fleet::AttemptRecord& r = m_Records[static_cast<std::size_t>(row)];
    m_Hashes->setText(tr("До записи: %1    после записи: %2    изменено ключей: %3")
                          .arg(ShortHash(r.m_BeforeSha256), ShortHash(r.m_AfterSha256))
                          .arg(r.m_Changed.size()));
    m_Hashes->setToolTip(tr("до: %1\nпосле: %2")
                             .arg(Q8(r.m_BeforeSha256), Q8(r.m_AfterSha256)));
    m_Changes->setRowCount(static_cast<int>(r.m_Changed.size()));
    for (int i = 0; i < static_cast<int>(r.m_Changed.size()); ++i) {
        const fleet::ChangedKey& k = r.m_Changed[static_cast<std::size_t>(i)];
        Put(m_Changes, i, 0, Q8(k.m_Section));
        Put(m_Changes, i, 1, Q8(k.m_Key));
        Put(m_Changes, i, 2, Q8(k.m_Old));
        Put(m_Changes, i, 3, Q8(k.m_New));
    }
    // Sized after the cells are filled, because the width comes from their contents. Columns 2 and
    // 3 share what is left.
    for (int c : {0, 1}) m_Changes->resizeColumnToContents(c);
}

}  // namespace zentavo::gui
