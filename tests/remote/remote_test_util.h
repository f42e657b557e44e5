#pragma once
// A host that keeps the passes' log lines and boxes in the order they came,
// as readable UTF-8.
#include <mutex>
#include <string>
#include <vector>

#include "host.h"
#include "params/cp1251.h"

namespace zentavo::test {

class EventHost : public IHost {
public:
    // "line: TEXT", "error: TEXT", "info: TEXT", "box: TEXT"
    MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons) override {
        const char* kind = icon == MsgIcon::Error ? "error: "
                           : icon == MsgIcon::Information ? "info: " : "box: ";
        Add(kind + Cp1251ToUtf8(text));
        return MsgResult::Ok;
    }
    void LogLine(const std::string& line) override { Add("line: " + Cp1251ToUtf8(line)); }

    std::vector<std::string> Events() {
        std::lock_guard g(m_Lock);
        return m_Events;
    }
    void Clear() {
        std::lock_guard g(m_Lock);
        m_Events.clear();
    }

private:
    void Add(const std::string& e) {
        std::lock_guard g(m_Lock);
        m_Events.push_back(e);
    }
    std::mutex m_Lock;
    std::vector<std::string> m_Events;
};

}  // namespace zentavo::test
