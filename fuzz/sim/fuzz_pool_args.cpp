// The simulator's external-modem command line, arguments split at NUL
// bytes: refused with a reason or taken, and what is taken makes a pool
// the pool accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim_external_modem_args.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace zentavo::sim;
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back().push_back(static_cast<char>(data[i]));
    }
    ExternalModemWorld world;
    std::string error;
    if (!ParseExternalModemArgs(args, world, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    const ModemPoolOptions o = PoolOptions(world);
    if (o.m_Modems < 1 || o.m_Modems > kMaxPoolModems || o.m_Faults.size() > static_cast<std::size_t>(o.m_Modems))
        std::abort();
    if (o.m_Modem.m_DialMaxMs >= 0 && o.m_Modem.m_DialMaxMs < o.m_Modem.m_DialDelayMs) std::abort();
    for (const ModemFaultPlan& f : o.m_Faults)
        if (f.m_Frames < 0 || f.m_AfterMs < 0 || f.m_BackAfterMs < -1) std::abort();
    return 0;
}
