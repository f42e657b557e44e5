#pragma once
// "История платы": every attempt on one phone, oldest first, and for the
// attempt chosen what it changed: the settings' hashes before and after and
// the changed keys with their old and new values (secrets masked as stored).
#include <QDialog>
#include <vector>

#include "fleet/fleet_types.h"

class QLabel;
class QTableWidget;

namespace zentavo::gui {

class FleetHistoryDialog : public QDialog {
    Q_OBJECT
public:
    FleetHistoryDialog(const QString& phone, std::vector<fleet::AttemptRecord> records,
                       QWidget* parent = nullptr);

    QTableWidget* Attempts() const { return m_Attempts; }
    QTableWidget* Changes() const { return m_Changes; }
    QLabel* Hashes() const { return m_Hashes; }
    // Shows the changes of an attempt (a row of Attempts()).
    void ShowAttempt(int row);

private:
    std::vector<fleet::AttemptRecord> m_Records;
    QTableWidget* m_Attempts;
    QLabel* m_Hashes;
    QTableWidget* m_Changes;
};

}  // namespace zentavo::gui
