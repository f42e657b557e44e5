#pragma once
// The passes of the connection progress dialog: they drive an external AT
// modem on the board's serial port with a sequence file (request, expected
// answer, ...), to prepare the modem and dial, to end the call, or to abort
// a call being set up. The program keeps no state of the call itself.
//
// A pass opens the port with its own time-outs, discards pending input,
// sends each request (with CR, except the first one of an end-connection
// run, which is the modem's "+++"), reads what arrives and compares it with
// the expected line exactly after removing every CR and LF. Log lines go to
// IHost::LogLine, boxes to IHost::ShowMessage (Windows-1251).
//
// Used by the progress dialog's job (window), by zentavo-cli connect/hangup/
// abort, and by the tests; the caller decides the thread. The stop request
// is looked at before each request, before each answer and every 100 ms of
// an answer wait, so a stop during a 50 s dial wait ends it at once.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "base/call_waits.h"
#include "base/host.h"
#include "link/com_port.h"
#include "link/link_settings.h"

namespace zentavo {

enum class ConnectionCommand {
    Connect,  // "Установить соединение": BeforeConnSeq.txt, then the dial with AtCmdToConn.txt
    End,      // "Завершить сеанс связи": DisConnSeq.txt, the first request without CR
    Abort,    // "Прервать соединение": StopConnSeq.txt
};

struct ConnectionSetup {
    std::string m_Caption;         // the dialog's caption, Windows-1251
    std::string m_FirstFile;       // the sequence file of pass 1
    std::string m_DialFile;        // connect: the file of the dial pass
    std::string m_PhoneNumber;     // connect: appended to the dial request, Windows-1251
    LinkSettings m_Link;
    uint32_t m_WaitAnsTime = kWaitAnswerMs;          // ms; also the longest gap between two characters
    uint32_t m_ConnectWaitAnsTime = kWaitConnectMs;  // ms; the dial's answer wait
    bool m_TwoPasses = false;
    bool m_FirstWithoutCr = false;
};

// The dialog's set-up for a command: its caption, the files in `filesFolder`
// (the program's "files"), the link settings and the waits as they are now.
ConnectionSetup MakeConnectionSetup(ConnectionCommand command, const std::string& filesFolder,
                                    const LinkSettings& link, uint32_t waitAnsTime,
                                    uint32_t connectWaitAnsTime, const std::string& phoneNumber);

enum class PassResult {
    Succeeded,    // the pass ran to its end ("Процесс завершен", not after pass 1 of a connect)
    Stopped,      // the stop request was seen; nothing is shown
    OpenFailed,   // the port could not be opened; the link has reported it
    FileFailed,   // the sequence file cannot be opened or read, or a line is too long
    WriteFailed,  // the port refused a request; its m_Message was shown
    ReadFailed,   // reading the answer failed; the port's m_Message was shown
    WrongAnswer,  // "Ошибка" and the five log lines
};

enum class AnswerStatus { Done, Failed, Stopped };

// Reads whatever the modem sends, up to 1064 bytes: the read ends `totalMs`
// after it began, `intervalMs` after a character without another one, or
// when 1064 bytes are in. `stop` (may be empty) is looked at every 100 ms; a
// set stop ends the read with Stopped. Failed leaves the text in the port's
// m_Message. The port's time-outs are (intervalMs, totalMs) afterwards.
AnswerStatus ReadModemAnswer(CComPort& port, uint32_t intervalMs, uint32_t totalMs,
                             const std::function<bool()>& stop, std::string& answer);

class CConnectionPasses {
public:
    CConnectionPasses(CComPort& port, IHost& host);

    // One press of "Старт": pass 1, and for a two-pass run whose pass 1
    // succeeded, the dial pass. The result of the last pass run.
    PassResult Run(const ConnectionSetup& setup);
    // One pass; `dial` is the connect's second pass. The first request of a
    // pass with m_FirstWithoutCr (not the dial) goes without its CR.
    PassResult RunPass(const ConnectionSetup& setup, bool dial);

    // The stop-requested flag of the dialog (set from any thread; the caller
    // clears it before a run), and another stop source a job runner may add.
    std::atomic<bool> m_StopRequested{false};
    std::function<bool()> m_ExternalStop;
    void RequestStop() { m_StopRequested = true; }
    bool StopRequested() const;

    // How a pass opens and closes the port. Empty: the port's own Open with
    // the setup's link settings and Close. A job runner puts its own here.
    std::function<bool(const LinkSettings& link, int32_t interval, int32_t total)> m_Open;
    std::function<void()> m_Close;

    int m_PauseMs = 50;  // after each answer that matched

private:
    bool OpenLink(const ConnectionSetup& setup, int32_t interval, int32_t total);
    void CloseLink();
    void Log(const std::string& line) { m_Host.LogLine(line); }
    void Error(const std::string& text) { m_Host.ShowMessage(text, MsgIcon::Error); }

    CComPort& m_Port;
    IHost& m_Host;
};

// Milliseconds as the link takes them: unsigned waits above its range are
// taken as the longest it has.
int32_t LinkMs(uint32_t ms);

}  // namespace zentavo
