#pragma once
// The window's language: the user's choice, kept in the configuration.
#include "base/config_store.h"

namespace zentavo::gui {

enum class Language { System, Russian, English };

// "System" when nothing (or nothing known) is stored.
Language StoredLanguage(IConfigStore* store);
// Section "Language", key "Language": 0 system, 1 Russian, 2 English.
void StoreLanguage(IConfigStore* store, Language lang);

}  // namespace zentavo::gui
