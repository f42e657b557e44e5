#pragma once
// The output window of the three modem data tabs ("Интегральный буфер",
// "Буфер модема", "АТ команды"): an ordered list of Windows-1251 lines,
// at most 501, that starts with the placeholder "Нет данных", and its
// saving to a dated file under files/Log.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "base/host.h"

namespace zentavo {

// What a board job writes into an output window. The window program's
// implementation hands the calls to its interface thread, so a worker may
// call it; the model below is for one thread.
class IOutputWindow {
public:
    virtual ~IOutputWindow() = default;
    // Removes line 0 if its text is exactly the placeholder.
    virtual void RemovePlaceholder() = 0;
    virtual void AppendLine(const std::string& line) = 0;
};

// "Нет данных", Windows-1251.
const std::string& PlaceholderLine();

enum class WindowKind { IntegralBuffer, ModemBuffer, AtCommands };

// The dated file of a window and the messages around saving it (UTF-8
// formats for TrCp("core", …), %1 is the full file name).
struct WindowFile {
    WindowKind kind;
    const char* base;    // "IntegrBuf", "ModemBuf", "ATCommandsBuf"
    const char* before;  // asked with OK / Cancel
    const char* after;   // told once saved
};
const WindowFile& WindowFileOf(WindowKind kind);

class COutputWindow : public IOutputWindow {
public:
    static constexpr std::size_t kMaxLines = 501;
    static constexpr int kInitialWidth = 4000;

    COutputWindow();  // holds the placeholder

    void RemovePlaceholder() override;
    void AppendLine(const std::string& line) override { Append(line); }
    // Appends; returns true when the oldest line went first to keep 501.
    bool Append(std::string line);
    // Removes the n oldest lines (all when there are fewer).
    void DropOldest(std::size_t n);
    void Clear();

    std::size_t Size() const { return m_Lines.size(); }
    const std::string& Line(std::size_t i) const { return m_Lines[i]; }
    const std::deque<std::string>& Lines() const { return m_Lines; }

    // The widest line seen, in pixels; clearing keeps it. Returns true when
    // `width` raised it.
    bool TrackWidth(int width);
    int Widest() const { return m_Widest; }

private:
    std::deque<std::string> m_Lines;
    int m_Widest = kInitialWidth;
};

// Paths are the system's (UTF-8); messages show them in Windows-1251.
// Appends `lines` to `path`, each ended by CR LF. False with the text for
// the user (Windows-1251) in `message`: "Файл %s не открылся" when the file
// cannot be opened, "Ошибка записи в файл %s - %s" when writing fails.
bool AppendLinesToFile(const std::deque<std::string>& lines, const std::string& path,
                       std::string& message);

// The whole save command on the interface thread: asks with the window's
// message (OK / Cancel), appends the lines to `path`, then tells. Failures
// are shown as error boxes. True when the lines were written.
bool SaveWindow(const std::deque<std::string>& lines, WindowKind kind, const std::string& path,
                IHost& host);

}  // namespace zentavo
