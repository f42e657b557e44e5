#pragma once
// SIGINT and SIGTERM end the window the normal way (its placement stored,
// a running job waited for), taken on the interface thread only.
class QWidget;

namespace zentavo::gui {

// Blocks the two signals in the calling thread. Call it first in main,
// before any thread starts: every thread started later inherits the mask,
// so no worker is ever interrupted by them.
void BlockStopSignals();
// Takes the blocked signals on this thread and closes `window` on each.
void CloseOnStopSignals(QWidget* window);

}  // namespace zentavo::gui
