#pragma once
// Command numbers of the window, the rules that enable them, and where each
// command goes on each tab. Kept free of widgets so the tests can walk the
// tables directly.
#include <cstdint>
#include <optional>

namespace zentavo::gui {

namespace cmd {
// toolbar
inline constexpr int LoadFile = 32791;
inline constexpr int Save = 57603;
inline constexpr int ReadSelected = 32784;
inline constexpr int WriteSelected = 32785;
inline constexpr int ReadAll = 32772;
inline constexpr int WriteAll = 32773;
inline constexpr int Periodic = 32824;
inline constexpr int ConnectTb = 32858;
inline constexpr int EndCallTb = 32859;
inline constexpr int GroupWrite = 32855;
inline constexpr int ClearWindow = 32786;
inline constexpr int HelpTb = 32812;
// "Настройка"
inline constexpr int PortSettings = 32789;
inline constexpr int ProdPortSettings = 32827;
inline constexpr int Controller = 32790;
inline constexpr int PeriodicSettings = 32825;
inline constexpr int ProfileAll = 32840;
inline constexpr int ProfileOstrel = 32833;
inline constexpr int ProfileOstrelMulti = 32861;
inline constexpr int ProfileUmbra = 32832;
inline constexpr int ProfileEthernet = 32834;
inline constexpr int ProfileEthernetMulti = 32862;
inline constexpr int ProfileWifi = 32856;
inline constexpr int ProfileOpen = 32841;
inline constexpr int ProfileSave = 32843;
inline constexpr int ProfileDialog = 32839;
inline constexpr int PhoneNumber = 32846;
inline constexpr int ConnSettings = 32845;
inline constexpr int WaitTimes = 32822;
inline constexpr int GroupMode = 32844;
// "Команды"
inline constexpr int MenuReadSetting = 32776;
inline constexpr int MenuWriteSetting = 32777;
inline constexpr int MenuReadAll = 32778;
inline constexpr int MenuWriteAll = 32779;
inline constexpr int MenuLoadFile = 32805;
inline constexpr int MenuSaveFile = 32806;
inline constexpr int SendToModem = 32783;
inline constexpr int IntReadAll = 32829;
inline constexpr int IntRead = 32796;
inline constexpr int IntClear = 32797;
inline constexpr int IntSave = 32798;
inline constexpr int ModRead = 32799;
inline constexpr int ModClear = 32800;
inline constexpr int ModSave = 32801;
inline constexpr int AtSend = 32809;
inline constexpr int AtReceive = 32810;
inline constexpr int TermCtrlZ = 32792;
inline constexpr int TermEsc = 32793;
inline constexpr int TermCr = 32794;
inline constexpr int TermCrLf = 32860;
inline constexpr int AtClear = 32811;
inline constexpr int AtSave = 32802;
inline constexpr int Connect = 32818;
inline constexpr int EndCall = 32819;
inline constexpr int AbortConnect = 32820;
inline constexpr int GroupOpen = 32850;
inline constexpr int GroupSaveFile = 32851;
inline constexpr int GroupStart = 32852;
inline constexpr int GroupStop = 32853;
// the production page's button
inline constexpr int ProductionWrite = 1019;
// "Команды" → "Настройка модема", beyond the board's own tool
inline constexpr int CompareFile = 32870;
inline constexpr int VerifyWrites = 32871;
inline constexpr int ChangedOnly = 32872;
// "&Помощь"
inline constexpr int About = 57664;
inline constexpr int Help = 32808;
}  // namespace cmd

// The tabs of the default face, in order (the production face has one page
// in the place of Settings). EnableState::tab holds the number the tab bar
// reports, which may lie outside these.
enum class Tab { Settings = 0, Commands = 1, IntegralBuffer = 2, ModemBuffer = 3, AtCommands = 4 };
inline constexpr int kTabCount = 5;
inline constexpr int TabNo(Tab t) { return static_cast<int>(t); }

// What the enable rules look at.
struct EnableState {
    int tab = 0;                 // current tab; outside 0..4 rules testing it keep their state
    bool group = false;          // G: group mode on
    int32_t flags[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    bool periodicRunning = false;
    int groupState = 0;          // 0 idle, 1 running, 2 stop requested
    int lastSymbol = 0;
    bool verifyWrites = false;   // "Проверять запись"
    bool changedOnly = false;    // "Только изменённые"
};

struct EnableResult {
    bool enabled = true;
    bool checked = false;
    bool checkable = false;
};

// The rule for a command. nullopt: the rule tests the tab and the tab is out
// of range, so the item keeps whatever state it had.
std::optional<EnableResult> EnableRule(int command, const EnableState& s);

// Where a command goes on a tab.
enum class Action {
    Nothing,
    ReadSelected,
    WriteSelected,
    ReadAll,
    WriteAll,
    LoadSettings,
    SaveSettings,
    ControlCommand,    // tab 1: the selected row of the commands tree
    AtReceive,
    AtSend,
    IntBufferRead,
    ModemBufferRead,
    SaveWindowLines,
    ClearList,
    PeriodicToggle,
    CompareFile,       // tab 0: the tree against a settings file
    ToggleVerify,      // tab 0: verify after write on/off
    ToggleChangedOnly, // tab 0: only the rows that differ from their defaults
    NotTabDependent,   // the command acts the same on every tab
};

Action Route(int command, int tab);

}  // namespace zentavo::gui
