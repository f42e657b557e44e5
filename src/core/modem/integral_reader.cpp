#include "modem/integral_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include "modem/answer_render.h"
#include "base/translate.h"
#include "params/cp1251.h"
#include "storage/atomic_file.h"
#include "storage/file_open.h"

namespace zentavo {
namespace {

constexpr int kPauseStepMs = 500;

// Clears the periodic flag, the link's silence and the log on every way out.
struct ReadingEnd {
    IntegralReadingState& m_State;
    CComPort& m_Port;
    std::function<void()> m_CloseLog;
    ~ReadingEnd() {
        m_CloseLog();
        m_State.m_Periodic = false;
        m_Port.SetSilent(false);
    }
};

}  // namespace

CIntegralBufferReader::CIntegralBufferReader(CModemCommands& commands, CComPort& port,
                                             IOutputWindow& window, IHost& host, IClock& clock,
                                             IntegralReadingState& state, std::string logBase)
    : m_Commands(commands),
      m_Port(port),
      m_Window(window),
      m_Host(host),
      m_Clock(clock),
      m_State(state),
      m_LogBase(std::move(logBase)) {}

CIntegralBufferReader::~CIntegralBufferReader() { CloseLog(); }

void CIntegralBufferReader::CloseLog() {
    if (m_Log) std::fclose(m_Log);
    m_Log = nullptr;
}

std::string CIntegralBufferReader::TimePrefix() { return LogTimePrefix(m_Clock.Now()); }

CIntegralBufferReader::End CIntegralBufferReader::Run() {
    ReadingEnd end{m_State, m_Port, [this] { CloseLog(); }};
    m_Window.RemovePlaceholder();

    const bool logging = m_State.m_LogToFile.load();
    if (Periodic()) {
        std::string start = "Start periodic reading. Period = " +
                            std::to_string(m_State.m_PeriodSeconds.load()) + " sec.";
        if (logging) {
            m_LogPath = m_FixedLog.empty() ? DatedFileName(m_LogBase, m_Clock.Now()) : m_FixedLog;
            start += "Write data to the file " + Utf8ToCp1251(m_LogPath);
        }
        m_Window.AppendLine(start);
        if (logging) {
            // Binary mode with explicit CR LF: the same file on every platform.
            m_Log = OpenFile(m_LogPath.c_str(), "ab");
            if (!m_Log) {
                m_Host.ShowMessage(
                    Fill(TrCp("core", "Файл %1 не открылся"), {Utf8ToCp1251(m_LogPath)}),
                    MsgIcon::Error);
                return End::LogFileFailed;
            }
        }
    }

    for (;;) {
        uint16_t requested = CModemCommands::kMaxRecordPiece;
        for (;;) {
            m_Port.SetSilent(Periodic());
            IntegralRecord record;
            const ModemExchange r = m_Commands.ReadRecord(requested, record);
            if (r == ModemExchange::Failed) {
                if (!Periodic()) return End::ExchangeFailed;
                OutputFailure(m_Port.Message());
                if (!m_Port.IsOpen()) {
                    // The device went away (an adapter pulled out): every
                    // request would fail at once, so wait a period and try
                    // to open it again rather than spin. A port stored by
                    // its stable name finds the adapter under whatever
                    // device it comes back as; while it stays away, each
                    // period says why.
                    Pause();
                    while (Periodic() && !m_Port.Open(m_Commands.m_Link)) {
                        OutputFailure(m_Port.Message());
                        Pause();
                    }
                }
                continue;
            }
            if (r != ModemExchange::Done) {
                const std::string name = TimePrefix() + TrCp("core", kIntegralBufferName);
                m_Commands.ReportBoardError(name);
                if (!Periodic()) return End::BoardError;
                m_Window.AppendLine(name);
                continue;
            }
            if (!record.present) break;
            requested = ShowRecord(record);
        }
        if (!Periodic()) return End::NoMoreData;
        Pause();
    }
}

uint16_t CIntegralBufferReader::ShowRecord(const IntegralRecord& record) {
    const uint16_t piece = CModemCommands::kMaxRecordPiece;
    const bool longer = record.count > piece;
    std::string prefix = TimePrefix();
    const char mark = record.direction == 0 ? '>' : '<';
    prefix += mark;
    if (longer) prefix += mark;

    const uint8_t* p = record.bytes.data();
    const std::size_t n = record.bytes.size();
    const std::string text = prefix + RecordText(p, n);
    Output(text);
    Output(prefix + RecordHex(p, n));
    if (m_Decoder.Parse(text) != ModemErrorKind::None) Output(prefix + m_Decoder.Explain());
    Output(std::string());
    if (m_Log && std::fflush(m_Log) != 0) LogFailed();
    return longer ? static_cast<uint16_t>(record.count - piece) : piece;
}

void CIntegralBufferReader::Output(const std::string& line) {
    m_Window.AppendLine(line);
    if (!m_Log || !Periodic()) return;
    if (std::fwrite(line.data(), 1, line.size(), m_Log) != line.size() ||
        std::fwrite("\r\n", 1, 2, m_Log) != 2)
        LogFailed();
}

void CIntegralBufferReader::OutputFailure(const std::string& text) {
    // A failure of several lines (the system's words, then the cure) as
    // several window lines, each with its time.
    std::string line;
    for (char c : Fill(TrCp("core", "Ошибка обмена: %1"), {text})) {
        if (c != '\n') {
            line += c;
            continue;
        }
        m_Window.AppendLine(TimePrefix() + line);
        line.clear();
    }
    m_Window.AppendLine(TimePrefix() + line);
}

void CIntegralBufferReader::LogFailed() {
    // The reading goes on in the window; the file is given up, and said so.
    const std::string why = std::strerror(errno);
    CloseLog();
    m_Window.AppendLine(TimePrefix() + FillFileMessage(TrCp("core", "Ошибка записи в файл %1 - %2"),
                                                       m_LogPath, why));
}

void CIntegralBufferReader::Pause() {
    // A stored period of 0 would poll without a break.
    const int steps = std::max(1, 2 * m_State.m_PeriodSeconds.load());
    for (int i = 0; i < steps && Periodic(); ++i) m_Clock.SleepMs(kPauseStepMs);
}

}  // namespace zentavo
