#include "fleet/fleet_counts_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <cmath>

#include "fleet/fleet_table_model.h"

namespace zentavo::gui {

using fleet::NumberState;

namespace {

// "1 ч 05 мин", "12 мин", "0 мин".
QString DurationText(int64_t seconds) {
    const int64_t minutes = (seconds + 59) / 60;
    if (minutes <= 0) return FleetCountsBar::tr("0 мин");
    if (minutes < 60) return FleetCountsBar::tr("%1 мин").arg(minutes);
    return FleetCountsBar::tr("%1 ч %2 мин").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

FleetCountsBar::FleetCountsBar(QWidget* parent) : QFrame(parent) {
    auto* bar = new QHBoxLayout;
    for (NumberState s : fleet::kAllStates) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("count-") + QLatin1String(fleet::StateName(s)));
        m_CountLabels[static_cast<std::size_t>(s)] = l;
        bar->addWidget(l);
    }
    bar->addStretch(1);
    m_Rate = new QLabel(this);
    m_Rate->setObjectName(QStringLiteral("rate"));
    m_Left = new QLabel(this);
    m_Left->setObjectName(QStringLiteral("left"));
    bar->addWidget(m_Rate);
    bar->addSpacing(12);
    bar->addWidget(m_Left);
    setFrameShape(QFrame::StyledPanel);
    setLayout(bar);
}

void FleetCountsBar::Show(const FleetProgress& progress) {
    for (NumberState s : fleet::kAllStates) {
        const int n = progress.m_Counts.Of(s);
        CountLabel(s)->setText(QStringLiteral("%1: %2").arg(FleetStateText(s)).arg(n));
        CountLabel(s)->setEnabled(n > 0);  // the states that hold numbers stand out
    }
    m_Rate->setText(progress.m_PerHour ? tr("плат в час: %1").arg(std::lround(*progress.m_PerHour))
                                       : tr("плат в час: —"));
    if (!progress.m_SecondsLeft)
        m_Left->setText(tr("осталось: —"));
    else if (*progress.m_SecondsLeft == 0)
        m_Left->setText(tr("осталось: 0"));
    else
        m_Left->setText(tr("осталось: ≈ %1").arg(DurationText(*progress.m_SecondsLeft)));
}

}  // namespace zentavo::gui
