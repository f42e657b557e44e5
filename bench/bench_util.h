#pragma once
// Pieces the benchmarks share: the clocks a run is measured with and the
// simulated board paced at a real line speed.
#include <time.h>

#include <cstdio>

#include "sim_server.h"

namespace zentavo::bench {

inline double Seconds(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Wall time, the calling thread's CPU time and the whole process's CPU
// time since construction, in seconds.
class Stopwatch {
public:
    double Wall() const { return Seconds(CLOCK_MONOTONIC) - m_Wall0; }
    double ThreadCpu() const { return Seconds(CLOCK_THREAD_CPUTIME_ID) - m_Thread0; }
    double ProcessCpu() const { return Seconds(CLOCK_PROCESS_CPUTIME_ID) - m_Process0; }

private:
    double m_Wall0 = Seconds(CLOCK_MONOTONIC);
    double m_Thread0 = Seconds(CLOCK_THREAD_CPUTIME_ID);
    double m_Process0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
};

// Starts the simulator sending at `baud` bit/s with no turnaround; says why
// on stderr when it cannot.
inline bool StartPacedBoard(sim::SimServer& server, int baud) {
    sim::SimOptions opt;
    opt.m_Baud = baud;
    opt.m_TurnaroundUs = 0;
    if (server.Start(opt)) return true;
    std::fprintf(stderr, "simulator: %s\n", server.m_Message.c_str());
    return false;
}

}  // namespace zentavo::bench
