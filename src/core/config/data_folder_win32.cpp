// The platform half of the data-folder decision on Windows.
#include <windows.h>

#include <string>

#include "config/data_folder.h"
#include "config/program_config.h"
#include "storage/file_open.h"

namespace zentavo {

std::string ExecutableFolder(const char* argv0) {
    // The module's own path, wide so that a Cyrillic folder survives; the
    // buffer grows until the whole path fits.
    const std::string_view fallback = argv0 ? argv0 : "";
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return ProgramFolderOf(fallback);
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        if (path.size() >= 32768) return ProgramFolderOf(fallback);
        path.resize(path.size() * 2);
    }
    const std::size_t cut = path.find_last_of(L"\\/");
    if (cut == std::wstring::npos) return ProgramFolderOf(fallback);
    return Utf8FromWide(path.substr(0, cut + 1));
}

bool FolderWritable(const std::string& folder) {
    // Rights on Windows are in ACLs: the honest test is to create a file.
    const std::wstring probe =
        WideFromUtf8((folder.empty() ? std::string(".\\") : folder) + "zentavo-write-test.tmp");
    const HANDLE h = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
    return true;
}

// A user's own folders are private by their ACL already.
void KeepNewFilesPrivate() {}

std::string PlatformHelpFile(const std::string& exeFolder) {
    return exeFolder + "ZentavoHelp.chm";
}

}  // namespace zentavo
