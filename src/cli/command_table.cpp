/*
 * Turns command-line words into filled Options and a command to run, from constant tables of
 * commands and options. ParseArgs stores each option as it meets it, finds the command, lets the
 * command's take function read the remaining words, and then refuses what does not fit that
 * command. Run picks the run function from the same table by o.m_Command, so it comes after a
 * successful parse. The help, the refusals and the bash completion are built from the same rows,
 * so changing a row changes them too.
 */
#include "command_table.h"

#include <algorithm>
#include <cstdio>

#include "base/parse_number.h"
#include "commands.h"
#include "exit_codes.h"

namespace zentavo::cli {

namespace {

using Args = std::vector<std::string>;

// ---- the commands' arguments ----

bool Want(const Args& args, std::size_t count, std::string_view name, std::string& error) {
    // The count must match exactly. The take functions call this before they index the arguments,
    // so a[0] and a[1] exist once it has returned true.
    if (args.size() == count) return true;
    error = "неверное число аргументов команды " + std::string(name);
    return false;
}

// Accepts 1 to 32767. The number goes through a long long first, so o.m_GroupId changes only when
// the whole check has passed; "0" or "32768" leaves it alone and sets the error.
bool GroupIdOf(const std::string& s, Options& o, std::string& error) {
    long long g = 0;
    if (!ParseNumber(s, 1, 32767, g)) {
        error = "неверный номер группы " + s;
        return false;
    }
    o.m_GroupId = static_cast<int>(g);
    return true;
}

// Any word left after the command is an error here, so "list x" is refused instead of the x being
// dropped.
bool TakeNothing(const Args& a, std::string_view name, Options&, std::string& error) {
    return Want(a, 0, name, error);
}

bool TakeFile(const Args& a, std::string_view name, Options& o, std::string& error) {
    if (!Want(a, 1, name, error)) return false;
    o.m_File = a[0];
    return true;
}

bool TakeGroupId(const Args& a, std::string_view name, Options& o, std::string& error) {
    // The && keeps the order: with a wrong count a[0] is not read and the count error stands.
    return Want(a, 1, name, error) && GroupIdOf(a[0], o, error);
}

bool TakeGroupIdAndFile(const Args& a, std::string_view name, Options& o, std::string& error) {
    // The || stops at the first failure, so a wrong count is reported before a bad group number,
    // and a[1] is read only after both tests.
    if (!Want(a, 2, name, error) || !GroupIdOf(a[0], o, error)) return false;
    o.m_File = a[1];
    return true;
}

// The value becomes o.m_ControlRow. 0 is not free for a new word, because TakeControl reads 0 as
// "no word matched".
constexpr Choice kControls[] = {
    {"restart-modem", 1},
    {"restart-tcp-server", 2},
    {"restart-tcp-client", 3},
    {"end-session", 4},
};

// Needs o.m_ControlRow to be 0 on entry, since a value left in it would pass for a match.
// "end-session" sets it to 4; an unknown word leaves 0 and gives the error.
bool TakeControl(const Args& a, std::string_view name, Options& o, std::string& error) {
    if (!Want(a, 1, name, error)) return false;
    for (const Choice& c : kControls)
        if (a[0] == c.word) o.m_ControlRow = c.value;
    if (o.m_ControlRow != 0) return true;
    error = "неизвестная команда модему " + a[0];
    return false;
}

// The phone list comes first and the settings file second, but they land in m_PhoneFile and
// m_File, so m_File is the settings file here as it is for write-all.
bool TakeGroup(const Args& a, std::string_view name, Options& o, std::string& error) {
    if (!Want(a, 2, name, error)) return false;
    o.m_PhoneFile = a[0];
    o.m_File = a[1];
    return true;
}

bool TakeAtText(const Args& a, std::string_view name, Options& o, std::string& error) {
    if (!Want(a, 1, name, error)) return false;
    o.m_AtText = a[0];
    return true;
}

// diff A B, or diff --board A.
bool TakeDiff(const Args& a, std::string_view name, Options& o, std::string& error) {
    // ParseArgs has stored every option before it calls a take function, so m_DiffBoard is already
    // known and "diff A --board" counts its arguments just as "diff --board A" does.
    if (!Want(a, o.m_DiffBoard ? 1 : 2, name, error)) return false;
    o.m_File = a[0];
    // m_DiffOther is filled only in the two-file form; RunDiff does not read it when --board is
    // given.
    if (!o.m_DiffBoard) o.m_DiffOther = a[1];
    return true;
}

// Declared ahead of their bodies because the tables and the help need each other: kCommands holds
// these two functions, and both of them end up searching kCommands.
bool TakeHelpTopic(const Args& a, std::string_view name, Options& o, std::string& error);
int RunHelp(const Options& o);

// fleet's subcommands.
bool TakeFleetStart(const Args& a, std::string_view name, Options& o, std::string& error) {
    // Fills the same two fields as TakeGroup, in the same order: the phone list, then the settings
    // file.
    if (!Want(a, 2, name, error)) return false;
    o.m_PhoneFile = a[0];
    o.m_File = a[1];
    return true;
}

// NAME (resume, stop, export).
bool TakeRunName(const Args& a, std::string_view name, Options& o, std::string& error) {
    // Without a name the command is refused, unlike the variant below, where the name may be left
    // out.
    if (!Want(a, 1, name, error)) return false;
    o.m_RunName = a[0];
    return true;
}

// [NAME]: without it, the newest run.
bool TakeOptionalRunName(const Args& a, std::string_view name, Options& o, std::string& error) {
    // With more than one word Want is bound to fail; it is called for its error text. No word at
    // all is accepted and leaves m_RunName as it was.
    if (a.size() > 1) return Want(a, 1, name, error);
    if (!a.empty()) o.m_RunName = a[0];
    return true;
}

// [PHONE]: without it, every board.
bool TakeOptionalPhone(const Args& a, std::string_view name, Options& o, std::string& error) {
    // The same pattern as for the optional run name: Want supplies the error for two or more
    // words, and an empty list leaves m_FleetPhone untouched.
    if (a.size() > 1) return Want(a, 1, name, error);
    if (!a.empty()) o.m_FleetPhone = a[0];
    return true;
}

bool TakePhone(const Args& a, std::string_view name, Options& o, std::string& error) {
    if (!Want(a, 1, name, error)) return false;
    o.m_FleetPhone = a[0];
    return true;
}

// One row per subcommand: the word typed, the action stored in o.m_FleetAction, the arguments as
// help shows them, the function that takes them, and the help entry. The argument text matters
// beyond help, because ArgsAreFiles searches it to decide whether bash should complete file names.
constexpr SubcommandRow kFleetActions[] = {
    {"start", FleetAction::Start, "НОМЕРА ФАЙЛ", TakeFleetStart,
     {"fleet start НОМЕРА ФАЙЛ --ports ПОРТЫ",
      "записать файл настроек во все удалённые модемы из\n"
      "списка НОМЕРА через несколько внешних модемов сразу\n"
      "(ПОРТЫ через запятую, по потоку на модем); рассылка\n"
      "хранится в --store и продолжается после сбоя;\n"
      "строка на попытку (номер, модем, итог, сообщение) -\n"
      "на стандартный вывод; --verify - проверка записи,\n"
      "--report ФАЙЛ - отчёт CSV; SIGINT/SIGTERM - остановка"}},
    {"resume", FleetAction::Resume, "ИМЯ", TakeRunName,
     {"fleet resume ИМЯ --ports ПОРТЫ",
      "продолжить остановленную или прерванную рассылку;\n"
      "--files, --wait-answer, --wait-connect и\n"
      "--max-attempts - рассылки, если не заданы"}},
    {"stop", FleetAction::Stop, "ИМЯ", TakeRunName,
     {"fleet stop ИМЯ", "остановить рассылку, идущую в другом процессе"}},
    {"status", FleetAction::Status, "[ИМЯ]", TakeOptionalRunName,
     {"fleet status [ИМЯ] [--json]",
      "число номеров рассылки (по умолчанию последней) в\n"
      "каждом состоянии, по станциям и модемам; --json -\n"
      "каждый номер и станции"}},
    {"history", FleetAction::History, "[ТЕЛЕФОН]", TakeOptionalPhone,
     {"fleet history [ТЕЛЕФОН] [--json]",
      "история попыток (всех плат или одной): хэши настроек\n"
      "до и после записи, изменённые ключи"}},
    {"restore", FleetAction::Restore, "ТЕЛЕФОН", TakePhone,
     {"fleet restore ТЕЛЕФОН --ports ПОРТ [--run ИМЯ]",
      "записать в плату её последний снимок настроек (или\n"
      "последний перед рассылкой ИМЯ) рассылкой из одного\n"
      "номера"}},
    {"export", FleetAction::Export, "ИМЯ", TakeRunName,
     {"fleet export ИМЯ --csv|--json",
      "номера рассылки в CSV или JSON на стандартный вывод"}},
    {"work", FleetAction::Work, "ИМЯ", TakeRunName,
     {"fleet work ИМЯ --store ХРАНИЛИЩЕ --ports ПОРТЫ",
      "работать на идущую рассылку с этой станции вместе с\n"
      "другими (общее хранилище PostgreSQL); коды выхода -\n"
      "как у fleet resume"}},
};

// In the order --help lists them.
constexpr CommandRow kCommands[] = {
    {"read-all", Command::ReadAll, "", {}, TakeNothing, RunSettings,
     {{{"read-all [-o ФАЙЛ]",
        "прочитать из модема все блоки профиля и записать\n"
        "файл настроек (Windows-1251, CR LF) в ФАЙЛ или на\n"
        "стандартный вывод"}}}},
    {"write-all", Command::WriteAll, "ФАЙЛ", {}, TakeFile, RunSettings,
     {{{"write-all ФАЙЛ",
        "загрузить файл настроек и записать в модем все блоки\n"
        "профиля"}}}},
    {"read", Command::Read, "GROUPID", {}, TakeGroupId, RunSettings,
     {{{"read GROUPID [-o ФАЙЛ]",
        "прочитать один блок (номер группы GroupId); файл\n"
        "настроек выводится целиком, прочие значения - по\n"
        "умолчанию"}}}},
    {"write", Command::Write, "GROUPID ФАЙЛ", {}, TakeGroupIdAndFile, RunSettings,
     {{{"write GROUPID ФАЙЛ", "загрузить файл настроек и записать в модем один блок"}}}},
    {"control", Command::Control, "КОМАНДА", kControls, TakeControl, RunSettings,
     {{{"control КОМАНДА",
        "передать команду модему: restart-modem,\n"
        "restart-tcp-server, restart-tcp-client, end-session"}}}},
    {"produce", Command::Produce, "ФАЙЛ", {}, TakeFile, RunProduce,
     {{{"produce ФАЙЛ [--log ЖУРНАЛ]",
        "режим производства: найти плату (через системный\n"
        "блок или напрямую), записать в неё блоки её профиля\n"
        "из файла настроек и добавить строку в журнал\n"
        "(по умолчанию ProdSettingLog.txt в папке программы);\n"
        "скорость 115200, ответы с битом ответа. На\n"
        "стандартный вывод: серийный номер платы и результат"}}}},
    {"connect", Command::Connect, "", {}, TakeNothing, RunConnection,
     {{{"connect --phone НОМЕР",
        "установить соединение с удаленным модемом через\n"
        "внешний модем на порту: BeforeConnSeq.txt, затем\n"
        "набор номера НОМЕР (обязателен) по AtCmdToConn.txt;\n"
        "после него команды платы идут к удаленной плате до\n"
        "hangup"}}}},
    {"hangup", Command::Hangup, "", {}, TakeNothing, RunConnection,
     {{{"hangup", "завершить сеанс связи (DisConnSeq.txt)"}}}},
    {"abort", Command::Abort, "", {}, TakeNothing, RunConnection,
     {{{"abort", "прервать соединение (StopConnSeq.txt)"}}}},
    {"group", Command::Group, "НОМЕРА ФАЙЛ", {}, TakeGroup, RunGroup,
     {{{"group НОМЕРА ФАЙЛ",
        "записать файл настроек во все удалённые модемы из\n"
        "списка номеров телефонов НОМЕРА (по номеру в строке)\n"
        "через внешний модем на порту; журнал - на стандартный\n"
        "вывод; SIGINT/SIGTERM - остановка после текущего номера"}}}},
    {"at", Command::At, "ТЕКСТ", {}, TakeAtText, RunModem,
     {{{"at [--end cr|crlf|ctrl-z|esc] [--fetch-after MS] ТЕКСТ",
        "передать АТ-команду модему платы (команда 55) с\n"
        "завершающим символом (по умолчанию cr), через MS мс\n"
        "(по умолчанию 500) принять ответ (команда 56) и\n"
        "вывести его строки"}}}},
    {"at-answer", Command::AtAnswer, "", {}, TakeNothing, RunModem,
     {{{"at-answer", "принять и вывести последний ответ модема платы"}}}},
    {"modem-buffer", Command::ModemBuffer, "", {}, TakeNothing, RunModem,
     {{{"modem-buffer", "прочитать и вывести буфер модема (команда 83)"}}}},
    {"diff", Command::Diff, "ФАЙЛ1 ФАЙЛ2", {}, TakeDiff, RunDiff,
     {{{"diff ФАЙЛ1 ФАЙЛ2",
        "сравнить два файла настроек: по строке на каждый\n"
        "отличающийся ключ (раздел, ключ, значение в ФАЙЛ1,\n"
        "значение в ФАЙЛ2, через табуляцию) на стандартный\n"
        "вывод; пароли показываются как \"••••\""},
       {"diff --board ФАЙЛ",
        "прочитать из модема все блоки профиля и сравнить их\n"
        "с ФАЙЛ (значение в модеме, затем в файле)"}}}},
    {"integral-buffer", Command::IntegralBuffer, "", {}, TakeNothing, RunModem,
     {{{"integral-buffer [--follow] [--period S] [--log ФАЙЛ]",
        "прочитать интегральный буфер (команда 81) до\n"
        "последней записи; --follow - читать периодически с\n"
        "паузой S с (1-255, по умолчанию 3) до SIGINT/SIGTERM,\n"
        "затем дочитать оставшиеся записи; --log - дописывать\n"
        "строки записей в ФАЙЛ (только с --follow)"}}}},
    {"list", Command::List, "", {}, TakeNothing, RunList,
     {{{"list",
        "группы настроек (номер GROUPID для read и write, их\n"
        "команды, профили, в которые они входят, имя),\n"
        "профили и команды модему; без обращения к модему"}}}},
    {"help", Command::Help, "[КОМАНДА]", {}, TakeHelpTopic, RunHelp,
     {{{"help [КОМАНДА]",
        "эта справка; с КОМАНДОЙ - справка одной команды\n"
        "(то же, что zentavo-cli КОМАНДА --help)"}}}},
#ifdef ZENTAVO_HAVE_FLEET
    {"fleet", Command::Fleet, "ДЕЙСТВИЕ", {}, nullptr, RunFleet, {}, kFleetActions},
#endif
};

// ---- the options ----

constexpr long long kU32 = 4294967295LL;
// The number, not the word, is stored in m_LastSymbol, so "--end crlf" gives 3. The order of the
// rows sets only the order in which completion offers the words.
constexpr Choice kEnds[] = {{"cr", 0}, {"ctrl-z", 1}, {"esc", 2}, {"crlf", 3}};
// A word listed here is matched before the number is parsed, so it does not have to pass the
// option's range of 0 to 7.
constexpr Choice kProfileWords[] = {{"auto", kAutoProfile}};
// --sim-kind is a text option and stores the word itself. SimKindKnown compares it with these
// words later; the numbers take no part in that.
constexpr Choice kSimKinds[] = {{"gsm", 0}, {"ethernet", 1}, {"wifi", 2}, {"universal", 3}};
// Used by --simulate with except set, which turns the list round: the option goes with the
// commands that are not named here.
constexpr CommandList kExternalModem = {Command::Connect, Command::Hangup, Command::Abort,
                                       Command::Group};
// The external modem's call options go with fleet's calling subcommands too.
constexpr CommandList kCallers = {Command::Connect, Command::Hangup, Command::Abort,
                                  Command::Group, Command::Fleet};
// One bit per subcommand, tested by Goes against ActionBit of the action typed. A new subcommand
// that dials has to be added here, or the call options such as --files and --wait-connect are
// refused for it.
constexpr uint16_t kFleetCalls = ActionBit(FleetAction::Start) |
                                 ActionBit(FleetAction::Resume) |
                                 ActionBit(FleetAction::Restore);
// The subcommands that work a run on this station's modems.
constexpr uint16_t kFleetWorkers = kFleetCalls | ActionBit(FleetAction::Work);

using O = Options;
using S = const std::string&;

// In the order --help lists them; those without help text stand in their
// command's usage line.
constexpr OptionRow kOptions[] = {
    {.name = "--port", .kind = OptionKind::Text, .value = "УСТРОЙСТВО",
     .store = [](O& o, S v, long long) { o.m_Port = v; },
     .help = "путь к последовательному порту (например /dev/ttyUSB0)"},
    {.name = "--baud", .kind = OptionKind::Number, .value = "N", .lo = 1, .hi = 4000000,
     .store = [](O& o, S, long long n) { o.m_Baud = static_cast<int32_t>(n); },
     .help = "скорость обмена, бит/с (по умолчанию 115200)"},
    {.name = "--timeout", .kind = OptionKind::Number, .value = "MS", .lo = 1, .hi = 600000,
     .store = [](O& o, S, long long n) { o.m_TimeOut = static_cast<int32_t>(n); },
     .help = "таймаут ответа, мс (по умолчанию 500)"},
    {.name = "--address", .kind = OptionKind::Number, .value = "N", .lo = 0, .hi = kU32,
     .store = [](O& o, S, long long n) { o.m_Address = static_cast<uint32_t>(n); },
     .help = "адрес платы (по умолчанию 1000000001)"},
    {.name = "--through", .kind = OptionKind::Number, .value = "N", .lo = 0, .hi = kU32,
     .store = [](O& o, S, long long n) { o.m_Through = static_cast<uint32_t>(n); },
     .help = "адрес системного блока (по умолчанию 1111)"},
    {.name = "--direct", .kind = OptionKind::Flag,
     .store = [](O& o, S, long long) { o.m_Direct = true; },
     .help = "плата подключена напрямую, без системного блока"},
    {.name = "--profile", .kind = OptionKind::Number, .value = "N", .lo = 0, .hi = 7,
     .choices = kProfileWords,
     .store = [](O& o, S, long long n) { o.m_Profile = static_cast<int>(n); },
     .help = "профиль команд 0-7 (по умолчанию 0 - все команды);\n"
             "7 - профиль из файла, задаваемого --profile-file;\n"
             "auto - найти плату, как в режиме производства, и\n"
             "взять профиль её типа (список - zentavo-cli list)"},
    {.name = "--profile-file", .kind = OptionKind::Text, .value = "ФАЙЛ",
     .store = [](O& o, S v, long long) { o.m_ProfileFile = v; },
     .help = "файл профиля (.prof) для --profile 7"},
    {.name = "--simulate", .kind = OptionKind::Flag,
     .store = [](O& o, S, long long) { o.m_Simulate = true; },
     .place = Place::OnlyWith, .commands = kExternalModem, .except = true,
     .check = Check::Simulate,
     .refusal = "--simulate имитирует плату, а не внешний модем; для connect, hangup, abort и "
                "group запустите zentavo-boardsim --external-modem и укажите его порт в --port",
     .help = "запустить имитатор платы на отдельном псевдотерминале\n"
             "и работать с ним вместо --port"},
    {.name = "--sim-kind", .kind = OptionKind::Text, .value = "ТИП", .choices = kSimKinds,
     .store = [](O& o, S v, long long) { o.m_SimKind = v; },
     .place = Place::OnlyWith, .with = "--simulate", .check = Check::SimOptions,
     .together = true,
     .help = "тип имитируемой платы: gsm, ethernet, wifi или\n"
             "universal (по умолчанию; знает все команды)"},
    {.name = "--sim-settings", .kind = OptionKind::Text, .value = "ФАЙЛ",
     .store = [](O& o, S v, long long) { o.m_SimSettings = v; },
     .place = Place::OnlyWith, .with = "--simulate", .check = Check::SimOptions,
     .together = true, .help = "имитируемая плата начинает с настройками из файла"},
    {.name = "--sim-dump", .kind = OptionKind::Text, .value = "ФАЙЛ",
     .store = [](O& o, S v, long long) { o.m_SimDump = v; },
     .place = Place::OnlyWith, .with = "--simulate", .check = Check::SimOptions,
     .together = true,
     .help = "по окончании записать настройки имитируемой платы в\n"
             "файл настроек"},
    {.name = "--files", .kind = OptionKind::Text, .value = "ПАПКА",
     .store = [](O& o, S v, long long) { o.m_FilesDir = v; },
     .place = Place::OnlyWith, .commands = kCallers, .actions = kFleetCalls,
     .check = Check::Files,
     .help = "папка файлов последовательностей для connect, hangup,\n"
             "abort и group (по умолчанию files рядом с программой)"},
    {.name = "--wait-answer", .kind = OptionKind::Number, .value = "MS", .lo = 0, .hi = kU32,
     .store = [](O& o, S, long long n) {
         // The range ends at 4294967295, the largest uint32_t, so the cast loses nothing.
         o.m_WaitAnswer = static_cast<uint32_t>(n);
         // The flag tells an option typed on the line from a default: the number alone cannot,
         // since someone may type the default value or 0.
         o.m_WaitAnswerGiven = true;
     },
     .place = Place::OnlyWith, .commands = kCallers, .actions = kFleetCalls,
     .check = Check::Wait,
     .help = "время ожидания ответа внешнего модема, мс (2000)"},
    {.name = "--wait-connect", .kind = OptionKind::Number, .value = "MS", .lo = 0, .hi = kU32,
     .store = [](O& o, S, long long n) {
         // Fits without loss for the same reason as --wait-answer: the row's upper limit is that
         // of uint32_t.
         o.m_WaitConnect = static_cast<uint32_t>(n);
         // Set together with the value, so that a typed 50000 can still be told from the option
         // being absent.
         o.m_WaitConnectGiven = true;
     },
     .place = Place::OnlyWith, .commands = kCallers, .actions = kFleetCalls,
     .check = Check::Wait,
     .help = "время ожидания соединения при наборе номера, мс\n"
             "(50000)"},
    {.name = "--max-passes", .kind = OptionKind::Number, .value = "N", .lo = 1, .hi = 1000000,
     .store = [](O& o, S, long long n) { o.m_MaxPasses = static_cast<int>(n); },
     .place = Place::OnlyWith, .commands = {Command::Group}, .check = Check::Group,
     .together = true,
     .help = "group: не более N проходов по списку (по умолчанию -\n"
             "пока список не опустеет или не будет остановки)"},
    {.name = "--remaining", .kind = OptionKind::Text, .value = "ФАЙЛ",
     .store = [](O& o, S v, long long) { o.m_Remaining = v; },
     .place = Place::OnlyWith, .commands = {Command::Group}, .check = Check::Group,
     .together = true, .help = "group: записать в ФАЙЛ оставшиеся номера"},
    {.name = "--report", .kind = OptionKind::Text, .value = "ФАЙЛ",
     .store = [](O& o, S v, long long) { o.m_Report = v; },
     .place = Place::OnlyWith, .commands = {Command::Group, Command::Fleet},
     .actions = ActionBit(FleetAction::Start), .check = Check::Group,
     .together = true,
     .help = "group: отчёт CSV (номер, звонков, итог, последняя\n"
             "ошибка, время последней попытки)"},
    {.name = "--verify", .kind = OptionKind::Flag,
     .store = [](O& o, S, long long) { o.m_Verify = true; },
     .place = Place::OnlyWith,
     .commands = {Command::WriteAll, Command::Write, Command::Group, Command::Produce,
                  Command::Fleet},
     .actions = ActionBit(FleetAction::Start), .check = Check::Verify,
     .help = "write-all, write, group, produce: после записи\n"
             "прочитать записанные блоки и сравнить с записанным;\n"
             "отличия выводятся построчно"},
    {.name = "--show-passwords", .kind = OptionKind::Flag,
     .store = [](O& o, S, long long) { o.m_ShowSecrets = true; },
     .place = Place::OnlyWith, .commands = {Command::Diff}, .with = "--json",
     .check = Check::Json, .help = "diff, read-all --json, read --json: показывать пароли"},
    // Outside the fleet's rows: read-all, read and diff have it in every build.
    {.name = "--json", .kind = OptionKind::Flag,
     .store = [](O& o, S, long long) { o.m_Json = true; },
     .place = Place::OnlyWith,
     .commands = {Command::ReadAll, Command::Read, Command::Diff, Command::Fleet},
     .actions = ActionBit(FleetAction::Status) | ActionBit(FleetAction::History) |
                ActionBit(FleetAction::Export),
     .check = Check::Json,
     .help = "read-all, read, diff: один документ JSON (раздел,\n"
             "ключ, значение; пароли скрыты без --show-passwords)\n"
             "вместо файла настроек или строк; fleet status,\n"
             "history, export: вывод в JSON"},
#ifdef ZENTAVO_HAVE_FLEET
    {.name = "--ports", .kind = OptionKind::Text, .value = "ПОРТЫ",
     .store = [](O& o, S v, long long) { o.m_Ports = v; },
     .place = Place::OnlyWith, .commands = {Command::Fleet}, .actions = kFleetWorkers,
     .check = Check::Ports,
     .help = "fleet: порты внешних модемов через запятую"},
    {.name = "--store", .kind = OptionKind::Text, .value = "ФАЙЛ",
     .store = [](O& o, S v, long long) { o.m_Store = v; },
     .place = Place::OnlyWith, .commands = {Command::Fleet}, .check = Check::Store,
     .help = "fleet: хранилище рассылок (по умолчанию\n"
             "files/fleet.db в папке программы) или сервер\n"
             "PostgreSQL: строка соединения postgresql://...\n"
             "(пароль - из ~/.pgpass, PGPASSFILE или PGPASSWORD)"},
    {.name = "--station", .kind = OptionKind::Text, .value = "ИМЯ",
     .store = [](O& o, S v, long long) { o.m_Station = v; },
     .place = Place::OwnCommand, .commands = {Command::Fleet}, .actions = kFleetWorkers,
     .help = "fleet: имя этой станции в рассылке и истории (по\n"
             "умолчанию - имя компьютера)"},
    {.name = "--name", .kind = OptionKind::Text, .value = "ИМЯ",
     .store = [](O& o, S v, long long) { o.m_RunName = v; },
     .place = Place::OwnCommand, .commands = {Command::Fleet},
     .actions = ActionBit(FleetAction::Start),
     .help = "fleet start: имя рассылки (по умолчанию - из даты и\n"
             "времени; выводится первой строкой)"},
    {.name = "--max-attempts", .kind = OptionKind::Number, .value = "N", .lo = 1, .hi = 1000,
     .store = [](O& o, S, long long n) { o.m_MaxAttempts = static_cast<int>(n); },
     .place = Place::OnlyWith, .commands = {Command::Fleet}, .actions = kFleetCalls,
     .check = Check::Attempts, .help = "fleet: звонков на номер (по умолчанию 3)"},
    {.name = "--no-snapshot", .kind = OptionKind::Flag,
     .store = [](O& o, S, long long) { o.m_NoSnapshot = true; },
     .place = Place::OwnCommand, .commands = {Command::Fleet},
     .actions = ActionBit(FleetAction::Start),
     .help = "fleet start: не читать настройки платы перед записью\n"
             "(без снимка для fleet restore)"},
    {.name = "--canary", .kind = OptionKind::Number, .value = "K", .lo = 1, .hi = 1000000,
     .store = [](O& o, S, long long n) { o.m_Canary = static_cast<int>(n); },
     .place = Place::OwnCommand, .commands = {Command::Fleet},
     .actions = ActionBit(FleetAction::Start),
     .help = "fleet start: сначала только K номеров; если из них\n"
             "не удалось больше --max-failures процентов -\n"
             "остановка"},
    {.name = "--max-failures", .kind = OptionKind::Number, .value = "P", .lo = 0, .hi = 100,
     .store = [](O& o, S, long long n) { o.m_MaxFailures = static_cast<int>(n); },
     .place = Place::OwnCommand, .commands = {Command::Fleet},
     .actions = ActionBit(FleetAction::Start),
     .help = "fleet start: порог неудач, % закончившихся номеров\n"
             "(по умолчанию 100 - без порога)"},
    {.name = "--lease", .kind = OptionKind::Number, .value = "S", .lo = 5, .hi = 86400,
     .store = [](O& o, S, long long n) { o.m_LeaseSeconds = static_cast<int>(n); },
     .place = Place::OwnCommand, .commands = {Command::Fleet},
     .actions = ActionBit(FleetAction::Start),
     .help = "fleet start: через сколько секунд номер прерванного\n"
             "процесса вернётся в очередь (по умолчанию 60)"},
    {.name = "--run", .kind = OptionKind::Text, .value = "ИМЯ",
     .store = [](O& o, S v, long long) { o.m_BeforeRun = v; },
     .place = Place::OwnCommand, .commands = {Command::Fleet},
     .actions = ActionBit(FleetAction::Restore),
     .help = "fleet restore: снимок, снятый до рассылки ИМЯ"},
    {.name = "--csv", .kind = OptionKind::Flag,
     .store = [](O& o, S, long long) { o.m_Csv = true; },
     .place = Place::OwnCommand, .commands = {Command::Fleet},
     .actions = ActionBit(FleetAction::Export), .help = "fleet export: вывод в CSV"},
#endif
    {.name = "--quiet", .kind = OptionKind::Flag,
     .store = [](O& o, S, long long) { o.m_Quiet = true; },
     .help = "не показывать строку хода работы (она выводится\n"
             "в стандартный поток ошибок, только если это терминал)"},
    {.name = "--help", .alias = "-h", .kind = OptionKind::Help,
     .store = [](O& o, S, long long) { o.m_Command = Command::Help; }, .help = "эта справка"},
    {.name = "--version", .kind = OptionKind::Version,
     .store = [](O& o, S, long long) { o.m_Command = Command::Version; },
     .help = "версия программы (и коммит, из которого она собрана)"},
    // In their commands' usage lines.
    {.name = "-o", .kind = OptionKind::Text, .value = "ФАЙЛ",
     .store = [](O& o, S v, long long) { o.m_Output = v; },
     .place = Place::OnlyWith, .commands = {Command::ReadAll, Command::Read},
     .check = Check::Output},
    {.name = "--log", .kind = OptionKind::Text, .value = "ФАЙЛ",
     .store = [](O& o, S v, long long) { o.m_Log = v; },
     .place = Place::OnlyWith, .commands = {Command::Produce}, .with = "--follow",
     .check = Check::Log},
    {.name = "--phone", .kind = OptionKind::Text, .value = "НОМЕР",
     .store = [](O& o, S v, long long) { o.m_Phone = v; },
     .place = Place::OnlyWith, .commands = {Command::Connect}, .check = Check::Phone,
     .emptyCounts = true},
    {.name = "--board", .kind = OptionKind::Flag,
     .store = [](O& o, S, long long) { o.m_DiffBoard = true; },
     .place = Place::OwnCommand, .commands = {Command::Diff}},
    {.name = "--end", .kind = OptionKind::Choice, .choices = kEnds,
     .store = [](O& o, S, long long n) { o.m_LastSymbol = static_cast<uint8_t>(n); },
     .place = Place::OwnCommand, .commands = {Command::At}},
    {.name = "--fetch-after", .kind = OptionKind::Number, .value = "MS", .lo = 0, .hi = 600000,
     .store = [](O& o, S, long long n) { o.m_FetchAfterMs = static_cast<int>(n); },
     .place = Place::OwnCommand, .commands = {Command::At}},
    {.name = "--follow", .kind = OptionKind::Flag,
     .store = [](O& o, S, long long) { o.m_Follow = true; },
     .place = Place::OwnCommand, .commands = {Command::IntegralBuffer}},
    {.name = "--period", .kind = OptionKind::Number, .value = "S", .lo = 1, .hi = 255,
     .store = [](O& o, S, long long n) { o.m_PeriodSeconds = static_cast<int>(n); },
     .place = Place::OwnCommand, .commands = {Command::IntegralBuffer}},
};

// The kinds that use up the next word of the line. ParseArgs, CommandWord and the bash completion
// all ask this, so they agree on which words are values; if they did not, a value could be taken
// for the command.
constexpr bool TakesValue(OptionKind k) {
    return k == OptionKind::Text || k == OptionKind::Number || k == OptionKind::Choice;
}

// A plain loop usable at compile time, for RowsAreSound. Unlike Lists it does not rule out
// Command::None, so it is meant for asking about a real command.
constexpr bool ListsConst(const CommandList& commands, Command c) {
    for (Command w : commands)
        if (w == c) return true;
    return false;
}

// Checks the tables while compiling. Each test below guards something the parsing or the help
// takes for granted, so a new kind of row may need a new test here.
constexpr bool RowsAreSound() {
    for (const OptionRow& r : kOptions) {
        // Subcommand bits only with the command that has them.
        if (r.actions != 0 && !ListsConst(r.commands, Command::Fleet)) return false;
        // An empty name would match an empty word on the command line in OptionIndex.
        if (r.name.empty()) return false;
        // A row bound to a place needs a command or a companion option to be bound to. With
        // neither, Goes would refuse it for every command, or with except set accept it for every
        // one.
        if (r.place != Place::Anywhere && r.commands[0] == Command::None && r.with.empty())
            return false;
        // CheckOnlyWith finds its rows by their check, so an OnlyWith row without one would escape
        // its restriction.
        if (r.place == Place::OnlyWith && r.check == Check::None) return false;
        // OwnCommand rows are tested by a loop of their own in ParseArgs that never looks at
        // check, so a check set here would have no effect.
        if (r.place == Place::OwnCommand && r.check != Check::None) return false;
        // With no words to match, ParseArgs would refuse every value.
        if (r.kind == OptionKind::Choice && r.choices.empty()) return false;
        // A row has a value name exactly when it takes a value, except that a Choice may leave it
        // out. A flag with a value name fails as false against true, and a text option without one
        // fails as true against false.
        if (TakesValue(r.kind) != (!r.value.empty() || r.kind == OptionKind::Choice)) return false;
    }
    // Function addresses are not constants in a sanitizer build, so the
    // take, run and store functions are left out here: the command-line
    // tests look at every row's (CommandRowsHaveTheirFunctions).
    for (const CommandRow& c : kCommands) {
        // A command without subcommands must have its first help entry. One with subcommands, such
        // as fleet, takes its help from their rows instead, and the loop below checks those.
        if (c.subs.empty() && c.help[0].usage.empty()) return false;
        // For a command without subcommands the span is empty and the loop does nothing.
        for (const SubcommandRow& sub : c.subs)
            if (sub.word.empty() || sub.help.usage.empty()) return false;
    }
    // Reached only when no row has failed a test.
    return true;
}
// Makes an unsound row a build error, so the functions below do not test for one at run time.
static_assert(RowsAreSound());

// Compares the whole word, and case matters: "Read" is not "read". The pointer leads into the
// constant table, so nobody frees it; null means there is no such command.
const CommandRow* CommandNamed(std::string_view name) {
    for (const CommandRow& c : kCommands)
        if (c.name == name) return &c;
    return nullptr;
}

// Null is a normal answer. Command::Version has no row, and Command::Fleet has none when
// ZENTAVO_HAVE_FLEET is not defined, so callers test the pointer.
const CommandRow* CommandOf(Command command) {
    for (const CommandRow& c : kCommands)
        if (c.command == command) return &c;
    return nullptr;
}

// Gives an empty string for a command without a row, so it can go straight into a message.
std::string NameOf(Command command) {
    const CommandRow* c = CommandOf(command);
    return c ? std::string(c->name) : std::string();
}

// Finds an option by name or alias, so "-h" gives the row of --help. A miss returns the size of
// the table, which is no valid index; compare before using it.
std::size_t OptionIndex(std::string_view name) {
    // The test for an empty alias matters: without it an empty argument would match the first row
    // that has no alias.
    for (std::size_t i = 0; i < std::size(kOptions); ++i)
        if (kOptions[i].name == name || (!kOptions[i].alias.empty() && kOptions[i].alias == name))
            return i;
    return std::size(kOptions);
}

// List slots that a row leaves unused hold Command::None, so a search for None could succeed. The
// last test keeps None from counting as listed.
bool Lists(const CommandList& commands, Command c) {
    return std::find(commands.begin(), commands.end(), c) != commands.end() && c != Command::None;
}

// False also for a command that has no row, which is then treated like one without subcommands.
bool HasSubcommands(Command c) {
    const CommandRow* row = CommandOf(c);
    return row && !row->subs.empty();
}

// The command (and subcommand) the row goes with, by its list alone.
bool Goes(const OptionRow& r, Command c, FleetAction a) {
    // The action bits narrow the list only for commands that have subcommands. --report lists
    // group and fleet with the bit of start: "group" passes whatever the bits say, "fleet start"
    // passes, and "fleet status" does not.
    const bool listed = Lists(r.commands, c) &&
                        (r.actions == 0 || !HasSubcommands(c) || (r.actions & ActionBit(a)) != 0);
    // For an except row the list names the commands that are shut out. --simulate lists connect,
    // so connect gives false here and read-all gives true.
    return r.except ? !listed : listed;
}

// The commands `r` goes with as a refusal names them: those of the kind of
// `c` (a command's subcommands, or the commands without) when it goes with
// any, else all of them; then the option that admits it too.
std::vector<std::string> WhereNames(const OptionRow& r, Command c) {
    // For --report typed with read-all, "group" goes into same and "fleet start" into other, so
    // the refusal names group. Typed with "fleet status" it is the other way round, and the
    // refusal names "fleet start".
    std::vector<std::string> same, other;
    for (Command w : r.commands) {
        // Unused slots hold None, and a listed command may lack a row in this build; both are
        // skipped, so a refusal names only commands that can be run.
        const CommandRow* row = w == Command::None ? nullptr : CommandOf(w);
        if (!row) continue;
        // True when the listed command and c both have subcommands or both have none.
        std::vector<std::string>& into = row->subs.empty() == !HasSubcommands(c) ? same : other;
        // With no action bits the option goes with the whole command, so its bare name is enough
        // even if it has subcommands.
        if (row->subs.empty() || r.actions == 0) {
            into.emplace_back(row->name);
            continue;
        }
        // Otherwise each admitted subcommand is named in full, such as "fleet start", in the order
        // of its table.
        for (const SubcommandRow& sub : row->subs)
            if (r.actions & ActionBit(sub.action))
                into.push_back(std::string(row->name) + " " + std::string(sub.word));
    }
    // The other kind is named only when nothing of the same kind takes the option, so the list is
    // empty only if the row names no usable command.
    std::vector<std::string> where = same.empty() ? other : same;
    if (!r.with.empty()) {
        // The companion must be the name or alias of an existing row, because the index is used
        // without a test.
        const OptionRow& with = kOptions[OptionIndex(r.with)];
        std::string item(r.with);
        // A companion that belongs to one command is shown with it. For --log, typed where it does
        // not fit, the list becomes "produce" and "integral-buffer --follow".
        if (with.place == Place::OwnCommand)
            item = NameOf(with.commands[0]) + " " + item;
        where.push_back(item);
    }
    return where;
}

// "a", "a и b", "a, b и c".
std::string Enumerate(const std::vector<std::string>& items) {
    // An empty list gives an empty string and a single item stands alone, because a separator is
    // added only in front of a later item.
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The last item is joined by the word, the ones before it by commas. With three items, i =
        // 1 gets the comma and i = 2 the word.
        if (i > 0) out += i + 1 == items.size() ? " и " : ", ";
        out += items[i];
    }
    return out;
}

// What the command line gave of each option: its last place and value.
class Given {
public:
    // Both vectors run parallel to kOptions. Positions on the line start at 0, so -1 can stand for
    // "not given".
    Given() : m_Last(std::size(kOptions), -1), m_Value(std::size(kOptions)) {}

