/*
 * Talks to the external modem in pairs of lines from the sequence files: a command to send, then
 * the text its answer must contain. Connect runs Dial, which works through the preparation file
 * and then sends the dial command with the number; EndConnection escapes to command mode and plays
 * the rest of its own file. The helpers log a failure, leave its kind in m_StepEnd and return
 * false, and their callers give up at once. Opening, closing and writing the settings are handed
 * to the functions the owner has set.
 */
#include "remote/group_steps.h"

#include <chrono>
#include <thread>
#include <utility>

#include "base/translate.h"
#include "params/cp1251.h"
#include "remote/connection_pass.h"

namespace zentavo {

namespace {

// The group log's lines of a sequence file that cannot be read on.
GroupLine ReadFailedLine(const std::string& path) {
    return GroupText(ZENTAVO_TR_NOOP("core", "Ошибка: Сбой при чтении из файла%1"), {Utf8ToCp1251(path)});
}
GroupLine LineTooLongLine(const std::string& path, int line) {
    return GroupText(ZENTAVO_TR_NOOP("core", "Ошибка: Строка %1 файла %2 длиннее %3 символов"),
                     {std::to_string(line), Utf8ToCp1251(path), std::to_string(kDialogLineMax)});
}
// An empty expected text is found at position 0 of whatever came, silence included. Callers that
// append a CR never pass one.
bool Contains(const std::string& answer, const std::string& expected) {
    return answer.find(expected) != std::string::npos;
}

}  // namespace

CGroupModemSteps::CGroupModemSteps(CComPort& port, CGroupRun& run, std::string filesFolder,
                                   GroupTimes times)
    : m_Port(port), m_Run(run), m_Folder(std::move(filesFolder)), m_Times(times) {}

bool CGroupModemSteps::Open(std::string& failure) {
    if (m_Open) return m_Open(failure);
    failure.clear();
    return false;
}

void CGroupModemSteps::Close() {
    if (m_Close) m_Close();
}

void CGroupModemSteps::SetSilent(bool on) { m_Port.SetSilent(on); }

bool CGroupModemSteps::WriteAll(std::string& failure) {
    if (m_WriteAll) return m_WriteAll(failure);
    // Without a writer the number counts as failed, with an empty failure text, rather than as
    // written.
    failure.clear();
    return false;
}

// `path` is filled in even when the open fails; callers pass it on to later reads so that their
// error lines can name the file.
bool CGroupModemSteps::OpenFile(CSequenceReader& file, Sequence s, std::string& path) {
    path = SequencePath(m_Folder, s);
    if (file.Open(path)) return true;
    m_StepEnd = ConnectEnd::FileFailed;
    m_Run.LogError(GroupText(ZENTAVO_TR_NOOP("core", "Ошибка: Сбой при открытии файла%1"),
                             {Utf8ToCp1251(path)}));
    return false;
}

// For lines that must exist. The end of the file is an error here, with the same text as a read
// failure, while RunSequence treats an end in place of a command as success.
bool CGroupModemSteps::ReadLine(CSequenceReader& file, const std::string& path,
                                std::string& line) {
    switch (file.Next(kDialogLineMax, line)) {
        case CSequenceReader::Status::Line: return true;
        case CSequenceReader::Status::TooLong:
            m_StepEnd = ConnectEnd::FileFailed;
            m_Run.LogError(LineTooLongLine(path, file.LineNumber()));
            return false;
        case CSequenceReader::Status::End:
        case CSequenceReader::Status::Failed: break;
    }
    m_StepEnd = ConnectEnd::FileFailed;
    m_Run.LogError(ReadFailedLine(path));
    return false;
}

// Callers log the command only after this returns true, so a refused command appears in the log
// once, inside the error line.
bool CGroupModemSteps::Send(const std::string& command) {
    if (m_Port.Write(reinterpret_cast<const uint8_t*>(command.data()),
                     static_cast<uint16_t>(command.size())))
        return true;
    m_StepEnd = ConnectEnd::SendFailed;
    m_Run.LogError(GroupText(ZENTAVO_TR_NOOP("core", "Ошибка: Сбой при передаче команды %1"), {command}));
    return false;
}

// `intervalMs` limits the gap between characters and `totalMs` the whole wait. The kind set here
// is the general one; Dial replaces it for the dial's own answer.
bool CGroupModemSteps::Receive(uint32_t intervalMs, uint32_t totalMs, std::string& answer) {
    // The run looks at the stop only between numbers: no stop inside a read.
    if (ReadModemAnswer(m_Port, intervalMs, totalMs, {}, answer) == AnswerStatus::Done)
        return true;
    m_StepEnd = ConnectEnd::NoAnswer;
    m_Run.LogError(GroupText(ZENTAVO_TR_NOOP("core", "Ошибка: Сбой при приёме ответа")));
    return false;
}

void CGroupModemSteps::WrongAnswer(const std::string& expected, const std::string& answer) {
    // Silence until the wait ran out reads as an empty answer.
    m_StepEnd = answer.empty() ? ConnectEnd::NoAnswer : ConnectEnd::WrongAnswer;
    const GroupLine wrong = GroupText(ZENTAVO_TR_NOOP("core", "Ошибка: неправильный ответ"));
    // Logged with Log, which does not note an error, so that the record gets one combined text
    // below instead of the bare first line. An answer of ERROR is noted as the wrong-answer text,
    // "; ", the received-answer label and ERROR.
    m_Run.Log(wrong);
    m_Run.Log(GroupText(ZENTAVO_TR_NOOP("core", "Должен быть: %1"), {expected}));
    m_Run.Log(GroupText(ZENTAVO_TR_NOOP("core", "Получен ответ: %1"), {answer}));
    // The record is the report's data: the file's words.
    m_Run.SetLastError(wrong.m_File + "; " + Utf8ToCp1251("Получен ответ: ") + WithoutLineEnds(answer));
}

// Reads commands itself and leaves the answers to ReadLine, so the file may end only between
// pairs. With the lines ATE0 and OK it sends ATE0 plus CR and passes once the answer holds OK plus
// CR; a file ending after ATE0 fails, though the command has already gone out.
bool CGroupModemSteps::RunSequence(CSequenceReader& file, const std::string& path) {
    std::string line;
    for (;;) {
        switch (file.Next(kDialogLineMax, line)) {
            case CSequenceReader::Status::Line: break;
            case CSequenceReader::Status::End: return true;
            case CSequenceReader::Status::TooLong:
                m_StepEnd = ConnectEnd::FileFailed;
                m_Run.LogError(LineTooLongLine(path, file.LineNumber()));
                return false;
            case CSequenceReader::Status::Failed:
                m_StepEnd = ConnectEnd::FileFailed;
                m_Run.LogError(ReadFailedLine(path));
                return false;
        }
        const std::string request = WithoutLineEnds(line) + "\r";
        if (!Send(request)) return false;
        // Logged before the wait, so the log shows which command was met with silence.
        m_Run.Log(request);
        std::string answer;
        if (!Receive(m_Times.m_WaitAnsTime, m_Times.m_WaitAnsTime, answer)) return false;
        if (!ReadLine(file, path, line)) return false;
        const std::string expected = WithoutLineEnds(line) + "\r";
        if (!Contains(answer, expected)) {
            WrongAnswer(expected, answer);
            return false;
        }
        m_Run.Log(answer);
    }
}

bool CGroupModemSteps::Connect(const std::string& number) {
    m_LastDialAnswer.clear();
    const bool up = Dial(number);
    // Copied because EndConnection uses the same helpers and may overwrite m_StepEnd;
    // LastConnectEnd must still describe the dialling afterwards. m_StepEnd is not reset between
    // steps, so it means something only after a failure.
    m_LastConnectEnd = up ? ConnectEnd::Connected : m_StepEnd;
    return up;
}

bool CGroupModemSteps::Dial(const std::string& number) {
    m_Run.Log(GroupText(ZENTAVO_TR_NOOP("core", "Подключение к модему номер %1"), {number}));
    const uint32_t wait = m_Times.m_WaitAnsTime;
    const int32_t wait32 = LinkMs(wait);
    const int32_t reply = m_Times.m_ReplyTimeOut;
    std::string path;
    {
        CSequenceReader before;
        if (!OpenFile(before, Sequence::BeforeConn, path)) return false;
        m_Port.SetTimeouts(wait32, wait32);
        if (!RunSequence(before, path)) return false;
    }
    CSequenceReader dial;
    if (!OpenFile(dial, Sequence::Dial, path)) return false;
    std::string line;
    if (!ReadLine(dial, path, line)) return false;
    // The number goes straight behind the file's line and one CR ends the command: ATD and 100
    // give ATD100 plus CR.
    const std::string command = WithoutLineEnds(line + number) + "\r";
    // Only the total wait grows for the dial, as the call needs time to come up; the gap between
    // characters stays at the usual wait.
    m_Port.SetTimeouts(wait32, LinkMs(m_Times.m_ConnectWaitAnsTime));
    if (!Send(command)) return false;
    m_Run.Log(command);
    std::string answer;
    if (!Receive(wait, m_Times.m_ConnectWaitAnsTime, answer)) {
        // Replaces the NoAnswer that Receive has just set, so that silence to the dial counts
        // against the number and not the modem's sequence.
        m_StepEnd = ConnectEnd::NoDialAnswer;
        return false;
    }
    if (!ReadLine(dial, path, line)) return false;
    const std::string expected = WithoutLineEnds(line) + "\r";
    m_LastDialAnswer = answer;
    if (Contains(answer, expected)) {
        m_Run.Log(answer);
        // The board commands that follow run under the modem's wait.
        m_Port.SetTimeouts(wait32, wait32);
        return true;
    }
    WrongAnswer(expected, answer);
    m_Port.SetTimeouts(reply, reply);
    // The whole answer must be ERROR once its line ends are gone. An answer that also carries an
    // echo or other text does not restart the modem.
    if (WithoutLineEnds(answer) == "ERROR") RestartModem();
    // Set last, since WrongAnswer and the restart's own steps both write m_StepEnd; earlier, a
    // failed restart would hide how the dial ended.
    m_StepEnd = answer.empty() ? ConnectEnd::NoDialAnswer : ConnectEnd::DialRefused;
    return false;
}

void CGroupModemSteps::RestartModem() {
    m_Run.Log(GroupText(ZENTAVO_TR_NOOP("core", "Перезагрузка модема")));
    const std::string command = "AT+CFUN=1,1\r";
    if (!Send(command)) return;
    m_Run.Log(command);
    // A negative time-out is raised to 0 first; cast directly, -1 would become a wait of
    // 4294967295 ms.
    const uint32_t reply = static_cast<uint32_t>(std::max(m_Times.m_ReplyTimeOut, 0));
    const uint32_t total = static_cast<uint32_t>(m_RestartWaitMs);
    // Each of the two answers gets the full wait, so with 10000 ms the restart can hold the run
    // for about 20 seconds. A missing or wrong OK ends it without waiting for the second.
    for (const char* expected : {"OK\r", "^SYSSTART\r"}) {
        std::string answer;
        if (!Receive(reply, total, answer)) return;
        if (!Contains(answer, expected)) {
            WrongAnswer(expected, answer);
            return;
        }
        m_Run.Log(WithoutLineEnds(expected));
    }
}

void CGroupModemSteps::EndConnection() {
    m_Run.Log(GroupText(ZENTAVO_TR_NOOP("core", "Завершение соединения")));
    const uint32_t wait = m_Times.m_WaitAnsTime;
    m_Port.SetTimeouts(LinkMs(wait), LinkMs(wait));
    std::string path;
    CSequenceReader file;
    if (!OpenFile(file, Sequence::DisConn, path)) return;
    std::string line;
    if (!ReadLine(file, path, line)) return;
    // Sent without a CR, unlike the other commands, and its answer is compared without one too.
    const std::string escape = WithoutLineEnds(line);
    if (m_EscapeGuardMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_EscapeGuardMs));
    if (!Send(escape)) return;
    m_Run.Log(escape);
    std::string answer;
    if (!Receive(wait, wait, answer)) return;
    if (!ReadLine(file, path, line)) return;
    const std::string expected = WithoutLineEnds(line);
    if (!Contains(answer, expected)) {
        WrongAnswer(expected, answer);
        return;
    }
    m_Run.Log(answer);
    // The reader already stands behind the escape's pair, so this plays only the commands after
    // it. The result is dropped because the failure is logged and the run goes on either way.
    RunSequence(file, path);
    file.Close();
    m_Port.SetTimeouts(m_Times.m_ReplyTimeOut, m_Times.m_ReplyTimeOut);
}

}  // namespace zentavo
