/*
 * Builds the setup for a connection command and runs it as one or two passes of request and answer
 * over the serial port. Run calls RunPass, which opens the link, takes lines from the sequence
 * file in pairs, sends the first, collects the reply with ReadModemAnswer and compares it with the
 * second. Once the link is open, each way out of RunPass closes it, so the dial pass opens it
 * afresh with its own time-outs. StopRequested is the one test for a stop, asked between steps and
 * handed down into the answer wait.
 */
#include "remote/connection_pass.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

#include "base/translate.h"
#include "params/cp1251.h"
#include "remote/sequence_file.h"
#include "storage/atomic_file.h"

namespace zentavo {

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

// The longest stretch of an answer wait without a look at the stop request.
constexpr int32_t kSliceMs = 100;
// Inside a slice, a pause this long ends the port's read, so that the time
// of the last character is known to this much.
constexpr int32_t kGapProbeMs = 20;

// Rounds up, so that a last few microseconds still give a wait of 1 ms and the caller's loop does
// not spin: 1 us gives (1 + 999) / 1000 = 1, 1001 us gives 2. Zero and negative spans give 0, and
// spans beyond int32_t are cut to its maximum.
int32_t CeilMs(Clock::duration d) {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(d).count();
    if (us <= 0) return 0;
    const auto ms = (us + 999) / 1000;
    return ms > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                     : static_cast<int32_t>(ms);
}

}  // namespace

// Compares unsigned, before the cast, so that a large wait cannot turn negative: 3000000000 gives
// 2147483647.
int32_t LinkMs(uint32_t ms) {
    constexpr auto top = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
    return ms > top ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(ms);
}

ConnectionSetup MakeConnectionSetup(ConnectionCommand command, const std::string& filesFolder,
                                    const LinkSettings& link, uint32_t waitAnsTime,
                                    uint32_t connectWaitAnsTime, const std::string& phoneNumber) {
    ConnectionSetup s;
    s.m_Link = link;
    s.m_WaitAnsTime = waitAnsTime;
    s.m_ConnectWaitAnsTime = connectWaitAnsTime;
    // Fields a command does not set keep their defaults: End and Abort leave m_DialFile and
    // m_PhoneNumber empty and m_TwoPasses false, so Run ends after the first pass.
    switch (command) {
        case ConnectionCommand::Connect:
            // The caption starts with a Latin C, as it always has.
            s.m_Caption = TrCp("core", "C" "оединение...");
            s.m_FirstFile = SequencePath(filesFolder, Sequence::BeforeConn);
            s.m_DialFile = SequencePath(filesFolder, Sequence::Dial);
            s.m_PhoneNumber = phoneNumber;
            s.m_TwoPasses = true;
            break;
        case ConnectionCommand::End:
            s.m_Caption = TrCp("core", "Завершение соединения...");
            s.m_FirstFile = SequencePath(filesFolder, Sequence::DisConn);
            s.m_FirstWithoutCr = true;
            break;
        case ConnectionCommand::Abort:
            s.m_Caption = TrCp("core", "Прерывание процесса соединения...");
            s.m_FirstFile = SequencePath(filesFolder, Sequence::StopConn);
            break;
    }
    return s;
}

AnswerStatus ReadModemAnswer(CComPort& port, uint32_t intervalMs, uint32_t totalMs,
                             const std::function<bool()>& stop, std::string& answer) {
    answer.clear();
    const int32_t interval = LinkMs(intervalMs);
    const int32_t total = LinkMs(totalMs);
    const auto totalEnd = Clock::now() + Ms(total);
    // No gap limit before the first character: the min() below then yields totalEnd, so a silent
    // modem gets the whole total wait.
    auto gapEnd = Clock::time_point::max();
    uint8_t buf[CComPort::kBufSize];
    std::size_t got = 0;
    AnswerStatus status = AnswerStatus::Done;
    std::string failure;
    for (;;) {
        if (stop && stop()) {
            status = AnswerStatus::Stopped;
            break;
        }
        const auto now = Clock::now();
        const auto end = std::min(totalEnd, gapEnd);
        if (now >= end || got >= sizeof buf) break;
        // With interval 2000 and total 50000 the port gets a slice of at most 100 ms and a pause
        // limit of 20 ms. A slice that brings no bytes leaves gapEnd alone, and the loop looks at
        // the stop and the clock again.
        const int32_t slice = std::min(CeilMs(end - now), kSliceMs);
        const int32_t probe = interval > 0 ? std::min(interval, kGapProbeMs) : 0;
        port.SetTimeouts(probe, slice);
        uint16_t n = 0;
        const auto callStart = Clock::now();
        if (!port.Read(buf + got, static_cast<uint16_t>(sizeof buf - got), n)) {
            status = AnswerStatus::Failed;
            failure = port.Message();
            break;
        }
        if (n > 0) {
            got += n;
            const auto callEnd = Clock::now();
            // A read that ended before its slice did ended on the pause
            // after the last character.
            const auto last = callEnd - callStart < Ms(slice) ? callEnd - Ms(probe) : callEnd;
            // With interval 2000, a read that returns after 60 ms of its 100 ms slice puts the
            // last character at 40 ms, so the gap ends 2040 ms after that read began. An interval
            // of 0 sets no gap limit at all.
            if (interval > 0) gapEnd = last + Ms(interval);
        }
    }
    if (port.IsOpen()) port.SetTimeouts(interval, total);
    // The text was copied before SetTimeouts, which may replace the port's message, and is put
    // back for the caller to show.
    if (status == AnswerStatus::Failed) port.SetMessage(failure);
    answer.assign(reinterpret_cast<const char*>(buf), got);
    return status;
}

