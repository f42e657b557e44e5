#pragma once
// A scripted board on a memory line: records every request it receives and
// answers with the reply data and error code the test sets.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "host.h"
#include "link/board_frame.h"
#include "link/com_port.h"
#include "link/transport.h"
#include "params/cp1251.h"

namespace zentavo::test {

// A UTF-8 text as the program shows it (Windows-1251).
inline std::string W(const char* utf8) { return Utf8ToCp1251(utf8); }

// A reply frame of the board (wrapped for the system block when `through` != 0).
inline std::vector<uint8_t> BoardReply(uint32_t address, uint32_t through, uint8_t code,
                                       uint8_t error, const std::vector<uint8_t>& data) {
    using namespace frame;
    const std::size_t n = (kData + data.size() + kCrcSize + kBlockSize - 1) / kBlockSize;
    std::vector<uint8_t> f(kBlockSize * n, 0);
    SetHeader(f.data(), address, static_cast<uint8_t>(n), kFnBoard | kReplyBit);
    f[kFlags] = error;
    f[kCommand] = code;
    std::copy(data.begin(), data.end(), f.begin() + kData);
    if (through != 0) return Wrapped(f, through, kFnTransit | kReplyBit);
    Seal(f);
    return f;
}

// Reply data of a board that answers every command sensibly: it echoes
// connection indexes and sub-commands and reports a modem restart period of 10.
inline void AnswerEveryCommand(const std::vector<uint8_t>& plain, std::vector<uint8_t>& data,
                               uint8_t&) {
    data.assign(300, 0);
    const uint8_t code = plain[frame::kCommand];
    if (code == 89 || code == 73 || code == 65) {
        data[0] = plain[frame::kData];
        data[1] = plain[frame::kData + 1];
    }
    if (code == 2) data[1] = 10;
}

struct FakeBoard {
    uint32_t m_Address = 1000000001;
    uint32_t m_Through = 1111;
    uint8_t m_Error = 0;
    std::vector<uint8_t> m_Data = std::vector<uint8_t>(16, 0);
    // Optional: reply data and error per request (plain frame as sent).
    std::function<void(const std::vector<uint8_t>& plain, std::vector<uint8_t>& data,
                       uint8_t& error)>
        m_Answer;
    // Requests from this index on get no answer (-1: always answer).
    int m_SilentFrom = -1;
    // Called with each plain request before the answer (from the job's thread).
    std::function<void(const std::vector<uint8_t>& plain)> m_OnRequest;

    std::vector<std::vector<uint8_t>> m_Frames;    // as sent on the line
    std::vector<std::vector<uint8_t>> m_Requests;  // the board's request, unwrapped

    void Attach(MemoryTransport& line) {
        line.m_Responder = [this](MemoryTransport& t, const std::vector<uint8_t>& chunk) {
            OnBytes(t, chunk);
        };
    }
    // Puts this board on a new memory line of `port` (no wait on Close) and
    // returns the line.
    MemoryTransport* AttachTo(CComPort& port) {
        auto line = std::make_unique<MemoryTransport>();
        MemoryTransport* raw = line.get();
        Attach(*raw);
        port.SetTransport(std::move(line));
        port.SetCloseDelayMs(0);
        return raw;
    }

    std::vector<uint8_t> m_Pending;
    void OnBytes(MemoryTransport& t, const std::vector<uint8_t>& chunk) {
        m_Pending.insert(m_Pending.end(), chunk.begin(), chunk.end());
        while (m_Pending.size() >= frame::kBlockSize &&
               m_Pending.size() >= frame::Length(m_Pending.data())) {
            const std::size_t len = frame::Length(m_Pending.data());
            if (len == 0) { m_Pending.clear(); return; }
            std::vector<uint8_t> whole(m_Pending.begin(), m_Pending.begin() + static_cast<long>(len));
            m_Pending.erase(m_Pending.begin(), m_Pending.begin() + static_cast<long>(len));
            const bool wrapped = whole[frame::kFunction] == frame::kFnTransit;
            std::vector<uint8_t> plain =
                wrapped ? std::vector<uint8_t>(whole.begin() + frame::kBlockSize, whole.end()) : whole;
            m_Frames.push_back(whole);
            m_Requests.push_back(plain);
            if (m_OnRequest) m_OnRequest(plain);
            if (m_SilentFrom >= 0 && static_cast<int>(m_Requests.size()) > m_SilentFrom) continue;
            std::vector<uint8_t> data = m_Data;
            uint8_t error = m_Error;
            if (plain[frame::kCommand] == 65) {  // the board repeats the sub-command
                if (data.size() < 2) data.resize(2, 0);
                data[0] = plain[frame::kData];
                data[1] = plain[frame::kData + 1];
            }
            if (m_Answer) m_Answer(plain, data, error);
            t.Feed(BoardReply(m_Address, wrapped ? m_Through : 0, plain[frame::kCommand], error, data));
        }
    }

    // Command codes of the requests received, in order.
    std::vector<int> Codes() const {
        std::vector<int> c;
        for (const auto& r : m_Requests) c.push_back(r[frame::kCommand]);
        return c;
    }
};

// A host that records what the user would see. Safe to call from a worker.
class RecordingHost : public IHost {
public:
    struct Msg {
        std::string text;
        MsgIcon icon;
    };
    MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons) override {
        std::lock_guard lock(m_Lock);
        m_Messages.push_back({text, icon});
        return MsgResult::Ok;
    }
    void SelectRow(int row) override {
        std::lock_guard lock(m_Lock);
        m_Selected.push_back(row);
    }
    void LogLine(const std::string& line) override {
        std::lock_guard lock(m_Lock);
        m_Log.push_back(line);
    }
    void Progress(int pos, int max) override {
        std::lock_guard lock(m_Lock);
        m_Progress.emplace_back(pos, max);
        m_ProgressEvents.push_back(std::to_string(pos) + "/" + std::to_string(max));
    }
    void ProgressTitle(const std::string& name) override {
        std::lock_guard lock(m_Lock);
        m_ProgressEvents.push_back("title " + name);
    }
    void ProgressDone() override {
        std::lock_guard lock(m_Lock);
        m_ProgressEvents.push_back("done");
    }
    // Every progress call in order: "title NAME", "POS/MAX", "done".
    std::vector<std::string> ProgressEvents() {
        std::lock_guard lock(m_Lock);
        return m_ProgressEvents;
    }
    std::vector<Msg> Messages() {
        std::lock_guard lock(m_Lock);
        return m_Messages;
    }
    std::vector<int> Selected() {
        std::lock_guard lock(m_Lock);
        return m_Selected;
    }
    // (position, range) of every progress bar call, in order.
    std::vector<std::pair<int, int>> ProgressSteps() {
        std::lock_guard lock(m_Lock);
        return m_Progress;
    }
    void Clear() {
        std::lock_guard lock(m_Lock);
        m_Messages.clear();
        m_Selected.clear();
        m_Progress.clear();
        m_ProgressEvents.clear();
    }

private:
    std::mutex m_Lock;
    std::vector<Msg> m_Messages;
    std::vector<int> m_Selected;
    std::vector<std::string> m_Log;
    std::vector<std::pair<int, int>> m_Progress;
    std::vector<std::string> m_ProgressEvents;
};

}  // namespace zentavo::test
