// Claimants at once on one store file: threads with a store object each, and
// processes. No number is ever held by two, and each is claimed once per attempt.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fleet/sqlite_store.h"
#include "support/temp_folder.h"

namespace zentavo::fleet {
namespace {

using test::TempFolder;

constexpr int kNumbers = 120;
constexpr int kWorkers = 6;

void MakeRun(const std::string& path) {
    std::string error;
    auto store = SqliteStore::Open(path, error);
    ASSERT_TRUE(store) << error;
    RunInfo run;
    run.m_Name = "r";
    run.m_Options.m_MaxAttempts = 3;
    std::vector<std::string> phones;
    for (int i = 0; i < kNumbers; ++i) phones.push_back(std::to_string(1000 + i));
    ASSERT_TRUE(store->CreateRun(run, phones, error)) << error;
}

// Every fifth number fails its first call and is claimed again.
bool FailsFirst(const Claim& c) { return c.m_Attempt == 1 && std::stoi(c.m_Phone) % 5 == 0; }

AttemptResult ResultFor(const Claim& c) {
    AttemptResult r;
    r.m_State = FailsFirst(c) ? NumberState::Failed : NumberState::Done;
    r.m_Reason = FailsFirst(c) ? FailReason::Busy : FailReason::None;
    r.m_Record.m_Phone = c.m_Phone;
    r.m_Record.m_Run = "r";
    r.m_Record.m_Result = r.m_State;
    return r;
}

void ExpectAllDoneOnce(const std::string& path) {
    std::string error;
    auto store = SqliteStore::Open(path, error);
    ASSERT_TRUE(store) << error;
    std::vector<NumberRow> rows;
    ASSERT_TRUE(store->Numbers("r", rows, error)) << error;
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kNumbers));
    for (const NumberRow& n : rows) {
        EXPECT_EQ(n.m_State, NumberState::Done) << n.m_Phone;
        EXPECT_EQ(n.m_Attempts, std::stoi(n.m_Phone) % 5 == 0 ? 2 : 1) << n.m_Phone;
    }
    std::vector<AttemptRecord> history;
    ASSERT_TRUE(store->History("", history, error)) << error;
    EXPECT_EQ(history.size(), static_cast<std::size_t>(kNumbers + kNumbers / 5));
}

TEST(StoreClaims, ThreadsWithAStoreEachShareTheRunWithoutOverlap) {
    TempFolder folder("fleet");
    const std::string path = folder.File("fleet.db");
    MakeRun(path);

    std::mutex mutex;
    std::map<int64_t, std::string> holders;  // number -> the worker holding it now
    std::map<std::string, int> claims;       // "phone#attempt" -> times claimed
    std::atomic<int> faults{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            std::string error;
            auto store = SqliteStore::Open(path, error);
            if (!store) {
                ++faults;
                return;
            }
            const WorkerId me{"st", "m" + std::to_string(w), "u", getpid()};
            Claim c;
            const int64_t now = 100;  // one clock: no lease ends during the run
            while (store->ClaimNext("r", me, now, c, error) == ClaimResult::Claimed) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    if (!holders.emplace(c.m_NumberId, me.m_Modem).second) ++faults;
                    ++claims[c.m_Phone + "#" + std::to_string(c.m_Attempt)];
                }
                const bool ok = store->Advance(c, NumberState::Writing, "", now, error);
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    holders.erase(c.m_NumberId);
                }
                if (!ok || !store->Finish(c, ResultFor(c), now, error)) ++faults;
            }
            if (!error.empty()) {
                ++faults;
                ADD_FAILURE() << error;
            }
        });
    }
    for (auto& t : workers) t.join();
    EXPECT_EQ(faults.load(), 0);
    EXPECT_EQ(claims.size(), static_cast<std::size_t>(kNumbers + kNumbers / 5));
    for (const auto& [claim, times] : claims) EXPECT_EQ(times, 1) << claim;
    ExpectAllDoneOnce(path);
}

TEST(StoreClaims, ProcessesShareTheRunWithoutOverlap) {
    TempFolder folder("fleet");
    const std::string path = folder.File("fleet.db");
    MakeRun(path);

    // Each child writes "phone#attempt" lines of what it claimed into its pipe.
    std::vector<std::pair<pid_t, int>> children;
    for (int w = 0; w < 4; ++w) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            std::string error;
            auto store = SqliteStore::Open(path, error);
            if (!store) _exit(2);
            const WorkerId me{"st", "m" + std::to_string(w), "u", getpid()};
            Claim c;
            std::string out;
            while (store->ClaimNext("r", me, 100, c, error) == ClaimResult::Claimed) {
                out += c.m_Phone + "#" + std::to_string(c.m_Attempt) + "\n";
                if (!store->Finish(c, ResultFor(c), 100, error)) _exit(3);
            }
            if (!error.empty()) _exit(4);
            store.reset();
            const bool sent = write(fds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
            _exit(sent ? 0 : 5);
        }
        close(fds[1]);
        children.emplace_back(pid, fds[0]);
    }
    std::map<std::string, int> claims;
    for (const auto& [pid, fd] : children) {
        std::string out;
        char buf[4096];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
        close(fd);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        for (std::size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
            ++claims[out.substr(at, end - at)];
    }
    EXPECT_EQ(claims.size(), static_cast<std::size_t>(kNumbers + kNumbers / 5));
    for (const auto& [claim, times] : claims) EXPECT_EQ(times, 1) << claim;
    ExpectAllDoneOnce(path);
}

}  // namespace
}  // namespace zentavo::fleet
