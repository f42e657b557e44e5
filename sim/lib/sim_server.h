#pragma once
// The simulator served on a pseudo-terminal, in a thread of its own. The
// program connects to SlavePath(). Tests start one per case:
//
//   sim::SimServer sim;
//   ASSERT_TRUE(sim.Start());                 // private pty, no pacing
//   settings.PortName = sim.SlavePath();
//   sim.WithBoard([](SimBoard& b) { b.m_Image.SetU16(0, 1440); });
//   sim.SetFaults(f);  ...  sim.RequestLog();  sim.Stop();
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim_engine.h"
#include "sim_line_peer.h"

namespace zentavo::sim {

struct SimOptions {
    uint32_t m_SystemAddr = 1111;      // 0: no controller, the board is cabled directly
    uint32_t m_BoardAddr = 1000000001;
    int m_Baud = 0;               // emulated line speed, bit/s; 0 sends at once
    int m_TurnaroundUs = 0;       // pause between a request's end and the reply
    std::string m_LinkPath;       // a symlink to the slave side, if wanted
    bool m_Force = false;         // take over m_LinkPath when something is there already
};

class SimServer {
public:
    SimServer() = default;
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Opens the pseudo-terminal and starts serving; false with m_Message.
    bool Start(const SimOptions& options = {});
    // Stops the thread (within a few hundred ms) and closes the line.
    void Stop();
    bool Running() const;

    const std::string& SlavePath() const { return m_SlavePath; }

    // The board and the knobs, under the server's lock.
    void WithBoard(const std::function<void(SimBoard&)>& fn);
    // The whole world (controller, further boards), under the server's lock.
    void WithEngine(const std::function<void(SimEngine&)>& fn);
    SimBoard Board();
    void SetFaults(const SimFaults& faults);
    SimFaults Faults();
    void SetPacing(int baud, int turnaroundUs);

    // Sees the line's input before the frame parser (for a device that
    // talks in front of the board, such as a dial-up modem). Gets the bytes
    // not yet parsed, returns how many it took from the front and may append
    // an answer to `out`. Runs under the server's lock.
    using LineFilter =
        std::function<std::size_t(const uint8_t* p, std::size_t n, std::vector<uint8_t>& out)>;
    void SetLineFilter(LineFilter filter);

    // Gives the whole line to `peer` instead of the board (the external
    // modem). Set before Start; the peer must outlive the serving.
    void SetPeer(ISimLinePeer* peer) { m_Peer = peer; }

    std::vector<SimLogEntry> RequestLog();
    std::size_t RequestCount();
    void ClearLog();
    // Waits until at least n requests have been logged; false on time-out.
    bool WaitForRequests(std::size_t n, int timeoutMs);

    std::string m_Message;

private:
    using Clock = std::chrono::steady_clock;
    struct Out {
        uint8_t m_Byte;
        Clock::time_point m_Due;
    };

    void Run();
    void OnBytes(const uint8_t* p, std::size_t n, Clock::time_point now);
    // Queues bytes from `start`, each no sooner than `byteTime` after the
    // one before (and never faster than the line).
    void Schedule(const std::vector<uint8_t>& bytes, Clock::time_point start,
                  Clock::duration byteTime = Clock::duration::zero());
    void SchedulePeer(std::vector<SimBurst>& bursts);
    bool Flush(Clock::time_point now);
    void CloseLine();
    Clock::duration ByteTime() const;

    mutable std::mutex m_Lock;
    std::condition_variable m_Logged;
    SimEngine m_Engine{1111, 1000000001};
    SimOptions m_Options;
    std::atomic<int> m_Baud{0};          // pacing, changeable while serving
    std::atomic<int> m_TurnaroundUs{0};
    LineFilter m_Filter;
    ISimLinePeer* m_Peer = nullptr;
    std::thread m_Thread;
    int m_Master = -1;
    int m_Slave = -1;    // held open so the master never sees a hang-up between clients
    int m_Wake[2] = {-1, -1};
    bool m_Running = false;
    std::string m_SlavePath;

    // Owned by the serving thread.
    std::vector<uint8_t> m_Rx;
    Clock::time_point m_RxFree{};   // when the emulated line finishes the bytes received so far
    Clock::time_point m_RxLast{};
    Clock::time_point m_TxFree{};
    std::vector<Out> m_Tx;
    std::size_t m_TxHead = 0;
};

}  // namespace zentavo::sim
