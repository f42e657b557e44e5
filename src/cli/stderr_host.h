#pragma once
// The host of a command without a window: what a window would show, in
// UTF-8 on standard error.
#include <cstddef>
#include <string>

#include "base/host.h"
#include "options.h"

namespace zentavo::cli {

// A line of the program's own on standard error.
void Say(const std::string& utf8);

// Prints what a window would show, in UTF-8 on standard error; with
// m_ShowProgress also a progress line, rewritten in place.
class StderrHost : public IHost {
public:
    StderrHost() = default;
    // Progress only when standard error is a terminal and --quiet is not
    // given; --quiet also keeps the information boxes back (errors stay).
    explicit StderrHost(const Options& o);
    MsgResult ShowMessage(const std::string& text, MsgIcon, MsgButtons buttons) override;
    void LogLine(const std::string& line) override;
    void ProgressTitle(const std::string& name) override;
    void Progress(int pos, int max) override;
    void ProgressDone() override;

    bool m_ShowProgress = false;
    bool m_Quiet = false;

protected:
    // Takes the progress line away before other text goes out.
    void ClearProgressLine();

private:
    std::string m_ProgressTitle;  // UTF-8
    std::size_t m_LineColumns = 0;  // of the progress line on the terminal; 0: none
};

}  // namespace zentavo::cli
