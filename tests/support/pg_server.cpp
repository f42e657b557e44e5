/*
 * Runs a private PostgreSQL server for tests by calling the installed initdb and pg_ctl through
 * RunProgram. Start finds the programs, makes the folder, cluster and settings once, then starts
 * the server; Stop leaves the cluster in place, so a later Start brings back the same databases.
 * Sql and NewDatabase connect through libpq and need a running server. m_Made and m_Running record
 * how far Start has come.
 */
#include "support/pg_server.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include "support/child_process.h"

namespace zentavo::test {

namespace fs = std::filesystem;

namespace {

constexpr int kPort = 5432;  // only names the socket file in our folder

// Who runs the server's programs: `nobody` when we are root, else ourselves.
const passwd* ServerUser() { return geteuid() == 0 ? getpwnam("nobody") : nullptr; }

}  // namespace

std::string PgServer::FindBinaries() {
    std::error_code ec;
    std::vector<fs::path> found;
    // With `ec` given, a missing folder yields an empty loop instead of an exception.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const fs::path bin = entry.path() / "bin";
        if (fs::exists(bin / "initdb", ec) && fs::exists(bin / "pg_ctl", ec)) found.push_back(bin);
    }
    if (found.empty()) return {};
    // Versions are numbers: the longest name, then the greatest, is the newest.
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        // Length goes first because text order alone would put "9" after "16"; between "15" and
        // "16" the text decides.
        const std::string x = a.parent_path().filename().string();
        const std::string y = b.parent_path().filename().string();
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    });
    return found.back().string();
}

bool PgServer::Tool(const std::string& name, std::vector<std::string> args, std::string& error) {
    ProgramRun run;
    if (ServerUser()) run.args = {"/usr/sbin/runuser", "-u", "nobody", "--"};
    run.args.push_back(m_Bin + "/" + name);
    for (std::string& a : args) run.args.push_back(std::move(a));
    run.out = m_Folder->File(name + ".out");
    // RunProgram truncates both files, so the error text below quotes this run of the tool and no
    // earlier one.
    run.err = run.out + ".err";
    const int rc = RunProgram(run, std::chrono::seconds(60));
    if (rc == 0) return true;
    error = name + " ended with " + std::to_string(rc) + ": " + ReadBytes(run.err) +
            ReadBytes(m_Folder->File("server.log"));
    return false;
}

bool PgServer::Copy(const std::string& from, const std::string& to) {
    ProgramRun run;
    run.args = {"/bin/cp", "-a", from, to};
    return RunProgram(run, std::chrono::seconds(60)) == 0;
}

bool PgServer::MakeCluster(std::string& error) {
    const std::string data = m_Folder->File("data");
    // initdb takes seconds; its fresh cluster is kept beside the program
    // (one per server version) and copied, the owner kept, by later starts.
    std::error_code ec;
    // When the link cannot be read, `exe` is empty and `ec` set: the cache is then neither used
    // nor filled, and initdb runs in full.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const std::string version = fs::path(m_Bin).parent_path().filename().string();
    const fs::path cache = exe.parent_path() / ("pg-cluster-" + version);
    if (!ec && fs::exists(cache / "PG_VERSION", ec)) {
        // A failed copy is not an error yet; control goes on to initdb.
        if (Copy(cache.string(), data)) return true;
    }
    if (!Tool("initdb", {"-D", data, "-U", kSuperuser, "-A", "trust", "-E", "UTF8", "--locale=C",
                         "--no-sync", "--no-instructions"},
              error))
        return false;
    if (!exe.empty()) {
        // Made whole aside, then renamed: a start at the same time copies
        // either nothing or the whole cluster.
        const fs::path aside = cache.string() + "." + std::to_string(getpid());
        if (Copy(data, aside.string())) {
            // Renaming onto a folder that has files in it fails, so when another process has put
            // its cluster there first, that one stays and ours is removed. The process id in the
            // name keeps the two apart until then.
            fs::rename(aside, cache, ec);
            if (ec) fs::remove_all(aside, ec);
        }
    }
    return true;
}

bool PgServer::Start(std::string& error) {
    if (m_Running) return true;
    if (m_Bin.empty()) m_Bin = FindBinaries();
    if (m_Bin.empty()) {
        error = "no PostgreSQL server programs under /usr/lib/postgresql/*/bin";
        return false;
    }
    // m_Made is set only after the settings are written, so a Start that failed before that begins
    // again with a new folder.
    if (!m_Made) {
        m_Folder = std::make_unique<TempFolder>("pg");
        if (const passwd* pw = ServerUser()) {
            // Must come before MakeCluster: initdb runs as `nobody` and creates the data folder in
            // here.
            if (chown(m_Folder->Path().c_str(), pw->pw_uid, pw->pw_gid) != 0) {
                error = "cannot give " + m_Folder->Path().string() + " to nobody";
                return false;
            }
        }
        if (!MakeCluster(error)) return false;
        // Nothing but the socket in our folder.
        std::ofstream conf(m_Folder->File("data/postgresql.conf"), std::ios::app);
        // Appended at the end because the server takes the last value given for a setting, which
        // overrides what initdb wrote. The stream closes on leaving this block, before pg_ctl
        // starts the server.
        conf << "\nlisten_addresses = ''\nunix_socket_directories = '" << m_Folder->Path().string()
             << "'\nport = " << kPort << "\nmax_connections = 60\nshared_buffers = 32MB\n";
        if (!m_Durable) conf << "fsync = off\nfull_page_writes = off\nsynchronous_commit = off\n";
        if (!conf) {
            error = "cannot write the server's settings";
            return false;
        }
        m_Made = true;
    }
    // `-w` holds pg_ctl until the server accepts connections, so Sql can be called as soon as
    // Start returns true.
    if (!Tool("pg_ctl", {"-D", m_Folder->File("data"), "-l", m_Folder->File("server.log"), "-w",
                         "-t", "60", "start"},
              error))
        return false;
    m_Running = true;
    return true;
}

// The destructor calls this while m_Folder still exists, which pg_ctl needs to find the data
// folder. A failure is dropped and the server counts as stopped either way.
void PgServer::Stop() {
    if (!m_Running) return;
    std::string error;
    Tool("pg_ctl", {"-D", m_Folder->File("data"), "-m", "fast", "-w", "-t", "60", "stop"}, error);
    m_Running = false;
}

std::string PgServer::Conninfo(const std::string& database, const std::string& user) const {
    // A host that begins with a slash makes libpq look for a Unix socket in that folder, and the
    // port completes the socket's file name: .s.PGSQL.5432.
    return "host=" + (m_Folder ? m_Folder->Path().string() : std::string()) +
           " port=" + std::to_string(kPort) + " dbname=" + database + " user=" + user;
}

bool PgServer::Sql(const std::string& sql, std::string& error, const std::string& database) const {
    PGconn* conn = PQconnectdb(Conninfo(database).c_str());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(conn, sql.c_str());
        const ExecStatusType st = PQresultStatus(r);
        // Statements without rows and queries with rows both count as success; the rows themselves
        // are thrown away.
        ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
        PQclear(r);
    }
    // The message belongs to the connection, so it is copied before PQfinish, which must be called
    // even when connecting failed.
    if (!ok) error = PQerrorMessage(conn);
    PQfinish(conn);
    return ok;
}

std::string PgServer::NewDatabase() {
    // Counts up before the attempt: the names run t1, t2 and so on, and a name that failed is not
    // tried again.
    const std::string name = "t" + std::to_string(++m_Databases);
    std::string error;
    if (!Sql("CREATE DATABASE " + name, error)) return {};
    return name;
}

}  // namespace zentavo::test
