#include "fleet/fleet_run_table.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>

#include "fleet/fleet_table_model.h"

namespace zentavo::gui {

using fleet::NumberState;

FleetRunTable::FleetRunTable(QWidget* parent) : QWidget(parent) {
    m_Filter = new QComboBox(this);
    m_Filter->setObjectName(QStringLiteral("filter"));
    m_Filter->addItem(tr("все"), -1);
    for (NumberState s : fleet::kAllStates) m_Filter->addItem(FleetStateText(s), static_cast<int>(s));
    m_Status = new QLabel(this);
    m_Status->setObjectName(QStringLiteral("status"));
    m_Status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(tr("Показывать:"), this));
    filterRow->addWidget(m_Filter);
    filterRow->addSpacing(16);
    filterRow->addWidget(m_Status, 1);

    m_Model = new FleetTableModel(this);
    m_Table = new QTableView(this);
    m_Table->setObjectName(QStringLiteral("numbers"));
    m_Table->setModel(m_Model);
    m_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_Table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_Table->verticalHeader()->hide();
    m_Table->verticalHeader()->setDefaultSectionSize(m_Table->fontMetrics().height() + 6);
    QHeaderView* h = m_Table->horizontalHeader();
    h->setStretchLastSection(false);
    h->resizeSection(FleetTableModel::Phone, 150);
    h->resizeSection(FleetTableModel::State, 170);
    h->resizeSection(FleetTableModel::Modem, 150);
    h->resizeSection(FleetTableModel::Attempts, 70);
    h->setSectionResizeMode(FleetTableModel::Message, QHeaderView::Stretch);
    h->resizeSection(FleetTableModel::Time, 150);
    m_Table->setToolTip(tr("Двойной щелчок: история платы"));

    m_Log = new QListWidget(this);
    m_Log->setObjectName(QStringLiteral("log"));
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_Table);
    split->addWidget(m_Log);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(filterRow);
    v->addWidget(split, 1);

    connect(m_Filter, &QComboBox::currentIndexChanged, this, [this] {
        const int s = m_Filter->currentData().toInt();
        m_Model->SetFilter(s < 0 ? std::nullopt : std::optional(static_cast<NumberState>(s)));
    });
    connect(m_Table, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { emit historyAsked(index.row()); });
}

void FleetRunTable::AppendLog(int64_t now, const QString& line) {
    m_Log->addItem(QDateTime::fromSecsSinceEpoch(now).toString(QStringLiteral("HH:mm:ss  ")) + line);
    m_Log->scrollToBottom();
}

}  // namespace zentavo::gui
