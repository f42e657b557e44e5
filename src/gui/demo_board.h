#pragma once
// A simulated board for `--demo`: the simulator library served on a private
// pseudo-terminal inside this process, for this run only.
#include <cstdint>
#include <memory>
#include <string>

namespace zentavo::gui {

class DemoBoard {
public:
    DemoBoard();
    ~DemoBoard();
    // Answers at these addresses, so the stored routing works unchanged.
    bool Start(uint32_t systemAddr, uint32_t boardAddr, std::string& error);
    void Stop();
    std::string DevicePath() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace zentavo::gui
