#pragma once
// What both fleet stores share above their SQL: the checks of the calls'
// arguments and the shape of their answers, made once here around each
// store's own steps (the Do* calls, reached only with arguments that
// passed), and the messages both give.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "fleet/fleet_store.h"
#include "fleet/store_rows.h"

namespace zentavo::fleet {

class FleetStoreBase : public IFleetStore {
public:
    // A run without a name is refused.
    bool CreateRun(const RunInfo& run, const std::vector<std::string>& phones,
                   std::string& error) final;
    ClaimResult ClaimNext(const std::string& run, const WorkerId& who, int64_t now, Claim& out,
                          std::string& error) final;
    // Only to a state in progress.
    bool Advance(const Claim& claim, NumberState state, const std::string& message, int64_t now,
                 std::string& error) final;
    // Only with an attempt's end: Done, BoardErrors, Failed or Stopped.
    bool Finish(const Claim& claim, const AttemptResult& result, int64_t now,
                std::string& error) final;
    // The attempts by id, each with its changed keys in their order: two
    // reads, so an attempt recorded between them is not among the records.
    bool History(const std::string& phone, std::vector<AttemptRecord>& records,
                 std::string& error) final;
    // With `beforeRun`: the first snapshot that run took of the phone (the
    // board as it was before that run wrote), else the last one taken before
    // the run was created; a run the store does not hold is refused.
    bool LastSnapshot(const std::string& phone, const std::string& beforeRun, Snapshot& out,
                      std::string& error) final;

protected:
    // Each row of a read, valid during the call only.
    using RowFn = std::function<void(const StoreRow&)>;
    // Runs `query` (its SQL from ReadQueries in the store's dialect) with
    // `args` bound from the first parameter on, inside the store's own guard,
    // and hands `each` every row of the result; `each` calls no store. False
    // with `error` when the store failed: rows handed before are not to be kept.
    virtual bool DoRead(ReadQuery query, std::initializer_list<ReadArg> args, const RowFn& each,
                        std::string& error) = 0;

    virtual bool DoCreateRun(const RunInfo& run, const std::vector<std::string>& phones,
                             std::string& error) = 0;
    // False when the store failed; else `claimed` tells whether `out` holds a number.
    virtual bool DoClaimNext(const std::string& run, const WorkerId& who, int64_t now, Claim& out,
                             bool& claimed, std::string& error) = 0;
    virtual bool DoAdvance(const Claim& claim, NumberState state, const std::string& message,
                           int64_t now, std::string& error) = 0;
    virtual bool DoFinish(const Claim& claim, const AttemptResult& result, int64_t now,
                          std::string& error) = 0;
};

// ---- Messages both stores give ---------------------------------------------------

std::string NoRunText(const std::string& name, const std::string& where);
std::string RunExistsText(const std::string& name, const std::string& where);
// The claim's number was taken over by another claimant.
std::string TakenOverText(const Claim& claim);
// The store holds schema `version`; this program knows those up to `known`.
std::string NewerSchemaText(const std::string& where, int version, int known);
// A fault of the store in the engine's own words.
std::string StoreErrorText(const std::string& where, const std::string& detail);

}  // namespace zentavo::fleet
