// --json of read-all and diff over any board record: the document always
// parses back, with one row per key asked for and the secrets masked.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#include "cli_json.h"
#include "storage/settings_file.h"

using namespace zentavo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    SettingsImage a;
    a.SetDefaults();
    SettingsImage b = a;
    const std::size_t n = std::min(size, SettingsImage::kSize);
    std::memcpy(a.m_Data.data(), data, n);
    if (size > n) std::memcpy(b.m_Data.data(), data + n, std::min(size - n, SettingsImage::kSize));
    std::vector<int> params;
    for (const SettingsKeyRow& r : SettingsKeyTable)
        if (*r.m_Key) params.push_back(r.m_ParamId);

    const auto doc = nlohmann::json::parse(cli::SettingsJson(a, params, false), nullptr, false);
    if (doc.is_discarded() || doc["settings"].size() != params.size()) std::abort();
    for (const auto& row : doc["settings"])
        if (row["key"] == "Password" && row["value"] != "••••") std::abort();
    const auto diff = nlohmann::json::parse(cli::DiffJson(DiffSettings(a, b, true)), nullptr, false);
    if (diff.is_discarded() || !diff["differences"].is_array()) std::abort();
    return 0;
}
