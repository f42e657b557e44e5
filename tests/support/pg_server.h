#pragma once
// A PostgreSQL server of the test's own, from the system's server package:
// initdb and pg_ctl in a temporary folder, listening on a Unix socket in that
// folder only. The server refuses to run as root, so as root the folder is
// given to `nobody` and the server's programs run as that user.
#include <memory>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace zentavo::test {

// Why a test that needs a server is skipped on a machine without one.
inline constexpr const char* kNoServerPrograms =
    "no PostgreSQL server programs under /usr/lib/postgresql/*/bin (Debian package postgresql)";

class PgServer {
public:
    // The folder of the newest server programs installed; empty when none.
    static std::string FindBinaries();

    // `durable`: the server flushes its commits to the disk as a real one
    // does (benchmarks); otherwise it skips the flushes (tests).
    explicit PgServer(bool durable = false) : m_Durable(durable) {}
    ~PgServer() { Stop(); }
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    // Makes the cluster on the first call, then starts the server and waits
    // for it. False with `error` when it cannot.
    bool Start(std::string& error);
    // Stops it (fast: open connections are closed); safe to call again.
    void Stop();
    bool Running() const { return m_Running; }

    // A connection string to `database` as `user` (the superuser by default).
    std::string Conninfo(const std::string& database = "postgres",
                         const std::string& user = kSuperuser) const;
    // Runs `sql` as the superuser on `database`; false with the server's words.
    bool Sql(const std::string& sql, std::string& error,
             const std::string& database = "postgres") const;
    // A new empty database owned by the superuser: its name (empty on failure).
    std::string NewDatabase();

    static constexpr const char* kSuperuser = "zentavo";

private:
    bool Tool(const std::string& name, std::vector<std::string> args, std::string& error);
    bool MakeCluster(std::string& error);
    static bool Copy(const std::string& from, const std::string& to);

    std::string m_Bin;
    std::unique_ptr<TempFolder> m_Folder;
    bool m_Durable = false;
    bool m_Made = false;
    bool m_Running = false;
    int m_Databases = 0;
};

}  // namespace zentavo::test
