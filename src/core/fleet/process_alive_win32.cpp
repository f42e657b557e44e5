/*
 * Opens the process for waiting only and polls it with a zero timeout; the handle is signalled
 * once the process has exited.
 */
#include <windows.h>

#include "fleet/process_alive.h"

namespace zentavo::fleet {

bool ProcessGone(int64_t pid) {
    if (pid <= 0 || pid > 0xFFFFFFFFll) return false;
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (h == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
    const bool ended = WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
    CloseHandle(h);
    return ended;
}

}  // namespace zentavo::fleet
