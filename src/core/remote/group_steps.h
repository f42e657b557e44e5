#pragma once
// The group run's steps against the external modem: connect (the sequence
// of BeforeConnSeq.txt, then the dial of AtCmdToConn.txt, and the modem's
// restart after an answer of exactly ERROR), end the connection
// (DisConnSeq.txt, its first line the escape to command mode), and the
// write-all of the settings in between, which the caller provides.
//
// Unlike the progress dialog's passes, an answer passes here when it
// contains the expected text followed by CR anywhere (the escape's answer
// without the CR), so echoes and extra lines do no harm; a request without
// an expected-answer line is a failure; lines are read up to 511
// characters, longer ones refused. Every step logs to the run, failures
// with "Ошибка: ". The port stays open for the whole run; each step sets
// the read time-outs it needs.
#include <cstdint>
#include <functional>
#include <string>

#include "base/call_waits.h"
#include "link/com_port.h"
#include "remote/group_run.h"
#include "remote/sequence_file.h"

namespace zentavo {

struct GroupTimes {
    int32_t m_ReplyTimeOut = 500;          // the link's m_TimeOut, ms
    uint32_t m_WaitAnsTime = kWaitAnswerMs;         // every answer but the dial's; the gap between characters
    uint32_t m_ConnectWaitAnsTime = kWaitConnectMs; // the dial's answer
};

class CGroupModemSteps : public IGroupSteps {
public:
    // How the last Connect ended, so that a caller working several modems
    // can tell the modem's failures (its sequence) from the number's (the
    // answer to the dial).
    enum class ConnectEnd : uint8_t {
        Connected,
        FileFailed,    // a sequence file could not be read
        SendFailed,    // the line refused a command
        NoAnswer,      // silence to a command of the sequence
        WrongAnswer,   // the sequence's answer was not the one its file expects
        NoDialAnswer,  // silence to the dial
        DialRefused,   // the dial's answer was another than expected (LastDialAnswer)
    };

    // `filesFolder`: the folder of the sequence files (the program's "files").
    CGroupModemSteps(CComPort& port, CGroupRun& run, std::string filesFolder, GroupTimes times);

    // Opens the port for the run with the reply time-out as both read
    // time-outs; false with the link's text. Empty: the caller's job opens
    // nothing and Open fails.
    std::function<bool(std::string& failure)> m_Open;
    std::function<void()> m_Close;
    // The write-all of the settings; false with the link's text when an
    // exchange failed. It leaves the walk (returning true) on the stop.
    std::function<bool(std::string& failure)> m_WriteAll;

    // Silence kept on the line before the escape to command mode: a modem
    // takes "+++" for data unless it follows a pause of its guard time
    // (commonly 1 s), and the escape here comes right after the last reply.
    int m_EscapeGuardMs = 1200;
    // The restart's answer wait for "OK" and "^SYSSTART".
    int m_RestartWaitMs = 10000;

    bool Open(std::string& failure) override;
    void Close() override;
    void SetSilent(bool on) override;
    bool Connect(const std::string& number) override;
    bool WriteAll(std::string& failure) override;
    void EndConnection() override;

    ConnectEnd LastConnectEnd() const { return m_LastConnectEnd; }
    // The answer to the last dial as it came (echo, line ends and all);
    // empty when none came.
    const std::string& LastDialAnswer() const { return m_LastDialAnswer; }

private:
    // Connect's steps; a failure leaves its kind in m_StepEnd.
    bool Dial(const std::string& number);
    bool OpenFile(CSequenceReader& file, Sequence s, std::string& path);
    // The next line of `file`; false (logged) at the end, on a line too long
    // or a read failure.
    bool ReadLine(CSequenceReader& file, const std::string& path, std::string& line);
    // The remaining pairs of an open sequence file.
    bool RunSequence(CSequenceReader& file, const std::string& path);
    bool Send(const std::string& command);
    bool Receive(uint32_t intervalMs, uint32_t totalMs, std::string& answer);
    void WrongAnswer(const std::string& expected, const std::string& answer);
    void RestartModem();

    CComPort& m_Port;
    CGroupRun& m_Run;
    std::string m_Folder;
    GroupTimes m_Times;
    ConnectEnd m_StepEnd = ConnectEnd::Connected;  // the failure of the last step
    ConnectEnd m_LastConnectEnd = ConnectEnd::Connected;
    std::string m_LastDialAnswer;
};

}  // namespace zentavo
