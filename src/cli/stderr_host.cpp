#include "stderr_host.h"

#include <iostream>

#include "params/cp1251.h"
#include "platform.h"

namespace zentavo::cli {

void Say(const std::string& utf8) { std::cerr << utf8 << '\n'; }

StderrHost::StderrHost(const Options& o)
    : m_ShowProgress(!o.m_Quiet && StandardErrorIsTerminal()), m_Quiet(o.m_Quiet) {}

MsgResult StderrHost::ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) {
    ClearProgressLine();
    if (!m_Quiet || icon == MsgIcon::Error || icon == MsgIcon::Warning)
        std::cerr << Cp1251ToUtf8(text) << '\n';
    return buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
}

void StderrHost::LogLine(const std::string& line) {
    ClearProgressLine();
    std::cerr << Cp1251ToUtf8(line) << '\n';
}

void StderrHost::ProgressTitle(const std::string& name) { m_ProgressTitle = Cp1251ToUtf8(name); }

namespace {

// Characters of a UTF-8 text as a terminal counts them.
std::size_t Columns(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

void StderrHost::Progress(int pos, int max) {
    if (!m_ShowProgress || max <= 0) return;
    // Back to the line's start and over the last text; blanks cover a
    // longer one (no terminal escapes: a Windows console shows them raw).
    const std::string line =
        m_ProgressTitle + ": " + std::to_string(pos) + " из " + std::to_string(max);
    const std::size_t cols = Columns(line);
    std::cerr << '\r' << line << std::string(m_LineColumns > cols ? m_LineColumns - cols : 0, ' ')
              << std::flush;
    m_LineColumns = cols;
}

void StderrHost::ProgressDone() { ClearProgressLine(); }

void StderrHost::ClearProgressLine() {
    if (m_LineColumns == 0) return;
    std::cerr << '\r' << std::string(m_LineColumns, ' ') << '\r' << std::flush;
    m_LineColumns = 0;
}

}  // namespace zentavo::cli
