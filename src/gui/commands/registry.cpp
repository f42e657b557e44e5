#include "commands/registry.h"

#include "modem/last_symbol.h"

namespace zentavo::gui {

namespace {

constexpr Tab S = Tab::Settings;
constexpr Tab C = Tab::Commands;
constexpr Tab I = Tab::IntegralBuffer;
constexpr Tab M = Tab::ModemBuffer;
constexpr Tab A = Tab::AtCommands;
constexpr Handled G = Handled::Global;
constexpr Handled P = Handled::Page;
using Sl = EnableSlot;

// A rebuild of the tree must not pull it from under a running job.
constexpr bool Idle(const EnableState& s) { return !s.busy; }
constexpr bool GroupOn(const EnableState& s) { return s.group; }

// The check mark of a terminator item: LastSymbol is its value.
template <Cmd id>
constexpr bool TerminatorChosen(const EnableState& s) {
    return s.lastSymbol == TerminatorForCommand(CmdNo(id))->value;
}

// The terminator items are the core's.
static_assert(TerminatorForCommand(CmdNo(Cmd::TermCtrlZ))->value == 1 &&
              TerminatorForCommand(CmdNo(Cmd::TermEsc))->value == 2 &&
              TerminatorForCommand(CmdNo(Cmd::TermCr))->value == 0 &&
              TerminatorForCommand(CmdNo(Cmd::TermCrLf))->value == 3);

constexpr CommandRow kCommands[] = {
    // ---- the toolbar
    {.id = Cmd::LoadFile, .text = "Чтение из файла", .prompt = "Загрузить настройки из файла",
     .icon = "load_file", .handled = P, .slot = Sl::LoadFile, .tabs = Tabs({S})},
    {.id = Cmd::Save, .text = "Save", .prompt = "Save the active document", .icon = "save",
     .handled = P, .slot = Sl::Save, .tabs = Tabs({S, I, M, A})},
    {.id = Cmd::ReadSelected, .text = "Чтение из модема",
     .prompt = "Считать данные выделенного параметра из модема", .icon = "read_selected",
     .handled = P, .notGroup = true, .slot = Sl::Read, .tabs = Tabs({S, A})},
    {.id = Cmd::WriteSelected, .text = "Запись в модем",
     .prompt = "Записать данные о выделенном параметре в модем", .icon = "write_selected",
     .handled = P, .notGroup = true, .slot = Sl::Write, .tabs = Tabs({S, C, A})},
    {.id = Cmd::ReadAll, .text = "Читать всё", .prompt = "Считать данные всех параметров",
     .icon = "read_all", .handled = P, .notGroup = true, .slot = Sl::ReadAll,
     .tabs = Tabs({S, I, M})},
    {.id = Cmd::WriteAll, .text = "Записать всё",
     .prompt = "Записать данные всех параметров в ПЗУ платы сотового модема", .icon = "write_all",
     .handled = P, .notGroup = true, .slot = Sl::WriteAll, .tabs = Tabs({S})},
    {.id = Cmd::Periodic, .text = "Периодически считывать всё",
     .prompt = "Периодически считывать всё", .icon = "periodic", .handled = P, .notGroup = true,
     .slot = Sl::Periodic, .tabs = Tabs({I})},
    {.id = Cmd::ConnectTb, .text = "Установить соединение с удаленным модемом",
     .prompt = "Установить соединение с удаленным модемом", .icon = "connect", .handled = G,
     .notGroup = true, .slot = Sl::Read},
    {.id = Cmd::EndCallTb, .text = "Завершить сеанс связи", .prompt = "Завершить сеанс связи",
     .icon = "end_call", .handled = G, .notGroup = true, .slot = Sl::Read},
    {.id = Cmd::GroupWrite, .text = "Записать в группу модемов",
     .prompt = "Начать/Остановить запись настроек в группу модемов по заданным телефонным номерам",
     .icon = "group", .handled = G, .slot = Sl::Group, .tabs = Tabs({S}), .enabledIf = GroupOn},
    {.id = Cmd::ClearWindow, .text = "Стереть всё", .prompt = "Удалить все строки из окна",
     .icon = "clear", .handled = P, .notGroup = true, .tabs = Tabs({I, M, A})},
    {.id = Cmd::HelpTb, .text = "Справка", .prompt = "Справка по программе", .icon = "help",
     .handled = G},

    // ---- "Настройка"
    {.id = Cmd::PortSettings, .text = "Порт", .prompt = "Настройка параметров последовательного порта",
     .icon = nullptr, .handled = G},
    {.id = Cmd::ProdPortSettings, .text = "Порт",
     .prompt = "Настройка параметров последовательного порта", .icon = nullptr, .handled = G},
    {.id = Cmd::Controller, .text = "Vorta", .prompt = "Настройка адреса Vorta и номера слота карточки",
     .icon = nullptr, .handled = G},
    {.id = Cmd::PeriodicSettings, .text = "Интегральный буфер", .prompt = nullptr, .icon = nullptr,
     .handled = G},
    {.id = Cmd::ProfileAll, .text = "Все команды", .prompt = "Все команды", .icon = nullptr,
     .handled = G, .enabledIf = Idle},
    {.id = Cmd::ProfileOstrel, .text = "GSM модем Ostrel", .prompt = "Nerita - GSM модем Ostrel",
     .icon = nullptr, .handled = G, .enabledIf = Idle},
    {.id = Cmd::ProfileOstrelMulti, .text = "GSM модем Ostrel (несколько соединений)",
     .prompt = "Nerita - GSM модем Ostrel (несколько соединений)", .icon = nullptr, .handled = G,
     .enabledIf = Idle},
    {.id = Cmd::ProfileUmbra, .text = "GSM модем Старый Umbra",
     .prompt = "Nerita - GSM модем Старый Umbra", .icon = nullptr, .handled = G, .enabledIf = Idle},
    {.id = Cmd::ProfileEthernet, .text = "Плата Ethernet", .prompt = "Selvin - Плата Ethernet",
     .icon = nullptr, .handled = G, .enabledIf = Idle},
    {.id = Cmd::ProfileEthernetMulti, .text = "Плата Ethernet (несколько соединений)",
     .prompt = "Selvin - Плата Ethernet (несколько соединений)", .icon = nullptr, .handled = G,
     .enabledIf = Idle},
    {.id = Cmd::ProfileWifi, .text = "Плата Wi-Fi", .prompt = "Плата Wi-Fi модем НЕ РЕАЛИЗОВАНО",
     .icon = nullptr, .handled = G, .enabledIf = Idle},
    {.id = Cmd::ProfileIdentify, .text = "Определить по плате",
     .prompt = "Найти плату так же, как при записи на производстве, и выбрать профиль для её типа",
     .icon = nullptr, .handled = G, .notGroup = true, .slot = Sl::Read, .enabledIf = Idle},
    {.id = Cmd::ProfileOpen, .text = "Открыть", .prompt = "Загрузить профиль из файла настроек профиля",
     .icon = nullptr, .handled = G, .enabledIf = Idle},
    {.id = Cmd::ProfileSave, .text = "Сохранить", .prompt = nullptr, .icon = nullptr, .handled = G},
    {.id = Cmd::ProfileDialog, .text = "Настройка", .prompt = nullptr, .icon = nullptr, .handled = G,
     .enabledIf = Idle},
    {.id = Cmd::PhoneNumber, .text = "Номер телефона",
     .prompt = "Номер телефона удаленного модема, по которому будет произведено соединение",
     .icon = nullptr, .handled = G},
    {.id = Cmd::ConnSettings, .text = "Настройка параметров соединения",
     .prompt = "Настройка АТ-команд, которые упраляют соединением, разъединением, завершением связи "
               "модема с удаленным прибором",
     .icon = nullptr, .handled = G},
    {.id = Cmd::WaitTimes, .text = "Время ожидания",
     .prompt = "Время ожидания ответа при наборе номера телефона и время ожидания ответа на запрос "
               "удаленного модема",
     .icon = nullptr, .handled = G},
    {.id = Cmd::GroupMode, .text = "Включить", .prompt = "Запись настроек параметров группы модемов",
     .icon = nullptr, .handled = G,
     .enabledIf = [](const EnableState& s) { return !s.periodicRunning && s.groupState == 0; },
     .checked = GroupOn},

    // ---- "Команды"
    {.id = Cmd::MenuReadSetting, .text = "Читать настройку", .prompt = nullptr, .icon = nullptr,
     .handled = P, .notGroup = true, .slot = Sl::Read, .tabs = Tabs({S})},
    {.id = Cmd::MenuWriteSetting, .text = "Записать настройку", .prompt = nullptr, .icon = nullptr,
     .handled = P, .notGroup = true, .slot = Sl::Read, .tabs = Tabs({S})},
    {.id = Cmd::MenuReadAll, .text = "Читать все настройки", .prompt = nullptr, .icon = nullptr,
     .handled = P, .notGroup = true, .slot = Sl::Read, .tabs = Tabs({S})},
    {.id = Cmd::MenuWriteAll, .text = "Записать все настройки", .prompt = nullptr, .icon = nullptr,
     .handled = P, .notGroup = true, .slot = Sl::Read, .tabs = Tabs({S})},
    {.id = Cmd::MenuLoadFile, .text = "Считать из файла", .prompt = nullptr, .icon = nullptr,
     .handled = P, .notGroup = true, .slot = Sl::Read, .tabs = Tabs({S})},
    {.id = Cmd::MenuSaveFile, .text = "Записать в файл", .prompt = nullptr, .icon = nullptr,
     .handled = P, .notGroup = true, .slot = Sl::Read, .tabs = Tabs({S})},
    {.id = Cmd::CompareFile, .text = "Сравнить с файлом",
     .prompt = "Показать параметры, значения которых отличаются от значений в файле настроек",
     .icon = nullptr, .handled = P, .notGroup = true, .slot = Sl::Read, .tabs = Tabs({S})},
    {.id = Cmd::VerifyWrites, .text = "Проверять запись",
     .prompt = "После записи считывать записанные блоки из модема и сравнивать с записанным",
     .icon = nullptr, .handled = P, .tabs = Tabs({S}),
     .checked = [](const EnableState& s) { return s.verifyWrites; }},
    {.id = Cmd::ChangedOnly, .text = "Только изменённые",
     .prompt = "Показывать только параметры, значения которых отличаются от значений по умолчанию",
     .icon = nullptr, .handled = P, .tabs = Tabs({S}),
     .checked = [](const EnableState& s) { return s.changedOnly; }},
    // Not while a job walks the tree.
    {.id = Cmd::Undo, .text = "Отменить", .prompt = "Отменить последнее изменение настроек",
     .icon = nullptr, .handled = P, .tabs = Tabs({S}),
     .enabledIf = [](const EnableState& s) { return s.canUndo && !s.busy; }},
    {.id = Cmd::Redo, .text = "Повторить", .prompt = "Повторить отменённое изменение настроек",
     .icon = nullptr, .handled = P, .tabs = Tabs({S}),
     .enabledIf = [](const EnableState& s) { return s.canRedo && !s.busy; }},
    {.id = Cmd::SendToModem, .text = "Передать команду модему", .prompt = nullptr, .icon = nullptr,
     .handled = P, .notGroup = true, .slot = Sl::Write, .tabs = Tabs({C})},
    {.id = Cmd::IntReadAll, .text = "Читать все", .prompt = nullptr, .icon = nullptr, .handled = P,
     .notGroup = true, .slot = Sl::Periodic, .tabs = Tabs({I})},
    {.id = Cmd::IntRead, .text = "Читать", .prompt = nullptr, .icon = nullptr, .handled = P,
     .notGroup = true, .slot = Sl::ReadAll, .tabs = Tabs({I})},
    {.id = Cmd::IntClear, .text = "Очистить окно", .prompt = nullptr, .icon = nullptr, .handled = P,
     .notGroup = true, .slot = Sl::ReadAll, .tabs = Tabs({I})},
    {.id = Cmd::IntSave, .text = "Запись в файл", .prompt = nullptr, .icon = nullptr, .handled = P,
     .notGroup = true, .slot = Sl::ReadAll, .tabs = Tabs({I})},
    {.id = Cmd::ModRead, .text = "Читать", .prompt = nullptr, .icon = nullptr, .handled = P,
     .notGroup = true, .slot = Sl::Read, .tabs = Tabs({M})},
    {.id = Cmd::ModClear, .text = "Очистить окно", .prompt = nullptr, .icon = nullptr, .handled = P,
     .notGroup = true, .slot = Sl::Read, .tabs = Tabs({M})},
    {.id = Cmd::ModSave, .text = "Запись в файл", .prompt = nullptr, .icon = nullptr, .handled = P,
     .notGroup = true, .slot = Sl::Read, .tabs = Tabs({M})},
    {.id = Cmd::AtSend, .text = "Передать команду", .prompt = nullptr, .icon = nullptr, .handled = P,
     .notGroup = true, .slot = Sl::Write, .tabs = Tabs({A})},
    {.id = Cmd::AtReceive, .text = "Принять ответ", .prompt = nullptr, .icon = nullptr,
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
    {.id = Cmd::AtClear, .text = "Очистить окно", .prompt = nullptr, .icon = nullptr, .handled = P,
     .notGroup = true, .slot = Sl::Write, .tabs = Tabs({A})},
    {.id = Cmd::AtSave, .text = "Запись в файл", .prompt = nullptr, .icon = nullptr, .handled = P,
     .notGroup = true, .slot = Sl::Write, .tabs = Tabs({A})},
    {.id = Cmd::Connect, .text = "Установить соединение",
     .prompt = "Установить соединение с удаленным модемом", .icon = nullptr, .handled = G,
     .notGroup = true},
    {.id = Cmd::EndCall, .text = "Завершить сеанс связи", .prompt = nullptr, .icon = nullptr,
     .handled = G, .notGroup = true},
    {.id = Cmd::AbortConnect, .text = "Прервать соединение", .prompt = nullptr, .icon = nullptr,
     .handled = G, .notGroup = true},
    {.id = Cmd::GroupOpen, .text = "Открыть файл",
     .prompt = "Загрузить номера телефонов модемов из файла в окно", .icon = nullptr, .handled = G,
     .enabledIf = [](const EnableState& s) { return s.group && s.groupState == 0; }},
    {.id = Cmd::GroupSaveFile, .text = "Записать в файл",
     .prompt = "Записать номера телефонов модемов из окна в файл", .icon = nullptr, .handled = G,
     .enabledIf = GroupOn},
    {.id = Cmd::GroupStart, .text = "Старт",
     .prompt = "Начать запись настроек в группу модемов по заданным телефонным номерам",
     .icon = nullptr, .handled = G, .enabledIf = GroupOn},
    {.id = Cmd::GroupStop, .text = "Стоп",
     .prompt = "Остановить запись настроек в группу модемов по заданным телефонным номерам",
     .icon = nullptr, .handled = G, .enabledIf = GroupOn},
#ifdef ZENTAVO_HAVE_FLEET
    {.id = Cmd::FleetWindow, .text = "Запись в парк плат...",
     .prompt = "Записать файл настроек в платы по списку номеров через несколько модемов сразу; "
               "ход записи и история каждой платы",
     .icon = nullptr, .handled = G},
#endif

    // ---- the production page's button
    {.id = Cmd::ProductionWrite, .text = "Запись настроек в плату расширения", .prompt = nullptr,
     .icon = nullptr, .handled = P},

    // ---- "&Помощь"
    {.id = Cmd::About, .text = "&About ...",
     .prompt = "Display program information, version number and copyright", .icon = nullptr,
     .handled = G},
    {.id = Cmd::Help, .text = "Справка", .prompt = nullptr, .icon = nullptr, .handled = G},
};

constexpr bool TabValid(int tab) { return tab >= 0 && tab < kTabCount; }

}  // namespace

std::span<const CommandRow> Commands() { return kCommands; }

const CommandRow* FindCommand(Cmd id) {
    for (const CommandRow& r : kCommands)
        if (r.id == id) return &r;
    return nullptr;
}

const CommandRow* FindCommand(int number) { return FindCommand(static_cast<Cmd>(number)); }

std::optional<EnableResult> EnableRule(const CommandRow& row, const EnableState& s) {
    if (row.tabs != kAnyTab && !TabValid(s.tab)) return std::nullopt;
    EnableResult r;
    bool on = true;
    if (row.notGroup && s.group) on = false;
    if (row.slot && !s.Slot(*row.slot)) on = false;
    if (row.tabs != kAnyTab && !(row.tabs & (1u << s.tab))) on = false;
    if (row.enabledIf && !row.enabledIf(s)) on = false;
    r.enabled = on;
    if (row.checked) {
        r.checkable = true;
        r.checked = row.checked(s);
    }
    return r;
}

std::optional<EnableResult> EnableRule(Cmd id, const EnableState& s) {
    const CommandRow* row = FindCommand(id);
    return row ? EnableRule(*row, s) : std::optional<EnableResult>(EnableResult{});
}

}  // namespace zentavo::gui
