#pragma once
// A simulated board for `--demo`: the simulator library served on a private
// pseudo-terminal inside this process, for this run only.
#include <memory>
#include <string>

namespace zentavo::gui {

class DemoBoard {
public:
    DemoBoard();
    ~DemoBoard();
    bool Start(std::string& error);
    void Stop();
    std::string DevicePath() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace zentavo::gui