    // A repeated option overwrites its place and value, as its store function overwrites the field
    // in Options, while m_Order gets another entry.
    void Add(std::size_t row, int at, const std::string& value) {
        m_Last[row] = at;
        m_Value[row] = value;
        m_Order.push_back(row);
    }
    // Given, as the checks count it: a text option given empty is not,
    // unless it says otherwise.
    bool Has(std::size_t row) const {
        // An option never added has no value worth testing.
        if (m_Last[row] < 0) return false;
        const OptionRow& r = kOptions[row];
        // Thus --files "" counts as absent and passes with any command, while --phone "", whose
        // row sets emptyCounts, is still refused outside connect.
        return r.kind != OptionKind::Text || r.emptyCounts || !m_Value[row].empty();
    }
    // For names known to be in the table. An unknown one would give the index past the end, and
    // the other overload uses it without a test.
    bool Has(std::string_view name) const { return Has(OptionIndex(name)); }
    // The position is that of the option's value when it takes one, and of the option itself
    // otherwise. It is -1 when the option was not given.
    int LastAt(std::size_t row) const { return m_Last[row]; }
    // Holds a row once for each time it was typed, empty values included, so it is not filtered
    // the way Has is.
    const std::vector<std::size_t>& Order() const { return m_Order; }

private:
    // Position of the latest occurrence on the line, indexed like kOptions; a larger number means
    // typed later.
    std::vector<int> m_Last;
    // The latest value as text, kept so that Has can tell an empty one. Numbers and flags reach
    // Options through store, not from here.
    std::vector<std::string> m_Value;
    std::vector<std::size_t> m_Order;  // every occurrence in order
};

// An OnlyWith option passes if its list takes the command, or else if its companion was given.
// "read --json --show-passwords" passes the second way, since --show-passwords lists only diff.
// The companion is tested by its own row, so "at --json --show-passwords" still fails on --json.
bool Admits(const OptionRow& r, Command c, FleetAction a, const Given& given) {
    bool ok = Goes(r, c, a);
    if (!ok && !r.with.empty()) ok = given.Has(r.with);
    return ok;
}

// "X допустим только с ..." for the rows of `check` given where their command
// does not take them. A row that is `together` is refused with the rows of
// its check that go with the same commands.
bool CheckOnlyWith(Check check, Command c, FleetAction a, const Given& given, std::string& error) {
    // For "read-all --max-passes 2 --report r.csv" both options are refused and --report is the
    // later one. It goes with group, as do --max-passes and --remaining under the same check, so
    // the message names all three, joined by Enumerate, followed by group.
    const OptionRow* named = nullptr;  // the last given of the refused
    int namedAt = -1;
    for (std::size_t i = 0; i < std::size(kOptions); ++i) {
        const OptionRow& r = kOptions[i];
        // OwnCommand rows are left to the loop in ParseArgs, and rows of another check to that
        // check's turn.
        if (r.check != check || r.place != Place::OnlyWith) continue;
        // The comparison of positions makes the option typed last the one named, whatever its
        // place in the table.
        if (given.Has(i) && !Admits(r, c, a, given) && given.LastAt(i) > namedAt) {
            named = &r;
            namedAt = given.LastAt(i);
        }
    }
    // Nothing given under this check is out of place, and error stays as it was.
    if (!named) return true;
    // A row with a text of its own is refused with it, as --simulate is, and no list of commands
    // is built.
    if (!named->refusal.empty()) {
        error = named->refusal;
        return false;
    }
    // Depends on c, so the same option may be explained by different commands for different lines.
    const std::vector<std::string> where = WhereNames(*named, c);
    std::vector<std::string> names;
    // Companions are picked by having the same list of places, not by being given. For "fleet
    // status --report r.csv" the places are "fleet start", which --max-passes does not share, so
    // --report is named alone.
    if (named->together) {
        for (const OptionRow& r : kOptions)
            if (r.check == check && r.place == Place::OnlyWith && WhereNames(r, c) == where)
                names.emplace_back(r.name);
    }
    if (names.size() > 1)
        error = Enumerate(names) + " допустимы только с " + Enumerate(where);
    else
        error = std::string(named->name) + " допустим только с " + Enumerate(where);
    return false;
}

// The line's rules that are no option's place.
bool ProfileFileGiven(const Options& o, std::string& error) {
    // A profile file given with another profile number is not refused; the rule works in one
    // direction only.
    if (o.m_Profile != kFileProfile || !o.m_ProfileFile.empty()) return true;
    error = "для --profile 7 нужен --profile-file";
    return false;
}

bool SimKindKnown(const Options& o, std::string& error) {
    // An empty kind passes, so a simulated board can be started without --sim-kind.
    if (o.m_SimKind.empty()) return true;
    // The words come from the table that also feeds completion, so what is offered is also
    // accepted.
    for (const Choice& k : kSimKinds)
        if (o.m_SimKind == k.word) return true;
    error = "неизвестный тип платы " + o.m_SimKind;
    return false;
}

bool PortsListed(const Options& o, std::string& error) {
    // The split list is thrown away. SplitPorts is called here for its verdict and its error text,
    // so that a malformed list stops the line before a command runs. An empty list passes and is
    // left to LineGiven, which knows whether ports are needed.
    std::vector<std::string> ports;
    return o.m_Ports.empty() || SplitPorts(o.m_Ports, ports, error);
}

// --canary without a threshold would stop nothing; export writes one form.
bool FleetOptionsFit(const Options& o, std::string& error) {
    // --canary accepts 1 and up and --max-failures 0 to 100, so a canary of 0 or a negative limit
    // means the option was not typed. "--canary 5" alone is refused, and "--canary 5
    // --max-failures 0" passes.
    if (o.m_Canary > 0 && o.m_MaxFailures < 0) {
        error = "--canary задаётся вместе с --max-failures";
        return false;
    }
    // Equal flags cover both mistakes at once: both forms asked for, or neither. The flag then
    // tells which of the two messages fits.
    if (o.m_FleetAction == FleetAction::Export && o.m_Csv == o.m_Json) {
        error = o.m_Csv ? "fleet export: --csv и --json не задаются вместе"
                        : "fleet export: не задан вид вывода (--csv или --json)";
        return false;
    }
    return true;
}

// Each kind of command leaves by its own branch, so the order matters: fleet and the two-file diff
// must be dealt with before the last test, which demands a port.
bool LineGiven(const Options& o, std::string& error) {
    // help and list touch no line.
    if (o.m_Command == Command::Help || o.m_Command == Command::List) return true;
    // fleet's modems are its --ports; its other subcommands touch no line.
    if (o.m_Command == Command::Fleet) {
        // This is tested for all of fleet's subcommands, including those that call nobody, so a
        // --port is reported instead of being silently ignored.
        if (!o.m_Port.empty() || o.m_Simulate) {
            error = "fleet работает с внешними модемами на портах --ports: --port и --simulate "
                    "не нужны";
            return false;
        }
        // True for start, resume, restore and work, which need --ports. stop, status, history and
        // export pass without it.
        const bool calls = (kFleetWorkers & ActionBit(o.m_FleetAction)) != 0;
        if (!calls || !o.m_Ports.empty()) return true;
        error = "не заданы порты внешних модемов (--ports)";
        return false;
    }
    // Two files need no line.
    if (o.m_Command == Command::Diff && !o.m_DiffBoard) {
        // With two files the rule is reversed: a port or a simulated board is refused, since it
        // would not be used.
        if (o.m_Port.empty() && !o.m_Simulate) return true;
        error = "diff двух файлов не работает с модемом: --port и --simulate не нужны";
        return false;
    }
    // Either one is enough, and giving both is not an error here.
    if (!o.m_Port.empty() || o.m_Simulate) return true;
    error = "не задан порт (--port или --simulate)";
    return false;
}

// connect dials only the number it is given: no number of its own.
bool PhoneGiven(const Options& o, std::string& error) {
    // Also catches --phone with an empty value, which the place checks let through for connect.
    if (o.m_Command != Command::Connect || !o.m_Phone.empty()) return true;
    error = "connect: не задан номер телефона (--phone НОМЕР)";
    return false;
}

// --profile auto identifies the board on the line of a settings command;
// elsewhere it would silently stand for profile 0 (or be stored with a run).
bool ProfileAutoFits(const Options& o, std::string& error) {
    // kAutoProfile is the value behind the word "auto" in kProfileWords; a plain number skips this
    // rule.
    if (o.m_Profile != kAutoProfile) return true;
    // The commands listed are those that RunSettings carries out. A new one that can identify the
    // board has to be added here as well as to the message below.
    switch (o.m_Command) {
        case Command::ReadAll:
        case Command::WriteAll:
        case Command::Read:
        case Command::Write:
        case Command::Control: return true;
        default: break;
    }
    error = "--profile auto допустим только с read-all, write-all, read, write и control";
    return false;
}

// A test on the finished Options. The check decides when it runs among the other checks, and a
// function that returns false must have set error.
struct Rule {
    Check check;
    bool (*holds)(const Options& o, std::string& error);
};
// Rules with the same check run in the order written here. For a connect with neither port nor
// phone, LineGiven comes first, so the missing port is what gets reported.
constexpr Rule kRules[] = {
    {Check::ProfileFile, ProfileFileGiven},
    {Check::ProfileFile, ProfileAutoFits},
    {Check::SimKind, SimKindKnown},
    {Check::Ports, PortsListed},
    {Check::Fleet, FleetOptionsFit},
    {Check::Line, LineGiven},
    {Check::Line, PhoneGiven},
};

// ---- --help ----

std::size_t Columns(std::string_view utf8) {
    // Counts characters, not bytes, because the help is in Cyrillic: "ФАЙЛ" takes 8 bytes but 4
    // columns, and padding by bytes would shift the text.
    std::size_t n = 0;
    // In UTF-8 the later bytes of a character have the top bits 10, so adding the comparison
    // counts only the first byte of each.
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// "  USAGE" and the text from column 30 (under it when the usage is longer).
void AddEntry(std::string& out, std::string_view usage, std::string_view text) {
    // For "read GROUPID [-o ФАЙЛ]" the usage has 22 columns, the indent makes it 24, and 6 spaces
    // bring the text to column 30.
    constexpr std::size_t kTextColumn = 30;
    out += "  ";
    out += usage;
    std::size_t column = 2 + Columns(usage);
    bool first = true;
    std::size_t from = 0;
    // With <= a text that is empty still gives one pass, so the usage line gets its newline.
    while (from <= text.size()) {
        // find returns npos on the last line, and min turns that into the end of the text.
        const std::size_t end = std::min(text.find('\n', from), text.size());
        // At least one space must separate usage from text. A usage of 27 columns ends at 29 and
        // still fits; one of 28 ends at 30 and sends the text to the next line.
        if (first && column + 1 > kTextColumn) {
            out += '\n';
            column = 0;
        }
        out.append(kTextColumn - column, ' ');
        out.append(text.substr(from, end - from));
        out += '\n';
        // From the second line on there is no usage in front, so the padding is the full 30
        // columns.
        column = 0;
        first = false;
        // Steps over the newline. After the last line this is size + 1, which ends the loop.
        from = end + 1;
    }
}

// Lists commands and options in table order, so moving a row moves its entry in the help.
std::string BuildHelp() {
    std::string out = "Использование: zentavo-cli [параметры] КОМАНДА\n\nКоманды:\n";
    for (const CommandRow& c : kCommands) {
        for (const HelpEntry& e : c.help)
            if (!e.usage.empty()) AddEntry(out, e.usage, e.text);
        // Commands without subcommands add nothing here, and fleet, whose own entries are empty,
        // is described by these alone.
        for (const SubcommandRow& sub : c.subs) AddEntry(out, sub.help.usage, sub.help.text);
    }
    out += "\nПараметры:\n";
    for (const OptionRow& r : kOptions) {
        // An option without help text is explained in its command's usage line, as -o is for
        // read-all, and is left out of this list.
        if (r.help.empty()) continue;
        std::string usage(r.name);
        if (!r.value.empty()) usage += " " + std::string(r.value);
        AddEntry(out, usage, r.help);
    }
    out += "\n"
           "Сообщения выводятся в стандартный поток ошибок в UTF-8; строки обмена с внешним\n"
           "модемом (connect, hangup, abort) - в стандартный вывод. SIGINT или SIGTERM\n"
           "останавливает их перед следующим запросом или во время ожидания ответа.\n"
           "Строки, которые окно показало бы на вкладке модема платы (at, at-answer,\n"
           "modem-buffer, integral-buffer), - в стандартный вывод в UTF-8.\n"
           "\n";
    // The exit codes are described by their own function, so the text here does not repeat them.
    out += ExitCodesHelp();
    return out;
}

// ---- the bash completion ----

std::string Words(std::span<const Choice> choices) {
    // Joins the words with spaces, the form in which compgen -W takes its list.
    std::string out;
    for (const Choice& c : choices) out += (out.empty() ? "" : " ") + std::string(c.word);
    return out;
}

// What completes a value named so: files, folders, or nothing (numbers, texts).
std::string_view CompgenOfValue(std::string_view value) {
    // The choice hangs on the placeholder shown in help, so rewording a placeholder in a row also
    // changes what bash completes. Others, such as a number's N, give an empty string.
    if (value == "ПАПКА") return "-d";
    if (value == "ФАЙЛ" || value == "ЖУРНАЛ" || value == "УСТРОЙСТВО") return "-f";
    return "";
}

// Tells whether completion and command help should show the option. Admits asks whether the
// companion was typed; this asks whether it could be, since the line is not finished yet.
bool OffersWith(const OptionRow& r, Command c, FleetAction a) {
    switch (r.place) {
        case Place::Anywhere: return true;
        case Place::OwnCommand: return Goes(r, c, a);
        case Place::OnlyWith:
            // --log is offered for integral-buffer because its companion --follow belongs to that
            // command. The call follows a chain of companions, so no two rows may name each other.
            return Goes(r, c, a) ||
                   (!r.with.empty() && OffersWith(kOptions[OptionIndex(r.with)], c, a));
    }
    // Reached only if place holds none of the values handled above.
    return false;
}

// Gives the names in table order, without aliases, so -h is accepted by the parser but not
// offered.
std::string OptionsOffered(Command c, FleetAction a) {
    std::string options;
    for (const OptionRow& r : kOptions)
        if (OffersWith(r, c, a)) options += (options.empty() ? "" : " ") + std::string(r.name);
    return options;
}

// What completes positional arguments named so: files, or nothing.
bool ArgsAreFiles(std::string_view args) {
    // Searches inside the text, so "ФАЙЛ1 ФАЙЛ2" and "GROUPID ФАЙЛ" both count. Files are then
    // completed for each argument of the command, the group number included.
    return args.find("ФАЙЛ") != std::string_view::npos ||
           args.find("НОМЕРА") != std::string_view::npos;
}

// The row goes with the command or any of its subcommands.
bool OffersWithAny(const OptionRow& r, const CommandRow& c) {
    // Without subcommands there is one question to ask, with no action. With them, an option shown
    // for one subcommand belongs in the help of the whole command.
    if (c.subs.empty()) return OffersWith(r, c.command, FleetAction::None);
    return std::any_of(c.subs.begin(), c.subs.end(),
                       [&](const SubcommandRow& sub) { return OffersWith(r, c.command, sub.action); });
}

// One command's entries, the options of its own with their help, and the
// names of the options every command takes.
std::string BuildCommandHelp(const CommandRow& c) {
    // The argument text is added only if there is some, so a command without arguments leaves no
    // trailing space.
    std::string out = "Использование: zentavo-cli [параметры] " + std::string(c.name) +
                      (c.args.empty() ? "" : " " + std::string(c.args)) + "\n\n";
    for (const HelpEntry& e : c.help)
        if (!e.usage.empty()) AddEntry(out, e.usage, e.text);
    for (const SubcommandRow& sub : c.subs) AddEntry(out, sub.help.usage, sub.help.text);
    // Collected in one pass over the options: own gets full entries, while common gets only names,
    // because the full help describes those.
    std::string own, common;
    for (const OptionRow& r : kOptions) {
        // Help and version work without a command. Rows without help text are skipped because the
        // command's usage already shows them.
        if (r.help.empty() || r.kind == OptionKind::Help || r.kind == OptionKind::Version) continue;
        if (r.place == Place::Anywhere) {
            common += (common.empty() ? "" : ", ") + std::string(r.name);
        } else if (OffersWithAny(r, c)) {
            std::string usage(r.name);
            if (!r.value.empty()) usage += " " + std::string(r.value);
            AddEntry(own, usage, r.help);
        }
    }
    // The heading appears only when there is something to put under it.
    if (!own.empty()) out += "\nПараметры команды:\n" + own;
    out += "\nОбщие параметры: " + common + "\n(zentavo-cli --help - вся справка)\n";
    return out;
}

// No word is allowed and leaves the topic unset, which leads to the full help. A word must be a
// known command; a subcommand such as "start" is not one.
bool TakeHelpTopic(const Args& a, std::string_view name, Options& o, std::string& error) {
    if (a.size() > 1) return Want(a, 1, name, error);
    if (a.empty()) return true;
    if (!CommandNamed(a[0])) {
        error = "неизвестная команда " + a[0];
        return false;
    }
    o.m_HelpTopic = a[0];
    return true;
}

int RunHelp(const Options& o) {
    // A reference is enough here, as the help texts are kept until the program ends.
    const std::string& text = HelpFor(o.m_HelpTopic);
    std::fwrite(text.data(), 1, text.size(), stdout);
    // The flush pushes out what stdout still buffers, so a failed write can show in the exit code.
    return std::fflush(stdout) == 0 ? kExitOk : kExitFile;
}

}  // namespace

// Finds the command in a line that may not be valid, for the help topic and for error texts. It
// therefore reports no errors, and an empty result means that no known command was found.
std::string CommandWord(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::size_t row = OptionIndex(args[i]);
        if (row < std::size(kOptions)) {
            // Skips the value too, so in "--port read write-all x" the word "read" is a device and
            // write-all is the command.
            if (TakesValue(kOptions[row].kind)) ++i;
            continue;
        }
        // An unknown option is passed over. A lone "-" is not an option here, just as in
        // ParseArgs.
        if (args[i].size() > 1 && args[i][0] == '-') continue;
        // The first plain word decides. If it is no command the search ends there, even if a known
        // one follows.
        return CommandNamed(args[i]) ? args[i] : std::string();
    }
    return {};
}

