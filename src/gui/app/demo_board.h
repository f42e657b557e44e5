#pragma once
// A simulated board for `--demo`: the simulator library served on a private
// pseudo-terminal inside this process, for this run only. Beside it, on a
// second pseudo-terminal, an external AT modem with a phone book of remote
// boards, and a folder of this run holding the example sequence files, so
// that the remote commands can be tried without hardware.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zentavo::gui {

class DemoBoard {
public:
    DemoBoard();
    ~DemoBoard();
    // Answers at these addresses, so the stored routing works unchanged.
    bool Start(uint32_t systemAddr, uint32_t boardAddr, std::string& error);
    void Stop();
    std::string DevicePath() const;

    // The external modem and its remote boards, and the sequence folder.
    bool StartModem(std::string& error);
    std::string ModemDevicePath() const;
    std::string SequenceFolder() const;
    // The numbers of the modem's phone book and what each does (UTF-8).
    static std::vector<std::pair<std::string, std::string>> PhoneBook();

    // A bank of simulated modems sharing one phone book of remote boards, for
    // fleet runs (after StartModem: its files go into the same folder): a
    // phone list of the book's numbers and a settings file to write.
    bool StartPool(int modems, std::string& error);
    std::vector<std::string> PoolDevicePaths() const;
    std::string PoolPhoneListPath() const;
    std::string PoolSettingsPath() const;
    // The pool's numbers and what each does (UTF-8).
    static std::vector<std::pair<std::string, std::string>> PoolBook();

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace zentavo::gui
