// The global command of the fleet runs: "Запись в парк плат..." opens the
// fleet window, one per frame.
#include "commands/global_commands.h"

#ifdef ZENTAVO_HAVE_FLEET
#include "fleet/fleet_window.h"

namespace zentavo::gui {

void FleetWindowCmd(GlobalContext& c) {
    auto* w = c.parent->findChild<FleetWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!w) w = new FleetWindow(c.ws, c.parent);
    w->show();
    w->raise();
    w->activateWindow();
}

}  // namespace zentavo::gui
#endif