const std::string& HelpFor(const std::string& command) {
    // Built on the first call and kept, so the returned reference stays valid. The texts are
    // pushed in the order of kCommands, which lets the loop below use one index for both.
    static const std::vector<std::string> helps = [] {
        std::vector<std::string> all;
        for (const CommandRow& c : kCommands) all.push_back(BuildCommandHelp(c));
        return all;
    }();
    for (std::size_t i = 0; i < std::size(kCommands); ++i)
        if (kCommands[i].name == command && kCommands[i].command != Command::Help) return helps[i];
    // An empty topic, an unknown word and help itself all get the full help.
    return HelpText();
}

// Points to the help of the command typed if one can be recognised, so a mistake in a read line
// ends with "zentavo-cli read --help"; otherwise to the general help.
std::string UsageErrorText(const std::vector<std::string>& args, const std::string& error) {
    const std::string command = CommandWord(args);
    return "zentavo-cli: " + error + "\nСправка: zentavo-cli " +
           (command.empty() || command == "help" ? "" : command + " ") + "--help\n";
}

// These three are views of the constant tables: nothing is copied, and they stay valid for the
// life of the program.
std::span<const CommandRow> Commands() { return kCommands; }
std::span<const Choice> ControlWords() { return kControls; }
std::span<const OptionRow> OptionRows() { return kOptions; }

