#include "command_table.h"

#include <algorithm>

#include "base/parse_number.h"
#include "commands.h"
#include "exit_codes.h"

namespace zentavo::cli {

namespace {

using Args = std::vector<std::string>;

// ---- the commands' arguments ----

bool Want(const Args& args, std::size_t count, std::string_view name, std::string& error) {
    if (args.size() == count) return true;
    error = "неверное число аргументов команды " + std::string(name);
    return false;
}

bool GroupIdOf(const std::string& s, Options& o, std::string& error) {
    long long g = 0;
    if (!ParseNumber(s, 1, 32767, g)) {
        error = "неверный номер группы " + s;
        return false;
    }
    o.m_GroupId = static_cast<int>(g);
    return true;
}

bool TakeNothing(const Args& a, std::string_view name, Options&, std::string& error) {
    return Want(a, 0, name, error);
}

bool TakeFile(const Args& a, std::string_view name, Options& o, std::string& error) {
    if (!Want(a, 1, name, error)) return false;
    o.m_File = a[0];
    return true;
}

bool TakeGroupId(const Args& a, std::string_view name, Options& o, std::string& error) {
    return Want(a, 1, name, error) && GroupIdOf(a[0], o, error);
}

bool TakeGroupIdAndFile(const Args& a, std::string_view name, Options& o, std::string& error) {
    if (!Want(a, 2, name, error) || !GroupIdOf(a[0], o, error)) return false;
    o.m_File = a[1];
    return true;
}

constexpr Choice kControls[] = {
    {"restart-modem", 1},
    {"restart-tcp-server", 2},
    {"restart-tcp-client", 3},
    {"end-session", 4},
};

bool TakeControl(const Args& a, std::string_view name, Options& o, std::string& error) {
    if (!Want(a, 1, name, error)) return false;
    for (const Choice& c : kControls)
        if (a[0] == c.word) o.m_ControlRow = c.value;
    if (o.m_ControlRow != 0) return true;
    error = "неизвестная команда модему " + a[0];
    return false;
}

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
    if (!Want(a, o.m_DiffBoard ? 1 : 2, name, error)) return false;
    o.m_File = a[0];
    if (!o.m_DiffBoard) o.m_DiffOther = a[1];
    return true;
}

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
     {{{"connect [--phone НОМЕР]",
        "установить соединение с удаленным модемом через\n"
        "внешний модем на порту: BeforeConnSeq.txt, затем\n"
        "набор номера по AtCmdToConn.txt (по умолчанию\n"
        "+79169876543); после него команды платы идут к\n"
        "удаленной плате до hangup"}}}},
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
};

// ---- the options ----

constexpr long long kU32 = 4294967295LL;
constexpr Choice kEnds[] = {{"cr", 0}, {"ctrl-z", 1}, {"esc", 2}, {"crlf", 3}};
constexpr Choice kSimKinds[] = {{"gsm", 0}, {"ethernet", 1}, {"wifi", 2}, {"universal", 3}};
constexpr std::array<Command, 4> kExternalModem = {Command::Connect, Command::Hangup,
                                                   Command::Abort, Command::Group};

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
     .store = [](O& o, S, long long n) { o.m_Profile = static_cast<int>(n); },
     .help = "профиль команд 0-7 (по умолчанию 0 - все команды);\n"
             "7 - профиль из файла, задаваемого --profile-file"},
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
     .place = Place::OnlyWith, .commands = kExternalModem, .check = Check::Files,
     .help = "папка файлов последовательностей для connect, hangup,\n"
             "abort и group (по умолчанию files рядом с программой)"},
    {.name = "--wait-answer", .kind = OptionKind::Number, .value = "MS", .lo = 0, .hi = kU32,
     .store = [](O& o, S, long long n) { o.m_WaitAnswer = static_cast<uint32_t>(n); },
     .place = Place::OnlyWith, .commands = kExternalModem, .check = Check::Wait,
     .help = "время ожидания ответа внешнего модема, мс (2000)"},
    {.name = "--wait-connect", .kind = OptionKind::Number, .value = "MS", .lo = 0, .hi = kU32,
     .store = [](O& o, S, long long n) { o.m_WaitConnect = static_cast<uint32_t>(n); },
     .place = Place::OnlyWith, .commands = kExternalModem, .check = Check::Wait,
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
     .place = Place::OnlyWith, .commands = {Command::Group}, .check = Check::Group,
     .together = true,
     .help = "group: отчёт CSV (номер, звонков, итог, последняя\n"
             "ошибка, время последней попытки)"},
    {.name = "--verify", .kind = OptionKind::Flag,
     .store = [](O& o, S, long long) { o.m_Verify = true; },
     .place = Place::OnlyWith,
     .commands = {Command::WriteAll, Command::Write, Command::Group, Command::Produce},
     .check = Check::Verify,
     .help = "write-all, write, group, produce: после записи\n"
             "прочитать записанные блоки и сравнить с записанным;\n"
             "отличия выводятся построчно"},
    {.name = "--show-passwords", .kind = OptionKind::Flag,
     .store = [](O& o, S, long long) { o.m_ShowSecrets = true; },
     .place = Place::OwnCommand, .commands = {Command::Diff},
     .help = "diff: показывать пароли"},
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

