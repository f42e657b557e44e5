/*
 * Turns the rows of a run into a flat table model, with the texts and tints its cells need. m_All
 * holds every number as delivered, and m_Shown holds the indexes of those that pass the filter, so
 * a table row reaches its number through m_Shown. Both SetRows and SetFilter recompute m_Shown
 * through Visible(). SetRows chooses between a light dataChanged and a full reset, since a reset
 * makes attached views drop their selection.
 */
#include "fleet/fleet_table_model.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QDateTime>

namespace zentavo::gui {

using fleet::FailReason;
using fleet::NumberRow;
using fleet::NumberState;
using fleet::RunStatus;

QString FleetStateText(NumberState s) {
    switch (s) {
    case NumberState::Pending: return QCoreApplication::translate("FleetTableModel", "ожидает");
    case NumberState::Calling: return QCoreApplication::translate("FleetTableModel", "звонок");
    case NumberState::Writing: return QCoreApplication::translate("FleetTableModel", "запись");
    case NumberState::Verifying: return QCoreApplication::translate("FleetTableModel", "проверка");
    case NumberState::Done: return QCoreApplication::translate("FleetTableModel", "готово");
    case NumberState::BoardErrors: return QCoreApplication::translate("FleetTableModel", "ошибки платы");
    case NumberState::Failed: return QCoreApplication::translate("FleetTableModel", "не удалось");
    case NumberState::Stopped: return QCoreApplication::translate("FleetTableModel", "остановлен");
    }
    // Reached only by a value that is none of the enumerators, such as one cast from a number. The
    // switch has no default label, so a compiler can warn when a new state lacks its text.
    return {};
}

QString FleetReasonText(FailReason r) {
    switch (r) {
    case FailReason::None: return {};
    case FailReason::Busy: return QCoreApplication::translate("FleetTableModel", "занято");
    case FailReason::NoAnswer: return QCoreApplication::translate("FleetTableModel", "нет ответа");
    case FailReason::NoCarrier: return QCoreApplication::translate("FleetTableModel", "нет несущей");
    case FailReason::ExchangeFailed: return QCoreApplication::translate("FleetTableModel", "сбой обмена");
    case FailReason::VerifyFailed: return QCoreApplication::translate("FleetTableModel", "проверка не прошла");
    }
    return {};
}

QString FleetRunStatusText(RunStatus s) {
    switch (s) {
    case RunStatus::Active: return QCoreApplication::translate("FleetTableModel", "в работе");
    case RunStatus::StopRequested: return QCoreApplication::translate("FleetTableModel", "останавливается");
    case RunStatus::Stopped: return QCoreApplication::translate("FleetTableModel", "остановлен");
    case RunStatus::Finished: return QCoreApplication::translate("FleetTableModel", "завершён");
    case RunStatus::Halted: return QCoreApplication::translate("FleetTableModel", "прерван: порог отказов");
    }
    return {};
}

QString FleetStateAndReason(NumberState s, FailReason r) {
    const QString reason = FleetReasonText(r);
    // The reason is dropped for a state other than Failed, even if the row still carries one. A
    // failed number with FailReason::None shows just the state's word, without a dangling colon.
    if (s != NumberState::Failed || reason.isEmpty()) return FleetStateText(s);
    //: A failed number's state and its reason, e.g. "не удалось: занято".
    return QCoreApplication::translate("FleetTableModel", "%1: %2").arg(FleetStateText(s), reason);
}

QString FleetMessageText(const std::string& utf8) {
    // The stored text itself is the lookup key in the "core" context. Qt returns the key unchanged
    // when it has no translation, which is how free-form messages pass through.
    return QCoreApplication::translate("core", utf8.c_str());
}

QString FleetTimeText(int64_t unixSeconds) {
    if (unixSeconds == 0) return {};
    return QDateTime::fromSecsSinceEpoch(unixSeconds).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

namespace {

// A quiet tint per outcome; in-progress rows stand out in blue.
std::optional<QColor> Tint(NumberState s) {
    // nullopt means no tint, and data() then leaves the background to the view.
    switch (s) {
    case NumberState::Done: return QColor(0xe3, 0xf4, 0xe1);
    case NumberState::BoardErrors: return QColor(0xfd, 0xef, 0xd2);
    case NumberState::Failed: return QColor(0xfa, 0xdd, 0xdb);
    case NumberState::Calling:
    case NumberState::Writing:
    case NumberState::Verifying: return QColor(0xdd, 0xea, 0xfa);
    case NumberState::Pending:
    case NumberState::Stopped: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

FleetTableModel::FleetTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// The indexes come out in ascending order, so filtering keeps the order of m_All and two results
// can be compared directly to see whether the visible rows changed.
std::vector<int> FleetTableModel::Visible() const {
    std::vector<int> out;
    out.reserve(m_All.size());
    for (int i = 0; i < static_cast<int>(m_All.size()); ++i)
        if (!m_Filter || m_All[i].m_State == *m_Filter) out.push_back(i);
    return out;
}

void FleetTableModel::SetRows(std::vector<NumberRow> rows) {
    // The same numbers shown in the same places: only the cells change.
    bool same = rows.size() == m_All.size();
    // Ids are compared position by position: the same numbers in another order count as different
    // and lead to a reset.
    for (std::size_t i = 0; same && i < rows.size(); ++i) same = rows[i].m_Id == m_All[i].m_Id;
    if (same) {
        // Stored before Visible() is called, because the filter has to see the new states. The old
        // indexes in m_Shown stay in range, as both vectors have the same size.
        m_All = std::move(rows);
        // With a filter the visible rows can change although the ids did not. If the filter is
        // Failed, m_Shown is {1, 4} and number 4 becomes Done, Visible() gives {1} and the model
        // must be reset.
        if (Visible() == m_Shown) {
            // An empty table has no last row to name: size - 1 would be -1 and give an invalid
            // index.
            if (!m_Shown.empty())
                emit dataChanged(index(0, 0), index(static_cast<int>(m_Shown.size()) - 1, ColumnCount - 1));
            return;
        }
        beginResetModel();
        m_Shown = Visible();
        endResetModel();
        return;
    }
    beginResetModel();
    m_All = std::move(rows);
    m_Shown = Visible();
    endResetModel();
}

void FleetTableModel::SetFilter(std::optional<NumberState> state) {
    // Choosing the same filter again causes no reset, so the selection survives.
    if (state == m_Filter) return;
    beginResetModel();
    m_Filter = state;
    m_Shown = Visible();
    endResetModel();
}

const NumberRow* FleetTableModel::RowAt(int row) const {
    if (row < 0 || row >= static_cast<int>(m_Shown.size())) return nullptr;
    // The pointer leads into m_All and is good only until the next SetRows; a caller that needs
    // the number for longer must copy it.
    return &m_All[static_cast<std::size_t>(m_Shown[static_cast<std::size_t>(row)])];
}

int FleetTableModel::rowCount(const QModelIndex& parent) const {
    // In a flat table no cell has children, so a valid parent gets 0 rows; only the invalid root
    // index has the numbers under it.
    return parent.isValid() ? 0 : static_cast<int>(m_Shown.size());
}

int FleetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FleetTableModel::data(const QModelIndex& index, int role) const {
    const NumberRow* r = RowAt(index.row());
    if (!r) return {};
    if (role == Qt::BackgroundRole) {
        const std::optional<QColor> tint = Tint(r->m_State);
        return tint ? QVariant(QBrush(*tint)) : QVariant();
    }
    if (role == Qt::TextAlignmentRole && index.column() == Attempts)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // The modem column shows the modem alone; the station appears in the tip when the row has one.
    if (role == Qt::ToolTipRole && index.column() == Modem && !r->m_Station.empty())
        return QString::fromStdString(r->m_Station);
    if (role == Qt::ToolTipRole && index.column() == Message) return FleetMessageText(r->m_Message);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case Phone: return QString::fromStdString(r->m_Phone);
    case State: return FleetStateAndReason(r->m_State, r->m_Reason);
    case Modem: return QString::fromStdString(r->m_Modem);
    case Attempts: return r->m_Attempts;
    case Message: return FleetMessageText(r->m_Message);
    case Time: return FleetTimeText(r->m_Updated);
    default: return {};
    }
}

QVariant FleetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    switch (section) {
    case Phone: return tr("Номер телефона");
    case State: return tr("Состояние");
    case Modem: return tr("Модем");
    case Attempts: return tr("Попыток");
    case Message: return tr("Последнее сообщение");
    case Time: return tr("Время");
    default: return {};
    }
}

}  // namespace zentavo::gui