// Returns false with a message in error. Options are stored along the way, so after a failure o
// may be partly filled and should not be run.
bool ParseArgs(const std::vector<std::string>& args, Options& o, std::string& error) {
    Given given;
    // Plain words are only collected in this loop, which is why options may stand before, between
    // or after them.
    Args positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const std::size_t row = OptionIndex(a);
        if (row == std::size(kOptions)) {
            // A lone "-" passes as a plain word; anything longer that starts with a dash must be
            // in the table.
            if (a.size() > 1 && a[0] == '-') {
                error = "неизвестный параметр " + a;
                return false;
            }
            positional.push_back(a);
            continue;
        }
        const OptionRow& r = kOptions[row];
        std::string v;
        long long n = 0;
        if (TakesValue(r.kind)) {
            // The option is the last word on the line, so there is no value to take.
            if (i + 1 >= args.size()) {
                error = "не задано значение параметра " + a;
                return false;
            }
            // The next word is taken as it is, even if it begins with a dash. "-o -" stores "-",
            // which WriteJson reads as standard output.
            v = args[++i];
            bool good = true;
            if (r.kind == OptionKind::Number) {
                // A number, or one of the words it also takes (--profile auto).
                const auto word = std::find_if(r.choices.begin(), r.choices.end(),
                                               [&](const Choice& c) { return c.word == v; });
                // The word is tried first, since ParseNumber would reject it. Options without
                // words have an empty list and go straight to the number.
                if (word != r.choices.end()) n = word->value;
                else good = ParseNumber(v, r.lo, r.hi, n);
            } else if (r.kind == OptionKind::Choice) {
                // A Choice takes nothing but its words and hands their number to store, so "--end
                // esc" stores 2.
                const auto word = std::find_if(r.choices.begin(), r.choices.end(),
                                               [&](const Choice& c) { return c.word == v; });
                good = word != r.choices.end();
                if (good) n = word->value;
            }
            // Text options never get here with good false; a text that needs checking, such as
            // --sim-kind, is tested by a rule later.
            if (!good) {
                error = "неверное значение параметра " + a + ": " + v;
                return false;
            }
        }
        // The command is not known yet, so the value is stored first and its fitness tested at the
        // end. For a repeated option the last value wins.
        r.store(o, v, n);
        // CommandWord looks at the whole line, not just the part read so far, so both "read
        // --help" and "--help read" show the help of read.
        if (r.kind == OptionKind::Help) o.m_HelpTopic = CommandWord(args);
        // The rest of the line is not examined, so neither a missing command nor a later mistake
        // is reported. store has already set m_Command.
        if (r.kind == OptionKind::Help || r.kind == OptionKind::Version) return true;
        // For an option with a value, i already stands on the value. The order between options is
        // the same either way.
        given.Add(row, static_cast<int>(i), v);
    }
    if (positional.empty()) {
        error = "не задана команда";
        return false;
    }
    // A copy, because the subcommand is added to it below for the messages.
    std::string name = positional[0];
    const CommandRow* command = CommandNamed(name);
    if (!command) {
        error = "неизвестная команда " + name;
        return false;
    }
    // The words after the command; the subcommand, if there is one, is still the first of them.
    Args rest(positional.begin() + 1, positional.end());
    // Null for fleet, whose row has no take function. The branch below replaces it with the
    // subcommand's or returns, so the call further down does not meet a null.
    TakeArgs take = command->take;
    if (!command->subs.empty()) {
        // "fleet start ...": the subcommand is the first word after the command.
        std::string words;
        // Both errors below list the possible words, so the text is made before either is needed.
        for (const SubcommandRow& sub : command->subs)
            words += (words.empty() ? "" : ", ") + std::string(sub.word);
        if (rest.empty()) {
            error = "не задано действие команды " + name + " (" + words + ")";
            return false;
        }
        // The match is on the whole word; shortened forms are not accepted.
        const auto sub = std::find_if(command->subs.begin(), command->subs.end(),
                                      [&](const SubcommandRow& r) { return r.word == rest[0]; });
        if (sub == command->subs.end()) {
            error = "неизвестное действие команды " + name + ": " + rest[0] + " (" + words + ")";
            return false;
        }
        // From here messages say "fleet start" instead of "fleet".
        name += " " + rest[0];
        // The subcommand is removed so that its take function counts only its own arguments.
        rest.erase(rest.begin());
        take = sub->take;
        o.m_FleetAction = sub->action;
    }
    // Runs after all options are stored, which TakeDiff depends on, and before the place checks,
    // so a wrong number of arguments is reported ahead of a misplaced option.
    if (!take(rest, name, o, error)) return false;
    // The checks below and the rules in kRules read the command from here.
    o.m_Command = command->command;
    // Goes through the options as typed, so the first misplaced one is named. An option with an
    // empty text value is refused too, because Has is not consulted here.
    for (std::size_t row : given.Order()) {
        const OptionRow& r = kOptions[row];
        if (r.place == Place::OwnCommand && !Goes(r, o.m_Command, o.m_FleetAction)) {
            error = "параметр " + std::string(r.name) + " не относится к команде " + name;
            return false;
        }
    }
    // Runs the checks in the order in which the Check values are declared, from Files to Line.
    // That order decides which of several mistakes is reported, and a value outside the range
    // would never be tested.
    for (auto check = static_cast<uint8_t>(Check::Files); check <= static_cast<uint8_t>(Check::Line);
         ++check) {
        // Within one check the place of an option is tested before its value, so --sim-kind
        // without --simulate is reported as out of place before SimOptions gives way to the later
        // checks.
        if (!CheckOnlyWith(static_cast<Check>(check), o.m_Command, o.m_FleetAction, given, error))
            return false;
        // Each rule runs when its own check comes up; the comparison goes through uint8_t because
        // check is kept as a number for the loop.
        for (const Rule& rule : kRules)
            if (static_cast<uint8_t>(rule.check) == check && !rule.holds(o, error)) return false;
    }
    return true;
}

