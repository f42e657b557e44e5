/*
 * Turns command-line arguments into an Options value and carries out the chosen command. ParseArgs
 * fills Options and refuses combinations that do not belong together; Run, called after a
 * successful parse, hands the separate modes to their own functions and takes the block reads,
 * writes and controls through one path: profile tree, settings file, row, line, job, exit status.
 * Results go to standard output, messages and progress to standard error. Texts that reach the
 * host are in Windows-1251 and are printed as UTF-8, while Say expects UTF-8 already.
 */
#include "cli.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "commands/settings_jobs.h"
#include "config/program_config.h"
#include "params/cp1251.h"
#include "remote/connection_job.h"
#include "params/settings_tree.h"
#include "storage/profile.h"
#include "storage/settings_file.h"

namespace zentavo::cli {

namespace {

// A word of the control command and the row ControlJob gets for it. Rows start at 1, because
// ParseArgs takes row 0 to mean that no name matched.
struct ControlName {
    const char* name;
    int row;
};
constexpr ControlName kControls[] = {
    {"restart-modem", 1},
    {"restart-tcp-server", 2},
    {"restart-tcp-client", 3},
    {"end-session", 4},
};

}  // namespace

// Board errors matter once the job has run to its end: Done with 2 of them gives kExitBoardError,
// while a failed exchange gives kExitExchange whatever the count. A job that found nothing to do
// or a busy runner counts as a usage error, so a script does not take it for success.
int SettingsExit(JobResult r, int boardErrors) {
    switch (r) {
        case JobResult::Done: return boardErrors > 0 ? kExitBoardError : kExitOk;
        case JobResult::OpenFailed: return kExitOpen;
        case JobResult::ExchangeFailed:
        case JobResult::Stopped: return kExitExchange;
        case JobResult::VerifyFailed: return kExitVerify;
        case JobResult::NothingToDo:
        case JobResult::Busy: return kExitUsage;
    }
    // Reached by a value outside the enumerators above. The switch has no default label, which
    // lets the compiler warn when a new JobResult is not mapped.
    return kExitUsage;
}

namespace {

// Takes UTF-8 and converts nothing; a Windows-1251 text, such as the message of the board
// commands, has to pass through Cp1251ToUtf8 first.
void Say(const std::string& utf8) { std::cerr << utf8 << '\n'; }

}  // namespace

// Progress is redrawn with carriage returns, which would pile up in a file or a pipe, so it is
// shown on a terminal alone, and there unless --quiet is given.
StderrHost::StderrHost(const Options& o) : m_ShowProgress(!o.m_Quiet && StandardErrorIsTerminal()) {}

// Nobody is asked: a yes/no question is printed and answered with Yes at once, so a script does
// not hang. Code that asks through this host must therefore accept that its question counts as
// confirmed.
MsgResult StderrHost::ShowMessage(const std::string& text, MsgIcon, MsgButtons buttons) {
    ClearProgressLine();
    std::cerr << Cp1251ToUtf8(text) << '\n';
    return buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
}

// The progress text has no line end of its own, so it is wiped first; otherwise the message would
// start in the middle of it.
void StderrHost::LogLine(const std::string& line) {
    ClearProgressLine();
    std::cerr << Cp1251ToUtf8(line) << '\n';
}

// Converted once here, since Progress puts the title in front of its UTF-8 text on each redraw.
// Nothing is printed until then.
void StderrHost::ProgressTitle(const std::string& name) { m_ProgressTitle = Cp1251ToUtf8(name); }

namespace {

// Characters of a UTF-8 text as a terminal counts them.
std::size_t Columns(const std::string& utf8) {
    std::size_t n = 0;
    // Continuation bytes of UTF-8 have 10 as their top bits and are left out, so a character
    // counts once by its first byte: the word "из" has 4 bytes and adds 2.
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

void StderrHost::Progress(int pos, int max) {
    // A maximum of zero or less gives no meaningful share, so nothing is drawn and the last text
    // stays.
    if (!m_ShowProgress || max <= 0) return;
    // Back to the line's start and over the last text; blanks cover a
    // longer one (no terminal escapes: a Windows console shows them raw).
    const std::string line =
        m_ProgressTitle + ": " + std::to_string(pos) + " из " + std::to_string(max);
    const std::size_t cols = Columns(line);
    // After a text of 20 columns, one of 18 gets 2 blanks. The comparison comes before the
    // subtraction because the counts are unsigned: 18 - 20 would wrap to a huge length.
    std::cerr << '\r' << line << std::string(m_LineColumns > cols ? m_LineColumns - cols : 0, ' ')
              << std::flush;
    // The padding is not counted, as those columns are blank on the screen by now and need no
    // second wiping.
    m_LineColumns = cols;
}

void StderrHost::ProgressDone() { ClearProgressLine(); }

// Does nothing when no progress text is on the screen, so output without progress gets no stray
// carriage returns. Otherwise it overwrites the text with blanks, goes back to the line's start
// and zeroes the width, which makes a second call harmless.
void StderrHost::ClearProgressLine() {
    if (m_LineColumns == 0) return;
    std::cerr << '\r' << std::string(m_LineColumns, ' ') << '\r' << std::flush;
    m_LineColumns = 0;
}

// The defaults, ranges and exit codes in this text are written out by hand. A change to an option
// in ParseArgs, to a default or to an exit code has to be repeated here.
const char* HelpText() {
    return
        "Использование: zentavo-cli [параметры] КОМАНДА\n"
        "\n"
        "Команды:\n"
        "  read-all [-o ФАЙЛ]          прочитать из модема все блоки профиля и записать\n"
        "                              файл настроек (Windows-1251, CR LF) в ФАЙЛ или на\n"
        "                              стандартный вывод\n"
        "  write-all ФАЙЛ              загрузить файл настроек и записать в модем все блоки\n"
        "                              профиля\n"
        "  read GROUPID [-o ФАЙЛ]      прочитать один блок (номер группы GroupId); файл\n"
        "                              настроек выводится целиком, прочие значения - по\n"
        "                              умолчанию\n"
        "  write GROUPID ФАЙЛ          загрузить файл настроек и записать в модем один блок\n"
        "  control КОМАНДА             передать команду модему: restart-modem,\n"
        "                              restart-tcp-server, restart-tcp-client, end-session\n"
        "  produce ФАЙЛ [--log ЖУРНАЛ] режим производства: найти плату (через системный\n"
        "                              блок или напрямую), записать в неё блоки её профиля\n"
        "                              из файла настроек и добавить строку в журнал\n"
        "                              (по умолчанию ProdSettingLog.txt в папке программы);\n"
        "                              скорость 115200, ответы с битом ответа. На\n"
        "                              стандартный вывод: серийный номер платы и результат\n"
        "  connect [--phone НОМЕР]     установить соединение с удаленным модемом через\n"
        "                              внешний модем на порту: BeforeConnSeq.txt, затем\n"
        "                              набор номера по AtCmdToConn.txt (по умолчанию\n"
        "                              +79169876543); после него команды платы идут к\n"
        "                              удаленной плате до hangup\n"
        "  hangup                      завершить сеанс связи (DisConnSeq.txt)\n"
        "  abort                       прервать соединение (StopConnSeq.txt)\n"
        "  group НОМЕРА ФАЙЛ           записать файл настроек во все удалённые модемы из\n"
        "                              списка номеров телефонов НОМЕРА (по номеру в строке)\n"
        "                              через внешний модем на порту; журнал - на стандартный\n"
        "                              вывод; SIGINT/SIGTERM - остановка после текущего номера\n"
        "  at [--end cr|crlf|ctrl-z|esc] [--fetch-after MS] ТЕКСТ\n"
        "                              передать АТ-команду модему платы (команда 55) с\n"
        "                              завершающим символом (по умолчанию cr), через MS мс\n"
        "                              (по умолчанию 500) принять ответ (команда 56) и\n"
        "                              вывести его строки\n"
        "  at-answer                   принять и вывести последний ответ модема платы\n"
        "  modem-buffer                прочитать и вывести буфер модема (команда 83)\n"
        "  diff ФАЙЛ1 ФАЙЛ2            сравнить два файла настроек: по строке на каждый\n"
        "                              отличающийся ключ (раздел, ключ, значение в ФАЙЛ1,\n"
        "                              значение в ФАЙЛ2, через табуляцию) на стандартный\n"
        "                              вывод; пароли показываются как \"••••\"\n"
        "  diff --board ФАЙЛ           прочитать из модема все блоки профиля и сравнить их\n"
        "                              с ФАЙЛ (значение в модеме, затем в файле)\n"
        "  integral-buffer [--follow] [--period S] [--log ФАЙЛ]\n"
        "                              прочитать интегральный буфер (команда 81) до\n"
        "                              последней записи; --follow - читать периодически с\n"
        "                              паузой S с (1-255, по умолчанию 3) до SIGINT/SIGTERM,\n"
        "                              затем дочитать оставшиеся записи; --log - дописывать\n"
        "                              строки записей в ФАЙЛ (только с --follow)\n"
        "\n"
        "Параметры:\n"
        "  --port УСТРОЙСТВО           путь к последовательному порту (например /dev/ttyUSB0)\n"
        "  --baud N                    скорость обмена, бит/с (по умолчанию 115200)\n"
        "  --timeout MS                таймаут ответа, мс (по умолчанию 500)\n"
        "  --address N                 адрес платы (по умолчанию 1000000001)\n"
        "  --through N                 адрес системного блока (по умолчанию 1111)\n"
        "  --direct                    плата подключена напрямую, без системного блока\n"
        "  --profile N                 профиль команд 0-7 (по умолчанию 0 - все команды);\n"
        "                              7 - профиль из файла, задаваемого --profile-file\n"
        "  --profile-file ФАЙЛ         файл профиля (.prof) для --profile 7\n"
        "  --simulate                  запустить имитатор платы на отдельном псевдотерминале\n"
        "                              и работать с ним вместо --port\n"
        "  --sim-kind ТИП              тип имитируемой платы: gsm, ethernet, wifi или\n"
        "                              universal (по умолчанию; знает все команды)\n"
        "  --sim-settings ФАЙЛ         имитируемая плата начинает с настройками из файла\n"
        "  --sim-dump ФАЙЛ             по окончании записать настройки имитируемой платы в\n"
        "                              файл настроек\n"
        "  --files ПАПКА               папка файлов последовательностей для connect, hangup,\n"
        "                              abort и group (по умолчанию files рядом с программой)\n"
        "  --wait-answer MS            время ожидания ответа внешнего модема, мс (2000)\n"
        "  --wait-connect MS           время ожидания соединения при наборе номера, мс\n"
        "                              (50000)\n"
        "  --max-passes N              group: не более N проходов по списку (по умолчанию -\n"
        "                              пока список не опустеет или не будет остановки)\n"
        "  --remaining ФАЙЛ            group: записать в ФАЙЛ оставшиеся номера\n"
        "  --report ФАЙЛ               group: отчёт CSV (номер, звонков, итог, последняя\n"
        "                              ошибка, время последней попытки)\n"
        "  --verify                    write-all, write, group, produce: после записи\n"
        "                              прочитать записанные блоки и сравнить с записанным;\n"
        "                              отличия выводятся построчно\n"
        "  --show-passwords            diff: показывать пароли\n"
        "  --quiet                     не показывать строку хода работы (она выводится\n"
        "                              в стандартный поток ошибок, только если это терминал)\n"
        "  --help                      эта справка\n"
        "  --version                   версия программы (и коммит, из которого она собрана)\n"
        "\n"
        "Сообщения выводятся в стандартный поток ошибок в UTF-8; строки обмена с внешним\n"
        "модемом (connect, hangup, abort) - в стандартный вывод. SIGINT или SIGTERM\n"
        "останавливает их перед следующим запросом или во время ожидания ответа.\n"
        "Строки, которые окно показало бы на вкладке модема платы (at, at-answer,\n"
        "modem-buffer, integral-buffer), - в стандартный вывод в UTF-8.\n"
        "\n"
        "Коды завершения:\n"
        "  0  успешно (для connect, hangup и abort - \"Процесс завершен\")\n"
        "  1  ошибка чтения или записи файла настроек или профиля (в модем ничего не передано),\n"
        "     или файл последовательности не открывается или не читается\n"
        "  2  ошибка в командной строке, или блок без команды чтения/записи\n"
        "  3  не удалось открыть порт\n"
        "  4  ошибка обмена с модемом (нет ответа, неверные кадры, несовпадение индексов);\n"
        "     для connect, hangup и abort - неправильный ответ, ошибка чтения или записи,\n"
        "     остановка\n"
        "  5  модем ответил кодом ошибки\n"
        "  6  плата не найдена (produce)\n"
        "  7  --verify: значения, считанные из модема после записи, отличаются от записанных\n"
        "  8  diff: настройки различаются\n"
        "\n"
        "group: 0 - настройки записаны во все модемы, 4 - остались номера, 5 - модем\n"
        "ответил кодом ошибки на запись; 1 - не прочитан файл списка или настроек, либо не\n"
        "записан файл --remaining или --report.\n";
}

// Reads the line in two steps. The loop takes the options wherever they stand and collects the
// other words; then the first word picks the command, and the checks that depend on the command
// follow, because an option may come before it. On false `error` holds the reason and `o` may be
// half filled, so it must not be run.
bool ParseArgs(const std::vector<std::string>& args, Options& o, std::string& error) {
    std::vector<std::string> positional;
    std::string modemOption;  // the last option only connect, hangup and abort take
    bool phoneGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop does not meet it again as an option or operand. The
        // value may begin with a dash: --log --verify takes --verify as the file name. `a` refers
        // to the option's own string and still names it in the message after i has moved.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "не задано значение параметра " + a;
                return false;
            }
            out = args[++i];
            return true;
        };
        // Works in long long, since the limit 4294967295 does not fit an int. The limits passed
        // below fit the fields they are meant for, so the casts after a successful call lose
        // nothing.
        auto number = [&](long long lo, long long hi, long long& out) {
            std::string v;
            if (!value(v)) return false;
            if (!ParseNumber(v, lo, hi, out)) {
                error = "неверное значение параметра " + a + ": " + v;
                return false;
            }
            return true;
        };
        long long n = 0;
        if (a == "--help" || a == "-h") {
            // Ends the parse at once: words after --help are not looked at and no command is
            // needed, though a bad option before it has already failed.
            o.m_Command = Command::Help;
            return true;
        } else if (a == "--port") {
            if (!value(o.m_Port)) return false;
        } else if (a == "--baud") {
            if (!number(1, 4000000, n)) return false;
            o.m_Baud = static_cast<int32_t>(n);
        } else if (a == "--timeout") {
            if (!number(1, 600000, n)) return false;
            o.m_TimeOut = static_cast<int32_t>(n);
        } else if (a == "--address") {
            if (!number(0, 4294967295LL, n)) return false;
            o.m_Address = static_cast<uint32_t>(n);
        } else if (a == "--through") {
            if (!number(0, 4294967295LL, n)) return false;
            o.m_Through = static_cast<uint32_t>(n);
        } else if (a == "--direct") {
            o.m_Direct = true;
        } else if (a == "--quiet") {
            o.m_Quiet = true;
        } else if (a == "--verify") {
            o.m_Verify = true;
        } else if (a == "--board") {
            o.m_DiffBoard = true;
            // The command may not be known yet, so the option is noted together with the command
            // it belongs to and compared after the loop.
            o.m_CommandOptions.emplace_back(a, Command::Diff);
        } else if (a == "--show-passwords") {
            o.m_ShowSecrets = true;
            o.m_CommandOptions.emplace_back(a, Command::Diff);
        } else if (a == "--profile") {
            if (!number(0, 7, n)) return false;
            o.m_Profile = static_cast<int>(n);
        } else if (a == "--profile-file") {
            if (!value(o.m_ProfileFile)) return false;
        } else if (a == "--simulate") {
            o.m_Simulate = true;
        } else if (a == "--sim-kind") {
            if (!value(o.m_SimKind)) return false;
        } else if (a == "--sim-settings") {
            if (!value(o.m_SimSettings)) return false;
        } else if (a == "--sim-dump") {
            if (!value(o.m_SimDump)) return false;
        } else if (a == "--max-passes") {
            if (!number(1, 1000000, n)) return false;
            o.m_MaxPasses = static_cast<int>(n);
        } else if (a == "--remaining") {
            if (!value(o.m_Remaining)) return false;
        } else if (a == "--report") {
            if (!value(o.m_Report)) return false;
        } else if (a == "-o") {
            if (!value(o.m_Output)) return false;
        } else if (a == "--log") {
            if (!value(o.m_Log)) return false;
        } else if (a == "--files") {
            if (!value(o.m_FilesDir)) return false;
        } else if (a == "--wait-answer") {
            if (!number(0, 4294967295LL, n)) return false;
            o.m_WaitAnswer = static_cast<uint32_t>(n);
            modemOption = a;
        } else if (a == "--wait-connect") {
            if (!number(0, 4294967295LL, n)) return false;
            o.m_WaitConnect = static_cast<uint32_t>(n);
            modemOption = a;
        } else if (a == "--phone") {
            if (!value(o.m_Phone)) return false;
            // Kept apart from the text, so that --phone with an empty value is still refused when
            // the command is not connect.
            phoneGiven = true;
        } else if (const int m = ParseModemOption(args, i, o, error); m != 0) {
            // Zero from ParseModemOption means the option is not one of its own and the chain goes
            // on; a negative result ends the parse, a positive one means the option was taken.
            if (m < 0) return false;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone dash is not caught here and becomes an operand. A file whose name starts with
            // a dash has to be given with a folder, as ./-name.
            error = "неизвестный параметр " + a;
            return false;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.empty()) {
        error = "не задана команда";
        return false;
    }
    // Refers into positional, so nothing may be added to that vector from here on: growing it
    // could move the string.
    const std::string& cmd = positional[0];
    // The count includes the command itself: write GROUPID FILE is 3 words.
    auto want = [&](std::size_t count) {
        if (positional.size() != count) {
            error = "неверное число аргументов команды " + cmd;
            return false;
        }
        return true;
    };
    // Checks the number's form and range alone. Whether the profile has such a group is found out
    // in Run, once the profile is loaded.
    auto group = [&](const std::string& s) {
        long long g = 0;
        if (!ParseNumber(s, 1, 32767, g)) {
            error = "неверный номер группы " + s;
            return false;
        }
        o.m_GroupId = static_cast<int>(g);
        return true;
    };
    if (cmd == "read-all") {
        if (!want(1)) return false;
        o.m_Command = Command::ReadAll;
    } else if (cmd == "write-all") {
        if (!want(2)) return false;
        o.m_Command = Command::WriteAll;
        o.m_File = positional[1];
    } else if (cmd == "read") {
        if (!want(2) || !group(positional[1])) return false;
        o.m_Command = Command::Read;
    } else if (cmd == "write") {
        if (!want(3) || !group(positional[1])) return false;
        o.m_Command = Command::Write;
        o.m_File = positional[2];
    } else if (cmd == "control") {
        if (!want(2)) return false;
        // Needs m_ControlRow to be 0 on entry, since a 0 after the loop is what tells that no name
        // matched. For end-session the loop leaves 4.
        for (const auto& c : kControls)
            if (positional[1] == c.name) o.m_ControlRow = c.row;
        if (o.m_ControlRow == 0) {
            error = "неизвестная команда модему " + positional[1];
            return false;
        }
        o.m_Command = Command::Control;
    } else if (cmd == "produce") {
        if (!want(2)) return false;
        o.m_Command = Command::Produce;
        o.m_File = positional[1];
    } else if (cmd == "connect" || cmd == "hangup" || cmd == "abort") {
        if (!want(1)) return false;
        o.m_Command = cmd == "connect" ? Command::Connect
                      : cmd == "hangup" ? Command::Hangup : Command::Abort;
    } else if (cmd == "group") {
        if (!want(3)) return false;
        o.m_Command = Command::Group;
        o.m_PhoneFile = positional[1];
        o.m_File = positional[2];
    } else if (cmd == "diff") {
        // The loop has read the options by now, so --board counts even when it stands after the
        // file. With it one file is compared with the board, without it two files with each other.
        if (!want(o.m_DiffBoard ? 2 : 3)) return false;
        o.m_Command = Command::Diff;
        o.m_File = positional[1];
        if (!o.m_DiffBoard) o.m_DiffOther = positional[2];
    } else if (const int m = ParseModemCommand(positional, o, error); m != 0) {
        if (m < 0) return false;
    } else {
        error = "неизвестная команда " + cmd;
        return false;
    }
    // For read-all --board the list holds --board paired with Diff; the command is ReadAll, so the
    // parse fails here and names both.
    for (const auto& [option, command] : o.m_CommandOptions) {
        if (o.m_Command != command) {
            error = "параметр " + option + " не относится к команде " + cmd;
            return false;
        }
    }
    const bool modemCommand = o.m_Command == Command::Connect || o.m_Command == Command::Hangup ||
                              o.m_Command == Command::Abort || o.m_Command == Command::Group;
    // When --files and a waiting option are both given, the message names --files; otherwise it
    // names the last waiting option on the line.
    if (!modemCommand && (!modemOption.empty() || !o.m_FilesDir.empty())) {
        error = (o.m_FilesDir.empty() ? modemOption : std::string("--files")) +
                " допустим только с connect, hangup, abort и group";
        return false;
    }
    if (phoneGiven && o.m_Command != Command::Connect) {
        error = "--phone допустим только с connect";
        return false;
    }
    if (modemCommand && o.m_Simulate) {
        error = "--simulate имитирует плату, а не внешний модем; для connect, hangup, abort и "
                "group запустите zentavo-boardsim --external-modem и укажите его порт в --port";
        return false;
    }
    // The number 0 can stand for an absent --max-passes, because the option itself accepts values
    // from 1 up.
    if (o.m_Command != Command::Group &&
        (o.m_MaxPasses != 0 || !o.m_Remaining.empty() || !o.m_Report.empty())) {
        error = "--max-passes, --remaining и --report допустимы только с group";
        return false;
    }
    if (!o.m_Output.empty() && o.m_Command != Command::ReadAll && o.m_Command != Command::Read) {
        error = "-o допустим только с read-all и read";
        return false;
    }
    // integral-buffer needs both the command and --follow to take a log, so the pair is tested
    // together; produce takes one without a further condition.
    if (!o.m_Log.empty() && o.m_Command != Command::Produce &&
        !(o.m_Command == Command::IntegralBuffer && o.m_Follow)) {
        error = "--log допустим только с produce и integral-buffer --follow";
        return false;
    }
    if (o.m_Profile == kFileProfile && o.m_ProfileFile.empty()) {
        error = "для --profile 7 нужен --profile-file";
        return false;
    }
    if (!o.m_Simulate && (!o.m_SimKind.empty() || !o.m_SimSettings.empty() || !o.m_SimDump.empty())) {
        error = "--sim-kind, --sim-settings и --sim-dump допустимы только с --simulate";
        return false;
    }
    if (!o.m_SimKind.empty() && o.m_SimKind != "gsm" && o.m_SimKind != "ethernet" &&
        o.m_SimKind != "wifi" && o.m_SimKind != "universal") {
        error = "неизвестный тип платы " + o.m_SimKind;
        return false;
    }
    if (o.m_Verify && o.m_Command != Command::WriteAll && o.m_Command != Command::Write &&
        o.m_Command != Command::Group && o.m_Command != Command::Produce) {
        error = "--verify допустим только с write-all, write, group и produce";
        return false;
    }
    // Two files need no line.
    if (o.m_Command == Command::Diff && !o.m_DiffBoard) {
        if (!o.m_Port.empty() || o.m_Simulate) {
            error = "diff двух файлов не работает с модемом: --port и --simulate не нужны";
            return false;
        }
        // Leaves before the port test below, which would refuse a comparison of two files for
        // having no port.
        return true;
    }
    // Giving both --port and --simulate passes this test; BoardLine::Open then puts the simulated
    // device in place of the port.
    if (o.m_Port.empty() && !o.m_Simulate) {
        error = "не задан порт (--port или --simulate)";
        return false;
    }
    return true;
}

// The program folder is joined as it stands, so it has to end with a separator: /opt/tool/ gives
// /opt/tool/files. A folder from --files is used unchanged.
std::string FilesFolder(const Options& o) {
    return o.m_FilesDir.empty() ? o.m_ProgramFolder + "files" : o.m_FilesDir;
}

// The port comes as a separate argument, so a caller can combine the options' speed, time-out and
// addresses with another device. The through address is filled in even with --direct, which is
// marked by m_NoVorta being 1.
LinkSettings LinkOf(const Options& o, const std::string& port) {
    LinkSettings link;
    link.PortName = PortNameOf(port);
    link.BaudRate = o.m_Baud;
    link.m_TimeOut = o.m_TimeOut;
    link.m_Address = o.m_Address;
    link.m_VortaThroughAddr = o.m_Through;
    link.m_NoVorta = o.m_Direct ? 1 : 0;
    return link;
}

// The type is set first because BuildProfile gets no number as an argument. A built-in profile
// reports success in any case; a profile file can fail, and the host is passed along for its
// messages.
bool LoadProfile(const Options& o, IHost& host, Profile& profile) {
    profile.m_ProfileType = o.m_Profile;
    if (o.m_Profile == kFileProfile) return profile.LoadProfileFile(o.m_ProfileFile, &host);
    profile.BuildProfile(&host);
    return true;
}

// On failure the tree is left as it came in. The reset belongs before a settings file is loaded
// into the tree, as Run does it, so that it does not undo the loaded values.
bool LoadProfileTree(const Options& o, IHost& host, SettingsTree& tree) {
    Profile profile;
    if (!LoadProfile(o, host, profile)) return false;
    tree.ResetForProfile(profile.Gate());
    return true;
}

namespace {

// The modem dialogue on standard output, the boxes on standard error.
class ModemHost : public StderrHost {
public:
    void LogLine(const std::string& line) override {
        // Flushed line by line, so a program reading through a pipe can follow the dialogue while
        // the job is still waiting for the modem.
        std::cout << Cp1251ToUtf8(line) << '\n' << std::flush;
    }
};


// Runs connect, hangup or abort as one ConnectionJob over the external modem on the port. The exit
// status comes from the job's own result, which tells a file, an open and an exchange failure
// apart.
int RunConnection(const Options& o) {
    ModemHost host;
    const LinkSettings link = LinkOf(o, o.m_Port);
    CComPort port(&host);
    ButtonEnable enable;
    // The callback holds `link` by reference, so `link` has to be declared before the runner and
    // outlive it.
    JobRunner runner(port, [&link] { return link; }, enable, host);
    const ConnectionCommand command = o.m_Command == Command::Connect ? ConnectionCommand::Connect
                                      : o.m_Command == Command::Hangup ? ConnectionCommand::End
                                                                       : ConnectionCommand::Abort;
    ConnectionJob job(MakeConnectionSetup(command, FilesFolder(o), link, o.m_WaitAnswer,
                                          o.m_WaitConnect, Utf8ToCp1251(o.m_Phone)));
    std::atomic<bool> stop{false};
    // The signal just sets a flag; the job asks for it through this hook and so stops at a point
    // it has chosen, not in the middle of a step.
    job.m_AlsoStop = [&stop] { return stop.load(); };
    {
        // The braces tie the signal handling to the run: it ends before the result is turned into
        // an exit status, and `stop` outlives the object that refers to it.
        StopOnSignals signals(stop, true);
        runner.Run(job);
    }
    switch (job.Result()) {
        case PassResult::Succeeded: return kExitOk;
        case PassResult::FileFailed: return kExitFile;
        case PassResult::OpenFailed: return kExitOpen;
        case PassResult::Stopped: Say("остановлено"); return kExitExchange;
        case PassResult::WriteFailed:
        case PassResult::ReadFailed:
        case PassResult::WrongAnswer: return kExitExchange;
    }
    return kExitExchange;
}

}  // namespace

bool BoardLine::Open(const Options& o, int& status) {
    m_Link = LinkOf(o, o.m_Port);
    if (!o.m_Simulate) return true;
    std::string error;
    // Set before the start, so a failure that leaves the status alone still ends as kExitOpen;
    // StartSimulatedBoard can put a more exact one there.
    status = kExitOpen;
    m_Sim = StartSimulatedBoard(o, error, status);
    if (!m_Sim) {
        Say(error);
        return false;
    }
    // Replaces the port from the command line. The runner fetches m_Link through its callback, so
    // this has to be in place before a job is run.
    m_Link.PortName = m_Sim->DevicePath();
    return true;
}

void BoardLine::Finish(int& status) {
    // Without a simulated board there is nothing to end, so callers need not ask whether
    // --simulate was given.
    if (!m_Sim) return;
    std::string error;
    if (!m_Sim->Finish(error)) {
        Say(error);
        // An earlier failure keeps its own status: after kExitExchange a failed dump is reported
        // in words but does not hide the exchange error.
        if (status == kExitOk) status = kExitFile;
    }
}

// Sends the modes with a course of their own away first; five board commands remain. For them the
// profile, the file and the group are checked before the line is opened, so a mistake in one of
// these costs no exchange with the board.
int Run(const Options& o) {
    if (o.m_Command == Command::Produce) return RunProduce(o);
    if (IsModemCommand(o.m_Command)) return RunModem(o);
    if (o.m_Command == Command::Connect || o.m_Command == Command::Hangup ||
        o.m_Command == Command::Abort)
        return RunConnection(o);
    if (o.m_Command == Command::Group) return RunGroup(o);
    if (o.m_Command == Command::Diff) return RunDiff(o);
    StderrHost host(o);

    SettingsTree tree;
    if (!LoadProfileTree(o, host, tree)) return kExitFile;

    // A file to write is loaded before the port is touched: a bad file sends nothing.
    if (o.m_Command == Command::WriteAll || o.m_Command == Command::Write) {
        if (!LoadSettingsFile(o.m_File, tree.m_Image, &tree, &host, false)) return kExitFile;
    }

    int row = -1;
    if (o.m_Command == Command::Read || o.m_Command == Command::Write) {
        // The jobs take a row of the tree, not a group number, so the first row whose item has the
        // wanted group is looked up. Rows without an item are passed over, and row stays -1 when
        // the group is not in the profile.
        for (int r = 0; r < tree.RowCount() && row < 0; ++r) {
            const ParamItem* item = ParamTree::ItemOf(tree.NodeAtRow(r));
            if (item && item->m_GroupId == o.m_GroupId) row = r;
        }
        const bool read = o.m_Command == Command::Read;
        // A group can be in the profile and still lack a command for one direction, so it may pass
        // for read and be refused for write. The message tests row first as well, to tell a
        // missing group from a missing command.
        if (row < 0 || !CBoardCommands::HasHandler(o.m_GroupId, read)) {
            Say("группа " + std::to_string(o.m_GroupId) +
                (row < 0 ? " отсутствует в профиле" :
                 read ? " не имеет команды чтения" : " не имеет команды записи"));
            return kExitUsage;
        }
    }

    BoardLine line(host);
    // Without --simulate this merely fills in the link settings; a port that cannot be opened
    // shows up later as JobResult::OpenFailed.
    if (int failed = kExitOpen; !line.Open(o, failed)) return failed;
    CComPort& port = line.m_Port;
    JobRunner& runner = line.m_Runner;
    SettingsBoard board(port, tree);
    // Set before a job runs, as the board object carries the wish for a check after writing into
    // the jobs that use it.
    board.m_VerifyWrites = o.m_Verify;

    JobResult r = JobResult::NothingToDo;
    switch (o.m_Command) {
        case Command::ReadAll: r = runner.Run(ReadAllJob{board}); break;
        case Command::WriteAll: r = runner.Run(WriteAllJob{board}); break;
        case Command::Read: r = runner.Run(ReadSelectedJob{board, row}); break;
        case Command::Write: r = runner.Run(WriteSelectedJob{board, row}); break;
        case Command::Control: r = runner.Run(ControlJob{board, o.m_ControlRow}); break;
        // The commands that do not belong here are listed instead of covered by a default, so the
        // compiler can point out a new one that has no branch.
        case Command::Connect:
        case Command::Hangup:
        case Command::Abort:  // run above
        case Command::None:
        case Command::Help:
        case Command::Produce:
        case Command::Group:
        case Command::At:
        case Command::AtAnswer:
        case Command::ModemBuffer:
        case Command::IntegralBuffer:
        case Command::Diff: return kExitUsage;
    }
    // A window stops there without a box; a script still needs the reason.
    if (r == JobResult::Stopped && !board.m_Commands.m_Message.empty())
        Say(Cp1251ToUtf8(board.m_Commands.m_Message));
    int status = SettingsExit(r, board.BoardErrorCount());
    // Placed before the early return, so the simulated board is ended and its dump written after a
    // failed job too.
    line.Finish(status);
    // Tests the job and not the status: a read that ended as Done with board errors still delivers
    // its text, and the function then returns kExitBoardError.
    if (r != JobResult::Done) return status;

    if (o.m_Command == Command::ReadAll || o.m_Command == Command::Read) {
        if (o.m_Output.empty()) {
            const std::string text = SettingsText(tree.m_Image);
            // fwrite may do no more than fill the buffer; a full disk or a closed pipe can come to
            // light in the flush, so both results are checked.
            if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
                std::fflush(stdout) != 0) {
                Say(std::string("Ошибка записи в файл <stdout> - ") + std::strerror(errno));
                return kExitFile;
            }
        } else {
            CSettingsFile file(tree.m_Image);
            if (!file.WriteSettingsText(o.m_Output)) {
                Say("Ошибка записи в файл " + o.m_Output + " - " + Cp1251ToUtf8(file.m_Message));
                // A failed output takes over the status: a job that ended with board errors
                // returns kExitFile here, not kExitBoardError.
                return kExitFile;
            }
        }
    }
    return status;
}

}  // namespace zentavo::cli
