#pragma once
// A pseudo-terminal pair; the test plays the board on the master side
// (non-blocking), the program under test opens `path`. POSIX only.
#include <cstdint>
#include <string>
#include <vector>

namespace zentavo::test {

struct Pty {
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // Writes all of `bytes` to the master side; false when it could not.
    bool Send(const std::vector<uint8_t>& bytes) const;

    int master = -1;
    int slave = -1;
    std::string path;  // empty when no pair could be opened
};

}  // namespace zentavo::test
