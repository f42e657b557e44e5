#pragma once
// Settings files: the text form of the whole settings image, one key per
// ParamId in the fixed order of SettingsKeyTable; and raw .bin images.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
// A value in a file that its field cannot hold (texts in Windows-1251).
struct RefusedValue {
    std::string m_Section;
    std::string m_Key;
    std::string m_Value;
    std::string m_Allowed;
};

struct SettingsTextCheck {
    std::vector<RefusedValue> m_Refused;    // the load is refused when any
    std::vector<std::string> m_UnknownKeys; // "[Section] Key": skipped with a warning
};

// A settings file's bytes as the Windows-1251 text the reader takes. A file
// that starts with a UTF-8 byte order mark, or is well-formed UTF-8 and holds
// bytes above 0x7F, is UTF-8 (an editor's save) and is converted; any other
// file is Windows-1251 already. Key lines of a UTF-8 file holding characters
// Windows-1251 lacks are refused by CheckSettingsText.
struct SettingsFileText {
    std::string m_Text;
    bool m_WasUtf8 = false;
    std::vector<std::pair<std::string, std::string>> m_Unfit;  // (section, key) with such characters
};
SettingsFileText DecodeSettingsFile(std::string_view bytes);

// Every key the text holds, checked against its field; keys a known section
// does not have are named.
SettingsTextCheck CheckSettingsText(const SettingsFileText& file);

// The refusal's lines: "[Section] Key=value (допустимо: ...)", one a line.
std::string RefusedValuesText(const std::vector<RefusedValue>& refused);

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
    // So is a file with values the board cannot hold: m_Refused lists them
    // and m_Message has their lines. Keys the sections do not know go to
    // m_UnknownKeys and the rest loads.
    bool ReadSettingsText(const std::string& path);
    // Up to the image's size from the start of the file; only the bytes
    // present change. A longer file is no image and is refused.
    bool ReadBin(const std::string& path);

    std::string m_Message;
    bool m_Foreign = false;
    bool m_TooLong = false;  // ReadBin: more bytes than the image
    std::vector<RefusedValue> m_Refused;
    std::vector<std::string> m_UnknownKeys;

private:
    SettingsImage& m_Image;
};

// True when the path's extension is exactly "bin" (lower case).
bool IsBinSettingsPath(const std::string& path);

// Loads a settings file chosen by the caller into `image`. Text files go
// through ReadSettingsText, "bin" files are raw. Failures are shown on
// `host` ("Ошибка открытия файла %s - %s" / "Ошибка чтения из файла %s - %s",
// or the list of refused values). Unknown keys are a warning, even when quiet.
// Unless `quiet` (production start-up): on success RefreshAll on `tree` (when
// given) and "Настройки модема считаны из файла %s". `host` may be null.
// The command-enable flags are the caller's business.
bool LoadSettingsFile(const std::string& path, SettingsImage& image, SettingsTree* tree,
                      IHost* host, bool quiet);

// CommitAll on the tree, then writes the file atomically; "Настройки модема
// записаны в файл %s" or "Ошибка записи в файл %s - %s" on `host`.
bool SaveSettingsFile(const std::string& path, SettingsTree& tree, IHost* host);

}  // namespace zentavo
