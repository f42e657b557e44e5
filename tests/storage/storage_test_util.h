#pragma once
// A scratch folder, for the command-line tests until they take
// support/temp_folder.h like the other suites.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "storage/atomic_file.h"
#include "storage/file_open.h"

namespace zentavo::testing {

class ScratchDir {
public:
    // A new folder of our own under the temporary folder (no mkdtemp on Windows).
    ScratchDir() {
        std::random_device rd;
        std::error_code ec;
        const auto base = std::filesystem::temp_directory_path(ec);
        for (int i = 0; i < 100 && m_Path.empty(); ++i) {
            auto p = base / ("zentavo-" + std::to_string(rd()));
            if (std::filesystem::create_directory(p, ec)) m_Path = p;
        }
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::permissions(m_Path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_Path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    // UTF-8, as the program holds its paths.
    std::string File(const std::string& name) const {
        const std::u8string p = (m_Path / PathFromUtf8(name)).make_preferred().u8string();
        return std::string(p.begin(), p.end());
    }
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(PathFromUtf8(path), std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::string bytes, error;
    ReadWholeFile(path, bytes, error);
    return bytes;
}

}  // namespace zentavo::testing
