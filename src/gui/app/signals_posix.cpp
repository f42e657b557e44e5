// The stop signals on Linux: blocked everywhere, read from a signalfd that
// the interface thread's event loop watches.
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

#include "app/stop_signals.h"

namespace zentavo::gui {

namespace {

sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

void BlockStopSignals() {
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void CloseOnStopSignals(QWidget* window) {
    const sigset_t set = StopSet();
    const int fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd < 0) return;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [fd, window] {
        signalfd_siginfo info;
        while (read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        }
        window->close();
    });
    QObject::connect(notifier, &QObject::destroyed, [fd] { close(fd); });
}

}  // namespace zentavo::gui
