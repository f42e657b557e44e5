/*
 * Stamps each line with the time and sends it to a daily file and to a bounded window, whose lines
 * also go to a sink. Log checks the on/off flag, opens the file at the first line, then calls
 * WriteFile and AppendWindow. These two take no lock themselves and rely on Log holding m_Lock,
 * which guards the file, the window and the sink. A failing file leaves the window working, with
 * the reason kept in m_FileError.
 */
#include "remote/group_log.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include "base/translate.h"
#include "params/cp1251.h"
#include "storage/atomic_file.h"
#include "storage/file_open.h"
#include "storage/local_time.h"

namespace zentavo {

// Both forms get the same arguments, but only m_Shown goes through the catalog, so the file keeps
// the source wording whatever the translation.
GroupLine GroupText(const char* utf8Format, std::initializer_list<std::string_view> args) {
    return {Fill(Utf8ToCp1251(utf8Format), args), Fill(TrCp("core", utf8Format), args)};
}

CGroupLog::CGroupLog(std::string filePrefix, Clock clock)
    : m_FilePrefix(std::move(filePrefix)), m_Clock(std::move(clock)) {}

CGroupLog::~CGroupLog() {
    if (m_File) std::fclose(m_File);
}

void CGroupLog::SetSink(Sink sink) {
    // Log calls the sink under this same lock, so once SetSink returns the former sink gets no
    // further line.
    std::lock_guard lock(m_Lock);
    m_Sink = std::move(sink);
}

void CGroupLog::Log(std::string_view fileText, std::string_view shownText) {
    if (!m_Enabled) return;
    // Read once, so that the file line, the window line and the date in the file's name agree.
    const std::time_t now = m_Clock ? m_Clock() : std::time(nullptr);
    auto stamped = [&](std::string_view text) {
        std::string line = LogTimePrefix(now);
        for (const char c : text)
            if (c != '\r' && c != '\n') line.push_back(c);
        return line;
    };
    const std::string line = stamped(fileText);

    std::lock_guard lock(m_Lock);
    if (!m_FileTried) {
        m_FileTried = true;
        if (!m_FilePrefix.empty()) {
            m_FilePath = DatedFileName(m_FilePrefix, now);
            m_File = OpenFile(m_FilePath.c_str(), "ab");
            if (!m_File) {
                const std::string why = std::generic_category().message(errno);
                m_FileError = Fill(TrCp("core", "Ошибка открытия файла %1 - %2"),
                                   {Utf8ToCp1251(m_FilePath), Utf8ToCp1251(why)});
                // Said once, in the window only: the lines themselves go on.
                AppendWindow(LogTimePrefix(now) + m_FileError);
            }
        }
    }
    WriteFile(line);
    AppendWindow(fileText == shownText ? line : stamped(shownText));
}

void CGroupLog::AppendWindow(const std::string& line) {
    if (m_Window.size() >= kWindowLines) m_Window.pop_front();
    m_Window.push_back(line);
    if (m_Sink) m_Sink(line);
}

void CGroupLog::WriteFile(const std::string& line) {
    if (!m_File) return;
    // Flushed per line: the file must hold every step even if the program dies.
    const bool ok = std::fwrite(line.data(), 1, line.size(), m_File) == line.size() &&
                    std::fputs("\r\n", m_File) >= 0 && std::fflush(m_File) == 0;
    // Only the first failure is kept, though later lines are still tried. If errno is 0 after a
    // failed write, EIO supplies the reason.
    if (!ok && m_FileError.empty()) {
        const std::string why = std::generic_category().message(errno ? errno : EIO);
        m_FileError = Fill(TrCp("core", "Ошибка записи в файл %1 - %2"),
                           {Utf8ToCp1251(m_FilePath), Utf8ToCp1251(why)});
    }
}

std::vector<std::string> CGroupLog::Lines() const {
    std::lock_guard lock(m_Lock);
    return {m_Window.begin(), m_Window.end()};
}

std::string CGroupLog::FilePath() const {
    std::lock_guard lock(m_Lock);
    return m_FilePath;
}

std::string CGroupLog::FileError() const {
    std::lock_guard lock(m_Lock);
    return m_FileError;
}

}  // namespace zentavo
