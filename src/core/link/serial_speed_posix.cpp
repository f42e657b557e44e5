// Line speed through the kernel's termios2 (BOTHER), so that rates without a
// Bxxx constant (14400, 56000, 128000, 256000) work. Kept apart: the kernel's
// termios structures clash with glibc's <termios.h>.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <cerrno>

#include "link/serial_speed_posix.h"

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace zentavo {

int SetLineSpeed(int fd, int baud, int& actual) {
    actual = 0;
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return errno;
    t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = static_cast<speed_t>(baud);
    t.c_ospeed = static_cast<speed_t>(baud);
    if (ioctl(fd, TCSETS2, &t) != 0) return errno;
    // The call succeeds when any part applied: read back what the port took.
    struct termios2 r {};
    if (ioctl(fd, TCGETS2, &r) != 0) return errno;
    actual = static_cast<int>(r.c_ospeed);
    return 0;
}

}  // namespace zentavo
