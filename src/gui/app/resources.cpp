#include <QtGlobal>

#include "app/resources.h"

// The icons live in a static library: their resource must be registered by hand.
static void InitZentavoResources() { Q_INIT_RESOURCE(zentavo); }

namespace zentavo::gui {
void InitResources() {
    static const bool done = [] {
        InitZentavoResources();
        return true;
    }();
    (void)done;
}
}  // namespace zentavo::gui
