#pragma once
// The fleet window's table: one row per number of a run (phone, state,
// modem, attempts, last message, time of the last change), optionally only
// the numbers in one state. Filled again from the store about once a second;
// when the same numbers come back in the same order only the cells change,
// so the selection and the scroll position stay.
#include <QAbstractTableModel>
#include <QString>
#include <optional>
#include <vector>

#include "fleet/fleet_types.h"

namespace zentavo::gui {

// The window's words for the states, reasons and run states.
QString FleetStateText(fleet::NumberState s);
QString FleetReasonText(fleet::FailReason r);
QString FleetRunStatusText(fleet::RunStatus s);
// "не удалось: занято" for a failed number, else the state's word.
QString FleetStateAndReason(fleet::NumberState s, fleet::FailReason r);
// A message the store keeps (in Russian) as the window shows it: the fixed
// ones ("Настройки записаны" …) come from the catalog, others stay as stored.
QString FleetMessageText(const std::string& utf8);
// Unix seconds as the window shows them ("14.12.2026 20:47:04", local time); 0: empty.
QString FleetTimeText(int64_t unixSeconds);

class FleetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Phone, State, Modem, Attempts, Message, Time, ColumnCount };

    explicit FleetTableModel(QObject* parent = nullptr);

    void SetRows(std::vector<fleet::NumberRow> rows);
    // Only the numbers in `state`; nullopt: every number.
    void SetFilter(std::optional<fleet::NumberState> state);
    std::optional<fleet::NumberState> Filter() const { return m_Filter; }
    // The number shown in a table row; null outside.
    const fleet::NumberRow* RowAt(int row) const;
    const std::vector<fleet::NumberRow>& AllRows() const { return m_All; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<int> Visible() const;

    std::vector<fleet::NumberRow> m_All;
    std::vector<int> m_Shown;  // indexes into m_All
    std::optional<fleet::NumberState> m_Filter;
};

}  // namespace zentavo::gui