// Built on first use and kept for the rest of the program, like the texts in HelpFor.
const std::string& HelpText() {
    static const std::string help = BuildHelp();
    return help;
}

// Expects Options that ParseArgs has accepted. Command::Version has no row, so it gives kExitUsage
// here.
int Run(const Options& o) {
    const CommandRow* command = CommandOf(o.m_Command);
    return command ? command->run(o) : kExitUsage;
}

// Writes a bash script with its word lists filled in from the tables. The rows are walked first to
// collect the pieces, and the script is put together around them at the end.
std::string BashCompletion() {
    std::string commands, all, valued, prevCases, commandCases, argCases;
    for (const CommandRow& c : kCommands) commands += (commands.empty() ? "" : " ") + std::string(c.name);
    for (const OptionRow& r : kOptions) {
        // This list is what the script offers while no command has been typed yet.
        all += (all.empty() ? "" : " ") + std::string(r.name);
        if (!TakesValue(r.kind)) continue;
        // Joined with "|" to form one case pattern. The script skips the word after such an
        // option, so that a value is not taken for the command.
        valued += (valued.empty() ? "" : "|") + std::string(r.name);
        // Stays empty for values that cannot be guessed. The entry for --baud is then just
        // "return", which keeps the script from offering commands where a number belongs.
        std::string reply;
        if (!r.choices.empty())
            reply = "COMPREPLY=($(compgen -W \"" + Words(r.choices) + "\" -- \"$cur\"))";
        else if (const std::string_view g = CompgenOfValue(r.value); !g.empty())
            reply = "COMPREPLY=($(compgen " + std::string(g) + " -- \"$cur\"))";
        prevCases += "        " + std::string(r.name) + ") " + reply + (reply.empty() ? "" : "; ") +
                     "return ;;\n";
    }
    for (const CommandRow& c : kCommands) {
        // A command with subcommands needs a nested case on $action, and the continue below keeps
        // it from also getting the plain entry.
        if (!c.subs.empty()) {
            // The options and arguments of the subcommand typed ($action).
            std::string options, args, words;
            for (const SubcommandRow& sub : c.subs) {
                // One branch per subcommand, so "fleet export" offers --csv and "fleet stop" does
                // not.
                options += "                " + std::string(sub.word) + ") options=\"" +
                           OptionsOffered(c.command, sub.action) + "\" ;;\n";
                // Subcommands whose arguments are not files get no branch, so nothing is offered
                // for them.
                if (ArgsAreFiles(sub.args))
                    args += "            " + std::string(sub.word) +
                            ") COMPREPLY=($(compgen -f -- \"$cur\")) ;;\n";
                words += (words.empty() ? "" : " ") + std::string(sub.word);
            }
            // The options are set once before the inner case, so they hold until a known
            // subcommand is typed and its branch replaces them.
            commandCases += "            " + std::string(c.name) + ")\n"
                            "                options=\"" + OptionsOffered(c.command, FleetAction::None) +
                            "\"\n"
                            "                case $action in\n" + options +
                            "                esac ;;\n";
            // An empty $action means no subcommand has been completed yet, so the subcommand words
            // are offered.
            argCases += "        " + std::string(c.name) + ")\n"
                        "            case $action in\n"
                        "            '') COMPREPLY=($(compgen -W \"" + words + "\" -- \"$cur\")) ;;\n" +
                        args + "            esac ;;\n";
            continue;
        }
        // Replaces the full list with the options that go with this command.
        commandCases += "            " + std::string(c.name) + ") options=\"" +
                        OptionsOffered(c.command, FleetAction::None) + "\" ;;\n";
        // Fixed words go before files: control offers the words of kControls. A command with
        // neither, such as list, gets no entry.
        std::string reply;
        if (!c.words.empty())
            reply = "COMPREPLY=($(compgen -W \"" + Words(c.words) + "\" -- \"$cur\"))";
        else if (ArgsAreFiles(c.args))
            reply = "COMPREPLY=($(compgen -f -- \"$cur\"))";
        if (!reply.empty()) argCases += "        " + std::string(c.name) + ") " + reply + " ;;\n";
    }
    // The order in the script matters. The value of the previous option is handled first and
    // returns; then the loop finds the command and the action, stopping at the action; then a word
    // starting with a dash gets options, and anything else gets commands or arguments.
    return "# bash completion for zentavo-cli, made from its command table\n"
           "_zentavo_cli()\n"
           "{\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    COMPREPLY=()\n"
           "    case $prev in\n" +
           prevCases +
           "    esac\n"
           "    local command= action= i\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        case ${COMP_WORDS[i]} in\n"
           "            " + valued + ") ((i++)) ;;\n"
           "            -*) ;;\n"
           "            *) if [[ -z $command ]]; then command=${COMP_WORDS[i]}; else action=${COMP_WORDS[i]}; break; fi ;;\n"
           "        esac\n"
           "    done\n"
           "    if [[ $cur == -* ]]; then\n"
           "        local options=\"" + all + "\"\n"
           "        case $command in\n" +
           commandCases +
           "        esac\n"
           "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           "    case $command in\n"
           "        '') COMPREPLY=($(compgen -W \"" + commands + "\" -- \"$cur\")) ;;\n" +
           argCases +
           "    esac\n"
           "}\n"
           "complete -F _zentavo_cli zentavo-cli\n";
}

}  // namespace zentavo::cli
