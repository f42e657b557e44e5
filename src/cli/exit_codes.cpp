/*
 * Turns the results of the jobs into the process's exit status and holds the text that explains
 * those statuses. Each ExitOf overload searches its own constant table from the top and falls back
 * to a nonzero status, so a result added without a row is not reported as success. The help text
 * is built from a separate table, which has to be kept in step with the mappings by hand.
 */
#include "exit_codes.h"

#include <string>

namespace zentavo::cli {

namespace {

// One result with two statuses, since the same JobResult can mean different things for the two job
// kinds: Stopped gives 4 for a settings job and 1 for a modem job.
struct JobExit {
    JobResult result;
    Exit settings;
    Exit modem;
};
constexpr JobExit kJobExits[] = {
    {JobResult::Done, kExitOk, kExitOk},  // kExitBoardError after a board's error code
    {JobResult::OpenFailed, kExitOpen, kExitOpen},
    {JobResult::ExchangeFailed, kExitExchange, kExitExchange},
    {JobResult::Stopped, kExitExchange, kExitFile},  // the modem's: its log file did not open
    {JobResult::VerifyFailed, kExitVerify, kExitUsage},
    {JobResult::NothingToDo, kExitUsage, kExitUsage},  // the command did not fit
    {JobResult::Busy, kExitUsage, kExitUsage},
};

struct ProductionExit {
    ProductionResult result;
    Exit exit;
};
// A board's error code is a result of its own here, so this mapping needs no separate flag.
constexpr ProductionExit kProductionExits[] = {
    {ProductionResult::Done, kExitOk},
    {ProductionResult::OpenFailed, kExitOpen},
    {ProductionResult::NotFound, kExitNotFound},
    {ProductionResult::BoardError, kExitBoardError},
    {ProductionResult::VerifyFailed, kExitVerify},
    {ProductionResult::ExchangeFailed, kExitExchange},
    {ProductionResult::Stopped, kExitExchange},
};

struct PassExit {
    PassResult result;
    Exit exit;
};
// Several failures share kExitExchange: the status tells a script that the dialogue failed, not at
// which step.
constexpr PassExit kPassExits[] = {
    {PassResult::Succeeded, kExitOk},
    {PassResult::FileFailed, kExitFile},
    {PassResult::OpenFailed, kExitOpen},
    {PassResult::Stopped, kExitExchange},
    {PassResult::WriteFailed, kExitExchange},
    {PassResult::ReadFailed, kExitExchange},
    {PassResult::WrongAnswer, kExitExchange},
};

#ifdef ZENTAVO_HAVE_FLEET
struct FleetExit {
    fleet::FleetEnd end;
    Exit exit;
};
// Remaining and Stopped end alike because both leave numbers to call; Halted has its own status,
// so a caller can tell the failure threshold from an ordinary stop.
constexpr FleetExit kFleetExits[] = {
    {fleet::FleetEnd::AllDone, kExitOk},
    {fleet::FleetEnd::BoardErrors, kExitBoardError},
    {fleet::FleetEnd::Remaining, kExitExchange},
    {fleet::FleetEnd::Stopped, kExitExchange},  // numbers remain
    {fleet::FleetEnd::Halted, kExitHalted},
    {fleet::FleetEnd::StoreFailed, kExitFile},  // also the run's settings or profile file
};
#endif

}  // namespace

int ExitOf(JobResult r, bool boardError, JobKind kind) {
    for (const JobExit& e : kJobExits) {
        if (e.result != r) continue;
        // Checked before the kind, so the flag turns Done into 5 for both kinds. With any other
        // result the flag is ignored: OpenFailed stays 3.
        if (r == JobResult::Done && boardError) return kExitBoardError;
        return kind == JobKind::Modem ? e.modem : e.settings;
    }
    // Reached only by a result that has no row.
    return kExitUsage;
}

int ExitOf(ProductionResult r) {
    for (const ProductionExit& e : kProductionExits)
        if (e.result == r) return e.exit;
    return kExitExchange;
}

int ExitOf(PassResult r) {
    for (const PassExit& e : kPassExits)
        if (e.result == r) return e.exit;
    return kExitExchange;
}

#ifdef ZENTAVO_HAVE_FLEET
int ExitOf(fleet::FleetEnd end) {
    for (const FleetExit& e : kFleetExits)
        if (e.end == end) return e.exit;
    // Differs from the other overloads' fallback: an unlisted end counts as a store or file
    // failure.
    return kExitFile;
}
#endif

namespace {

// The order here is the order printed. The last row exists only in builds with the fleet store, so
// other builds do not list a status they cannot return.
constexpr ExitCodeRow kExitCodeRows[] = {
    {kExitOk, "успешно (для connect, hangup и abort - \"Процесс завершен\")"},
    {kExitFile,
     "ошибка чтения или записи файла настроек или профиля (в модем ничего не передано),\n"
     "или файл последовательности не открывается или не читается"},
    {kExitUsage, "ошибка в командной строке, или блок без команды чтения/записи"},
    {kExitOpen, "не удалось открыть порт"},
    {kExitExchange,
     "ошибка обмена с модемом (нет ответа, неверные кадры, несовпадение индексов);\n"
     "для connect, hangup и abort - неправильный ответ, ошибка чтения или записи,\n"
     "остановка"},
    {kExitBoardError, "модем ответил кодом ошибки"},
    {kExitNotFound, "плата не найдена (produce)"},
    {kExitVerify, "--verify: значения, считанные из модема после записи, отличаются от записанных"},
    {kExitDiffer, "diff: настройки различаются"},
#ifdef ZENTAVO_HAVE_FLEET
    {kExitHalted, "fleet: рассылка остановлена порогом неудач (--canary, --max-failures)"},
#endif
};

}  // namespace

// The span views a constant array of static lifetime, so callers may keep it.
std::span<const ExitCodeRow> ExitCodeRows() { return kExitCodeRows; }

// Adjacent literals join into one string, and the fleet paragraph drops out with its #ifdef. The
// semicolon stands alone after #endif so that it closes the statement in both builds.
const char* ExitCodesNotes() {
    return "group: 0 - настройки записаны во все модемы, 4 - остались номера, 5 - модем\n"
           "ответил кодом ошибки на запись; 1 - не прочитан файл списка или настроек, либо не\n"
           "записан файл --remaining или --report.\n"
#ifdef ZENTAVO_HAVE_FLEET
           "\n"
           "fleet start, resume и restore: 0 - настройки записаны во все модемы, 4 - остались\n"
           "номера (в том числе после остановки), 5 - плата ответила кодом ошибки на запись,\n"
           "9 - остановка порогом неудач; 1 - не прочитан файл списка или настроек, ошибка\n"
           "хранилища или нет такой рассылки; 1 и 2 - до обращения к портам.\n"
#endif
           ;
}

const std::string& ExitCodesHelp() {
    // Built on the first call and kept, so the returned reference stays valid and later calls do
    // no work. Initialisation of a local static is also thread-safe.
    static const std::string text = [] {
        std::string out = "Коды завершения:\n";
        for (const ExitCodeRow& row : kExitCodeRows) {
            // "  N  " then the text; its further lines under the text.
            out += "  " + std::to_string(row.code) + "  ";
            // Going byte by byte is fine for UTF-8, where no byte of a longer character equals
            // '\n'. The five spaces match the prefix's width for a one-digit code (2 + 1 + 2); a
            // two-digit code would need six.
            for (char c : row.text) out += c == '\n' ? std::string("\n     ") : std::string(1, c);
            out += '\n';
        }
        // The rows already end in '\n', so this one makes the blank line before the notes.
        return out + "\n" + ExitCodesNotes();
    }();
    return text;
}

}  // namespace zentavo::cli
