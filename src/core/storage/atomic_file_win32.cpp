/*
 * Replaces a file in one step: the bytes go into a new temporary file in the same folder, are
 * flushed and closed, and only then is that file renamed over the target. If a step before the
 * rename fails, the old content stays in place and the temporary file is deleted. The first error
 * code met is kept, and its system text goes back to the caller.
 */
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "base/system_text.h"
#include "storage/atomic_file.h"
#include "storage/file_open.h"

namespace zentavo {
namespace {

std::string LastErrorText() { return SystemErrorText(static_cast<int>(::GetLastError())); }

// A new file next to `path` that nobody else has opened.
HANDLE OpenTemp(const std::wstring& path, std::wstring& tmp) {
    static std::atomic<unsigned> s_Counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = path + L".tmp" + std::to_wstring(::GetCurrentProcessId()) + L'-' +
              std::to_wstring(s_Counter++) + L'-' + std::to_wstring(::GetTickCount() % 1000000);
        // CREATE_NEW fails when the name exists, so another writer's file is never overwritten,
        // and share mode 0 keeps others from opening this one meanwhile.
        const HANDLE h = ::CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a name collision is worth another try; other errors return at once, with the
        // last-error code intact for LastErrorText.
        if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return h;
    }
    ::SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

bool WriteFileAtomic(const std::string& requested, std::string_view bytes, std::string& error) {
    const std::wstring path = WideFromUtf8(requested);
    if (path.empty()) {
        error = SystemErrorText(ERROR_INVALID_NAME);
        return false;
    }
    // A read-only file stays as it is, as it would for a write in place.
    const DWORD attrs = ::GetFileAttributesW(path.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY)) {
        error = SystemErrorText(ERROR_ACCESS_DENIED);
        return false;
    }
    std::wstring tmp;
    const HANDLE h = OpenTemp(path, tmp);
    if (h == INVALID_HANDLE_VALUE) {
        error = LastErrorText();
        return false;
    }
    DWORD err = 0;
    std::size_t done = 0;
    while (!err && done < bytes.size()) {
        // WriteFile takes a 32-bit count, so 2.5 GiB goes out as 1, 1 and 0.5 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD n = 0;
        if (!::WriteFile(h, bytes.data() + done, chunk, &n, nullptr)) {
            err = ::GetLastError();
        } else if (n == 0) {
            // A success that wrote nothing would otherwise repeat this loop forever.
            err = ERROR_DISK_FULL;
        } else {
            done += n;
        }
    }
    if (!err && !::FlushFileBuffers(h)) err = ::GetLastError();
    // The handle was opened without sharing, so it must be closed before the move.
    if (!::CloseHandle(h) && !err) err = ::GetLastError();
    // Write-through: the move is on the disk when the call returns.
    if (!err && !::MoveFileExW(tmp.c_str(), path.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        err = ::GetLastError();
    if (err) {
        ::DeleteFileW(tmp.c_str());
        error = SystemErrorText(static_cast<int>(err));
        return false;
    }
    return true;
}

}  // namespace zentavo
