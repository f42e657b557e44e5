#pragma once
// The integral-buffer reader: one worker body for the single reading
// ("Читать") and the periodic one ("Читать все"), run on an open port.
//
// Each poll asks for 252 record bytes; a record longer than that shows its
// first 252 bytes with a doubled mark (">>" / "<<") and the rest is asked
// for next. A record gives a text line, a hex line, an error line when it
// holds a "+CME ERROR: " / "+CMS ERROR: " result, and an empty line, each
// behind the time and the mark. Without records a single reading ends; a
// periodic one pauses (500 ms steps, ending early on a stop) and polls
// again. A periodic reading keeps the link silent, turns failed exchanges
// and board error codes into window lines and, with logging on, writes the
// record lines to files/Log/IntBufLogAll-<date>.txt.
//
// The stop request is the periodic flag cleared by the interface thread:
// the worker then drains the records still waiting as a single reading
// does and ends with NoMoreData. The reader clears the flag and the link's
// Silent() on every way out; opening and closing the port are the job's.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "base/host.h"
#include "link/com_port.h"
#include "modem/clock.h"
#include "storage/local_time.h"
#include "modem/modem_commands.h"
#include "modem/modem_errors.h"
#include "modem/output_window.h"

namespace zentavo {

// Shared between the interface thread and the reading worker.
struct IntegralReadingState {
    std::atomic<bool> m_Periodic{false};     // set while a periodic reading is wanted
    std::atomic<int> m_PeriodSeconds{3};     // ReadIntrgBufPeriod; read at each pause
    std::atomic<bool> m_LogToFile{false};    // WritePrdReadIntgrBufInFile; read at the start
};

class CIntegralBufferReader {
public:
    enum class End {
        NoMoreData,      // the caller shows "Нет новых данных" once the port is closed
        ExchangeFailed,  // reported by the link
        BoardError,      // reported with the (81) name
        LogFileFailed,   // "Файл %s не открылся" shown
    };

    // `logBase`: files/Log/IntBufLogAll under the program folder (no date).
    CIntegralBufferReader(CModemCommands& commands, CComPort& port, IOutputWindow& window,
                          IHost& host, IClock& clock, IntegralReadingState& state,
                          std::string logBase);
    ~CIntegralBufferReader();
    CIntegralBufferReader(const CIntegralBufferReader&) = delete;
    CIntegralBufferReader& operator=(const CIntegralBufferReader&) = delete;

    End Run();

    // Logs to this very file instead of the dated one under the log base.
    void SetLogFile(std::string path) { m_FixedLog = std::move(path); }

    // The log file of the last periodic reading with logging (empty before).
    const std::string& LogPath() const { return m_LogPath; }

private:
    bool Periodic() const { return m_State.m_Periodic.load(); }
    std::string TimePrefix();
    // Shows one record; returns the count to ask for next.
    uint16_t ShowRecord(const IntegralRecord& record);
    void Output(const std::string& line);
    // Sleeps the period in 500 ms steps while the periodic flag stays set.
    void Pause();
    void CloseLog();
    void LogFailed();
    // "Ошибка обмена: " and the text, a window line for each of its lines.
    void OutputFailure(const std::string& text);

    CModemCommands& m_Commands;
    CComPort& m_Port;
    IOutputWindow& m_Window;
    IHost& m_Host;
    IClock& m_Clock;
    IntegralReadingState& m_State;
    std::string m_LogBase;
    std::string m_FixedLog;
    std::string m_LogPath;
    std::FILE* m_Log = nullptr;
    CModemErrorDecoder m_Decoder;
};


}  // namespace zentavo
