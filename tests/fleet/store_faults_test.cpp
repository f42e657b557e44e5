// A store file that cannot be used: each fault gives a text naming the file
// and leaves every byte of it as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "fleet/sqlite_store.h"
#include "support/temp_folder.h"

namespace zentavo::fleet {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// Given to the opens that may meet a lock, so that a refusal comes back after a short wait;
// MakeStore has the file to itself and takes the default options.
constexpr SqliteStoreOptions kShortWait{200};

// A store with one run of a few numbers, one of them claimed, closed again.
void MakeStore(const std::string& path) {
    std::string error;
    auto store = SqliteStore::Open(path, error);
    ASSERT_TRUE(store) << error;
    RunInfo run;
    run.m_Name = "r1";
    // The 3000 bytes of settings and the 300 numbers fill the file well past its first page, so
    // cutting it to half takes away database content and not just a few bytes.
    run.m_Settings = std::string(3000, 's');
    std::vector<std::string> phones;
    for (int i = 0; i < 300; ++i) phones.push_back(std::to_string(79000000000 + i));
    ASSERT_TRUE(store->CreateRun(run, phones, error)) << error;
    Claim c;
    // The claim leaves one number in Calling. The store closes when it goes out of scope on
    // return, so the caller gets a file nobody holds open.
    ASSERT_EQ(store->ClaimNext("r1", {"st", "m", "u", getpid()}, 1, c, error), ClaimResult::Claimed);
}

void Exec(sqlite3* db, const char* sql) {
    char* msg = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
}

// Owns one raw SQLite handle. Closing it rolls back an open transaction and so drops its lock;
// closing a null handle does nothing, so an unused Connection is harmless.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close(db); }
};

// Opens the store as a user without the right to write it: this process,
// or for root (whom file modes do not stop) a child that has become nobody.
std::string OpenError(const std::string& path, bool asUnprivileged) {
    // A successful open returns "opened", which holds neither the path nor any expected text, so
    // the caller's checks fail on it without a separate flag.
    if (!asUnprivileged || geteuid() != 0) {
        std::string error;
        auto store = SqliteStore::Open(path, error, kShortWait);
        return store ? "opened" : error;
    }
    // Memory is not shared after fork, so the child's error text comes back through a pipe.
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string error = "cannot drop root";
        // The group goes first: once the user id is dropped the process may no longer change its
        // group. If either call fails, the text set above is what gets reported.
        if (setgid(65534) == 0 && setuid(65534) == 0) {
            auto store = SqliteStore::Open(path, error, kShortWait);
            if (store) error = "opened";
        }
        const ssize_t n = write(fds[1], error.data(), error.size());
        // Leaves without running the exit handlers or flushing the stdio buffers copied from the
        // test process, which would repeat its output.
        _exit(n == static_cast<ssize_t>(error.size()) ? 0 : 1);
    }
    // The parent must give up its own write end, or the read loop below would not see the end of
    // the pipe after the child exits.
    close(fds[1]);
    std::string out;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    // The child is reaped after the pipe is drained; waiting first could hang both if the text
    // filled the pipe.
    waitpid(pid, &status, 0);
    return out;
}