CConnectionPasses::CConnectionPasses(CComPort& port, IHost& host) : m_Port(port), m_Host(host) {}

bool CConnectionPasses::StopRequested() const {
    return m_StopRequested.load() || (m_ExternalStop && m_ExternalStop());
}

bool CConnectionPasses::OpenLink(const ConnectionSetup& setup, int32_t interval, int32_t total) {
    if (m_Open) return m_Open(setup.m_Link, interval, total);
    const LinkSettings& l = setup.m_Link;
    return m_Port.Open(DevicePath(l), l.BaudRate, l.ByteSize, l.StopBits, l.Parity, l.RTSControl,
                       l.DTRControl, interval, total);
}

// m_Open and m_Close are tested separately: with only one supplied, the port's own call serves for
// the other, so set both together.
void CConnectionPasses::CloseLink() {
    if (m_Close)
        m_Close();
    else
        m_Port.Close();
}

PassResult CConnectionPasses::Run(const ConnectionSetup& setup) {
    const PassResult first = RunPass(setup, false);
    if (!setup.m_TwoPasses || first != PassResult::Succeeded) return first;
    return RunPass(setup, true);
}

PassResult CConnectionPasses::RunPass(const ConnectionSetup& setup, bool dial) {
    const int32_t wait = LinkMs(setup.m_WaitAnsTime);
    // With the default waits the dial pass allows 50 s in all and ends 2 s after the last
    // character; the other passes use 2 s for both limits.
    const int32_t total = dial ? LinkMs(setup.m_ConnectWaitAnsTime) : wait;
    if (!OpenLink(setup, wait, total)) return PassResult::OpenFailed;
    m_Port.Purge();

    const std::string& path = dial ? setup.m_DialFile : setup.m_FirstFile;
    CSequenceReader file;
    // The file is not open and end() does not exist yet, so a failure here closes only the link.
    if (!file.Open(path)) {
        Error(Fill(TrCp("core", "Ошибка открытия файла %1"), {Utf8ToCp1251(path)}));
        CloseLink();
        return PassResult::FileFailed;
    }
    auto end = [&](PassResult r) {
        file.Close();
        CloseLink();
        return r;
    };
    // A line that cannot be taken whole is refused before anything of it is sent.
    auto badLine = [&](CSequenceReader::Status st) {
        if (st == CSequenceReader::Status::TooLong)
            Error(LineTooLongText(path, file.LineNumber(), kPassLineMax));
        else
            Error(Fill(TrCp("core", "Ошибка чтения из файла %1 - %2"),
                       {Utf8ToCp1251(path), Utf8ToCp1251(file.m_Message)}));
        return end(PassResult::FileFailed);
    };
    const std::function<bool()> stop = [this] { return StopRequested(); };

    bool withoutCr = !dial && setup.m_FirstWithoutCr;
    std::string line;
    for (;;) {
        if (StopRequested()) return end(PassResult::Stopped);
        auto st = file.Next(kPassLineMax, line);
        // An empty file ends the pass as a success. So does a last request without an answer line:
        // it is sent, and no answer is read.
        if (st == CSequenceReader::Status::End) break;
        if (st != CSequenceReader::Status::Line) return badLine(st);
        std::string request = WithoutLineEnds(dial ? line + setup.m_PhoneNumber : line);
        // Next limited only the line from the file; with the phone number appended it can still be
        // too long, so the size is tested again before sending.
        if (request.size() > kPassLineMax) return badLine(CSequenceReader::Status::TooLong);
        Log(request);
        if (!withoutCr) request.push_back('\r');
        withoutCr = false;
        if (!m_Port.Write(reinterpret_cast<const uint8_t*>(request.data()),
                          static_cast<uint16_t>(request.size()))) {
            Error(m_Port.Message());
            return end(PassResult::WriteFailed);
        }

        if (StopRequested()) return end(PassResult::Stopped);
        st = file.Next(kPassLineMax, line);
        if (st == CSequenceReader::Status::End) break;
        if (st != CSequenceReader::Status::Line) return badLine(st);
        std::string answer;
        // A silent modem is no failure here: the read ends as Done with an empty answer, and the
        // comparison below decides.
        switch (ReadModemAnswer(m_Port, static_cast<uint32_t>(wait), static_cast<uint32_t>(total),
                                stop, answer)) {
            case AnswerStatus::Done: break;
            case AnswerStatus::Stopped: return end(PassResult::Stopped);
            case AnswerStatus::Failed:
                Error(m_Port.Message());
                return end(PassResult::ReadFailed);
        }
        const std::string received = WithoutLineEnds(answer);
        const std::string expected = WithoutLineEnds(line);
        // A reply of "ATZ\r\r\nOK\r\n" becomes "ATZOK", so for a modem that echoes, the expected
        // line must hold the echo as well.
        if (received != expected) {
            Error(TrCp("core", "Ошибка"));
            Log(TrCp("core", "ОШИБКА - Неправильный ответ"));
            Log(TrCp("core", "Ответ должен быть:"));
            Log(expected);
            Log(TrCp("core", "Получен ответ:"));
            Log(received);
            return end(PassResult::WrongAnswer);
        }
        Log(received);
        std::this_thread::sleep_for(Ms(m_PauseMs));
        if (dial) break;  // only the first pair of the dial file is used
    }
    if (!(setup.m_TwoPasses && !dial))
        m_Host.ShowMessage(TrCp("core", "Процесс завершен"), MsgIcon::Information);
    return end(PassResult::Succeeded);
}

}  // namespace zentavo
