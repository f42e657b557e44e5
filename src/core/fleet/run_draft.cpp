#include "fleet/run_draft.h"

#include <ctime>
#include <utility>

#include "fleet/fleet_call.h"
#include "fleet/sha256.h"
#include "params/settings_image.h"
#include "storage/file_open.h"
#include "storage/local_time.h"
#include "storage/settings_file.h"

namespace zentavo::fleet {

namespace {

std::string FileName(const std::string& utf8) {
    const std::u8string name = PathFromUtf8(utf8).filename().u8string();
    return std::string(name.begin(), name.end());
}

// The refusals of the settings file: first whether it is one at all, then
// as every board will load it.
DraftRefusal CheckSettings(const std::string& path, const std::string& bytes, std::string& message) {
    const bool fits = bytes.size() <= kMaxSettingsBytes && !bytes.empty() &&
                      (IsBinSettingsPath(path) || HoldsSettingsSection(DecodeSettingsFile(bytes).m_Text));
    if (!fits) return DraftRefusal::NotSettings;
    SettingsImage image;
    if (!LoadSettingsBytes(path, bytes, image, message)) return DraftRefusal::SettingsValues;
    return DraftRefusal::None;
}

}  // namespace

std::string DefaultRunName(int64_t unixSeconds) {
    return FormatLocalTime("%Y-%m-%d_%H-%M-%S", static_cast<std::time_t>(unixSeconds));
}

RunDraft DraftRun(const RunRequest& request) {
    RunDraft d;
    RunInfo& run = d.m_Run;
    run.m_Name = request.m_Name.empty() ? DefaultRunName(request.m_Now) : request.m_Name;
    d.m_Message = RunNameProblem(run.m_Name);
    if (!d.m_Message.empty()) {
        d.m_Refusal = DraftRefusal::Name;
        return d;
    }
    d.m_Refusal = CheckSettings(request.m_SettingsPath, request.m_Settings, d.m_Message);
    if (d.m_Refusal != DraftRefusal::None) return d;
    FleetPhones list = ReadFleetPhones(request.m_Phones);
    d.m_Phones = std::move(list.m_Phones);
    d.m_Refused = std::move(list.m_Refused);
    if (d.m_Phones.empty()) {
        d.m_Refusal = DraftRefusal::NoPhones;
        return d;
    }
    run.m_SettingsName = FileName(request.m_SettingsPath);
    run.m_Settings = request.m_Settings;
    run.m_SettingsSha256 = Sha256Hex(run.m_Settings);
    run.m_Options = request.m_Options;
    run.m_Status = RunStatus::Active;
    run.m_Created = request.m_Now;
    return d;
}

}  // namespace zentavo::fleet
