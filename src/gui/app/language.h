#pragma once
// The window's language. Russian is the source of every text; an English
// catalog comes with the program (translations/*_en.ts, made .qm by the build).
// The language follows the system's: English where the user's first
// language with a catalog is English, Russian everywhere else. The menu item
// "Язык / Language" stores a choice that overrides it from the next start.
#include <QLocale>
#include <QString>
#include <QStringList>

#include "base/config_store.h"

namespace zentavo::gui {

enum class Language { System, Russian, English };

// What the user chose; System when nothing (or nothing known) is stored.
Language StoredLanguage(IConfigStore* store);
void StoreLanguage(IConfigStore* store, Language lang);

// The language the window speaks for a choice on a system whose preferred
// languages are uiLanguages (as QLocale::uiLanguages gives them, e.g.
// "en-US", "ru", "de-DE").
Language EffectiveLanguage(Language choice, const QStringList& uiLanguages);

struct LoadedLanguage {
    Language language = Language::Russian;
    QStringList catalogs;  // the files of ours that were loaded
    bool qtCatalog = false;  // Qt's own qtbase_xx was found and loaded
};

// Installs the catalogs of `lang` (English: the program's; both: Qt's own
// for its standard dialogs and buttons) into the application and the core's
// translator, in place of what an earlier call installed. Call after the
// QApplication and while no worker runs. Russian installs no catalog of ours:
// the source texts are Russian.
LoadedLanguage InstallLanguage(Language lang);

// The folders searched for the program's catalogs, first hit wins: the
// installed share/zentavo/translations beside the program, then the copy built
// into the program.
QStringList CatalogFolders();

}  // namespace zentavo::gui
