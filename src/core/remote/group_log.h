#pragma once
// The group log: time-stamped lines of the group run, kept in a window of
// the last 100 lines and appended to the daily file
// files/Log/LoadManyModemSettings-YYYY-MM-DD.txt. The file is opened at the
// first line of the program run and stays open until the log is destroyed
// (the date in its name is that of its first use). Nothing is logged while
// group mode is off. Lines are Windows-1251.
//
// Any thread may log; lines keep the order in which they were logged.
#include <atomic>
#include <cstdio>
#include <ctime>
#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "commands/group_line.h"

namespace zentavo {

// The line of a UTF-8 format marked for the catalog with
// ZENTAVO_TR_NOOP("core", ...), its places %1..%9 filled with the
// Windows-1251 `args`.
GroupLine GroupText(const char* utf8Format, std::initializer_list<std::string_view> args = {});

class CGroupLog {
public:
    static constexpr std::size_t kWindowLines = 100;
    using Clock = std::function<std::time_t()>;
    // Receives each line as the window shows it (the window drops its oldest
    // line itself when it holds kWindowLines). Called with the log's lock
    // held: it must hand the line on, never wait for another thread.
    using Sink = std::function<void(const std::string& line)>;

    // `filePrefix`: the log's path without its date and extension, for
    // example ProgramFolder + "files/Log/LoadManyModemSettings". Empty: no file.
    explicit CGroupLog(std::string filePrefix, Clock clock = {});
    ~CGroupLog();
    CGroupLog(const CGroupLog&) = delete;
    CGroupLog& operator=(const CGroupLog&) = delete;

    void SetEnabled(bool on) { m_Enabled = on; }
    bool Enabled() const { return m_Enabled.load(); }
    void SetSink(Sink sink);

    // Logs the time stamp and `text` with its CR and LF removed.
    void Log(std::string_view text) { Log(text, text); }
    void Log(const GroupLine& line) { Log(line.m_File, line.m_Shown); }
    // The file gets `fileText`, the window `shownText`.
    void Log(std::string_view fileText, std::string_view shownText);

    // The window's lines, oldest first, as shown.
    std::vector<std::string> Lines() const;
    // The file's path once it has been opened (or tried), else empty.
    std::string FilePath() const;
    // The failure text of the file, Windows-1251; empty while all is well.
    std::string FileError() const;

private:
    void WriteFile(const std::string& line);
    void AppendWindow(const std::string& line);

    const std::string m_FilePrefix;
    const Clock m_Clock;
    std::atomic<bool> m_Enabled{false};
    mutable std::mutex m_Lock;
    Sink m_Sink;
    std::deque<std::string> m_Window;
    std::FILE* m_File = nullptr;
    bool m_FileTried = false;
    std::string m_FilePath;
    std::string m_FileError;
};

}  // namespace zentavo
