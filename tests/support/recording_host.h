#pragma once
// The host the tests watch a job through: it keeps every box with its icon,
// log line, progress call and tree chore, in order, and answers boxes as set.
// Safe to call from a worker while the test thread reads.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/host.h"
#include "params/cp1251.h"

namespace zentavo::test {

// A UTF-8 text as the program shows it (Windows-1251).
std::string W(const char* utf8);

struct Shown {
    std::string text;  // Windows-1251, as shown
    MsgIcon icon;
};

class RecordingHost : public IHost {
public:
    // How ShowMessage answers; unset: Ok to every box (so a Yes/No question
    // reads as "no").
    using Answer = std::function<MsgResult(MsgButtons)>;
    void SetAnswer(Answer answer);
    // Yes to a Yes/No question, Ok to any other box.
    static MsgResult Agree(MsgButtons buttons);

    MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) override;
    void BytesMoved() override { ++m_BytesMoved; }
    void SelectRow(int row) override;
    void TreeChanged() override;
    void SizeColumns() override;
    void LogLine(const std::string& line) override;
    void Progress(int pos, int max) override;
    void ProgressTitle(const std::string& name) override;
    void ProgressDone() override;

    // Every box, in order.
    std::vector<Shown> Messages();
    // The same with the texts in UTF-8, for readable comparisons.
    std::vector<Shown> MessagesUtf8();
    // Boxes and log lines in the order they came, in UTF-8:
    // "line: TEXT", "error: TEXT", "info: TEXT", "box: TEXT" (any other icon).
    std::vector<std::string> Events();
    // Log lines as written (Windows-1251).
    std::vector<std::string> LogLines();
    // Rows selected, in order.
    std::vector<int> Selected();
    // Every tree chore in order: "select ROW", "changed", "columns".
    std::vector<std::string> TreeChores();
    // Every progress call in order: "title NAME", "POS/MAX", "done".
    std::vector<std::string> ProgressEvents();
    // (position, range) of every progress bar call, in order.
    std::vector<std::pair<int, int>> ProgressSteps();
    // How often the link said bytes moved.
    int BytesMovedCount() const { return m_BytesMoved; }
    // Forgets everything recorded (the answer stays).
    void Clear();

private:
    std::mutex m_Lock;
    Answer m_Answer;
    std::vector<Shown> m_Messages;
    std::vector<std::string> m_Events;
    std::vector<std::string> m_Log;
    std::vector<int> m_Selected;
    std::vector<std::string> m_TreeChores;
    std::vector<std::pair<int, int>> m_Progress;
    std::vector<std::string> m_ProgressEvents;
    std::atomic<int> m_BytesMoved{0};
};

}  // namespace zentavo::test
