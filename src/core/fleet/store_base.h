#pragma once
// What both fleet stores share above their SQL: the checks of the calls'
// arguments and the shape of their answers, made once here around each
// store's own steps (the Do* calls, reached only with arguments that
// passed), and the messages both give.
#include <cstdint>
#include <string>
#include <vector>

#include "fleet/fleet_store.h"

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
    bool LastSnapshot(const std::string& phone, const std::string& beforeRun, Snapshot& out,
                      std::string& error) final;

protected:
    virtual bool DoCreateRun(const RunInfo& run, const std::vector<std::string>& phones,
                             std::string& error) = 0;
    // False when the store failed; else `claimed` tells whether `out` holds a number.
    virtual bool DoClaimNext(const std::string& run, const WorkerId& who, int64_t now, Claim& out,
                             bool& claimed, std::string& error) = 0;
    virtual bool DoAdvance(const Claim& claim, NumberState state, const std::string& message,
                           int64_t now, std::string& error) = 0;
    virtual bool DoFinish(const Claim& claim, const AttemptResult& result, int64_t now,
                          std::string& error) = 0;
    // False when the store failed; else `found` tells whether `out` holds one.
    virtual bool DoLastSnapshot(const std::string& phone, const std::string& beforeRun,
                                Snapshot& out, bool& found, std::string& error) = 0;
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
