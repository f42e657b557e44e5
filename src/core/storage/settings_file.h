#pragma once
// Settings files: the text form of the whole settings image, one key per
// ParamId in the fixed order of SettingsKeyTable; and raw .bin images.
#include <array>
#include <cstdint>
#include <string>

#include "base/host.h"
#include "params/settings_image.h"
#include "params/settings_tree.h"

namespace zentavo {

struct SettingsKeyRow {
    uint16_t m_ParamId;     // 0: a comment-only row
    const char* m_Section;  // "" : the section of the rows before
    const char* m_Key;      // "" : comment only
    const char* m_Default;  // used when a file lacks the key (UTF-8 here)
    const char* m_Comment;  // UTF-8 here
};

inline constexpr std::size_t kSettingsKeyRows = 257;
extern const std::array<SettingsKeyRow, kSettingsKeyRows> SettingsKeyTable;

// The table row that carries a ParamId's key, or null (headers, values that
// are never stored: 45, 46, 66, 67, 69, 70).
const SettingsKeyRow* FindSettingsKey(int paramId);

// The whole file text (Windows-1251, CR LF) for an image.
std::string SettingsText(SettingsImage& image);
// Reads every key of the table from a file text into the image.
void ApplySettingsText(std::string_view text, SettingsImage& image);
// True when the text holds at least one section of the settings file: the
// least a text must have to be taken as settings.
bool HoldsSettingsSection(std::string_view text);

// Plain writer and reader of the text form. Paths are the platform's own
// (UTF-8 on Linux). On failure m_Message holds the system's error text.
class CSettingsFile {
public:
    explicit CSettingsFile(SettingsImage& image) : m_Image(image) {}

    // Writes atomically: a failed write leaves an existing file untouched.
    bool WriteSettingsText(const std::string& path);
    // A file without any section of the settings file (a foreign or damaged
    // file) is refused with m_Foreign set, and the image stays as it was.
    bool ReadSettingsText(const std::string& path);
    // Up to the image's size from the start of the file; only the bytes
    // present change.
    bool ReadBin(const std::string& path);

    std::string m_Message;
    bool m_Foreign = false;

private:
    SettingsImage& m_Image;
};

// True when the path's extension is exactly "bin" (lower case).
bool IsBinSettingsPath(const std::string& path);

// Loads a settings file chosen by the caller into `image`. Text files go
// through ReadSettingsText, "bin" files are raw. Failures are shown on
// `host` ("Ошибка открытия файла %s - %s" / "Ошибка чтения из файла %s - %s").
// Unless `quiet` (production start-up): on success RefreshAll on `tree` (when
// given) and "Настройки модема считаны из файла %s". `host` may be null.
// The command-enable flags are the caller's business.
bool LoadSettingsFile(const std::string& path, SettingsImage& image, SettingsTree* tree,
                      IHost* host, bool quiet);

// CommitAll on the tree, then writes the file atomically; "Настройки модема
// записаны в файл %s" or "Ошибка записи в файл %s - %s" on `host`.
bool SaveSettingsFile(const std::string& path, SettingsTree& tree, IHost* host);

}  // namespace zentavo
