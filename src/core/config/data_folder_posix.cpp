// The platform half of the data-folder decision on Linux.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "config/data_folder.h"
#include "config/program_config.h"

namespace zentavo {

std::string ExecutableFolder(const char* argv0) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && self.has_parent_path()) return self.parent_path().string() + kPathSep;
    return ProgramFolderOf(argv0 ? argv0 : "");
}

bool FolderWritable(const std::string& folder) {
    const std::string f = folder.empty() ? std::string(".") : folder;
    return ::access(f.c_str(), W_OK | X_OK) == 0;
}

void KeepNewFilesPrivate() { ::umask(077); }

// Linux has no help format of its own: the HTML manual serves.
std::string PlatformHelpFile(const std::string&) { return {}; }

}  // namespace zentavo
