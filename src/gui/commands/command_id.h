#pragma once
// The window's command numbers, its tabs and its enable slots. Kept free of
// widgets so that the tests can walk the registry directly.
#include <array>
#include <cstdint>

namespace zentavo::gui {

// A command of the window by its number (menu, toolbar, the production button).
enum class Cmd : int {
    // toolbar
    LoadFile = 32791,
    Save = 57603,
    ReadSelected = 32784,
    WriteSelected = 32785,
    ReadAll = 32772,
    WriteAll = 32773,
    Periodic = 32824,
    ConnectTb = 32858,
    EndCallTb = 32859,
    GroupWrite = 32855,
    ClearWindow = 32786,
    HelpTb = 32812,
    // "Настройка"
    PortSettings = 32789,
    ProdPortSettings = 32827,
    Controller = 32790,
    PeriodicSettings = 32825,
    ProfileAll = 32840,
    ProfileOstrel = 32833,
    ProfileOstrelMulti = 32861,
    ProfileUmbra = 32832,
    ProfileEthernet = 32834,
    ProfileEthernetMulti = 32862,
    ProfileWifi = 32856,
    ProfileOpen = 32841,
    ProfileSave = 32843,
    ProfileDialog = 32839,
    PhoneNumber = 32846,
    ConnSettings = 32845,
    WaitTimes = 32822,
    GroupMode = 32844,
    // "Настройка" → "Профиль": the profile of the board on the line
    ProfileIdentify = 32890,
    // "Настройка" → "Язык / Language": the window's language from the next start
    LanguageSystem = 32895,
    LanguageRussian = 32896,
    LanguageEnglish = 32897,
    // "Команды"
    MenuReadSetting = 32776,
    MenuWriteSetting = 32777,
    MenuReadAll = 32778,
    MenuWriteAll = 32779,
    MenuLoadFile = 32805,
    MenuSaveFile = 32806,
    SendToModem = 32783,
    IntReadAll = 32829,
    IntRead = 32796,
    IntClear = 32797,
    IntSave = 32798,
    ModRead = 32799,
    ModClear = 32800,
    ModSave = 32801,
    AtSend = 32809,
    AtReceive = 32810,
    TermCtrlZ = 32792,
    TermEsc = 32793,
    TermCr = 32794,
    TermCrLf = 32860,
    AtClear = 32811,
    AtSave = 32802,
    Connect = 32818,
    EndCall = 32819,
    AbortConnect = 32820,
    GroupOpen = 32850,
    GroupSaveFile = 32851,
    GroupStart = 32852,
    GroupStop = 32853,
    // the production page's button
    ProductionWrite = 1019,
    // "Команды" → "Настройка модема", beyond the board's own tool
    CompareFile = 32870,
    VerifyWrites = 32871,
    ChangedOnly = 32872,
    // ... after a separator: the tree's edits undone and done again
    Undo = 32873,
    Redo = 32874,
    // "Команды" → "Внешний модем", after the group items: fleet runs
    FleetWindow = 32880,
    // "&Помощь"
    About = 57664,
    Help = 32808,
};
inline constexpr int CmdNo(Cmd c) { return static_cast<int>(c); }

// The tabs of the default face, in order (the production face has one page
// in the place of Settings). EnableState::tab holds the number the tab bar
// reports, which may lie outside these.
enum class Tab { Settings = 0, Commands = 1, IntegralBuffer = 2, ModemBuffer = 3, AtCommands = 4 };
inline constexpr int kTabCount = 5;
inline constexpr int TabNo(Tab t) { return static_cast<int>(t); }

// The view's ten command-enable slots. A board job clears them all while it
// runs (a stoppable one keeps its own command's slot); they are all set again
// when it ends. Slots 8 and 9 belong to no command.
enum class EnableSlot : uint8_t {
    LoadFile = 0,  // "Чтение из файла"
    Save = 1,      // "Save"
    Read = 2,      // reading the selected row, the file menu items, the modem buffer, connect
    Write = 3,     // writing the selected row, the commands tree, the AT terminal
    ReadAll = 4,   // "Читать всё", the integral buffer read once
    WriteAll = 5,  // "Записать всё"
    Periodic = 6,  // the periodic integral-buffer reading's toggle
    Group = 7,     // the group start/stop (set only in group mode)
    Spare8 = 8,
    Spare9 = 9,
};
inline constexpr int kEnableSlots = 10;
inline constexpr std::array<EnableSlot, kEnableSlots> kAllEnableSlots = {
    EnableSlot::LoadFile, EnableSlot::Save,     EnableSlot::Read,  EnableSlot::Write,
    EnableSlot::ReadAll,  EnableSlot::WriteAll, EnableSlot::Periodic, EnableSlot::Group,
    EnableSlot::Spare8,   EnableSlot::Spare9};

}  // namespace zentavo::gui