TEST(StoreFaults, EachNamesTheFileAndChangesNothing) {
    struct Case {
        const char* name;
        // Spoils the store at the path; may keep a connection open in `hold`.
        std::function<void(const std::string&, Connection&)> spoil;
        const char* says;
        bool unprivileged = false;
    };
    const Case cases[] = {
        {"locked by another writer",
         [](const std::string& path, Connection& hold) {
             // The connection goes into the caller's object because the lock has to outlive this
             // lambda and still stand while the store is opened.
             ASSERT_EQ(sqlite3_open(path.c_str(), &hold.db), SQLITE_OK);
             Exec(hold.db, "BEGIN EXCLUSIVE");
         },
         "занято другим процессом"},
        {"read-only",
         [](const std::string& path, Connection&) { ASSERT_EQ(chmod(path.c_str(), 0444), 0); },
         "доступно только для чтения", true},
        {"truncated to half",
         [](const std::string& path, Connection&) {
             const std::string bytes = ReadBytes(path);
             // The first half keeps the header whole, so the file is still taken for a database
             // and reported as damaged. The next case cuts at 60 bytes, inside SQLite's 100-byte
             // header, and is reported as no store at all.
             WriteBytes(path, bytes.substr(0, bytes.size() / 2));
         },
         "повреждён"},
        {"truncated inside its header",
         [](const std::string& path, Connection&) { WriteBytes(path, ReadBytes(path).substr(0, 60)); },
         "не является хранилищем"},
        {"of a newer schema",
         [](const std::string& path, Connection&) {
             Connection c;
             ASSERT_EQ(sqlite3_open(path.c_str(), &c.db), SQLITE_OK);
             // Reckoned from the store's own constant, so the file stays one version ahead when
             // the schema moves on.
             const std::string sql =
                 "PRAGMA user_version=" + std::to_string(SqliteStore::kSchemaVersion + 1);
             Exec(c.db, sql.c_str());
         },
         "создано более новой версией программы"},
        {"not a database",
         [](const std::string& path, Connection&) { WriteBytes(path, "+79120000001\r\n"); },
         "не является хранилищем"},
        {"another program's database",
         [](const std::string& path, Connection&) {
             // With the old file gone SQLite creates a new one: a sound database that has none of
             // the store's tables.
             ASSERT_EQ(unlink(path.c_str()), 0);
             Connection c;
             ASSERT_EQ(sqlite3_open(path.c_str(), &c.db), SQLITE_OK);
             Exec(c.db, "CREATE TABLE t(x); INSERT INTO t VALUES(1)");
         },
         "не является хранилищем"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder("fleet");
        const std::string path = folder.File("fleet.db");
        MakeStore(path);
        // Declared after the folder and so destroyed before it: the lock is let go before the
        // folder is.
        Connection hold;
        c.spoil(path, hold);
        // Read after the spoiling, since the spoiled bytes are the ones the failed open must leave
        // alone.
        const std::string before = ReadBytes(path);
        ASSERT_FALSE(before.empty());

        const std::string error = OpenError(path, c.unprivileged);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(ReadBytes(path), before);
    }
}

TEST(StoreFaults, AStoreLockedMidRunRefusesEachChangeAndKeepsItsState) {
    TempFolder folder("fleet");
    const std::string path = folder.File("fleet.db");
    MakeStore(path);
    std::string error;
    // Opened before the lock is taken, so here the lock meets a store already at work and not one
    // being opened.
    auto store = SqliteStore::Open(path, error, kShortWait);
    ASSERT_TRUE(store) << error;
    Claim c;
    ASSERT_EQ(store->ClaimNext("r1", {"st", "m2", "u", getpid()}, 2, c, error),
              ClaimResult::Claimed);
    {
        Connection hold;
        ASSERT_EQ(sqlite3_open(path.c_str(), &hold.db), SQLITE_OK);
        Exec(hold.db, "BEGIN EXCLUSIVE");
        Claim other;
        error.clear();
        EXPECT_EQ(store->ClaimNext("r1", {"st", "m3", "u", getpid()}, 3, other, error),
                  ClaimResult::Failed);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find("занято другим процессом"), std::string::npos) << error;
        error.clear();
        EXPECT_FALSE(store->Advance(c, NumberState::Writing, "", 3, error));
        EXPECT_NE(error.find("занято другим процессом"), std::string::npos) << error;
        // Reading goes on beside a writer.
        StateCounts counts;
        EXPECT_TRUE(store->Counts("r1", counts, error)) << error;
        // One claim is from MakeStore and one is `c`. The refused ClaimNext added no third, and
        // the refused Advance did not move `c` on to Writing.
        EXPECT_EQ(counts.Of(NumberState::Calling), 2);
    }
    // Once the lock is gone the claim is still this worker's.
    EXPECT_TRUE(store->Advance(c, NumberState::Writing, "", 4, error)) << error;
}

}  // namespace
}  // namespace zentavo::fleet
