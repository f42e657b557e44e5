/*
 * Opens a pseudo-terminal pair and holds both ends until destruction.
 */
#include "support/pty.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace zentavo::test {

Pty::Pty() {
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) == 0) path = name;
    if (master >= 0) fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
}

Pty::~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
}

bool Pty::Send(const std::vector<uint8_t>& bytes) const {
    // The master does not block, so a full buffer may take only part of the bytes; that counts as
    // failure.
    return write(master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

}  // namespace zentavo::test
