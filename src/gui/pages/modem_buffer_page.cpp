#include "pages/modem_buffer_page.h"

#include <memory>

#include "modem/modem_jobs.h"
#include "widgets/output_window_view.h"
#include "view.h"

namespace zentavo::gui {

CModemBufferPage::CModemBufferPage(CZentavoView& view)
    : COutputPage(view, "modemPage", "modemList", WindowKind::ModemBuffer) {}

void CModemBufferPage::OnAction(Action action) {
    if (action == Action::ModemBufferRead)
        m_View.StartJob(std::make_shared<ModemBufferJob>(*m_Window));
    else
        COutputPage::OnAction(action);
}

}  // namespace zentavo::gui
