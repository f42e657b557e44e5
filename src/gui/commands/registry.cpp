/*
 * Holds the window's commands in one constant table and answers questions about them: all rows,
 * the row for an id or number, and the enable and check state for a given EnableState. The caller
 * fills in the EnableState, EnableRule reads a row's conditions against it, and the result goes
 * back by value, so nothing here remembers an earlier call. The helper predicates above the table
 * are plain functions that the rows point to, which lets a row carry its own test without a switch
 * elsewhere. Lookups return pointers into the table, and the id overload of EnableRule goes
 * through them.
 */
#include "commands/registry.h"

#include <QtGlobal>

#include "app/language.h"
#include "modem/last_symbol.h"

namespace zentavo::gui {

namespace {

// One-letter tab names keep the masks in the rows short: Tabs({S, A}) sets the bit of each listed
// tab. EnableRule tests those bits with 1u << s.tab, so the number TabNo gives a tab must be the
// number the state carries for it.
constexpr Tab S = Tab::Settings;
constexpr Tab C = Tab::Commands;
constexpr Tab I = Tab::IntegralBuffer;
constexpr Tab M = Tab::ModemBuffer;
constexpr Tab A = Tab::AtCommands;
// Who handles a command is separate from where it is enabled. The terminator rows are G and still
// limited to tab A, while ProductionWrite is P and has no tab mask at all.
constexpr Handled G = Handled::Global;
constexpr Handled P = Handled::Page;
using Sl = EnableSlot;

// A rebuild of the tree must not pull it from under a running job.
constexpr bool Idle(const EnableState& s) { return !s.busy; }
// Serves in two roles: as enabledIf it keeps the group commands off outside group mode, and as
// checked it gives GroupMode its mark. It is the reverse of a row's notGroup, so a row with both
// could never be enabled.
constexpr bool GroupOn(const EnableState& s) { return s.group; }

// The check mark of a terminator item: LastSymbol is its value.
template <Cmd id>
constexpr bool TerminatorChosen(const EnableState& s) {
    // The lookup result is dereferenced without a test, so use this only with ids that have a
    // terminator; the static_assert below evaluates the lookup for the four ids used in the table.
    // The id is a template parameter because a StateTest is a bare function pointer and cannot
    // carry data. With lastSymbol 3 the TermCrLf item shows its mark and the other three do not; a
    // value outside 0 to 3 marks none of them.
    return s.lastSymbol == TerminatorForCommand(CmdNo(id))->value;
}

// The check mark of a language item: the stored choice is its language.
template <Language lang>
constexpr bool LanguageChosen(const EnableState& s) {
    // The stored language is a plain int, so the enumerator is cast to compare. A stored number
    // equal to none of the three languages in the table leaves all three items unmarked; nothing
    // here falls back to a default.
    return s.language == static_cast<int>(lang);
}

// The terminator items are the core's.
static_assert(TerminatorForCommand(CmdNo(Cmd::TermCtrlZ))->value == 1 &&
              TerminatorForCommand(CmdNo(Cmd::TermEsc))->value == 2 &&
              TerminatorForCommand(CmdNo(Cmd::TermCr))->value == 0 &&
              TerminatorForCommand(CmdNo(Cmd::TermCrLf))->value == 3);

// The designated initialisers must follow the order in which CommandRow declares its members. A
// condition left out takes its default there: allowed in group mode, no slot, any tab, no further
// test, not a check item. Each id should have one row, because FindCommand stops at the first
// match and a second row would be found only by walking the table. QT_TRANSLATE_NOOP only marks a
// literal for the catalog and leaves it unchanged, so whoever shows the text has to translate it.
// Lambdas used as tests must capture nothing, or they would not convert to StateTest.
constexpr CommandRow kCommands[] = {
    // ---- the toolbar
    {.id = Cmd::LoadFile, .text = QT_TRANSLATE_NOOP("Command", "Чтение из файла"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Загрузить настройки из файла"),
     .icon = "load_file", .handled = P, .slot = Sl::LoadFile, .tabs = Tabs({S})},
    {.id = Cmd::Save, .text = "Save", .prompt = "Save the active document", .icon = "save",
     .handled = P, .slot = Sl::Save, .tabs = Tabs({S, I, M, A})},
    {.id = Cmd::ReadSelected, .text = QT_TRANSLATE_NOOP("Command", "Чтение из модема"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Считать данные выделенного параметра из модема"),
     .icon = "read_selected",
     .handled = P, .notGroup = true, .slot = Sl::Read, .tabs = Tabs({S, A})},
    {.id = Cmd::WriteSelected, .text = QT_TRANSLATE_NOOP("Command", "Запись в модем"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Записать данные о выделенном параметре в модем"),
     .icon = "write_selected",
     .handled = P, .notGroup = true, .slot = Sl::Write, .tabs = Tabs({S, C, A})},
    {.id = Cmd::ReadAll, .text = QT_TRANSLATE_NOOP("Command", "Читать всё"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Считать данные всех параметров"),
     .icon = "read_all", .handled = P, .notGroup = true, .slot = Sl::ReadAll,
     .tabs = Tabs({S, I, M})},
    {.id = Cmd::WriteAll, .text = QT_TRANSLATE_NOOP("Command", "Записать всё"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Записать данные всех параметров в ПЗУ платы сотового модема"),
     .icon = "write_all",
     .handled = P, .notGroup = true, .slot = Sl::WriteAll, .tabs = Tabs({S})},
    {.id = Cmd::Periodic, .text = QT_TRANSLATE_NOOP("Command", "Периодически считывать всё"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Периодически считывать всё"), .icon = "periodic", .handled = P,
     .notGroup = true,
     .slot = Sl::Periodic, .tabs = Tabs({I})},
    {.id = Cmd::ConnectTb, .text = QT_TRANSLATE_NOOP("Command", "Установить соединение с удаленным модемом"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Установить соединение с удаленным модемом"), .icon = "connect",
     .handled = G,
     .notGroup = true, .slot = Sl::Read},
    {.id = Cmd::EndCallTb, .text = QT_TRANSLATE_NOOP("Command", "Завершить сеанс связи"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Завершить сеанс связи"),
     .icon = "end_call", .handled = G, .notGroup = true, .slot = Sl::Read},
    {.id = Cmd::GroupWrite, .text = QT_TRANSLATE_NOOP("Command", "Записать в группу модемов"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Начать/Остановить запись настроек в группу модемов по заданным телефонным номерам"),
     .icon = "group", .handled = G, .slot = Sl::Group, .tabs = Tabs({S}), .enabledIf = GroupOn},
    {.id = Cmd::ClearWindow, .text = QT_TRANSLATE_NOOP("Command", "Стереть всё"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Удалить все строки из окна"),
     .icon = "clear", .handled = P, .notGroup = true, .tabs = Tabs({I, M, A})},
    {.id = Cmd::HelpTb, .text = QT_TRANSLATE_NOOP("Command", "Справка"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Справка по программе"), .icon = "help",
     .handled = G},

    // ---- "Настройка"
    {.id = Cmd::PortSettings, .text = QT_TRANSLATE_NOOP("Command", "Порт"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Настройка параметров последовательного порта"),
     .icon = nullptr, .handled = G},
    {.id = Cmd::ProdPortSettings, .text = QT_TRANSLATE_NOOP("Command", "Порт"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Настройка параметров последовательного порта"), .icon = nullptr,
     .handled = G},
    {.id = Cmd::Controller, .text = "Vorta",
     .prompt = QT_TRANSLATE_NOOP("Command", "Настройка адреса Vorta и номера слота карточки"),
     .icon = nullptr, .handled = G},
    {.id = Cmd::PeriodicSettings, .text = QT_TRANSLATE_NOOP("Command", "Интегральный буфер"),
     .prompt = nullptr, .icon = nullptr,
     .handled = G},
    {.id = Cmd::ProfileAll, .text = QT_TRANSLATE_NOOP("Command", "Все команды"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Все команды"), .icon = nullptr,
     .handled = G, .enabledIf = Idle},
    {.id = Cmd::ProfileOstrel, .text = QT_TRANSLATE_NOOP("Command", "GSM модем Ostrel"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Nerita - GSM модем Ostrel"),
     .icon = nullptr, .handled = G, .enabledIf = Idle},
    {.id = Cmd::ProfileOstrelMulti,
     .text = QT_TRANSLATE_NOOP("Command", "GSM модем Ostrel (несколько соединений)"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Nerita - GSM модем Ostrel (несколько соединений)"),
     .icon = nullptr, .handled = G,
     .enabledIf = Idle},
    {.id = Cmd::ProfileUmbra, .text = QT_TRANSLATE_NOOP("Command", "GSM модем Старый Umbra"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Nerita - GSM модем Старый Umbra"), .icon = nullptr, .handled = G,
     .enabledIf = Idle},
    {.id = Cmd::ProfileEthernet, .text = QT_TRANSLATE_NOOP("Command", "Плата Ethernet"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Selvin - Плата Ethernet"),
     .icon = nullptr, .handled = G, .enabledIf = Idle},
    {.id = Cmd::ProfileEthernetMulti,
     .text = QT_TRANSLATE_NOOP("Command", "Плата Ethernet (несколько соединений)"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Selvin - Плата Ethernet (несколько соединений)"),
     .icon = nullptr, .handled = G,
     .enabledIf = Idle},
    {.id = Cmd::ProfileWifi, .text = QT_TRANSLATE_NOOP("Command", "Плата Wi-Fi"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Плата Wi-Fi модем НЕ РЕАЛИЗОВАНО"),
     .icon = nullptr, .handled = G, .enabledIf = Idle},
    {.id = Cmd::ProfileIdentify, .text = QT_TRANSLATE_NOOP("Command", "Определить по плате"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Найти плату так же, как при записи на производстве, и выбрать профиль для её типа"),
     .icon = nullptr, .handled = G, .notGroup = true, .slot = Sl::Read, .enabledIf = Idle},
    {.id = Cmd::ProfileOpen, .text = QT_TRANSLATE_NOOP("Command", "Открыть"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Загрузить профиль из файла настроек профиля"),
     .icon = nullptr, .handled = G, .enabledIf = Idle},
    {.id = Cmd::ProfileSave, .text = QT_TRANSLATE_NOOP("Command", "Сохранить"), .prompt = nullptr,
     .icon = nullptr, .handled = G},
    {.id = Cmd::ProfileDialog, .text = QT_TRANSLATE_NOOP("Command", "Настройка"), .prompt = nullptr,
     .icon = nullptr, .handled = G,
     .enabledIf = Idle},
    {.id = Cmd::PhoneNumber, .text = QT_TRANSLATE_NOOP("Command", "Номер телефона"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Номер телефона удаленного модема, по которому будет произведено соединение"),
     .icon = nullptr, .handled = G},
    {.id = Cmd::ConnSettings, .text = QT_TRANSLATE_NOOP("Command", "Настройка параметров соединения"),
     .prompt = QT_TRANSLATE_NOOP(
         "Command",
         "Настройка АТ-команд, которые упраляют соединением, разъединением, завершением связи "
         "модема с удаленным прибором"),
     .icon = nullptr, .handled = G},
    {.id = Cmd::WaitTimes, .text = QT_TRANSLATE_NOOP("Command", "Время ожидания"),
     .prompt = QT_TRANSLATE_NOOP(
         "Command",
         "Время ожидания ответа при наборе номера телефона и время ожидания ответа на запрос "
         "удаленного модема"),
     .icon = nullptr, .handled = G},
    {.id = Cmd::GroupMode, .text = QT_TRANSLATE_NOOP("Command", "Включить"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Запись настроек параметров группы модемов"),
     .icon = nullptr, .handled = G,
     .enabledIf = [](const EnableState& s) { return !s.periodicRunning && s.groupState == 0; },
     .checked = GroupOn},
    // The language names stay in their own language whatever the window's.
    {.id = Cmd::LanguageSystem, .text = QT_TRANSLATE_NOOP("Command", "Как в системе"), .prompt = nullptr,
     .icon = nullptr, .handled = G, .checked = LanguageChosen<Language::System>},
    {.id = Cmd::LanguageRussian, .text = "Русский", .prompt = nullptr, .icon = nullptr, .handled = G,
     .checked = LanguageChosen<Language::Russian>},
    {.id = Cmd::LanguageEnglish, .text = "English", .prompt = nullptr, .icon = nullptr, .handled = G,
     .checked = LanguageChosen<Language::English>},

    // ---- "Команды"
    {.id = Cmd::MenuReadSetting, .text = QT_TRANSLATE_NOOP("Command", "Читать настройку"), .prompt = nullptr,
     .icon = nullptr,
     .handled = P, .notGroup = true, .slot = Sl::Read, .tabs = Tabs({S})},
    {.id = Cmd::MenuWriteSetting, .text = QT_TRANSLATE_NOOP("Command", "Записать настройку"),
     .prompt = nullptr, .icon = nullptr,
     .handled = P, .notGroup = true, .slot = Sl::Read, .tabs = Tabs({S})},
    {.id = Cmd::MenuReadAll, .text = QT_TRANSLATE_NOOP("Command", "Читать все настройки"), .prompt = nullptr,
     .icon = nullptr,
     .handled = P, .notGroup = true, .slot = Sl::Read, .tabs = Tabs({S})},
    {.id = Cmd::MenuWriteAll, .text = QT_TRANSLATE_NOOP("Command", "Записать все настройки"),
     .prompt = nullptr, .icon = nullptr,
     .handled = P, .notGroup = true, .slot = Sl::Read, .tabs = Tabs({S})},
    {.id = Cmd::MenuLoadFile, .text = QT_TRANSLATE_NOOP("Command", "Считать из файла"), .prompt = nullptr,
     .icon = nullptr,
     .handled = P, .notGroup = true, .slot = Sl::Read, .tabs = Tabs({S})},
    {.id = Cmd::MenuSaveFile, .text = QT_TRANSLATE_NOOP("Command", "Записать в файл"), .prompt = nullptr,
     .icon = nullptr,
     .handled = P, .notGroup = true, .slot = Sl::Read, .tabs = Tabs({S})},
    {.id = Cmd::CompareFile, .text = QT_TRANSLATE_NOOP("Command", "Сравнить с файлом"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Показать параметры, значения которых отличаются от значений в файле настроек"),
     .icon = nullptr, .handled = P, .notGroup = true, .slot = Sl::Read, .tabs = Tabs({S})},
    {.id = Cmd::VerifyWrites, .text = QT_TRANSLATE_NOOP("Command", "Проверять запись"),
     .prompt = QT_TRANSLATE_NOOP("Command", "После записи считывать записанные блоки из модема и сравнивать с записанным"),
     .icon = nullptr, .handled = P, .tabs = Tabs({S}),
     .checked = [](const EnableState& s) { return s.verifyWrites; }},
    {.id = Cmd::ChangedOnly, .text = QT_TRANSLATE_NOOP("Command", "Только изменённые"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Показывать только параметры, значения которых отличаются от значений по умолчанию"),
     .icon = nullptr, .handled = P, .tabs = Tabs({S}),
     .checked = [](const EnableState& s) { return s.changedOnly; }},
    // Not while a job walks the tree.
    {.id = Cmd::Undo, .text = QT_TRANSLATE_NOOP("Command", "Отменить"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Отменить последнее изменение настроек"),
     .icon = nullptr, .handled = P, .tabs = Tabs({S}),
     .enabledIf = [](const EnableState& s) { return s.canUndo && !s.busy; }},
    {.id = Cmd::Redo, .text = QT_TRANSLATE_NOOP("Command", "Повторить"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Повторить отменённое изменение настроек"),
     .icon = nullptr, .handled = P, .tabs = Tabs({S}),
     .enabledIf = [](const EnableState& s) { return s.canRedo && !s.busy; }},
    {.id = Cmd::SendToModem, .text = QT_TRANSLATE_NOOP("Command", "Передать команду модему"),
     .prompt = nullptr, .icon = nullptr,
     .handled = P, .notGroup = true, .slot = Sl::Write, .tabs = Tabs({C})},
    {.id = Cmd::IntReadAll, .text = QT_TRANSLATE_NOOP("Command", "Читать все"), .prompt = nullptr,
     .icon = nullptr, .handled = P,
     .notGroup = true, .slot = Sl::Periodic, .tabs = Tabs({I})},
    {.id = Cmd::IntRead, .text = QT_TRANSLATE_NOOP("Command", "Читать"), .prompt = nullptr, .icon = nullptr,
     .handled = P,
     .notGroup = true, .slot = Sl::ReadAll, .tabs = Tabs({I})},
    {.id = Cmd::IntClear, .text = QT_TRANSLATE_NOOP("Command", "Очистить окно"), .prompt = nullptr,
     .icon = nullptr, .handled = P,
     .notGroup = true, .slot = Sl::ReadAll, .tabs = Tabs({I})},
    {.id = Cmd::IntSave, .text = QT_TRANSLATE_NOOP("Command", "Запись в файл"), .prompt = nullptr,
     .icon = nullptr, .handled = P,
     .notGroup = true, .slot = Sl::ReadAll, .tabs = Tabs({I})},
    {.id = Cmd::ModRead, .text = QT_TRANSLATE_NOOP("Command", "Читать"), .prompt = nullptr, .icon = nullptr,
     .handled = P,
     .notGroup = true, .slot = Sl::Read, .tabs = Tabs({M})},
    {.id = Cmd::ModClear, .text = QT_TRANSLATE_NOOP("Command", "Очистить окно"), .prompt = nullptr,
     .icon = nullptr, .handled = P,
     .notGroup = true, .slot = Sl::Read, .tabs = Tabs({M})},
    {.id = Cmd::ModSave, .text = QT_TRANSLATE_NOOP("Command", "Запись в файл"), .prompt = nullptr,
     .icon = nullptr, .handled = P,
     .notGroup = true, .slot = Sl::Read, .tabs = Tabs({M})},
    {.id = Cmd::AtSend, .text = QT_TRANSLATE_NOOP("Command", "Передать команду"), .prompt = nullptr,
     .icon = nullptr, .handled = P,
     .notGroup = true, .slot = Sl::Write, .tabs = Tabs({A})},
    {.id = Cmd::AtReceive, .text = QT_TRANSLATE_NOOP("Command", "Принять ответ"), .prompt = nullptr,
     .icon = nullptr,
     .handled = P, .notGroup = true, .slot = Sl::Write, .tabs = Tabs({A})},
    {.id = Cmd::TermCtrlZ, .text = "Ctrl-z", .prompt = nullptr, .icon = nullptr, .handled = G,
     .notGroup = true, .slot = Sl::Write, .tabs = Tabs({A}),
     .checked = TerminatorChosen<Cmd::TermCtrlZ>},
    {.id = Cmd::TermEsc, .text = "ESC", .prompt = nullptr, .icon = nullptr, .handled = G,
     .notGroup = true, .slot = Sl::Write, .tabs = Tabs({A}),
     .checked = TerminatorChosen<Cmd::TermEsc>},
    {.id = Cmd::TermCr, .text = "\\r", .prompt = nullptr, .icon = nullptr, .handled = G,
     .notGroup = true, .slot = Sl::Write, .tabs = Tabs({A}),
     .checked = TerminatorChosen<Cmd::TermCr>},
    {.id = Cmd::TermCrLf, .text = "\\r\\n", .prompt = nullptr, .icon = nullptr, .handled = G,
     .notGroup = true, .slot = Sl::Write, .tabs = Tabs({A}),
     .checked = TerminatorChosen<Cmd::TermCrLf>},
    {.id = Cmd::AtClear, .text = QT_TRANSLATE_NOOP("Command", "Очистить окно"), .prompt = nullptr,
     .icon = nullptr, .handled = P,
     .notGroup = true, .slot = Sl::Write, .tabs = Tabs({A})},
    {.id = Cmd::AtSave, .text = QT_TRANSLATE_NOOP("Command", "Запись в файл"), .prompt = nullptr,
     .icon = nullptr, .handled = P,
     .notGroup = true, .slot = Sl::Write, .tabs = Tabs({A})},
    {.id = Cmd::Connect, .text = QT_TRANSLATE_NOOP("Command", "Установить соединение"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Установить соединение с удаленным модемом"), .icon = nullptr,
     .handled = G,
     .notGroup = true},
    {.id = Cmd::EndCall, .text = QT_TRANSLATE_NOOP("Command", "Завершить сеанс связи"), .prompt = nullptr,
     .icon = nullptr,
     .handled = G, .notGroup = true},
    {.id = Cmd::AbortConnect, .text = QT_TRANSLATE_NOOP("Command", "Прервать соединение"), .prompt = nullptr,
     .icon = nullptr,
     .handled = G, .notGroup = true},
    {.id = Cmd::GroupOpen, .text = QT_TRANSLATE_NOOP("Command", "Открыть файл"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Загрузить номера телефонов модемов из файла в окно"),
     .icon = nullptr, .handled = G,
     .enabledIf = [](const EnableState& s) { return s.group && s.groupState == 0; }},
    {.id = Cmd::GroupSaveFile, .text = QT_TRANSLATE_NOOP("Command", "Записать в файл"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Записать номера телефонов модемов из окна в файл"),
     .icon = nullptr, .handled = G,
     .enabledIf = GroupOn},
    {.id = Cmd::GroupStart, .text = QT_TRANSLATE_NOOP("Command", "Старт"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Начать запись настроек в группу модемов по заданным телефонным номерам"),
     .icon = nullptr, .handled = G, .enabledIf = GroupOn},
    {.id = Cmd::GroupStop, .text = QT_TRANSLATE_NOOP("Command", "Стоп"),
     .prompt = QT_TRANSLATE_NOOP("Command", "Остановить запись настроек в группу модемов по заданным телефонным номерам"),
     .icon = nullptr, .handled = G, .enabledIf = GroupOn},
#ifdef ZENTAVO_HAVE_FLEET
    {.id = Cmd::FleetWindow, .text = QT_TRANSLATE_NOOP("Command", "Запись в парк плат..."),
     .prompt = QT_TRANSLATE_NOOP(
         "Command",
         "Записать файл настроек в платы по списку номеров через несколько модемов сразу; "
         "ход записи и история каждой платы"),
     .icon = nullptr, .handled = G},
#endif

    // ---- the production page's button
    {.id = Cmd::ProductionWrite, .text = QT_TRANSLATE_NOOP("Command", "Запись настроек в плату расширения"),
     .prompt = nullptr,
     .icon = nullptr, .handled = P},

    // ---- "&Помощь"
    {.id = Cmd::About, .text = "&About ...",
     .prompt = "Display program information, version number and copyright", .icon = nullptr,
     .handled = G},
    {.id = Cmd::Help, .text = QT_TRANSLATE_NOOP("Command", "Справка"), .prompt = nullptr, .icon = nullptr,
     .handled = G},
};

// Bounds the tab before it is used as a shift count, since shifting by a negative number or by the
// full width of the type is undefined. For example, -1 and kTabCount both give false.
constexpr bool TabValid(int tab) { return tab >= 0 && tab < kTabCount; }

}  // namespace

// The span views the static table and copies nothing, so it and pointers to its rows stay valid
// for the whole run. Rows come in the order they are written above.
std::span<const CommandRow> Commands() { return kCommands; }

// A linear search from the top of the table. The pointer it returns refers to the table itself, so
// the caller must not free it and has to test it for null before use.
const CommandRow* FindCommand(Cmd id) {
    // The loop variable has to stay a reference: with a copy, &r would point to a local that is
    // gone once the function returns.
    for (const CommandRow& r : kCommands)
        if (r.id == id) return &r;
    // Reached when no row carries the id. The table can differ between builds: without
    // ZENTAVO_HAVE_FLEET there is no FleetWindow row to find.
    return nullptr;
}

// For callers that hold a bare command number. The cast does not check that the number names an
// enumerator; the search does that work, since a value matching no row ends in nullptr.
const CommandRow* FindCommand(int number) { return FindCommand(static_cast<Cmd>(number)); }

// The item starts enabled, and each condition of the row can only switch it off, so all of them
// must hold together. Take Undo on its own tab with canUndo true and busy true: it has no notGroup
// and no slot, the mask matches, but enabledIf returns false, so the result is disabled and not
// checkable.
std::optional<EnableResult> EnableRule(const CommandRow& row, const EnableState& s) {
    // This must come before the shift further down, which relies on a valid tab. The empty
    // optional is not the same as a disabled result: it tells the caller to leave the item alone.
    // A row without a mask passes even when s.tab is -1, so Help, for instance, still gets a
    // definite answer.
    if (row.tabs != kAnyTab && !TabValid(s.tab)) return std::nullopt;
    EnableResult r;
    // Nothing below sets this back to true, so the four tests can stand in any order without
    // changing the outcome.
    bool on = true;
    // Group mode overrides the slot here: ReadAll is off while s.group is set even if its slot
    // flag is true.
    if (row.notGroup && s.group) on = false;
    // The first half asks whether the row names a slot at all, not what its value is, so a slot
    // numbered 0 still counts. Slot() indexes the flags array without a bounds check, so every
    // EnableSlot used in a row must be below kEnableSlots.
    if (row.slot && !s.Slot(*row.slot)) on = false;
    // One bit stands for each tab. With s.tab 3 the bit is 1u << 3 = 8: a mask of 10 holds bits 1
    // and 3, 10 & 8 is 8 and the item stays on, while a mask of 5 gives 0 and turns it off. The
    // kAnyTab test is needed because that mask is 0 and would otherwise match no tab.
    if (row.tabs != kAnyTab && !(row.tabs & (1u << s.tab))) on = false;
    // The pointer is tested first because most rows leave it null. The test is called even when an
    // earlier condition has already failed, so it should do no more than read the state. GroupOpen
    // shows one at work: with group true and groupState 1 it returns false, and the item goes off.
    if (row.enabledIf && !row.enabledIf(s)) on = false;
    r.enabled = on;
    // The mark does not depend on the enabled state, so a greyed item can still show it. While a
    // group run is going, with group true and groupState 1, GroupMode comes out disabled and
    // checked at once.
    if (row.checked) {
        // Lets the caller tell a check item that is currently unmarked from an ordinary item; both
        // have checked false, but only the first is checkable.
        r.checkable = true;
        r.checked = row.checked(s);
    }
    // From here the optional always holds a value; the tab test at the top is the only way to an
    // empty one.
    return r;
}

// Two different cases have to be kept apart by callers: an empty optional still means a tab out of
// range, while an id without a row gets a real answer.
std::optional<EnableResult> EnableRule(Cmd id, const EnableState& s) {
    const CommandRow* row = FindCommand(id);
    // An unknown id yields the defaults of EnableResult: enabled, unchecked and not checkable. An
    // item that has no row is therefore left usable instead of greyed out.
    return row ? EnableRule(*row, s) : std::optional<EnableResult>(EnableResult{});
}

}  // namespace zentavo::gui
