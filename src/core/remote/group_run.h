#pragma once
// One group run: the same settings into every board of the phone list, pass
// after pass, until the list is empty or a stop takes effect.
//
// A pass dials the rows from the top. A number whose call or exchange failed
// goes into the failed list; after the pass the phone list is refilled with
// it, so it is dialled again in the next pass. When the stop request is seen
// (after a connect attempt, after a write-all) the numbers not yet done go
// into the remaining list and the phone list becomes failed + remaining.
// Board error answers to parameter writes do not fail a number; they are
// named in the final report instead.
//
// The run is the write handlers' group log sink (IGroupLog). Everything here
// runs on the worker that calls Run; the interface thread only changes the
// group state and sees the run through IGroupView and the log's sink.
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "commands/board_commands.h"
#include "base/host.h"
#include "remote/group_log.h"
#include "remote/group_state.h"

namespace zentavo {

// The steps of one number, done against the external modem and the board.
class IGroupSteps {
public:
    virtual ~IGroupSteps() = default;
    // Opens the link for the whole run; false with the link's text in `failure`.
    virtual bool Open(std::string& failure) = 0;
    virtual void Close() = 0;
    // Keeps the link's and the board's failures out of message boxes.
    virtual void SetSilent(bool on) = 0;
    // Dials `number`; false when the call did not come up (logged by the step).
    virtual bool Connect(const std::string& number) = 0;
    // Writes every block of the settings; false when an exchange failed
    // (`failure`: the link's text). Stops early, returning true, once the
    // group state is 2.
    virtual bool WriteAll(std::string& failure) = 0;
    // Ends the call (logged by the step; its outcome does not matter).
    virtual void EndConnection() = 0;
};

// What the window shows of a run; called from the worker.
class IGroupView {
public:
    virtual ~IGroupView() = default;
    // The phone list now holds `rows`.
    virtual void PhoneRowsChanged(const std::vector<std::string>& /*rows*/) {}
    // Row `row` is being dialled (select it and scroll it into view).
    virtual void SelectPhoneRow(int /*row*/) {}
    // "Сохранить список оставшихся номеров?" (caption "Сохранить", OK and
    // Cancel); true on OK, then SaveRemaining follows.
    virtual bool AskSaveRemaining() { return false; }
    // Saves `rows` the way "Записать в файл" does.
    virtual void SaveRemaining(const std::vector<std::string>& /*rows*/) {}
};

// How one number fared; the last attempt decides.
enum class NumberResult {
    NotDialled,      // the run stopped before its turn
    Written,         // every block written, no board error
    BoardErrors,     // written, but the board refused some blocks
    CallFailed,      // the call did not come up
    ExchangeFailed,  // the call came up but an exchange with the board failed
    Stopped,         // the stop took effect during its write-all
};

struct NumberRecord {
    std::string m_Number;       // Windows-1251, as in the list
    int m_Calls = 0;            // connect attempts
    NumberResult m_Result = NumberResult::NotDialled;
    std::string m_LastError;    // the first "Ошибка..." text of its last attempt
    std::time_t m_LastAttempt = 0;
};

enum class GroupRunEnd {
    ListDone,    // the phone list became empty
    Stopped,     // the stop request took effect
    PassLimit,   // m_MaxPasses passes done with numbers left
    OpenFailed,  // the link could not be opened
};

class CGroupRun : public IGroupLog {
public:
    using Clock = std::function<std::time_t()>;

    CGroupRun(CGroupLog& log, CGroupState& state, IHost& host, IGroupView& view,
              Clock clock = {});

    // Passes before the run ends with numbers left; 0: no limit.
    int m_MaxPasses = 0;

    // The run as the worker does it, over `rows` (the phone list at the
    // start). Ends with the state back at 0.
    GroupRunEnd Run(std::vector<std::string> rows, IGroupSteps& steps);

    // Logging for the steps. LogError also notes the text as the current
    // number's error (the first of an attempt stays); SetLastError only notes it.
    void Log(const std::string& text) { m_Log.Log(text); }
    void Log(const GroupLine& line) { m_Log.Log(line); }
    void LogError(const std::string& text);
    // The record keeps the file's (Russian) words: the report is data.
    void LogError(const GroupLine& line);
    void SetLastError(const std::string& text);

    // IGroupLog: the write handlers' lines. Nothing happens while the log
    // (group mode) is off.
    void ParamLine(const GroupLine& line) override;
    void ErrorLine(const GroupLine& line) override;

    // After Run: the phone list, the failure report and every number's record.
    const std::vector<std::string>& Rows() const { return m_Rows; }
    const std::vector<std::string>& FailureReport() const { return m_Report; }
    bool ErrorFlag() const { return m_ErrorFlag; }
    const std::vector<NumberRecord>& Records() const { return m_Records; }
    int Passes() const { return m_Passes; }
    // The list held no row to dial (said in the log at the start).
    bool NothingToDial() const { return m_NothingToDial; }

    // The numbers whose boards answered writes with errors; a number is not
    // added again right after itself.
    void AddToReport(const std::string& number);

private:
    NumberRecord& RecordOf(const std::string& number);
    void Refill();
    void Finish(IGroupSteps& steps);

    CGroupLog& m_Log;
    CGroupState& m_State;
    IHost& m_Host;
    IGroupView& m_View;
    Clock m_Clock;

    std::vector<std::string> m_Rows;
    std::vector<std::string> m_Failed;
    std::vector<std::string> m_Remaining;
    std::vector<std::string> m_Report;
    bool m_ErrorFlag = false;
    bool m_BoardErrorNow = false;  // the current number's write-all saw a board error
    std::string m_Current;
    bool m_HaveCurrent = false;
    std::vector<NumberRecord> m_Records;
    std::map<std::string, std::size_t> m_RecordIndex;
    int m_Passes = 0;
    bool m_NothingToDial = false;
};

// Texts of the run (Windows-1251): the file's words, and the line in both forms.
std::string GroupStopAskedLine();  // "Дана команда завершения передачи настроек ..."
std::string GroupModeOnLine();     // "Включен режим настройки группы модемов"
GroupLine GroupStopAskedText();
GroupLine GroupModeOnText();

}  // namespace zentavo
