/*
 * Holds the fixed tables from which a frame's menu, toolbar and shortcuts are described, and picks
 * the set that belongs to a program mode. A menu is a flat list of rows whose nesting comes from
 * row order alone. Each set is bundled into one face; FaceFor chooses a face by mode and AllFaces
 * lists them for code that must go through both. Everything is constexpr, so the tables exist
 * before any run-time initialisation and are never changed.
 */
#include "frame/frame_tables.h"

#include <QtGlobal>

namespace zentavo::gui {

namespace {

// Opens a nesting level that a later kEnd must close. Cmd{} is only a filler, so the row's kind
// has to be checked before its command is used.
constexpr MenuRow Sub(const char* title) { return {M::Sub, Cmd{}, title}; }
// The title stays null: the row carries only its command, so the item's text has to come from
// elsewhere.
constexpr MenuRow Item(Cmd c) { return {M::Item, c, nullptr}; }
// Closes the nearest Sub still open, so two in a row close two levels.
constexpr MenuRow kEnd{M::End, Cmd{}, nullptr};
constexpr MenuRow kSep{M::Sep, Cmd{}, nullptr};
constexpr MenuRow kRecent{M::Recent, Cmd{}, nullptr};

// Every Sub needs its own kEnd; a lost one would pull the following rows a level deeper. For
// example, after GroupMode the first kEnd closes the group submenu and the second the external
// modem submenu. QT_TRANSLATE_NOOP only marks a title for extraction and leaves the Russian
// literal here, so it must be translated under the context "Menu" when shown. The fleet item and
// its separator sit under one #ifdef, so no stray separator remains without it.
constexpr MenuRow kDefaultMenu[] = {
    Sub(QT_TRANSLATE_NOOP("Menu", "&Настройка")),
    Item(Cmd::PortSettings),
    Item(Cmd::Controller),
    Item(Cmd::PeriodicSettings),
    Sub(QT_TRANSLATE_NOOP("Menu", "Профиль")),
    Item(Cmd::ProfileAll),
    Item(Cmd::ProfileOstrel),
    Item(Cmd::ProfileOstrelMulti),
    Item(Cmd::ProfileUmbra),
    Item(Cmd::ProfileEthernet),
    Item(Cmd::ProfileEthernetMulti),
    Item(Cmd::ProfileWifi),
    kSep,
    Item(Cmd::ProfileIdentify),
    Sub(QT_TRANSLATE_NOOP("Menu", "Файл")),
    Item(Cmd::ProfileOpen),
    Item(Cmd::ProfileSave),
    kEnd,
    kSep,
    Item(Cmd::ProfileDialog),
    kEnd,
    Sub(QT_TRANSLATE_NOOP("Menu", "Внешний модем")),
    Item(Cmd::PhoneNumber),
    Item(Cmd::ConnSettings),
    Item(Cmd::WaitTimes),
    Sub(QT_TRANSLATE_NOOP("Menu", "Настройка загрузки группы модемов")),
    Item(Cmd::GroupMode),
    kEnd,
    kEnd,
    kSep,
    // Bilingual, so that a window in the wrong language still finds it.
    Sub("Язык / Language"),
    Item(Cmd::LanguageSystem),
    Item(Cmd::LanguageRussian),
    Item(Cmd::LanguageEnglish),
    kEnd,
    kEnd,

    Sub(QT_TRANSLATE_NOOP("Menu", "&Команды")),
    Sub(QT_TRANSLATE_NOOP("Menu", "Настройка модема")),
    Item(Cmd::MenuReadSetting),
    Item(Cmd::MenuWriteSetting),
    Item(Cmd::MenuReadAll),
    Item(Cmd::MenuWriteAll),
    Item(Cmd::MenuLoadFile),
    Item(Cmd::MenuSaveFile),
    kSep,
    Item(Cmd::CompareFile),
    Item(Cmd::VerifyWrites),
    Item(Cmd::ChangedOnly),
    kSep,
    Item(Cmd::Undo),
    Item(Cmd::Redo),
    kRecent,
    kEnd,
    Sub(QT_TRANSLATE_NOOP("Menu", "Управление модемом")),
    Item(Cmd::SendToModem),
    kEnd,
    Sub(QT_TRANSLATE_NOOP("Menu", "Интегральный буфер")),
    Item(Cmd::IntReadAll),
    Item(Cmd::IntRead),
    Item(Cmd::IntClear),
    Item(Cmd::IntSave),
    kEnd,
    Sub(QT_TRANSLATE_NOOP("Menu", "Буфер модема")),
    Item(Cmd::ModRead),
    Item(Cmd::ModClear),
    Item(Cmd::ModSave),
    kEnd,
    Sub(QT_TRANSLATE_NOOP("Menu", "AT команды")),
    Item(Cmd::AtSend),
    Item(Cmd::AtReceive),
    Sub(QT_TRANSLATE_NOOP("Menu", "Завершить символом")),
    Item(Cmd::TermCtrlZ),
    Item(Cmd::TermEsc),
    Item(Cmd::TermCr),
    Item(Cmd::TermCrLf),
    kEnd,
    Item(Cmd::AtClear),
    Item(Cmd::AtSave),
    kEnd,
    Sub(QT_TRANSLATE_NOOP("Menu", "Внешний модем")),
    Item(Cmd::Connect),
    Item(Cmd::EndCall),
    Item(Cmd::AbortConnect),
    Sub(QT_TRANSLATE_NOOP("Menu", "Загрузка группы модемов")),
    Item(Cmd::GroupOpen),
    Item(Cmd::GroupSaveFile),
    Item(Cmd::GroupStart),
    Item(Cmd::GroupStop),
    kEnd,
#ifdef ZENTAVO_HAVE_FLEET
    kSep,
    Item(Cmd::FleetWindow),
#endif
    kEnd,
    kEnd,

    Sub(QT_TRANSLATE_NOOP("Menu", "&Помощь")),
    Item(Cmd::About),
    Item(Cmd::Help),
    kEnd,
};

// The single item stands outside any Sub, so there is no kEnd to match.
constexpr MenuRow kProductionMenu[] = {
    Item(Cmd::ProdPortSettings),
};

// These rows use command ids that kDefaultMenu does not contain, such as HelpTb beside the menu's
// Help.
constexpr ToolRow kToolBar[] = {
    {Cmd::LoadFile, false},   {Cmd::Save, true},       {Cmd::ReadSelected, false},
    {Cmd::WriteSelected, true}, {Cmd::ReadAll, false},  {Cmd::WriteAll, true},
    {Cmd::Periodic, true},    {Cmd::ConnectTb, false}, {Cmd::EndCallTb, false},
    {Cmd::GroupWrite, true},  {Cmd::ClearWindow, true}, {Cmd::HelpTb, false},
};

// Ctrl+S is the described save; the menu's save items of each tab show it,
// F1 opens the manual and the tree's edits undo and redo as desktop
// programs do.
constexpr ShortcutRow kShortcuts[] = {
    {Cmd::Save, "Ctrl+S", KeyScope::Window},
    {Cmd::MenuSaveFile, "Ctrl+S", KeyScope::Shown},
    {Cmd::IntSave, "Ctrl+S", KeyScope::Shown},
    {Cmd::ModSave, "Ctrl+S", KeyScope::Shown},
    {Cmd::AtSave, "Ctrl+S", KeyScope::Shown},
    {Cmd::Help, "F1", KeyScope::Window},
    {Cmd::Undo, "Ctrl+Z", KeyScope::Window},
    {Cmd::Redo, "Ctrl+Shift+Z", KeyScope::Window},
    {Cmd::Redo, "Ctrl+Y", KeyScope::Window},
};

constexpr FrameFace kDefaultFace{kDefaultMenu, kToolBar, false, kShortcuts};
// Toolbar and shortcuts are empty, so keys such as Ctrl+S are not listed for this face.
constexpr FrameFace kProductionFace{kProductionMenu, {}, true, {}};
// A new face must be added here too, or AllFaces will miss it.
constexpr const FrameFace* kFaces[] = {&kDefaultFace, &kProductionFace};

}  // namespace

// Any mode other than Production gets the default face. The reference is to a static object and
// stays valid.
const FrameFace& FaceFor(ProgramMode mode) {
    return mode == ProgramMode::Production ? kProductionFace : kDefaultFace;
}

std::span<const FrameFace* const> AllFaces() { return kFaces; }

}  // namespace zentavo::gui
