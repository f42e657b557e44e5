#pragma once
// The window's host: every call a board job makes from its worker thread is
// handed to the interface thread. Message boxes and tree work block the
// worker until they are done; byte totals, row selection and redraws are
// posted and the worker goes on.
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "app/prompts.h"
#include "base/host.h"

class QWidget;

namespace zentavo::gui {

class GuiHost : public QObject, public IHost {
    Q_OBJECT
public:
    // Message boxes go to `owner`'s window until prompts are given.
    explicit GuiHost(QWidget* owner = nullptr);
    void SetPrompts(IPrompts* prompts) { m_Prompts = prompts; }
    // Where the boxes go: the prompts given, or the toolkit's over the owner.
    IPrompts& Prompts() { return m_Prompts ? *m_Prompts : m_OwnPrompts; }

    MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) override;
    void BytesMoved() override;
    void WithTree(const std::function<void()>& fn) override;
    void SelectRow(int row) override;
    void TreeChanged() override;
    void SizeColumns() override;
    void LogLine(const std::string& line) override;
    void Progress(int pos, int max) override;
    void ProgressTitle(const std::string& name) override;
    void ProgressDone() override;

    // Runs `fn` on the interface thread after what is already handed over;
    // the calling thread goes on. The hand-over goes through our own lock
    // (not only the toolkit's event queue) so that the order of the two
    // threads is plain to see, also for the thread checker: a worker hands
    // its widget work over here, never with a queued call of its own.
    void Post(std::function<void()> fn);
    // Forgets what is handed over and not yet run (the window closes).
    void DropPending();

signals:
    void bytesMoved();
    void selectRowRequested(int row);
    void treeChanged();
    void sizeColumnsRequested();
    void logLine(const QString& line);
    void progress(int pos, int max);
    void progressTitle(const QString& name);
    void progressDone();

private slots:
    // Runs what the workers handed over, on the interface thread.
    void Drain();

private:
    bool OnGuiThread() const;
    void RunBlocking(const std::function<void()>& fn);

    QtPrompts m_OwnPrompts;
    IPrompts* m_Prompts = nullptr;
    std::atomic<bool> m_BytesPending{false};
    std::mutex m_Lock;
    std::condition_variable m_Done;
    std::deque<std::function<void()>> m_Tasks;
};

}  // namespace zentavo::gui
