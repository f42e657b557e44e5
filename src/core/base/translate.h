#pragma once
// Messages of the core reach the window in its language. The core speaks
// Russian (the command line keeps it); the window installs a translator at
// start, before any worker runs, and every message's format goes through Tr
// before it is filled, so a catalog holds whole formats, never filled text.
//
//   Inform(host, Tr("core", "Данные считаны из модема"));
//   Fill(Tr("core", "Файл %1 не является файлом настроек модема"), {path})
//
// Tr(context, source) is what lupdate reads (-tr-function-alias
// translate+=Tr); ZENTAVO_TR_NOOP marks a table's text for the catalog where the
// table must keep the Russian words (files, the line) and the window looks
// the text up itself. Both take and give UTF-8; TrCp (params/cp1251.h)
// gives Windows-1251 for the messages the core keeps in that code.
#include <initializer_list>
#include <string>
#include <string_view>

namespace zentavo {

// Looks up source in context; returns the translation, or source when there
// is none. The function must be safe to call from any thread.
using TranslateFn = std::string (*)(const char* context, const char* source);

// Installed once by the window before its workers start; nullptr restores
// the Russian source words (the command line never installs one).
void SetTranslator(TranslateFn fn);

std::string Tr(const char* context, const char* source);

// Fills the numbered places %1 … %9 of a (translated) format with args; a
// place without an argument, and every other character, stays as it is.
// Unlike printf a translation with other places cannot misread memory.
std::string Fill(std::string_view format, std::initializer_list<std::string_view> args);

#define ZENTAVO_TR_NOOP(context, source) source

}  // namespace zentavo
