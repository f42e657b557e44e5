#pragma once
// Command profiles: which blocks of the settings tree one board kind uses.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/host.h"
#include "params/settings_tree.h"

namespace zentavo {

struct ProfileItemRow {
    int32_t m_GroupId;
    const char* m_Key;
    // UTF-8 here; the file's comment, and the name the window shows
    // translated (context "core").
    const char* m_Name;
};

inline constexpr std::size_t kProfileItemRows = 32;
extern const std::array<ProfileItemRow, kProfileItemRows> ProfileItemTable;

inline constexpr int kBuiltInProfiles = 7;  // types 0..6; 7 is the file profile
inline constexpr int kFileProfile = 7;

// The enabled GroupIds of a built-in profile (empty for other types).
const std::vector<int32_t>& BuiltInProfileList(int type);
// Menu text of a built-in profile (Windows-1251), empty for other types.
std::string BuiltInProfileName(int type);

// The profile file text (Windows-1251, CR LF) for a list.
std::string ProfileText(const std::vector<int32_t>& list);
// The list a profile file text enables (ProfileItemTable order).
std::vector<int32_t> ParseProfileText(std::string_view text);

class Profile {
public:
    int32_t m_ProfileType = 0;
    std::vector<int32_t> m_List;      // enabled GroupIds, in order
    std::string m_ProfileFileName;    // the file of type 7
    std::string m_Message;            // last failure (Windows-1251)

    bool ProfileAllows(int groupId) const;
    // A gate for SettingsTree::SetGate that asks this profile.
    GroupGate Gate() const;

    // Rebuilds the list for m_ProfileType: a built-in list, the file profile
    // from m_ProfileFileName, or for a type above 7 the type 0 list (the type
    // is reset to 0). Failures to read the file go to `host` (may be null).
    void BuildProfile(IHost* host = nullptr);

    // Reads `path`; on success the list is replaced. On failure the list is
    // unchanged, "Ошибка открытия файла %s - %s" goes to `host`.
    bool LoadProfileFile(const std::string& path, IHost* host = nullptr);
    // Writes the current list (atomically) to `path`.
    bool SaveProfileFile(const std::string& path, IHost* host = nullptr);
};

}  // namespace zentavo
