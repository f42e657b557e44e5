/*
 * Keeps the lines of a modem window in memory and writes them to a file on request. Each window
 * holds its text in a deque that loses its oldest line once the cap is reached. Saving works on a
 * plain deque, not on the window object: the kind picks a message pair from a constant table, the
 * user confirms, the lines are appended, and the outcome is shown.
 */
#include "modem/output_window.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/translate.h"
#include "params/cp1251.h"
#include "storage/atomic_file.h"
#include "storage/file_open.h"

namespace zentavo {
namespace {

constexpr WindowFile kFiles[] = {
    {WindowKind::IntegralBuffer, "IntegrBuf",
     ZENTAVO_TR_NOOP("core", "Интегральный буфер модема будет сохранен в файл %1"),
     ZENTAVO_TR_NOOP("core", "Интегральный буфер модема сохранен в файл %1")},
    {WindowKind::ModemBuffer, "ModemBuf",
     ZENTAVO_TR_NOOP("core", "Буфер модема будет сохранен в файл %1"),
     ZENTAVO_TR_NOOP("core", "Буфер модема сохранен в файл %1")},
    {WindowKind::AtCommands, "ATCommandsBuf",
     ZENTAVO_TR_NOOP("core", "Содержимое окна будет сохранено в файл %1"),
     ZENTAVO_TR_NOOP("core", "Содержимое окна сохранено в файл %1")},
};

}  // namespace

const std::string& PlaceholderLine() {
    static const std::string text = Utf8ToCp1251("Нет данных");
    return text;
}

const WindowFile& WindowFileOf(WindowKind kind) {
    for (const auto& f : kFiles)
        if (f.kind == kind) return f;
    // A kind without a row gets the first row, so the returned reference is valid for any value.
    return kFiles[0];
}

COutputWindow::COutputWindow() { m_Lines.push_back(PlaceholderLine()); }

void COutputWindow::RemovePlaceholder() {
    // Only the front line is compared, so the placeholder must go before enough lines arrive to
    // push it out.
    if (!m_Lines.empty() && m_Lines.front() == PlaceholderLine()) m_Lines.pop_front();
}

bool COutputWindow::Append(std::string line) {
    const bool dropped = m_Lines.size() >= kMaxLines;
    // With 501 lines stored, one goes before the new one is added, so the count stays at 501.
    if (dropped) m_Lines.pop_front();
    m_Lines.push_back(std::move(line));
    return dropped;
}

void COutputWindow::DropOldest(std::size_t n) {
    m_Lines.erase(m_Lines.begin(), m_Lines.begin() + static_cast<long>(std::min(n, m_Lines.size())));
}

void COutputWindow::Clear() { m_Lines.clear(); }

bool COutputWindow::TrackWidth(int width) {
    if (width <= m_Widest) return false;
    m_Widest = width;
    return true;
}

bool AppendLinesToFile(const std::deque<std::string>& lines, const std::string& path,
                       std::string& message) {
    // Binary mode with explicit CR LF: the file is the same on every platform.
    std::FILE* f = OpenFile(path.c_str(), "ab");
    if (!f) {
        message = Fill(TrCp("core", "Файл %1 не открылся"), {Utf8ToCp1251(path)});
        return false;
    }
    bool ok = true;
    for (const auto& line : lines) {
        if (std::fwrite(line.data(), 1, line.size(), f) != line.size() ||
            std::fwrite("\r\n", 1, 2, f) != 2) {
            ok = false;
            break;
        }
    }
    // errno is read before fclose, which may overwrite it.
    int err = ok ? 0 : errno;
    // Output is buffered, so a full disk may show only when fclose flushes it. An earlier write
    // error keeps its own code.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok)
        message = FillFileMessage(TrCp("core", "Ошибка записи в файл %1 - %2"), path,
                                  std::strerror(err));
    return ok;
}

bool SaveWindow(const std::deque<std::string>& lines, WindowKind kind, const std::string& path,
                IHost& host) {
    const WindowFile& wf = WindowFileOf(kind);
    const std::string name = Utf8ToCp1251(path);
    // Declining returns false just as a failed write does, but without an error box.
    if (host.ShowMessage(Fill(TrCp("core", wf.before), {name}), MsgIcon::Information,
                         MsgButtons::OkCancel) != MsgResult::Ok)
        return false;
    std::string message;
    if (!AppendLinesToFile(lines, path, message)) {
        host.ShowMessage(message, MsgIcon::Error);
        return false;
    }
    host.ShowMessage(Fill(TrCp("core", wf.after), {name}), MsgIcon::Information);
    return true;
}

}  // namespace zentavo
