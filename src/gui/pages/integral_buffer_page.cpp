#include "pages/integral_buffer_page.h"

#include <memory>

#include "modem/modem_jobs.h"
#include "widgets/output_window_view.h"
#include "workspace.h"

namespace zentavo::gui {

CIntegralBufferPage::CIntegralBufferPage(Workspace& ws, QWidget* parent)
    : COutputPage(ws, parent, "integralPage", "integralList", WindowKind::IntegralBuffer,
                  Cmd::IntClear, Cmd::IntSave) {
    ApplyPeriodicSettings();
    connect(&ws, &Workspace::periodicSettingsChanged, this, [this] { ApplyPeriodicSettings(); });
    On({Cmd::ReadAll, Cmd::IntRead}, [this] { Read(false); });
    // While the reading runs the runner keeps only this command enabled.
    On({Cmd::Periodic, Cmd::IntReadAll}, [this] {
        if (m_State.m_Periodic.exchange(false)) return;  // a stop request
        Read(true);
    });
}

void CIntegralBufferPage::ApplyPeriodicSettings() {
    const ConfigValues& v = m_Space.Config().m_Values;
    m_State.m_PeriodSeconds = v.ReadIntrgBufPeriod;
    m_State.m_LogToFile = v.WritePrdReadIntgrBufInFile != 0;
}

void CIntegralBufferPage::AddEnableState(EnableState& s) const {
    s.periodicRunning = m_State.m_Periodic.load();
}

void CIntegralBufferPage::Read(bool periodic) {
    ApplyPeriodicSettings();
    m_State.m_Periodic = periodic;
    auto job = std::make_shared<IntegralBufferJob>(*m_Window, m_State, *m_Clock,
                                                   m_Space.Config().LogFileBase("IntBufLogAll"));
    if (m_Space.StartJob(std::move(job))) return;
    // Pressed again while a stopped reading drains its records: that reading
    // sees the flag and goes on. With nothing running, nothing started.
    if (!m_Space.JobRunning()) m_State.m_Periodic = false;
}

}  // namespace zentavo::gui
