#pragma once
// The board jobs of the three modem data tabs, run by the JobRunner
// (commands/job_runner.h), which opens and closes the port and keeps the
// enable flags:
//   AtSendJob          "Передать команду": the command line into the window,
//                      command 55 (and, for scripts, the answer after a wait)
//   AtAnswerJob        "Принять ответ": command 56, the answer's lines
//   ModemBufferJob     "Читать" of "Буфер модема": command 83, its lines and
//                      "Данные буфера модема считаны"
//   IntegralBufferJob  "Читать" / "Читать все" of "Интегральный буфер": the
//                      integral-buffer reader, single or periodic; a periodic
//                      one keeps slot 6 enabled so that its command stops it
//                      (by clearing the periodic flag), and ends with
//                      "Нет новых данных" once it has drained the buffer.
// Every window call may come from the worker: the window marshals.
#include <cstdint>
#include <string>

#include "commands/job_runner.h"
#include "modem/clock.h"
#include "modem/integral_reader.h"
#include "modem/modem_commands.h"
#include "modem/output_window.h"

namespace zentavo {

// A board error code was shown during the job: the job is done (as the
// handlers' 0), but nothing confirms it.
class ModemJob : public IBoardJob {
public:
    bool BoardError() const { return m_BoardError; }

protected:
    // The exchange's outcome as the runner's result.
    JobResult Result(ModemExchange r);
    bool m_BoardError = false;
};

class AtSendJob : public ModemJob {
public:
    // `text` exactly as typed (Windows-1251); the terminator of `lastSymbol`
    // follows it. With `echo` the text goes into the window as a line first.
    AtSendJob(IOutputWindow& window, std::string text, uint8_t lastSymbol, bool echo = true);
    // Scripts: fetch the answer (56) into the window `ms` after sending.
    void FetchAnswerAfter(int ms, IClock& clock) {
        m_FetchAfterMs = ms;
        m_Clock = &clock;
    }
    // Refuses a command the one-byte length cannot carry (error box); then
    // the placeholder goes and the echo line comes, before the port opens.
    bool Prepare(JobContext& ctx) override;
    JobResult Run(JobContext& ctx) override;

private:
    IOutputWindow& m_Window;
    std::string m_Text;
    uint8_t m_LastSymbol;
    bool m_Echo;
    int m_FetchAfterMs = -1;
    IClock* m_Clock = nullptr;
};

class AtAnswerJob : public ModemJob {
public:
    explicit AtAnswerJob(IOutputWindow& window) : m_Window(window) {}
    bool Prepare(JobContext& ctx) override;
    JobResult Run(JobContext& ctx) override;

private:
    IOutputWindow& m_Window;
};

class ModemBufferJob : public ModemJob {
public:
    explicit ModemBufferJob(IOutputWindow& window) : m_Window(window) {}
    bool Prepare(JobContext& ctx) override;
    JobResult Run(JobContext& ctx) override;
    void Finish(JobContext& ctx, JobResult r) override;

private:
    IOutputWindow& m_Window;
};

class IntegralBufferJob : public IBoardJob {
public:
    // `state.m_Periodic` decides single or periodic when the job is made;
    // the caller sets it before. `logBase`: files/Log/IntBufLogAll.
    IntegralBufferJob(IOutputWindow& window, IntegralReadingState& state, IClock& clock,
                      std::string logBase);
    // Logs to this file instead of the dated one (scripts).
    void SetLogFile(std::string path) { m_LogFile = std::move(path); }

    bool Prepare(JobContext& ctx) override;
    JobResult Run(JobContext& ctx) override;
    void Finish(JobContext& ctx, JobResult r) override;
    RunnerState RunsAs() const override {
        return m_Periodic ? RunnerState::PeriodicRead : RunnerState::Busy;
    }
    CIntegralBufferReader::End End() const { return m_End; }

private:
    IOutputWindow& m_Window;
    IntegralReadingState& m_State;
    IClock& m_Clock;
    std::string m_LogBase;
    std::string m_LogFile;
    bool m_Periodic;
    CIntegralBufferReader::End m_End = CIntegralBufferReader::End::ExchangeFailed;
};

}  // namespace zentavo
