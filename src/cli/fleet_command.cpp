// zentavo-cli fleet: a settings file written into many remote boards over a
// pool of external modems, kept in a store so that a run survives the
// process. start and resume work a run to its end (a line an attempt on
// standard output, the pool's notes on standard error); work joins a run
// that another station works on a shared store; stop, status, history and
// export only look into the store or mark it. Every subcommand that opens a
// store first records what this station's journal holds for it.
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include "commands.h"
#include "exit_codes.h"
#include "fleet/fleet_call.h"
#include "fleet/fleet_journal.h"
#include "fleet/fleet_phones.h"
#include "fleet/fleet_pool.h"
#include "fleet/fleet_store.h"
#include "fleet/fleet_worker.h"
#include "fleet/run_draft.h"
#include "fleet/sha256.h"
#include "fleet_text.h"
#include "params/cp1251.h"
#include "platform.h"
#include "stderr_host.h"
#include "storage/atomic_file.h"
#include "storage/file_open.h"

namespace zentavo::cli {

namespace {

using namespace fleet;

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

// Local time in `format`.
std::string LocalTime(int64_t seconds, const char* format) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

// A run name the store takes; false (said) when it is none.
bool NameFits(const std::string& name) {
    const std::string why = RunNameProblem(name);
    if (why.empty()) return true;
    Say("zentavo-cli: " + why);
    return false;
}

// A board's number as the store keeps it (as a phone list's line is read);
// false (said) when it is none.
bool PhoneOf(const std::string& given, std::string& phone) {
    FleetPhones read = ReadFleetPhones(given);
    if (read.m_Phones.size() == 1 && read.m_Refused.empty()) {
        phone = read.m_Phones[0];
        return true;
    }
    Say("zentavo-cli: " + given + " - не номер телефона");
    return false;
}

// Where this station keeps its journals: the program's files/.
std::string JournalFolder(const Options& o) { return o.m_ProgramFolder + "files/"; }

// The store of the options: --store, or files/fleet.db in the program's
// folder (its files/ made when missing). Null when it cannot be opened (said).
// Attempts this station could not record there last time go in first; a
// journal that cannot be recorded now is said and stays for a later start.
std::unique_ptr<IFleetStore> OpenStore(const Options& o) {
    std::string path = o.m_Store;
    if (path.empty()) {
        path = DefaultStorePath(o.m_ProgramFolder);
        std::error_code ec;
        std::filesystem::create_directories(PathFromUtf8(path).parent_path(), ec);
    }
    std::string error;
    std::unique_ptr<IFleetStore> store = OpenFleetStore(path, error);
    if (!store) {
        Say(AsUtf8(error));
        return store;
    }
    int replayed = 0;
    const bool in = ReplayJournal(*store, JournalFolder(o), replayed,
                                  [](const std::string& line) { Say(AsUtf8(line)); }, error);
    if (replayed > 0) Say("Из журнала станции записано попыток: " + std::to_string(replayed));
    if (!in) Say(AsUtf8(error));
    return store;
}

// A run of the store; false (said) when it has none of the name.
bool Load(IFleetStore& store, const std::string& name, RunInfo& run) {
    std::string error;
    if (store.LoadRun(name, run, error)) return true;
    Say(AsUtf8(error));
    return false;
}

// One line an attempt on standard output, the notes on standard error;
// called from every worker.
class Printer : public IFleetObserver {
public:
    void AttemptEnded(const AttemptRecord& r) override {
        std::lock_guard<std::mutex> g(m_Lock);
        std::cout << r.m_Phone << '\t' << AsUtf8(r.m_Modem) << '\t'
                  << ResultWord(r.m_Result, r.m_Reason) << '\t' << AsUtf8(r.m_Message) << '\n'
                  << std::flush;
    }
    void Note(const std::string& line) override {
        std::lock_guard<std::mutex> g(m_Lock);
        std::cerr << AsUtf8(line) << '\n';
    }

private:
    std::mutex m_Lock;
};

// Works `run` on the ports until it ends; SIGINT or SIGTERM stops it (the
// workers finish the boards they are writing and end their calls).
FleetEnd Work(const Options& o, IFleetStore& store, const std::string& run, Printer& printer) {
    FleetPool pool(store, run);
    std::string error;
    SplitPorts(o.m_Ports, pool.m_Ports, error);  // checked with the command line
    pool.m_Link = LinkOf(o, std::string());
    pool.m_ProgramFolder = o.m_ProgramFolder;
    pool.m_ProfileFile = o.m_ProfileFile;
    pool.m_Station = o.m_Station;
    pool.m_JournalFolder = JournalFolder(o);
    pool.m_Observer = &printer;

    std::atomic<bool> stop{false};
    StopOnSignals signals(stop, true);
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        while (!done.load()) {
            if (stop.load()) {
                printer.Note("Остановка рассылки " + run + ": платы, в которые идёт запись, "
                             "дописываются, звонки завершаются");
                pool.RequestStop();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const FleetEnd end = pool.Run();
    done = true;
    watcher.join();
    return end;
}

// --report: the run's numbers as CSV; false (said) when it cannot be written.
bool WriteReport(const Options& o, IFleetStore& store, const std::string& run) {
    if (o.m_Report.empty()) return true;
    std::vector<NumberRow> rows;
    std::string error;
    if (!store.Numbers(run, rows, error)) {
        Say(AsUtf8(error));
        return false;
    }
    if (WriteFileAtomic(o.m_Report, ExportCsv(rows), error)) return true;
    Say(Cp1251ToUtf8(FillFileMessage(Utf8ToCp1251("Ошибка записи в файл %1 - %2"), o.m_Report, error)));
    return false;
}

// The session's end as the exit status, with the report.
int Ended(const Options& o, IFleetStore& store, const std::string& run, FleetEnd end) {
    int status = ExitOf(end);
    if (!WriteReport(o, store, run) && status == kExitOk) status = kExitFile;
    return status;
}

std::string Utf8Of(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

// --files as the run keeps it: absolute, so that a resume from another
// working folder finds it.
std::string Absolute(const std::string& utf8) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(PathFromUtf8(utf8), ec);
    return ec ? utf8 : Utf8Of(p);
}

// The call options given on the line over the run's own.
bool CallOptionsOver(const Options& o, RunOptions& r) {
    bool changed = false;
    auto set = [&changed](auto& field, auto value) {
        changed |= field != value;
        field = value;
    };
    if (!o.m_FilesDir.empty()) set(r.m_FilesFolder, Absolute(o.m_FilesDir));
    if (o.m_WaitAnswerGiven) set(r.m_WaitAnswer, o.m_WaitAnswer);
    if (o.m_WaitConnectGiven) set(r.m_WaitConnect, o.m_WaitConnect);
    if (o.m_MaxAttempts > 0) set(r.m_MaxAttempts, o.m_MaxAttempts);
    return changed;
}

// ---- start ----

void SayUnread(const std::string& path, const std::string& why) {
    Say(Cp1251ToUtf8(FillFileMessage(Utf8ToCp1251("Ошибка чтения из файла %1 - %2"), path, why)));
}

int Start(const Options& o) {
    RunRequest request;
    request.m_Name = o.m_RunName;
    request.m_SettingsPath = o.m_File;
    request.m_Now = Now();
    RunOptions& r = request.m_Options;
    r.m_Verify = o.m_Verify;
    r.m_Snapshot = !o.m_NoSnapshot;
    r.m_Canary = o.m_Canary;
    if (o.m_MaxFailures >= 0) r.m_MaxFailuresPercent = o.m_MaxFailures;
    if (o.m_LeaseSeconds > 0) r.m_LeaseSeconds = o.m_LeaseSeconds;
    r.m_Profile = o.m_Profile;
    // Without --files, the files beside the program that works the run.
    if (!o.m_FilesDir.empty()) r.m_FilesFolder = Absolute(o.m_FilesDir);
    r.m_WaitAnswer = o.m_WaitAnswer;
    r.m_WaitConnect = o.m_WaitConnect;
    if (o.m_MaxAttempts > 0) r.m_MaxAttempts = o.m_MaxAttempts;

    // Both files before the store and the ports: a bad file dials nobody.
    // What could not be read is said where its check stands: after the
    // name, the settings file before the list.
    std::string settingsWhy, phonesWhy;
    // A settings file too large is none (the draft says so); a list too
    // large is not read.
    const bool settingsRead = ReadWholeFile(o.m_File, request.m_Settings, settingsWhy, kMaxSettingsBytes + 1);
    const bool phonesRead = ReadWholeFile(o.m_PhoneFile, request.m_Phones, phonesWhy, kMaxSettingsBytes + 1) &&
                            request.m_Phones.size() <= kMaxSettingsBytes;
    const RunDraft draft = DraftRun(request);
    if (draft.m_Refusal == DraftRefusal::Name) {
        Say("zentavo-cli: " + draft.m_Message);
        return kExitUsage;
    }
    if (!settingsRead) {
        SayUnread(o.m_File, settingsWhy);
        return kExitFile;
    }
    if (draft.m_Refusal == DraftRefusal::NotSettings) {
        Say(o.m_File + " - не файл настроек");
        return kExitFile;
    }
    // A value a board cannot hold refuses the run before it is stored.
    if (draft.m_Refusal == DraftRefusal::SettingsValues) {
        Say(draft.m_Message);
        return kExitFile;
    }
    if (!phonesRead) {
        SayUnread(o.m_PhoneFile, phonesWhy);
        return kExitFile;
    }
    // Each refused line said with its number (and never dialled).
    for (const RefusedLine& line : draft.m_Refused) Say(o.m_PhoneFile + ": " + RefusedLineText(line));
    if (draft.m_Refusal == DraftRefusal::NoPhones) {
        Say("В списке " + o.m_PhoneFile + " нет ни одного номера: рассылка не создана");
        return kExitExchange;
    }
    const RunInfo& run = draft.m_Run;

    std::unique_ptr<IFleetStore> store = OpenStore(o);
    if (!store) return kExitFile;
    std::string error;
    if (!store->CreateRun(run, draft.m_Phones, error)) {
        Say(AsUtf8(error));
        return kExitFile;
    }
    if (o.m_RunName.empty()) std::cout << run.m_Name << '\n' << std::flush;
    Printer printer;
    printer.Note("Рассылка " + run.m_Name + ": " + std::to_string(draft.m_Phones.size()) +
                 " номеров, файл настроек " + run.m_SettingsName + ", хранилище " +
                 store->Where());
    return Ended(o, *store, run.m_Name, Work(o, *store, run.m_Name, printer));
}

// ---- resume, restore ----

int Resume(const Options& o) {
    if (!NameFits(o.m_RunName)) return kExitUsage;
    std::unique_ptr<IFleetStore> store = OpenStore(o);
    if (!store) return kExitFile;
    RunInfo run;
    if (!Load(*store, o.m_RunName, run)) return kExitFile;
    std::string error;
    if (CallOptionsOver(o, run.m_Options) &&
        !store->SetRunOptions(run.m_Name, run.m_Options, error)) {
        Say(AsUtf8(error));
        return kExitFile;
    }
    Printer printer;
    return Ended(o, *store, run.m_Name, Work(o, *store, run.m_Name, printer));
}

// Another station's run: worked as it is (its call options are the run's,
// shared by every station), and only while it goes on; a stopped or
// halted run is resumed with fleet resume, by its operator.
int WorkOn(const Options& o) {
    if (!NameFits(o.m_RunName)) return kExitUsage;
    std::unique_ptr<IFleetStore> store = OpenStore(o);
    if (!store) return kExitFile;
    RunInfo run;
    if (!Load(*store, o.m_RunName, run)) return kExitFile;
    if (run.m_Status == RunStatus::Stopped || run.m_Status == RunStatus::StopRequested ||
        run.m_Status == RunStatus::Halted) {
        Say("Рассылка " + run.m_Name + " не идёт (" + RunStatusName(run.m_Status) +
            "): её продолжает fleet resume");
        return ExitOf(run.m_Status == RunStatus::Halted ? FleetEnd::Halted : FleetEnd::Stopped);
    }
    Printer printer;
    printer.Note("Рассылка " + run.m_Name + ": станция " +
                 (o.m_Station.empty() ? HostName() : o.m_Station) + ", хранилище " +
                 store->Where());
    return Ended(o, *store, run.m_Name, Work(o, *store, run.m_Name, printer));
}

// Digits of a phone for a run's name ("+7 916 ..." -> "7916...").
std::string Digits(const std::string& phone) {
    std::string out;
    for (char c : phone)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

int Restore(const Options& o) {
    std::string phone;
    if (!PhoneOf(o.m_FleetPhone, phone)) return kExitUsage;
    std::unique_ptr<IFleetStore> store = OpenStore(o);
    if (!store) return kExitFile;
    Snapshot snap;
    std::string error;
    if (!store->LastSnapshot(phone, o.m_BeforeRun, snap, error)) {
        if (error.empty()) {
            error = "Нет снимка настроек платы " + phone;
            if (!o.m_BeforeRun.empty()) error += " до рассылки " + o.m_BeforeRun;
            error += " в хранилище " + store->Where();
        }
        Say(AsUtf8(error));
        return kExitFile;
    }
    const int64_t now = Now();
    RunInfo run;
    run.m_Name = "restore-" + Digits(phone) + "-" + LocalTime(now, "%Y%m%d-%H%M%S");
    if (!NameFits(run.m_Name)) return kExitUsage;
    run.m_SettingsName = "snapshot-" + snap.m_Sha256.substr(0, 12) + ".dat";
    run.m_Settings = snap.m_Settings;
    run.m_SettingsSha256 = Sha256Hex(snap.m_Settings);
    run.m_Created = now;
    run.m_Options.m_Profile = o.m_Profile;
    if (!o.m_FilesDir.empty()) run.m_Options.m_FilesFolder = Absolute(o.m_FilesDir);
    run.m_Options.m_WaitAnswer = o.m_WaitAnswer;
    run.m_Options.m_WaitConnect = o.m_WaitConnect;
    if (o.m_MaxAttempts > 0) run.m_Options.m_MaxAttempts = o.m_MaxAttempts;
    if (!store->CreateRun(run, {phone}, error)) {
        Say(AsUtf8(error));
        return kExitFile;
    }
    std::cout << run.m_Name << '\n' << std::flush;
    Printer printer;
    printer.Note("Рассылка " + run.m_Name + ": снимок платы " + phone + " из рассылки " +
                 AsUtf8(snap.m_Run) + " (" + UtcTime(snap.m_Taken) + ", sha256 " + snap.m_Sha256 +
                 ")");
    return Ended(o, *store, run.m_Name, Work(o, *store, run.m_Name, printer));
}

// ---- stop, status, history, export ----

int Stop(const Options& o) {
    if (!NameFits(o.m_RunName)) return kExitUsage;
    std::unique_ptr<IFleetStore> store = OpenStore(o);
    if (!store) return kExitFile;
    RunInfo run;
    if (!Load(*store, o.m_RunName, run)) return kExitFile;
    if (run.m_Status != RunStatus::Active && run.m_Status != RunStatus::StopRequested) {
        Say("Рассылка " + run.m_Name + " не идёт (" + RunStatusName(run.m_Status) + ")");
        return kExitOk;
    }
    std::string error;
    if (!store->SetRunStatus(run.m_Name, RunStatus::StopRequested, error)) {
        Say(AsUtf8(error));
        return kExitFile;
    }
    Say("Рассылке " + run.m_Name + " дана команда остановки");
    return kExitOk;
}

// Standard output written out; false (said) when it could not be.
int Flushed() {
    std::cout << std::flush;
    if (std::cout) return kExitOk;
    Say("Ошибка записи в файл <stdout>");
    return kExitFile;
}

int Status(const Options& o) {
    if (!o.m_RunName.empty() && !NameFits(o.m_RunName)) return kExitUsage;
    std::unique_ptr<IFleetStore> store = OpenStore(o);
    if (!store) return kExitFile;
    std::string error;
    RunInfo run;
    if (o.m_RunName.empty()) {
        std::vector<RunInfo> runs;
        if (!store->ListRuns(runs, error)) {
            Say(AsUtf8(error));
            return kExitFile;
        }
        if (runs.empty()) {
            Say("В хранилище " + store->Where() + " нет рассылок");
            return kExitFile;
        }
        run = runs.front();
    } else if (!Load(*store, o.m_RunName, run)) {
        return kExitFile;
    }
    std::vector<NumberRow> rows;
    if (!store->Numbers(run.m_Name, rows, error)) {
        Say(AsUtf8(error));
        return kExitFile;
    }
    if (o.m_Json) {
        std::cout << StatusJson(run.m_Name, rows);
        return Flushed();
    }
    StateCounts counts;
    for (const NumberRow& r : rows) ++counts.m_Count[static_cast<int>(r.m_State)];
    std::cout << "Рассылка " << run.m_Name << " (" << RunStatusName(run.m_Status) << "), номеров "
              << rows.size() << '\n';
    for (NumberState s : kAllStates) {
        const std::string name = StateName(s);
        std::cout << name << std::string(name.size() < 14 ? 14 - name.size() : 1, ' ')
                  << counts.Of(s) << '\n';
    }
    std::cout << StationsText(CountByStation(rows));
    return Flushed();
}

int History(const Options& o) {
    std::string phone;
    if (!o.m_FleetPhone.empty() && !PhoneOf(o.m_FleetPhone, phone)) return kExitUsage;
    std::unique_ptr<IFleetStore> store = OpenStore(o);
    if (!store) return kExitFile;
    std::vector<AttemptRecord> records;
    std::string error;
    if (!store->History(phone, records, error)) {
        Say(AsUtf8(error));
        return kExitFile;
    }
    std::cout << (o.m_Json ? HistoryJson(records) : HistoryText(records));
    return Flushed();
}

int Export(const Options& o) {
    if (!NameFits(o.m_RunName)) return kExitUsage;
    std::unique_ptr<IFleetStore> store = OpenStore(o);
    if (!store) return kExitFile;
    RunInfo run;
    if (!Load(*store, o.m_RunName, run)) return kExitFile;
    std::vector<NumberRow> rows;
    std::string error;
    if (!store->Numbers(run.m_Name, rows, error)) {
        Say(AsUtf8(error));
        return kExitFile;
    }
    std::cout << (o.m_Csv ? ExportCsv(rows) : ExportJson(run, rows));
    return Flushed();
}

}  // namespace

int RunFleet(const Options& o) {
    switch (o.m_FleetAction) {
        case FleetAction::Start: return Start(o);
        case FleetAction::Resume: return Resume(o);
        case FleetAction::Stop: return Stop(o);
        case FleetAction::Status: return Status(o);
        case FleetAction::History: return History(o);
        case FleetAction::Restore: return Restore(o);
        case FleetAction::Export: return Export(o);
        case FleetAction::Work: return WorkOn(o);
        case FleetAction::None: break;
    }
    return kExitUsage;
}

}  // namespace zentavo::cli
