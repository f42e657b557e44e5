#pragma once
// A scratch folder and a host that records its messages.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host.h"
#include "params/cp1251.h"
#include "storage/atomic_file.h"

namespace zentavo::testing {

class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zentavo-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) m_Path = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::permissions(m_Path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_Path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string File(const std::string& name) const { return (m_Path / name).string(); }
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::string bytes, error;
    ReadWholeFile(path, bytes, error);
    return bytes;
}

struct Shown {
    std::string m_Text;  // UTF-8, for readable failures
    MsgIcon m_Icon;
};

class RecordingHost : public IHost {
public:
    MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons) override {
        m_Shown.push_back({Cp1251ToUtf8(text), icon});
        return MsgResult::Ok;
    }
    std::vector<Shown> m_Shown;
};

}  // namespace zentavo::testing
