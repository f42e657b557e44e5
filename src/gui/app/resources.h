#pragma once

namespace zentavo::gui {

// Registers the icons (safe to call more than once).
void InitResources();

}  // namespace zentavo::gui