constexpr bool TakesValue(OptionKind k) {
    return k == OptionKind::Text || k == OptionKind::Number || k == OptionKind::Choice;
}

constexpr bool RowsAreSound() {
    for (const OptionRow& r : kOptions) {
        if (r.store == nullptr || r.name.empty()) return false;
        if (r.place != Place::Anywhere && r.commands[0] == Command::None && r.with.empty())
            return false;
        if (r.place == Place::OnlyWith && r.check == Check::None) return false;
        if (r.place == Place::OwnCommand && r.check != Check::None) return false;
        if (r.kind == OptionKind::Choice && r.choices.empty()) return false;
        if (TakesValue(r.kind) != (!r.value.empty() || r.kind == OptionKind::Choice)) return false;
    }
    // The run functions live in other files, so their addresses are not
    // constants everywhere (sanitizer builds): a missing one fails the first
    // test that runs its command instead.
    for (const CommandRow& c : kCommands)
        if (c.take == nullptr || c.help[0].usage.empty()) return false;
    return true;
}
static_assert(RowsAreSound());

const CommandRow* CommandNamed(std::string_view name) {
    for (const CommandRow& c : kCommands)
        if (c.name == name) return &c;
    return nullptr;
}

const CommandRow* CommandOf(Command command) {
    for (const CommandRow& c : kCommands)
        if (c.command == command) return &c;
    return nullptr;
}

std::string NameOf(Command command) {
    const CommandRow* c = CommandOf(command);
    return c ? std::string(c->name) : std::string();
}

std::size_t OptionIndex(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kOptions); ++i)
        if (kOptions[i].name == name || (!kOptions[i].alias.empty() && kOptions[i].alias == name))
            return i;
    return std::size(kOptions);
}

bool Lists(const std::array<Command, 4>& commands, Command c) {
    return std::find(commands.begin(), commands.end(), c) != commands.end() && c != Command::None;
}

// "a", "a и b", "a, b и c".
std::string Enumerate(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += i + 1 == items.size() ? " и " : ", ";
        out += items[i];
    }
    return out;
}

// What the command line gave of each option: its last place and value.
class Given {
public:
    Given() : m_Last(std::size(kOptions), -1), m_Value(std::size(kOptions)) {}

    void Add(std::size_t row, int at, const std::string& value) {
        m_Last[row] = at;
        m_Value[row] = value;
        m_Order.push_back(row);
    }
    // Given, as the checks count it: a text option given empty is not,
    // unless it says otherwise.
    bool Has(std::size_t row) const {
        if (m_Last[row] < 0) return false;
        const OptionRow& r = kOptions[row];
        return r.kind != OptionKind::Text || r.emptyCounts || !m_Value[row].empty();
    }
    bool Has(std::string_view name) const { return Has(OptionIndex(name)); }
    int LastAt(std::size_t row) const { return m_Last[row]; }
    const std::vector<std::size_t>& Order() const { return m_Order; }

private:
    std::vector<int> m_Last;
    std::vector<std::string> m_Value;
    std::vector<std::size_t> m_Order;  // every occurrence in order
};

bool Admits(const OptionRow& r, Command c, const Given& given) {
    bool ok = r.except ? !Lists(r.commands, c) : Lists(r.commands, c);
    if (!ok && !r.with.empty()) ok = given.Has(r.with);
    return ok;
}

