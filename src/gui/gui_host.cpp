/*
 * Carries calls from worker threads to the interface thread through a locked queue. Post appends a
 * task and queues a Drain, which runs tasks in order on the object's own thread; most calls just
 * emit a signal there, while RunBlocking also waits for its task to end. m_Lock guards both the
 * queue and the waiters' done flags.
 */
#include "gui_host.h"

#include <QThread>
#include <QWidget>

#include "app/qt_text.h"

namespace zentavo::gui {

GuiHost::GuiHost(QWidget* owner) : m_OwnPrompts(owner) {}

bool GuiHost::OnGuiThread() const { return QThread::currentThread() == thread(); }

void GuiHost::Post(std::function<void()> fn) {
    {
        std::lock_guard lock(m_Lock);
        m_Tasks.push_back(std::move(fn));
    }
    QMetaObject::invokeMethod(this, "Drain", Qt::QueuedConnection);
}

void GuiHost::DropPending() {
    // A dropped RunBlocking task would leave its worker waiting for good, so the jobs must have
    // ended before this is called.
    std::lock_guard lock(m_Lock);
    m_Tasks.clear();
}

void GuiHost::Drain() {
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(m_Lock);
            if (m_Tasks.empty()) return;
            fn = std::move(m_Tasks.front());
            m_Tasks.pop_front();
        }
        // Run with the lock released, so that a task can itself call Post or take the lock to
        // report that it is done.
        fn();
    }
}

void GuiHost::RunBlocking(const std::function<void()>& fn) {
    // On the interface thread a wait would block the very loop that has to run the task.
    if (OnGuiThread()) {
        fn();
        return;
    }
    bool done = false;
    Post([&] {
        fn();
        std::lock_guard lock(m_Lock);
        done = true;
        m_Done.notify_all();
    });
    std::unique_lock lock(m_Lock);
    m_Done.wait(lock, [&] { return done; });
}

MsgResult GuiHost::ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) {
    MsgResult r = MsgResult::Ok;
    // The worker waits for the user's answer, as a modal box on its own would.
    RunBlocking([&] { r = Prompts().Message(Q(text), icon, buttons); });
    return r;
}

void GuiHost::BytesMoved() {
    // One pending refresh is enough however many transfers happen meanwhile.
    if (m_BytesPending.exchange(true)) return;
    Post([this] {
        // Cleared before the signal, so bytes moved during the refresh post another one.
        m_BytesPending = false;
        emit bytesMoved();
    });
}

void GuiHost::WithTree(const std::function<void()>& fn) { RunBlocking(fn); }

void GuiHost::SelectRow(int row) {
    Post([this, row] { emit selectRowRequested(row); });
}

void GuiHost::TreeChanged() {
    Post([this] { emit treeChanged(); });
}

void GuiHost::SizeColumns() {
    Post([this] { emit sizeColumnsRequested(); });
}

void GuiHost::LogLine(const std::string& line) {
    Post([this, line] { emit logLine(Q(line)); });
}

void GuiHost::Progress(int pos, int max) {
    Post([this, pos, max] { emit progress(pos, max); });
}

void GuiHost::ProgressTitle(const std::string& name) {
    Post([this, name] { emit progressTitle(Q(name)); });
}

void GuiHost::ProgressDone() {
    Post([this] { emit progressDone(); });
}

}  // namespace zentavo::gui
