#pragma once
// A new fleet run drafted from what its operator gave: the settings file,
// the phone list, the options and the start. The draft refuses before
// anything is stored or dialled: a name the store does not take, a file
// that is no settings file, a value a board cannot hold, a .bin longer than
// the image, a list without a number. zentavo-cli's `fleet start` and the
// fleet window both draft their runs here; each reads the files and words
// the refusals in its own way.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fleet/fleet_phones.h"
#include "fleet/fleet_types.h"

namespace zentavo::fleet {

// A settings file larger than this is no settings file.
inline constexpr std::size_t kMaxSettingsBytes = 16u << 20;

struct RunRequest {
    std::string m_Name;          // empty: the default name of m_Now
    std::string m_SettingsPath;  // UTF-8, as given: the refusals name it, its extension tells a .bin
    std::string m_Settings;      // the settings file's bytes
    std::string m_Phones;        // the phone list's bytes
    RunOptions m_Options;
    int64_t m_Now = 0;           // Unix seconds: the run's creation
};

// What stopped the draft, in the order the checks are made: a later check
// is made only when the earlier ones passed.
enum class DraftRefusal : uint8_t {
    None,
    Name,            // m_Message: why the store does not take the name
    NotSettings,     // empty, too large, or a text without a section of a settings file
    SettingsValues,  // m_Message: the values a board cannot hold, or a .bin longer than the image
    NoPhones,        // the list holds no number
};

struct RunDraft {
    RunInfo m_Run;                       // Active, created at the request's m_Now
    std::vector<std::string> m_Phones;   // in list order
    std::vector<RefusedLine> m_Refused;  // the list's lines that are no number (never dialled)
    DraftRefusal m_Refusal = DraftRefusal::None;
    std::string m_Message;               // UTF-8; see DraftRefusal
};

RunDraft DraftRun(const RunRequest& request);

// The name a run gets when none is given: its start in local time,
// "2026-12-14_20-47-04".
std::string DefaultRunName(int64_t unixSeconds);

}  // namespace zentavo::fleet
