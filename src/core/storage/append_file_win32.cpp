/*
 * Appends the bytes with one WriteFile call on a handle opened just for it, and turns an open,
 * write or close failure into the system's text.
 */
#include <windows.h>

#include "base/system_text.h"
#include "storage/append_file.h"
#include "storage/file_open.h"

namespace zentavo {

bool AppendToFile(const std::string& path, std::string_view bytes, std::string& error) {
    // FILE_APPEND_DATA alone: every write goes to the end of the file, as
    // O_APPEND does, whoever else appends.
    const HANDLE h = ::CreateFileW(WideFromUtf8(path).c_str(), FILE_APPEND_DATA,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = SystemErrorText(static_cast<int>(::GetLastError()));
        return false;
    }
    DWORD written = 0;
    const BOOL ok = ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // Taken before CloseHandle, which may replace the last error.
    const DWORD writeErr = ::GetLastError();
    const bool whole = ok && written == bytes.size();
    const bool closed = ::CloseHandle(h) != 0;
    if (!whole) {
        // A short write that still reports success leaves no error code of its own, so it is given
        // as a full disk.
        error = SystemErrorText(static_cast<int>(ok ? ERROR_DISK_FULL : writeErr));
        return false;
    }
    if (!closed) {
        error = SystemErrorText(static_cast<int>(::GetLastError()));
        return false;
    }
    return true;
}

}  // namespace zentavo
