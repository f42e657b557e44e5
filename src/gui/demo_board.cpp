#include "demo_board.h"

namespace zentavo::gui {

struct DemoBoard::Impl {
    std::string device;
};

DemoBoard::DemoBoard() : m_Impl(std::make_unique<Impl>()) {}
DemoBoard::~DemoBoard() { Stop(); }

bool DemoBoard::Start(std::string& error) {
    error = "the simulator is not built into this program";
    return false;
}

void DemoBoard::Stop() {}

std::string DemoBoard::DevicePath() const { return m_Impl->device; }

}  // namespace zentavo::gui
