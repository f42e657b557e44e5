/*
 * Runs the modem operations as board jobs in three stages: Prepare readies the output window, Run
 * does the exchanges on the runner's port, and Finish, where a job has one, shows the closing
 * message. Each Run builds its own CModemCommands and gives it the context's link settings before
 * anything is sent. Outcomes pass from Run to Finish in members, m_BoardError or m_End, because
 * JobResult alone does not tell a board error from success.
 */
#include "modem/modem_jobs.h"

#include <utility>

#include "modem/terminal.h"
#include "base/translate.h"
#include "params/cp1251.h"

namespace zentavo {

JobResult ModemJob::Result(ModemExchange r) {
    switch (r) {
        case ModemExchange::Done: return JobResult::Done;
        // A board error still counts as Done for the runner; the flag is what later steps must
        // test to tell the two apart.
        case ModemExchange::BoardError: m_BoardError = true; return JobResult::Done;
        case ModemExchange::Failed: return JobResult::ExchangeFailed;
        case ModemExchange::Refused: return JobResult::NothingToDo;
    }
    return JobResult::ExchangeFailed;
}

// ---- AT command --------------------------------------------------------------

AtSendJob::AtSendJob(IOutputWindow& window, std::string text, uint8_t lastSymbol, bool echo)
    : m_Window(window), m_Text(std::move(text)), m_LastSymbol(lastSymbol), m_Echo(echo) {}

bool AtSendJob::Prepare(JobContext& ctx) {
    std::string why;
    // The check precedes any change to the window, so a refused command leaves the placeholder in
    // place and echoes nothing.
    if (!AtCommandFits(m_Text, m_LastSymbol, why)) {
        ctx.m_Host.ShowMessage(why, MsgIcon::Error);
        return false;
    }
    m_Window.RemovePlaceholder();
    if (m_Echo) m_Window.AppendLine(m_Text);
    return true;
}

JobResult AtSendJob::Run(JobContext& ctx) {
    CModemCommands commands(ctx.m_Port);
    commands.m_Link = ctx.m_Link;
    const JobResult r = Result(AtSendStep(commands, AtCommandBytes(m_Text, m_LastSymbol)));
    // m_BoardError is tested besides r because a board error arrives here as Done. The initial -1
    // means no fetch, while a wait of 0 still fetches.
    if (r != JobResult::Done || m_BoardError || m_FetchAfterMs < 0 || !m_Clock) return r;
    m_Clock->SleepMs(m_FetchAfterMs);
    return Result(AtReceiveStep(commands, m_Window));
}

bool AtAnswerJob::Prepare(JobContext&) {
    m_Window.RemovePlaceholder();
    return true;
}

JobResult AtAnswerJob::Run(JobContext& ctx) {
    CModemCommands commands(ctx.m_Port);
    commands.m_Link = ctx.m_Link;
    return Result(AtReceiveStep(commands, m_Window));
}

// ---- modem buffer ------------------------------------------------------------

bool ModemBufferJob::Prepare(JobContext&) {
    m_Window.RemovePlaceholder();
    return true;
}

JobResult ModemBufferJob::Run(JobContext& ctx) {
    CModemCommands commands(ctx.m_Port);
    commands.m_Link = ctx.m_Link;
    return Result(ModemBufferStep(commands, m_Window));
}

void ModemBufferJob::Finish(JobContext& ctx, JobResult r) {
    // Both tests are needed: without the flag, a board error would be followed by the success
    // message.
    if (r == JobResult::Done && !m_BoardError)
        ctx.m_Host.ShowMessage(TrCp("core", "Данные буфера модема считаны"), MsgIcon::Information);
}

// ---- integral buffer ---------------------------------------------------------

IntegralBufferJob::IntegralBufferJob(IOutputWindow& window, IntegralReadingState& state,
                                     IClock& clock, std::string logBase)
    : m_Window(window),
      m_State(state),
      m_Clock(clock),
      m_LogBase(std::move(logBase)),
      m_Periodic(state.m_Periodic.load()) {}

// The constructor has already copied the periodic flag, so RunsAs keeps its answer when the shared
// flag is cleared during the reading.
bool IntegralBufferJob::Prepare(JobContext&) {
    m_Window.RemovePlaceholder();
    return true;
}

JobResult IntegralBufferJob::Run(JobContext& ctx) {
    CModemCommands commands(ctx.m_Port);
    commands.m_Link = ctx.m_Link;
    CIntegralBufferReader reader(commands, ctx.m_Port, m_Window, ctx.m_Host, m_Clock, m_State,
                                 m_LogBase);
    if (!m_LogFile.empty()) reader.SetLogFile(m_LogFile);
    m_End = reader.Run();
    // A board error becomes Done as in the other jobs, and a log file that did not open becomes
    // Stopped, not a failed exchange. m_End keeps the exact ending for Finish.
    switch (m_End) {
        case CIntegralBufferReader::End::NoMoreData:
        case CIntegralBufferReader::End::BoardError: return JobResult::Done;
        case CIntegralBufferReader::End::ExchangeFailed: return JobResult::ExchangeFailed;
        case CIntegralBufferReader::End::LogFileFailed: return JobResult::Stopped;
    }
    return JobResult::ExchangeFailed;
}

void IntegralBufferJob::Finish(JobContext& ctx, JobResult r) {
    // A port that did not open ends a periodic reading too.
    m_State.m_Periodic = false;
    // m_End starts as ExchangeFailed, so a job whose Run never took place cannot show this
    // message.
    if (r == JobResult::Done && m_End == CIntegralBufferReader::End::NoMoreData)
        ctx.m_Host.ShowMessage(TrCp("core", "Нет новых данных"), MsgIcon::Information);
}

}  // namespace zentavo
