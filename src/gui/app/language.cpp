/*
 * Keeps the chosen language as one integer in the configuration; without a store, reading gives
 * System and writing does nothing.
 */
#include "app/language.h"

namespace zentavo::gui {

namespace {

const char* const kSection = "Language";
const char* const kKey = "Language";

}  // namespace

Language StoredLanguage(IConfigStore* store) {
    if (!store) return Language::System;
    switch (store->GetInt(kSection, kKey, 0)) {
    case 1: return Language::Russian;
    case 2: return Language::English;
    default: return Language::System;
    }
}

// The enum's order is the stored format: reordering Language would change what the numbers read by
// StoredLanguage mean.
void StoreLanguage(IConfigStore* store, Language lang) {
    if (store) store->SetInt(kSection, kKey, static_cast<int>(lang));
}

}  // namespace zentavo::gui
