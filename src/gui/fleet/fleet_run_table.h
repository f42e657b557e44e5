#pragma once
// The fleet window's lower part: the chosen run's numbers (a filter by
// state, the run's status line, the table) over the window's log.
#include <QWidget>
#include <cstdint>

class QComboBox;
class QLabel;
class QListWidget;
class QTableView;

namespace zentavo::gui {

class FleetTableModel;

class FleetRunTable : public QWidget {
    Q_OBJECT
public:
    explicit FleetRunTable(QWidget* parent);

    QComboBox* StateFilter() const { return m_Filter; }
    QLabel* StatusLabel() const { return m_Status; }
    QTableView* Table() const { return m_Table; }
    FleetTableModel* Model() const { return m_Model; }
    QListWidget* Log() const { return m_Log; }

    // A line at the log's end, after the time of day `now` (Unix seconds).
    void AppendLog(int64_t now, const QString& line);

signals:
    // A number's row was double-clicked: its history is asked for.
    void historyAsked(int row);

private:
    QComboBox* m_Filter = nullptr;
    QLabel* m_Status = nullptr;
    QTableView* m_Table = nullptr;
    FleetTableModel* m_Model = nullptr;
    QListWidget* m_Log = nullptr;
};

}  // namespace zentavo::gui
