#pragma once
// The bar above the fleet table: how many numbers stand in each state (the
// states that hold numbers stand out), boards per hour and the time left.
#include <QFrame>
#include <array>
#include <cstddef>

#include "fleet/fleet_progress.h"
#include "fleet/fleet_types.h"

class QLabel;

namespace zentavo::gui {

class FleetCountsBar : public QFrame {
    Q_OBJECT
public:
    explicit FleetCountsBar(QWidget* parent);

    QLabel* CountLabel(fleet::NumberState s) const { return m_CountLabels[static_cast<std::size_t>(s)]; }
    QLabel* RateLabel() const { return m_Rate; }
    QLabel* LeftLabel() const { return m_Left; }

    void Show(const FleetProgress& progress);

private:
    std::array<QLabel*, fleet::kStateCount> m_CountLabels{};
    QLabel* m_Rate = nullptr;
    QLabel* m_Left = nullptr;
};

}  // namespace zentavo::gui