// "X допустим только с ..." for the rows of `check` given where their command
// does not take them.
bool CheckOnlyWith(Check check, Command c, const Given& given, std::string& error) {
    const OptionRow* named = nullptr;  // the last given of the refused
    int namedAt = -1;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < std::size(kOptions); ++i) {
        const OptionRow& r = kOptions[i];
        if (r.check != check || r.place != Place::OnlyWith) continue;
        names.emplace_back(r.name);
        if (given.Has(i) && !Admits(r, c, given) && given.LastAt(i) > namedAt) {
            named = &r;
            namedAt = given.LastAt(i);
        }
    }
    if (!named) return true;
    if (!named->refusal.empty()) {
        error = named->refusal;
        return false;
    }
    std::vector<std::string> where;
    for (Command w : named->commands)
        if (w != Command::None) where.push_back(NameOf(w));
    if (!named->with.empty()) {
        const OptionRow& with = kOptions[OptionIndex(named->with)];
        std::string item(named->with);
        if (with.place == Place::OwnCommand)
            item = NameOf(with.commands[0]) + " " + item;
        where.push_back(item);
    }
    if (named->together)
        error = Enumerate(names) + " допустимы только с " + Enumerate(where);
    else
        error = std::string(named->name) + " допустим только с " + Enumerate(where);
    return false;
}

// The line's rules that are no option's place.
bool ProfileFileGiven(const Options& o, std::string& error) {
    if (o.m_Profile != kFileProfile || !o.m_ProfileFile.empty()) return true;
    error = "для --profile 7 нужен --profile-file";
    return false;
}

bool SimKindKnown(const Options& o, std::string& error) {
    if (o.m_SimKind.empty()) return true;
    for (const Choice& k : kSimKinds)
        if (o.m_SimKind == k.word) return true;
    error = "неизвестный тип платы " + o.m_SimKind;
    return false;
}

bool LineGiven(const Options& o, std::string& error) {
    // Two files need no line.
    if (o.m_Command == Command::Diff && !o.m_DiffBoard) {
        if (o.m_Port.empty() && !o.m_Simulate) return true;
        error = "diff двух файлов не работает с модемом: --port и --simulate не нужны";
        return false;
    }
    if (!o.m_Port.empty() || o.m_Simulate) return true;
    error = "не задан порт (--port или --simulate)";
    return false;
}

struct Rule {
    Check check;
    bool (*holds)(const Options& o, std::string& error);
};
constexpr Rule kRules[] = {
    {Check::ProfileFile, ProfileFileGiven},
    {Check::SimKind, SimKindKnown},
    {Check::Line, LineGiven},
};

// ---- --help ----

std::size_t Columns(std::string_view utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// "  USAGE" and the text from column 30 (under it when the usage is longer).
void AddEntry(std::string& out, std::string_view usage, std::string_view text) {
    constexpr std::size_t kTextColumn = 30;
    out += "  ";
    out += usage;
    std::size_t column = 2 + Columns(usage);
    bool first = true;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        if (first && column + 1 > kTextColumn) {
            out += '\n';
            column = 0;
        }
        out.append(kTextColumn - column, ' ');
        out.append(text.substr(from, end - from));
        out += '\n';
        column = 0;
        first = false;
        from = end + 1;
    }
}

std::string BuildHelp() {
    std::string out = "Использование: zentavo-cli [параметры] КОМАНДА\n\nКоманды:\n";
    for (const CommandRow& c : kCommands)
        for (const HelpEntry& e : c.help)
            if (!e.usage.empty()) AddEntry(out, e.usage, e.text);
    out += "\nПараметры:\n";
    for (const OptionRow& r : kOptions) {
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
    out += ExitCodesHelp();
    return out;
}

// ---- the bash completion ----

std::string Words(std::span<const Choice> choices) {
    std::string out;
    for (const Choice& c : choices) out += (out.empty() ? "" : " ") + std::string(c.word);
    return out;
}

// What completes a value named so: files, folders, or nothing (numbers, texts).
std::string_view CompgenOfValue(std::string_view value) {
    if (value == "ПАПКА") return "-d";
    if (value == "ФАЙЛ" || value == "ЖУРНАЛ" || value == "УСТРОЙСТВО") return "-f";
    return "";
}

bool OffersWith(const OptionRow& r, Command c) {
    switch (r.place) {
        case Place::Anywhere: return true;
        case Place::OwnCommand: return r.commands[0] == c;
        case Place::OnlyWith:
            return (r.except ? !Lists(r.commands, c) : Lists(r.commands, c)) ||
                   (!r.with.empty() && OffersWith(kOptions[OptionIndex(r.with)], c));
    }
    return false;
}

}  // namespace

std::span<const CommandRow> Commands() { return kCommands; }
std::span<const OptionRow> OptionRows() { return kOptions; }

