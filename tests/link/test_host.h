#pragma once
// A host that records what the link would have shown.
#include <string>
#include <vector>

#include "host.h"

namespace zentavo::test {

class RecordingHost : public IHost {
public:
    struct Box {
        std::string text;
        MsgIcon icon;
    };
    std::vector<Box> boxes;
    int wakeUps = 0;

    MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons) override {
        boxes.push_back({text, icon});
        return MsgResult::Ok;
    }
    void BytesMoved() override { ++wakeUps; }
};

}  // namespace zentavo::test
