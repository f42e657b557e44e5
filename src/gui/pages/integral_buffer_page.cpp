#include "pages/integral_buffer_page.h"

#include <memory>

#include "modem/modem_jobs.h"
#include "widgets/output_window_view.h"
#include "view.h"

namespace zentavo::gui {

CIntegralBufferPage::CIntegralBufferPage(CZentavoView& view)
    : COutputPage(view, "integralPage", "integralList", WindowKind::IntegralBuffer) {
    ApplyPeriodicSettings();
}

void CIntegralBufferPage::ApplyPeriodicSettings() {
    const ConfigValues& v = m_View.Config().m_Values;
    m_State.m_PeriodSeconds = v.ReadIntrgBufPeriod;
    m_State.m_LogToFile = v.WritePrdReadIntgrBufInFile != 0;
}

void CIntegralBufferPage::AddEnableState(EnableState& s) const {
    s.periodicRunning = m_State.m_Periodic.load();
}

void CIntegralBufferPage::OnAction(Action action) {
    switch (action) {
    case Action::IntBufferRead: Read(false); break;
    case Action::PeriodicToggle:
        // While the reading runs the runner keeps only this command enabled.
        if (m_State.m_Periodic.exchange(false)) return;  // a stop request
        Read(true);
        break;
    default: COutputPage::OnAction(action); break;
    }
}

void CIntegralBufferPage::Read(bool periodic) {
    ApplyPeriodicSettings();
    m_State.m_Periodic = periodic;
    auto job = std::make_shared<IntegralBufferJob>(*m_Window, m_State, *m_Clock,
                                                   m_View.Config().LogFileBase("IntBufLogAll"));
    if (m_View.StartJob(std::move(job))) return;
    // Pressed again while a stopped reading drains its records: that reading
    // sees the flag and goes on. With nothing running, nothing started.
    if (!m_View.JobRunning()) m_State.m_Periodic = false;
}

}  // namespace zentavo::gui
