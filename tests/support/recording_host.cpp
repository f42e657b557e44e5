/*
 * Stands in for the user interface and records what the program shows, logs and reports. The
 * recording calls and the getters take m_Lock, and the getters return copies, so a test may read
 * while a job on another thread still writes. Messages and log lines also go into m_Events, tree
 * work into m_TreeChores and progress into m_ProgressEvents, which keep the order across different
 * calls.
 */
#include "support/recording_host.h"

#include "params/cp1251.h"

namespace zentavo::test {

// Recorded messages and log lines are kept in CP1251, so a test converts its UTF-8 literal with
// this before comparing.
std::string W(const char* utf8) { return Utf8ToCp1251(utf8); }

void RecordingHost::SetAnswer(Answer answer) {
    std::lock_guard lock(m_Lock);
    m_Answer = std::move(answer);
}

// Fits SetAnswer as the answer of a user who consents to everything.
MsgResult RecordingHost::Agree(MsgButtons buttons) {
    return buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
}

MsgResult RecordingHost::ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) {
    Answer answer;
    {
        std::lock_guard lock(m_Lock);
        m_Messages.push_back({text, icon});
        const char* kind = icon == MsgIcon::Error         ? "error: "
                           : icon == MsgIcon::Information ? "info: "
                                                          : "box: ";
        m_Events.push_back(kind + Cp1251ToUtf8(text));
        // The answer is copied under the lock but called outside it, so it may itself use this
        // recorder without waiting for a lock its own thread holds.
        answer = m_Answer;
    }
    // Without an answer set the result is Ok, even for a Yes/No question.
    return answer ? answer(buttons) : MsgResult::Ok;
}

void RecordingHost::SelectRow(int row) {
    std::lock_guard lock(m_Lock);
    m_Selected.push_back(row);
    m_TreeChores.push_back("select " + std::to_string(row));
}

void RecordingHost::TreeChanged() {
    std::lock_guard lock(m_Lock);
    m_TreeChores.emplace_back("changed");
}

void RecordingHost::SizeColumns() {
    std::lock_guard lock(m_Lock);
    m_TreeChores.emplace_back("columns");
}

void RecordingHost::LogLine(const std::string& line) {
    std::lock_guard lock(m_Lock);
    m_Log.push_back(line);
    // Events are UTF-8, unlike m_Log: a line "x" is stored here as "line: x".
    m_Events.push_back("line: " + Cp1251ToUtf8(line));
}

void RecordingHost::Progress(int pos, int max) {
    std::lock_guard lock(m_Lock);
    m_Progress.emplace_back(pos, max);
    // Step 3 of 10 becomes "3/10"; titles and the end go into this list only, not into m_Progress.
    m_ProgressEvents.push_back(std::to_string(pos) + "/" + std::to_string(max));
}

void RecordingHost::ProgressTitle(const std::string& name) {
    std::lock_guard lock(m_Lock);
    m_ProgressEvents.push_back("title " + name);
}

void RecordingHost::ProgressDone() {
    std::lock_guard lock(m_Lock);
    m_ProgressEvents.emplace_back("done");
}

std::vector<Shown> RecordingHost::Messages() {
    std::lock_guard lock(m_Lock);
    return m_Messages;
}

std::vector<Shown> RecordingHost::MessagesUtf8() {
    // Converts a copy, so the record itself stays in CP1251.
    std::vector<Shown> shown = Messages();
    for (Shown& s : shown) s.text = Cp1251ToUtf8(s.text);
    return shown;
}

std::vector<std::string> RecordingHost::Events() {
    std::lock_guard lock(m_Lock);
    return m_Events;
}

std::vector<std::string> RecordingHost::LogLines() {
    std::lock_guard lock(m_Lock);
    return m_Log;
}

std::vector<int> RecordingHost::Selected() {
    std::lock_guard lock(m_Lock);
    return m_Selected;
}

std::vector<std::string> RecordingHost::TreeChores() {
    std::lock_guard lock(m_Lock);
    return m_TreeChores;
}

std::vector<std::string> RecordingHost::ProgressEvents() {
    std::lock_guard lock(m_Lock);
    return m_ProgressEvents;
}

std::vector<std::pair<int, int>> RecordingHost::ProgressSteps() {
    std::lock_guard lock(m_Lock);
    return m_Progress;
}

// Empties the records under one lock, so no call lands between two of them; the answer set by
// SetAnswer stays.
void RecordingHost::Clear() {
    std::lock_guard lock(m_Lock);
    m_Messages.clear();
    m_Events.clear();
    m_Log.clear();
    m_Selected.clear();
    m_TreeChores.clear();
    m_Progress.clear();
    m_ProgressEvents.clear();
    m_BytesMoved = 0;
}

}  // namespace zentavo::test
