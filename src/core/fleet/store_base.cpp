#include "fleet/store_base.h"

#include <optional>
#include <utility>

#include "base/translate.h"

namespace zentavo::fleet {

namespace {

bool IsAttemptEnd(NumberState s) {
    return IsWritten(s) || s == NumberState::Failed || s == NumberState::Stopped;
}

}  // namespace

bool FleetStoreBase::CreateRun(const RunInfo& run, const std::vector<std::string>& phones,
                               std::string& error) {
    if (run.m_Name.empty()) {
        error = Tr("core", "У рассылки нет имени");
        return false;
    }
    return DoCreateRun(run, phones, error);
}

ClaimResult FleetStoreBase::ClaimNext(const std::string& run, const WorkerId& who, int64_t now,
                                      Claim& out, std::string& error) {
    bool claimed = false;
    if (!DoClaimNext(run, who, now, out, claimed, error)) return ClaimResult::Failed;
    return claimed ? ClaimResult::Claimed : ClaimResult::None;
}

bool FleetStoreBase::Advance(const Claim& claim, NumberState state, const std::string& message,
                             int64_t now, std::string& error) {
    if (!IsInProgress(state)) {
        error = Fill(Tr("core", "Неверный шаг номера: %1"), {StateName(state)});
        return false;
    }
    return DoAdvance(claim, state, message, now, error);
}

bool FleetStoreBase::Finish(const Claim& claim, const AttemptResult& result, int64_t now,
                            std::string& error) {
    if (!IsAttemptEnd(result.m_State)) {
        error = Fill(Tr("core", "Неверный итог попытки: %1"), {StateName(result.m_State)});
        return false;
    }
    return DoFinish(claim, result, now, error);
}

bool FleetStoreBase::History(const std::string& phone, std::vector<AttemptRecord>& records,
                             std::string& error) {
    // Of every phone, or of `phone` only.
    auto read = [&](ReadQuery every, ReadQuery ofPhone, const RowFn& each) {
        return phone.empty() ? DoRead(every, {}, each, error)
                             : DoRead(ofPhone, {phone}, each, error);
    };
    std::vector<AttemptRecord> out;
    if (!read(ReadQuery::Attempts, ReadQuery::AttemptsOfPhone,
              [&](const StoreRow& row) { ReadAttempt(row, 0, out.emplace_back()); }))
        return false;
    // Both reads come by attempt id: a key goes to the first record not
    // before its attempt when that is its attempt (else the attempt came
    // after the first read).
    std::size_t at = 0;
    auto attach = [&](const StoreRow& row) {
        const int64_t attempt = row.Int(0);
        while (at < out.size() && out[at].m_Id < attempt) ++at;
        if (at < out.size() && out[at].m_Id == attempt)
            ReadChangedKey(row, 1, out[at].m_Changed.emplace_back());
    };
    if (!read(ReadQuery::ChangedKeys, ReadQuery::ChangedKeysOfPhone, attach)) return false;
    records = std::move(out);
    return true;
}

bool FleetStoreBase::LastSnapshot(const std::string& phone, const std::string& beforeRun,
                                  Snapshot& out, std::string& error) {
    error.clear();
    bool found = false;
    auto take = [&](const StoreRow& row) {
        ReadSnapshot(row, 0, out);
        found = true;
    };
    if (beforeRun.empty()) return DoRead(ReadQuery::LastSnapshot, {phone}, take, error) && found;
    std::optional<int64_t> created;
    if (!DoRead(ReadQuery::RunCreated, {beforeRun},
                [&](const StoreRow& row) { created = row.Int(0); }, error))
        return false;
    if (!created) {
        error = NoRunText(beforeRun, Where());
        return false;
    }
    if (!DoRead(ReadQuery::FirstSnapshotOfRun, {phone, beforeRun}, take, error)) return false;
    if (found) return true;
    return DoRead(ReadQuery::LastSnapshotBeforeRun, {phone, beforeRun, *created}, take, error) &&
           found;
}

std::string NoRunText(const std::string& name, const std::string& where) {
    return Fill(Tr("core", "Рассылки «%1» нет в хранилище %2"), {name, where});
}

std::string RunExistsText(const std::string& name, const std::string& where) {
    return Fill(Tr("core", "Рассылка «%1» уже есть в хранилище %2"), {name, where});
}

std::string TakenOverText(const Claim& c) {
    return Fill(Tr("core", "Номер %1 уже не за этим модемом: его аренда истекла, и его взял другой"),
                {c.m_Phone});
}

std::string NewerSchemaText(const std::string& where, int version, int known) {
    return Fill(Tr("core", "Хранилище %1 создано более новой версией программы (схема %2, "
                           "эта версия знает схемы до %3)"),
                {where, std::to_string(version), std::to_string(known)});
}

std::string StoreErrorText(const std::string& where, const std::string& detail) {
    return Fill(Tr("core", "Ошибка хранилища %1: %2"), {where, detail});
}

}  // namespace zentavo::fleet
