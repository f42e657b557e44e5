/*
 * Describes the program's commands, fleet's subcommands and the options as constant tables, which
 * other code reads through the three functions at the end. A command row ties a word to its
 * Command value, to the function that takes the words after it and to the function that runs it.
 * An option row carries its range or words, the places it may stand in, and a small function that
 * writes the value into Options. RowsAreSound goes over the rows during compilation, so a row that
 * breaks its rules stops the build. Without ZENTAVO_HAVE_FLEET the fleet command and the options
 * inside that block are left out.
 */
#include "command_table.h"

#include "command_args.h"
#include "commands.h"
#include "help_text.h"

// The rows of zentavo-cli's commands and options (their fields:
// command_table.h). A help text shows a default the code keeps elsewhere as
// {name} (help_text.cpp fills it in).

namespace zentavo::cli {

namespace {

// control's words and what each stands for (Options::m_ControlRow).
constexpr Choice kControls[] = {
    {"restart-modem", 1},
    {"restart-tcp-server", 2},
    {"restart-tcp-client", 3},
    {"end-session", 4},
};

// fleet's subcommands, in the order the help lists them.
constexpr SubcommandRow kFleetActions[] = {
    {"start", FleetAction::Start, "НОМЕРА ФАЙЛ", TakePhonesAndFile,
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
        "(по умолчанию {production-log} в папке программы);\n"
        "скорость {production-baud}, ответы с битом ответа. На\n"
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
    {"group", Command::Group, "НОМЕРА ФАЙЛ", {}, TakePhonesAndFile, RunGroup,
     {{{"group НОМЕРА ФАЙЛ",
        "записать файл настроек во все удалённые модемы из\n"
        "списка номеров телефонов НОМЕРА (по номеру в строке)\n"
        "через внешний модем на порту; журнал - на стандартный\n"
        "вывод; SIGINT/SIGTERM - остановка после текущего номера"}}}},
    {"at", Command::At, "ТЕКСТ", {}, TakeAtText, RunModem,
     {{{"at [--end cr|crlf|ctrl-z|esc] [--fetch-after MS] ТЕКСТ",
        "передать АТ-команду модему платы (команда 55) с\n"
        "завершающим символом (по умолчанию {end}), через MS мс\n"
        "(по умолчанию {fetch-after}) принять ответ (команда 56) и\n"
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
        "паузой S с ({period-lo}-{period-hi}, по умолчанию {period}) до SIGINT/SIGTERM,\n"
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
// The numbers matter, not the order of the entries: --end stores the number in m_LastSymbol, and
// RunModem passes that to AtSendJob. With --end crlf the stored value is 3, although crlf stands
// second in the usage line. Renumbering an entry would change what the job is given for the same
// word.
constexpr Choice kEnds[] = {{"cr", 0}, {"ctrl-z", 1}, {"esc", 2}, {"crlf", 3}};
// This lets --profile, a numeric option, accept one word beside its numbers. Both end up in
// m_Profile, so kAutoProfile must differ from every number from 0 to kFileProfile, or a reader of
// m_Profile could not tell auto from a chosen profile.
constexpr Choice kProfileWords[] = {{"auto", kAutoProfile}};
// The option --sim-kind is of the Text kind and its store function keeps the word itself in
// m_SimKind, ignoring the number. For --sim-kind wifi the string "wifi" is stored, not 2. A new
// kind therefore has to be known by its spelling to whatever reads m_SimKind.
constexpr Choice kSimKinds[] = {{"gsm", 0}, {"ethernet", 1}, {"wifi", 2}, {"universal", 3}};
// The --simulate row uses this list with except set, so there it names the commands the option is
// refused for, as the row's refusal text says. Adding a command here takes --simulate away from
// it. It doesn't feed kCallers, which repeats the four commands and adds fleet, so a new command
// that calls through the external modem has to be entered in both lists.
constexpr CommandList kExternalModem = {Command::Connect, Command::Hangup, Command::Abort,
                                       Command::Group};
// The external modem's call options go with fleet's calling subcommands too.
constexpr CommandList kCallers = {Command::Connect, Command::Hangup, Command::Abort,
                                  Command::Group, Command::Fleet};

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
     .help = "скорость обмена, бит/с (по умолчанию {baud})"},
    {.name = "--timeout", .kind = OptionKind::Number, .value = "MS", .lo = 1, .hi = 600000,
     .store = [](O& o, S, long long n) { o.m_TimeOut = static_cast<int32_t>(n); },
     .help = "таймаут ответа, мс (по умолчанию {timeout})"},
    {.name = "--address", .kind = OptionKind::Number, .value = "N", .lo = 0, .hi = kU32,
     .store = [](O& o, S, long long n) { o.m_Address = static_cast<uint32_t>(n); },
     .help = "адрес платы (по умолчанию {address})"},
    {.name = "--through", .kind = OptionKind::Number, .value = "N", .lo = 0, .hi = kU32,
     .store = [](O& o, S, long long n) { o.m_Through = static_cast<uint32_t>(n); },
     .help = "адрес системного блока (по умолчанию {through})"},
    {.name = "--direct", .kind = OptionKind::Flag,
     .store = [](O& o, S, long long) { o.m_Direct = true; },
     .help = "плата подключена напрямую, без системного блока"},
    {.name = "--profile", .kind = OptionKind::Number, .value = "N", .lo = 0, .hi = kFileProfile,
     .choices = kProfileWords,
     .store = [](O& o, S, long long n) { o.m_Profile = static_cast<int>(n); },
     .help = "профиль команд 0-{file-profile} (по умолчанию {profile} - все команды);\n"
             "{file-profile} - профиль из файла, задаваемого --profile-file;\n"
             "auto - найти плату, как в режиме производства, и\n"
             "взять профиль её типа (список - zentavo-cli list)"},
    {.name = "--profile-file", .kind = OptionKind::Text, .value = "ФАЙЛ",
     .store = [](O& o, S v, long long) { o.m_ProfileFile = v; },
     .help = "файл профиля (.prof) для --profile {file-profile}"},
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
             "abort и group (по умолчанию {files} рядом с программой)"},
    {.name = "--wait-answer", .kind = OptionKind::Number, .value = "MS", .lo = 0, .hi = kU32,
     .store = [](O& o, S, long long n) {
         // The row's upper limit is 4294967295, the largest uint32_t, so a number within the row's
         // range survives the cast unchanged. The number travels as long long because that limit
         // doesn't fit a 32-bit signed integer.
         o.m_WaitAnswer = static_cast<uint32_t>(n);
         // The number alone can't show whether the user typed it, since the default may be typed
         // too and 0 is within the range. The difference matters to fleet resume, whose help says
         // that the run's own waits hold unless they are given on the command line. Dropping this
         // line would make a typed value look like an untouched default.
         o.m_WaitAnswerGiven = true;
     },
     .place = Place::OnlyWith, .commands = kCallers, .actions = kFleetCalls,
     .check = Check::Wait,
     .help = "время ожидания ответа внешнего модема, мс ({wait-answer})"},
    {.name = "--wait-connect", .kind = OptionKind::Number, .value = "MS", .lo = 0, .hi = kU32,
     .store = [](O& o, S, long long n) {
         // The limits are the same as for --wait-answer, so the cast keeps the number here too; 0
         // is accepted and stored as 0, with no special meaning given to it at this point.
         o.m_WaitConnect = static_cast<uint32_t>(n);
         // This flag is separate from m_WaitAnswerGiven so that one wait can be overridden without
         // the other. With --wait-connect 90000 alone, only the connection wait is marked as
         // given, and a resumed run can still keep its own answer wait.
         o.m_WaitConnectGiven = true;
     },
     .place = Place::OnlyWith, .commands = kCallers, .actions = kFleetCalls,
     .check = Check::Wait,
     .help = "время ожидания соединения при наборе номера, мс\n"
             "({wait-connect})"},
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
             "{store} в папке программы) или сервер\n"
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
     .check = Check::Attempts, .help = "fleet: звонков на номер (по умолчанию {max-attempts})"},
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
             "(по умолчанию {max-failures} - без порога)"},
    {.name = "--lease", .kind = OptionKind::Number, .value = "S", .lo = 5, .hi = 86400,
     .store = [](O& o, S, long long n) { o.m_LeaseSeconds = static_cast<int>(n); },
     .place = Place::OwnCommand, .commands = {Command::Fleet},
     .actions = ActionBit(FleetAction::Start),
     .help = "fleet start: через сколько секунд номер прерванного\n"
             "процесса вернётся в очередь (по умолчанию {lease})"},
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

// This is a plain linear search that can run inside a constant expression, which RowsAreSound
// needs because it is evaluated by static_assert. It has to stay constexpr, along with whatever it
// calls.
constexpr bool ListsConst(const CommandList& commands, Command c) {
    // The one caller asks for Command::Fleet. Command::None is not a sensible thing to ask for,
    // since RowsAreSound takes it in the first place of a list as the sign that the list is empty.
    for (Command w : commands)
        if (w == c) return true;
    // A list that names no command ends here as well, so an option row that sets subcommand bits
    // but lists no commands fails the check. For kCallers the search succeeds on its fifth entry;
    // for kExternalModem, which lacks fleet, it comes to this line.
    return false;
}

// Returns false at the first rule a row breaks and true when the tables pass. The result doesn't
// tell which row or rule failed, so after a failed build look first at the row edited last. A new
// field with a rule of its own should get its test here, provided the test can be done in a
// constant expression.
constexpr bool RowsAreSound() {
    // Each row is judged by itself. That two rows don't share a name or alias, and that lo is not
    // above hi, is left to whoever adds a row. Only rows compiled into the build are visited, so a
    // mistake in one of the options under ZENTAVO_HAVE_FLEET shows up only in a build that defines
    // it.
    for (const OptionRow& r : kOptions) {
        // Subcommand bits only with the command that has them.
        if (r.actions != 0 && !ListsConst(r.commands, Command::Fleet)) return false;
        // Designated initializers let a field be left out without an error, and a row without
        // .name would then compile with an empty one. Nothing typed on the command line could
        // sensibly refer to such a row.
        if (r.name.empty()) return false;
        // An option with a restricted place must say what it belongs to: a command, another
        // option, or both. The row of --sim-kind lists no commands but passes through .with =
        // "--simulate", while --files passes through its commands. The row of --port sets none of
        // these fields and still passes, because a row that leaves .place out counts as Anywhere.
        // Looking at commands[0] is enough as long as lists are filled from the front.
        if (r.place != Place::Anywhere && r.commands[0] == Command::None && r.with.empty())
            return false;
        // An OnlyWith row has to name the check that goes with its restriction. Several rows may
        // share one: --wait-answer and --wait-connect both use Check::Wait, and --max-passes,
        // --remaining and --report use Check::Group.
        if (r.place == Place::OnlyWith && r.check == Check::None) return false;
        // This is the reverse of the rule above: an OwnCommand row must leave .check out. The two
        // rules mean that .place and .check have to change together. Turning --station into an
        // OnlyWith option without giving it a check stops the build, and so does adding a check
        // while it stays OwnCommand.
        if (r.place == Place::OwnCommand && r.check != Check::None) return false;
        // A Choice option has nothing but its words to accept, so without them no value could ever
        // match. Other kinds may have words too but needn't: --profile is a Number with the extra
        // word auto, and --sim-kind is a Text with four words.
        if (r.kind == OptionKind::Choice && r.choices.empty()) return false;
        // The placeholder shown in the help must agree with whether the option consumes a value.
        // For --port both sides are true and the row passes; for --quiet both are false. A flag
        // given .value = "N" yields false against true and is rejected, as is a Number without a
        // placeholder. Choice rows are let off the placeholder, so --end passes with its words
        // alone.
        if (TakesValue(r.kind) != (!r.value.empty() || r.kind == OptionKind::Choice)) return false;
    }
    // Function addresses are not constants in a sanitizer build, so the
    // take, run and store functions are left out here: the command-line
    // tests look at every row's (CommandRowsHaveTheirFunctions).
    for (const CommandRow& c : kCommands) {
        // A command without subcommands needs at least a first usage line. The fleet row leaves
        // its help empty and passes because its subcommands bring their own texts. The second
        // entry that diff fills for its --board form is not looked at here.
        if (c.subs.empty() && c.help[0].usage.empty()) return false;
        // For a command without subcommands the span is empty and the loop does nothing. In these
        // tables only fleet has any, so without ZENTAVO_HAVE_FLEET the body never runs. A
        // subcommand needs both its word and its usage line; the text naming its arguments is not
        // tested.
        for (const SubcommandRow& sub : c.subs)
            if (sub.word.empty() || sub.help.usage.empty()) return false;
    }
    // A true result says nothing about the function pointers. The take of the fleet row is nullptr
    // on purpose, since each of its subcommand rows names its own, so code that walks the commands
    // has to look at subs before it calls take.
    return true;
}
// Forces the check to run during compilation, so it costs nothing when the program starts. It also
// means that the tables must remain constexpr: a field that RowsAreSound reads can't be given a
// value known only at run time.
static_assert(RowsAreSound());

}  // namespace

// The span points at an array that lives as long as the program, so callers may keep it and have
// nothing to free. The array is constant-initialized and can be read even from another file's
// static initializers. It has 17 rows, or 18 with fleet, so its size must not be assumed.
std::span<const CommandRow> Commands() { return kCommands; }
// These are the same entries that the control row carries as its words, so a word added to
// kControls reaches both that row and TakeControl, which searches this span. The help text of
// control spells the words out separately and has to be extended by hand.
std::span<const Choice> ControlWords() { return kControls; }
// The store functions write what they are given and test nothing, so the caller has to apply the
// row's kind, lo, hi and choices before calling one. This matters most where the cast narrows:
// --end goes into a uint8_t, where 259 would silently become 3. A store that takes the text
// ignores the number, and the other way round; flags ignore both.
std::span<const OptionRow> OptionRows() { return kOptions; }

}  // namespace zentavo::cli
