/*
 * Renders settings and settings differences as JSON text and writes a finished document to a file
 * or to standard output. The builders return the whole document as one string, so WriteJson has a
 * single block of bytes to write and a single result to turn into an exit code.
 */
#include "cli_json.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "exit_codes.h"
#include "params/cp1251.h"
#include "params/value_format.h"
#include "stderr_host.h"
#include "storage/file_open.h"
#include "storage/settings_file.h"

namespace zentavo::cli {

namespace {

// Members in the order written, as a reader of the document expects them.
using Json = nlohmann::ordered_json;

// The added newline ends the last line of the document, which the library's dump leaves open.
std::string Dump(const Json& doc) {
    // Our texts are valid UTF-8 (from Windows-1251); replace keeps a stray
    // byte from ever turning into an exception.
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

std::string SettingsJson(const SettingsImage& image, const std::vector<int>& params,
                         bool showSecrets) {
    SettingsImage copy = image;  // FromImage may clamp a field in place
    Json rows = Json::array();
    std::string section;
    for (const SettingsKeyRow& r : SettingsKeyTable) {
        // A row with an empty section belongs to the last section named above it, so the name is
        // carried from row to row.
        if (*r.m_Section) section = r.m_Section;
        if (!*r.m_Key) continue;
        if (std::find(params.begin(), params.end(), r.m_ParamId) == params.end()) continue;
        std::string value = ConvertValue(copy, ConvertDir::FromImage, r.m_ParamId);
        // The mask replaces the value before it enters the document.
        if (!showSecrets && IsSecretParam(r.m_ParamId)) value = SecretMask();
        rows.push_back(Json{{"section", Cp1251ToUtf8(section)},
                            {"key", Cp1251ToUtf8(r.m_Key)},
                            {"value", Cp1251ToUtf8(value)}});
    }
    return Dump(Json{{"settings", std::move(rows)}});
}

std::string DiffJson(const std::vector<SettingsDifference>& diffs) {
    Json rows = Json::array();
    for (const SettingsDifference& d : diffs)
        rows.push_back(Json{{"section", Cp1251ToUtf8(d.m_Section)},
                            {"key", Cp1251ToUtf8(d.m_Key)},
                            {"value1", Cp1251ToUtf8(d.m_Here)},
                            {"value2", Cp1251ToUtf8(d.m_There)}});
    return Dump(Json{{"differences", std::move(rows)}});
}

int WriteJson(const Options& o, const std::string& document) {
    const bool toStdout = o.m_Output.empty() || o.m_Output == "-";
    const std::string name = toStdout ? std::string("<stdout>") : o.m_Output;
    std::FILE* f = toStdout ? stdout : OpenFile(o.m_Output.c_str(), "wb");
    bool ok = f != nullptr && std::fwrite(document.data(), 1, document.size(), f) == document.size();
    // The flush runs even after a short write, because ok is tested last.
    ok = f != nullptr && std::fflush(f) == 0 && ok;
    // errno is copied here because fclose may change it.
    const int err = errno;
    // A failed write may show only on closing. stdout belongs to the process and stays open.
    if (f && !toStdout && std::fclose(f) != 0) ok = false;
    if (ok) return kExitOk;
    Say("Ошибка записи в файл " + name + " - " + std::strerror(err));
    return kExitFile;
}

}  // namespace zentavo::cli
