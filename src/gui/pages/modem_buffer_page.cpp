/*
 * Sets up the output page for the modem buffer: the base receives the clear and save commands, and
 * either read command starts a new ModemBufferJob.
 */
#include "pages/modem_buffer_page.h"

#include <memory>

#include "modem/modem_jobs.h"
#include "widgets/output_window_view.h"
#include "workspace.h"

namespace zentavo::gui {

CModemBufferPage::CModemBufferPage(Workspace& ws, QWidget* parent)
    : COutputPage(ws, parent, "modemPage", "modemList", WindowKind::ModemBuffer, Cmd::ModClear,
                  Cmd::ModSave) {
    On({Cmd::ReadAll, Cmd::ModRead},
       [this] { m_Space.StartJob(std::make_shared<ModemBufferJob>(*m_Window)); });
}

}  // namespace zentavo::gui
