/*
 * Works through a phone list in passes: it calls each number, writes the settings and hangs up,
 * and repeats with what failed until nothing is left to dial, a stop is asked or the pass limit is
 * reached. The steps do the modem work, Run keeps the lists, and ErrorLine, called while a write
 * is under way, marks trouble for the row in m_Current. Refill joins m_Failed and m_Remaining into
 * the next list, so a written number drops out by being in neither. Once the port has opened, the
 * run ends through Finish.
 */
#include "remote/group_run.h"

#include <algorithm>
#include <utility>

#include "base/translate.h"
#include "params/cp1251.h"
#include "remote/phone_list.h"

namespace zentavo {

namespace {

// Rows without a number stay in the list for good, so the loop in Run has to ask this; a test for
// an empty list would keep it going forever.
bool HoldsNumberToDial(const std::vector<std::string>& rows) {
    return std::any_of(rows.begin(), rows.end(), [](const std::string& r) { return !DialNumberOf(r).empty(); });
}

}  // namespace

GroupLine GroupStopAskedText() {
    return GroupText(ZENTAVO_TR_NOOP(
        "core", "Дана команда завершения передачи настроек группе модемов. Дождитесь её выполнения"));
}
GroupLine GroupModeOnText() {
    return GroupText(ZENTAVO_TR_NOOP("core", "Включен режим настройки группы модемов"));
}
std::string GroupStopAskedLine() { return GroupStopAskedText().m_File; }
std::string GroupModeOnLine() { return GroupModeOnText().m_File; }

CGroupRun::CGroupRun(CGroupLog& log, CGroupState& state, IHost& host, IGroupView& view,
                     Clock clock)
    : m_Log(log), m_State(state), m_Host(host), m_View(view), m_Clock(std::move(clock)) {}

// The key is the row's text, so equal rows share one record. Run enters all rows before the first
// call, so later lookups add nothing and the references it holds stay valid.
NumberRecord& CGroupRun::RecordOf(const std::string& number) {
    auto [it, added] = m_RecordIndex.try_emplace(number, m_Records.size());
    if (added) {
        m_Records.emplace_back();
        m_Records.back().m_Number = number;
    }
    return m_Records[it->second];
}

void CGroupRun::LogError(const std::string& text) {
    m_Log.Log(text);
    SetLastError(text);
}

void CGroupRun::LogError(const GroupLine& line) {
    m_Log.Log(line);
    SetLastError(line.m_File);
}

void CGroupRun::SetLastError(const std::string& text) {
    // The first failure of an attempt is its cause; what follows (ending a
    // call that never came up) is not.
    if (!m_HaveCurrent) return;
    NumberRecord& rec = RecordOf(m_Current);
    if (rec.m_LastError.empty()) rec.m_LastError = text;
}

void CGroupRun::ParamLine(const GroupLine& line) {
    if (!m_Log.Enabled()) return;
    m_Log.Log(line);
}

// With the log off nothing is noted: m_BoardErrorNow stays false, and a completed write counts as
// Written.
void CGroupRun::ErrorLine(const GroupLine& line) {
    if (!m_Log.Enabled()) return;
    LogError(line);
    m_ErrorFlag = true;
    m_BoardErrorNow = true;
    if (m_HaveCurrent) AddToReport(m_Current);
}

// Looks at the last entry only: several errors in a row for one number give one entry, while A, B,
// A over two passes gives three.
void CGroupRun::AddToReport(const std::string& number) {
    if (m_Report.empty() || m_Report.back() != number) m_Report.push_back(number);
}

// Failed rows come first, untried ones after: from A, B, C, D with A failed, B written and a stop
// before C, the list becomes A, C, D.
void CGroupRun::Refill() {
    m_Rows = std::move(m_Failed);
    m_Rows.insert(m_Rows.end(), m_Remaining.begin(), m_Remaining.end());
    m_Failed.clear();
    m_Remaining.clear();
    m_View.PhoneRowsChanged(m_Rows);
}

GroupRunEnd CGroupRun::Run(std::vector<std::string> rows, IGroupSteps& steps) {
    m_Rows = std::move(rows);
    m_Report.clear();
    m_ErrorFlag = false;
    m_Records.clear();
    m_RecordIndex.clear();
    m_HaveCurrent = false;
    m_Passes = 0;
    for (const auto& r : m_Rows) RecordOf(r);
    m_Log.Log("");
    m_Log.Log(GroupText(ZENTAVO_TR_NOOP("core", "Записать настройки в группу модемов")));
    // Rows that are no number are named once and then passed over.
    for (std::size_t i = 0; i < m_Rows.size(); ++i) {
        if (!DialNumberOf(m_Rows[i]).empty()) continue;
        const GroupLine line = PhoneRowSkippedText(i, m_Rows[i]);
        m_Log.Log(line);
        RecordOf(m_Rows[i]).m_LastError = line.m_File;
    }
    m_NothingToDial = !HoldsNumberToDial(m_Rows);
    if (m_NothingToDial) m_Log.Log(NothingToDialText());

    std::string failure;
    // On failure only the group state is reset: Finish would also close a port that is not open
    // and announce the end of the run.
    if (!steps.Open(failure)) {
        m_Log.Log(GroupText(ZENTAVO_TR_NOOP("core", "Ошибка открытия порта: %1"), {failure}));
        m_State.Finish();
        return GroupRunEnd::OpenFailed;
    }

    GroupRunEnd end = GroupRunEnd::ListDone;
    const GroupLine stopDone =
        GroupText(ZENTAVO_TR_NOOP("core", "Команда завершения передачи настроек группе модемов выполнена."));
    auto remainFrom = [this](const std::vector<std::string>& pass, std::size_t from) {
        m_Remaining.assign(pass.begin() + static_cast<std::ptrdiff_t>(from), pass.end());
    };
    while (HoldsNumberToDial(m_Rows)) {
        // Tested after the loop's own condition, so a list completed in the last permitted pass
        // ends as ListDone. With m_MaxPasses 2, the check finds m_Passes at 2 before a third pass
        // and leaves the undone rows in m_Rows.
        if (m_MaxPasses > 0 && m_Passes >= m_MaxPasses) {
            end = GroupRunEnd::PassLimit;
            break;
        }
        ++m_Passes;
        m_Failed.clear();
        m_Remaining.clear();
        // A copy, because on a stop Refill replaces m_Rows while the loop still refers to the
        // pass.
        const std::vector<std::string> pass = m_Rows;
        bool stopped = false;
        for (std::size_t i = 0; i < pass.size() && !stopped; ++i) {
            // A stop asked while the last call ended places no new one.
            if (m_State.StopRequested()) {
                remainFrom(pass, i);
                m_Log.Log(stopDone);
                Refill();
                if (m_View.AskSaveRemaining()) m_View.SaveRemaining(m_Rows);
                stopped = true;
                continue;
            }
            const std::string number = DialNumberOf(pass[i]);
            if (number.empty()) {
                m_Failed.push_back(pass[i]);  // stays in the list, never dialled
                continue;
            }
            m_View.SelectPhoneRow(static_cast<int>(i));
            steps.SetSilent(true);
            m_Current = pass[i];
            m_HaveCurrent = true;
            NumberRecord& rec = RecordOf(m_Current);
            ++rec.m_Calls;
            rec.m_LastAttempt = m_Clock ? m_Clock() : std::time(nullptr);
            // Emptied for each attempt, since SetLastError keeps only the first text it is given.
            rec.m_LastError.clear();

            if (!steps.Connect(number)) {
                RecordOf(m_Current).m_Result = NumberResult::CallFailed;
                m_Failed.push_back(m_Current);
                steps.EndConnection();
                if (m_State.StopRequested()) {
                    // The failed number is already in m_Failed, so the rest starts after it;
                    // starting at i would list it twice.
                    remainFrom(pass, i + 1);
                    m_Log.Log(stopDone);
                    Refill();
                    steps.EndConnection();
                    if (m_View.AskSaveRemaining()) m_View.SaveRemaining(m_Rows);
                    stopped = true;
                }
                continue;
            }

            m_BoardErrorNow = false;
            failure.clear();
            const bool written = steps.WriteAll(failure);
            if (!written) {
                LogError(GroupText(ZENTAVO_TR_NOOP("core", "Ошибка обмена: %1"), {failure}));
                m_Failed.push_back(m_Current);
            }
            NumberRecord& after = RecordOf(m_Current);
            // A failed exchange outranks board errors. A number with board errors alone is not in
            // m_Failed, so it is not called again and only appears in the closing list.
            after.m_Result = !written         ? NumberResult::ExchangeFailed
                             : m_BoardErrorNow ? NumberResult::BoardErrors
                                               : NumberResult::Written;
            if (m_State.StopRequested()) {
                // A write-all cut short by the stop leaves its number to do.
                if (written) after.m_Result = NumberResult::Stopped;
                // After a completed write the number is not in m_Failed, so it comes back through
                // m_Remaining from i; after a failed one it is there already.
                remainFrom(pass, written ? i : i + 1);
                m_Log.Log(stopDone);
                Refill();
                steps.EndConnection();
                stopped = true;
                continue;
            }
            steps.EndConnection();
        }
        if (stopped) {
            end = GroupRunEnd::Stopped;
            break;
        }
        Refill();
    }
    Finish(steps);
    return end;
}

void CGroupRun::Finish(IGroupSteps& steps) {
    // From here on, an error that is reported no longer goes to the last number's record.
    m_HaveCurrent = false;
    if (m_ErrorFlag) {
        m_Log.Log(GroupText(ZENTAVO_TR_NOOP(
            "core", "ВНИМАНИЕ! Произошёл сбой во время обмена данными со следующими объектами:")));
        for (const auto& n : m_Report) m_Log.Log(n);
    }
    steps.Close();
    m_Host.ShowMessage(TrCp("core", "Настройка параметров группы модемов завершена"), MsgIcon::Information);
    steps.SetSilent(false);
    // Comes last, so that a new run cannot start before the port is closed and the silence lifted.
    m_State.Finish();
}

}  // namespace zentavo
