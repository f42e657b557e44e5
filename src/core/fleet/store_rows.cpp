#include "fleet/store_rows.h"

#include "fleet/sha256.h"

namespace zentavo::fleet {

namespace {

using schema::Columns;
using schema::Parameter;
using schema::Sql;

std::string ReadSql(ReadQuery query, const schema::Dialect& d) {
    const std::string attempts = Sql({"SELECT id, ", Columns(kAttemptFields), " FROM attempts"});
    const std::string keys = Sql({"SELECT k.attempt, ", Columns(kChangedKeyFields, "k."),
                                  " FROM changed_keys k"});
    const std::string_view keysOrder = " ORDER BY k.attempt, k.position";
    const std::string snapshots = Sql({"SELECT ", Columns(kSnapshotFields), " FROM snapshots"});
    switch (query) {
    case ReadQuery::Attempts:
        return Sql({attempts, " ORDER BY id"});
    case ReadQuery::AttemptsOfPhone:
        return Sql({attempts, " WHERE phone = ", Parameter(d, 1), " ORDER BY id"});
    case ReadQuery::ChangedKeys:
        return Sql({keys, keysOrder});
    case ReadQuery::ChangedKeysOfPhone:
        return Sql({keys, " JOIN attempts a ON a.id = k.attempt WHERE a.phone = ", Parameter(d, 1),
                    keysOrder});
    case ReadQuery::LastSnapshot:
        return Sql({snapshots, " WHERE phone = ", Parameter(d, 1), " ORDER BY id DESC LIMIT 1"});
    case ReadQuery::RunCreated:
        return Sql({"SELECT created FROM runs WHERE name = ", Parameter(d, 1)});
    case ReadQuery::FirstSnapshotOfRun:
        return Sql({snapshots, " WHERE phone = ", Parameter(d, 1), " AND run = ", Parameter(d, 2),
                    " ORDER BY id LIMIT 1"});
    case ReadQuery::LastSnapshotBeforeRun:
        return Sql({snapshots, " WHERE phone = ", Parameter(d, 1), " AND run <> ", Parameter(d, 2),
                    " AND taken <= ", Parameter(d, 3, schema::Type::Int64),
                    " ORDER BY id DESC LIMIT 1"});
    }
    return {};
}

}  // namespace

std::array<std::string, kReadQueryCount> ReadQueries(const schema::Dialect& d) {
    std::array<std::string, kReadQueryCount> out;
    for (std::size_t i = 0; i < kReadQueryCount; ++i)
        out[i] = ReadSql(static_cast<ReadQuery>(i), d);
    return out;
}

NumberState StoredState(std::string_view name) {
    return ParseState(name).value_or(NumberState::Failed);
}

FailReason StoredReason(std::string_view name) {
    return ParseReason(name).value_or(FailReason::None);
}

void ReadRun(const StoreRow& q, int col, RunInfo& r) {
    r.m_Name = q.Text(col);
    r.m_SettingsName = q.Text(col + 1);
    r.m_SettingsSha256 = q.Text(col + 2);
    RunOptions& o = r.m_Options;
    o.m_Verify = q.Int(col + 3) != 0;
    o.m_Snapshot = q.Int(col + 4) != 0;
    o.m_Canary = static_cast<int>(q.Int(col + 5));
    o.m_MaxFailuresPercent = static_cast<int>(q.Int(col + 6));
    o.m_MaxAttempts = static_cast<int>(q.Int(col + 7));
    o.m_LeaseSeconds = static_cast<int>(q.Int(col + 8));
    o.m_Profile = static_cast<int>(q.Int(col + 9));
    o.m_FilesFolder = q.Text(col + 10);
    o.m_WaitAnswer = static_cast<uint32_t>(q.Int(col + 11));
    o.m_WaitConnect = static_cast<uint32_t>(q.Int(col + 12));
    r.m_Status = ParseRunStatus(q.Text(col + 13)).value_or(RunStatus::Stopped);
    r.m_Created = q.Int(col + 14);
}

void ReadNumber(const StoreRow& q, int col, NumberRow& n) {
    n.m_Id = q.Int(col);
    n.m_Phone = q.Text(col + 1);
    n.m_State = StoredState(q.Text(col + 2));
    n.m_Reason = StoredReason(q.Text(col + 3));
    n.m_Attempts = static_cast<int>(q.Int(col + 4));
    n.m_Modem = q.Text(col + 5);
    n.m_Station = q.Text(col + 6);
    n.m_Message = q.Text(col + 7);
    n.m_Updated = q.Int(col + 8);
    n.m_LeaseUntil = q.Int(col + 9);
}

void ReadAttempt(const StoreRow& q, int col, AttemptRecord& r) {
    r.m_Id = q.Int(col);
    r.m_Phone = q.Text(col + 1);
    r.m_Run = q.Text(col + 2);
    r.m_Station = q.Text(col + 3);
    r.m_Modem = q.Text(col + 4);
    r.m_User = q.Text(col + 5);
    r.m_Started = q.Int(col + 6);
    r.m_Ended = q.Int(col + 7);
    r.m_BeforeSha256 = q.Text(col + 8);
    r.m_AfterSha256 = q.Text(col + 9);
    r.m_Result = StoredState(q.Text(col + 10));
    r.m_Reason = StoredReason(q.Text(col + 11));
    r.m_Message = q.Text(col + 12);
}

void ReadChangedKey(const StoreRow& q, int col, ChangedKey& k) {
    k.m_Section = q.Text(col);
    k.m_Key = q.Text(col + 1);
    k.m_Old = q.Text(col + 2);
    k.m_New = q.Text(col + 3);
}

void ReadSnapshot(const StoreRow& q, int col, Snapshot& s) {
    s.m_Phone = q.Text(col);
    s.m_Run = q.Text(col + 1);
    s.m_Taken = q.Int(col + 2);
    s.m_Sha256 = q.Text(col + 3);
    s.m_Settings = q.Blob(col + 4);
}

void WriteRunOptions(RecordSink& out, const RunOptions& o) {
    out.Int(o.m_Verify ? 1 : 0);
    out.Int(o.m_Snapshot ? 1 : 0);
    out.Int(o.m_Canary);
    out.Int(o.m_MaxFailuresPercent);
    out.Int(o.m_MaxAttempts);
    out.Int(o.m_LeaseSeconds);
    out.Int(o.m_Profile);
    out.Text(o.m_FilesFolder);
    out.Int(int64_t{o.m_WaitAnswer});
    out.Int(int64_t{o.m_WaitConnect});
}

void WriteRun(RecordSink& out, const RunInfo& run) {
    out.Text(run.m_Name);
    out.Text(run.m_SettingsName);
    out.Blob(run.m_Settings);
    out.Text(Sha256Hex(run.m_Settings));
    WriteRunOptions(out, run.m_Options);
    out.Text(RunStatusName(run.m_Status));
    out.Int(run.m_Created);
}

void WriteAttempt(RecordSink& out, const AttemptRecord& r) {
    out.Text(r.m_Phone);
    out.Text(r.m_Run);
    out.Text(r.m_Station);
    out.Text(r.m_Modem);
    out.Text(r.m_User);
    out.Int(r.m_Started);
    out.Int(r.m_Ended);
    out.Text(r.m_BeforeSha256);
    out.Text(r.m_AfterSha256);
    out.Text(StateName(r.m_Result));
    out.Text(ReasonName(r.m_Reason));
    out.Text(r.m_Message);
}

void WriteChangedKey(RecordSink& out, const ChangedKey& k) {
    out.Text(k.m_Section);
    out.Text(k.m_Key);
    out.Text(k.m_Old);
    out.Text(k.m_New);
}

void WriteSnapshot(RecordSink& out, const Snapshot& s, std::string_view sha256) {
    out.Text(s.m_Phone);
    out.Text(s.m_Run);
    out.Int(s.m_Taken);
    out.Text(sha256);
    out.Blob(s.m_Settings);
}

std::string StoredSha256(const Snapshot& s) {
    return s.m_Sha256.empty() ? Sha256Hex(s.m_Settings) : s.m_Sha256;
}

}  // namespace zentavo::fleet