bool ParseArgs(const std::vector<std::string>& args, Options& o, std::string& error) {
    Given given;
    Args positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const std::size_t row = OptionIndex(a);
        if (row == std::size(kOptions)) {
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
            if (i + 1 >= args.size()) {
                error = "не задано значение параметра " + a;
                return false;
            }
            v = args[++i];
            bool good = true;
            if (r.kind == OptionKind::Number) {
                good = ParseNumber(v, r.lo, r.hi, n);
            } else if (r.kind == OptionKind::Choice) {
                const auto word = std::find_if(r.choices.begin(), r.choices.end(),
                                               [&](const Choice& c) { return c.word == v; });
                good = word != r.choices.end();
                if (good) n = word->value;
            }
            if (!good) {
                error = "неверное значение параметра " + a + ": " + v;
                return false;
            }
        }
        r.store(o, v, n);
        if (r.kind == OptionKind::Help || r.kind == OptionKind::Version) return true;
        given.Add(row, static_cast<int>(i), v);
    }
    if (positional.empty()) {
        error = "не задана команда";
        return false;
    }
    const std::string& name = positional[0];
    const CommandRow* command = CommandNamed(name);
    if (!command) {
        error = "неизвестная команда " + name;
        return false;
    }
    if (!command->take(Args(positional.begin() + 1, positional.end()), name, o, error))
        return false;
    o.m_Command = command->command;
    for (std::size_t row : given.Order()) {
        const OptionRow& r = kOptions[row];
        if (r.place == Place::OwnCommand && r.commands[0] != o.m_Command) {
            error = "параметр " + std::string(r.name) + " не относится к команде " + name;
            return false;
        }
    }
    for (auto check = static_cast<uint8_t>(Check::Files); check <= static_cast<uint8_t>(Check::Line);
         ++check) {
        if (!CheckOnlyWith(static_cast<Check>(check), o.m_Command, given, error)) return false;
        for (const Rule& rule : kRules)
            if (static_cast<uint8_t>(rule.check) == check && !rule.holds(o, error)) return false;
    }
    return true;
}

const std::string& HelpText() {
    static const std::string help = BuildHelp();
    return help;
}

int Run(const Options& o) {
    const CommandRow* command = CommandOf(o.m_Command);
    return command ? command->run(o) : kExitUsage;
}

std::string BashCompletion() {
    std::string commands, all, valued, prevCases, commandCases, argCases;
    for (const CommandRow& c : kCommands) commands += (commands.empty() ? "" : " ") + std::string(c.name);
    for (const OptionRow& r : kOptions) {
        all += (all.empty() ? "" : " ") + std::string(r.name);
        if (!TakesValue(r.kind)) continue;
        valued += (valued.empty() ? "" : "|") + std::string(r.name);
        std::string reply;
        if (!r.choices.empty())
            reply = "COMPREPLY=($(compgen -W \"" + Words(r.choices) + "\" -- \"$cur\"))";
        else if (const std::string_view g = CompgenOfValue(r.value); !g.empty())
            reply = "COMPREPLY=($(compgen " + std::string(g) + " -- \"$cur\"))";
        prevCases += "        " + std::string(r.name) + ") " + reply + (reply.empty() ? "" : "; ") +
                     "return ;;\n";
    }
    for (const CommandRow& c : kCommands) {
        std::string options;
        for (const OptionRow& r : kOptions)
            if (OffersWith(r, c.command)) options += (options.empty() ? "" : " ") + std::string(r.name);
        commandCases += "            " + std::string(c.name) + ") options=\"" + options + "\" ;;\n";
        std::string reply;
        if (!c.words.empty())
            reply = "COMPREPLY=($(compgen -W \"" + Words(c.words) + "\" -- \"$cur\"))";
        else if (c.args.find("ФАЙЛ") != std::string_view::npos || c.args.find("НОМЕРА") != std::string_view::npos)
            reply = "COMPREPLY=($(compgen -f -- \"$cur\"))";
        if (!reply.empty()) argCases += "        " + std::string(c.name) + ") " + reply + " ;;\n";
    }
    return "# bash completion for zentavo-cli, made from its command table\n"
           "_zentavo_cli()\n"
           "{\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    COMPREPLY=()\n"
           "    case $prev in\n" +
           prevCases +
           "    esac\n"
           "    local command= i\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        case ${COMP_WORDS[i]} in\n"
           "            " + valued + ") ((i++)) ;;\n"
           "            -*) ;;\n"
           "            *) command=${COMP_WORDS[i]}; break ;;\n"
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
