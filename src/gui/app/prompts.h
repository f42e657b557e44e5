#pragma once
// Everything the window asks the user in a modal way: message boxes, the
// file dialogs and the modal run of a dialog. The window goes through this
// one interface; the tests put a recording one in its place.
#include <QString>

#include "base/host.h"

class QDialog;
class QUrl;
class QWidget;

namespace zentavo::gui {

// The answer to unsaved edits about to be lost.
enum class KeepEdits { Save, Discard, Cancel };

class IPrompts {
public:
    virtual ~IPrompts() = default;
    // A message box; `title` empty: the program's name.
    virtual MsgResult Message(const QString& text, MsgIcon icon, MsgButtons buttons,
                              const QString& title = {}) = 0;
    // An open or save dialog over `folder`; empty: Cancel.
    virtual QString PickFile(bool save, const QString& filter, const QString& suffix,
                             const QString& folder) = 0;
    // Runs a dialog modally; true when it ended with OK.
    virtual bool RunDialog(QDialog& dialog) = 0;
    // Save, discard or keep (cancel) the edits `text` speaks of.
    virtual KeepEdits AskUnsaved(const QString& text) = 0;
    // Opens a file or page with the desktop's own program (the manual in the
    // browser); false when nothing could open it. Prompts that never leave
    // the program (silent batch work) open nothing.
    virtual bool OpenUrl(const QUrl& /*url*/) { return false; }
};

// The toolkit's own boxes and dialogs, over the window given (or over the
// modal dialog open at the time, whose worker asks).
class QtPrompts : public IPrompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : m_Parent(parent) {}
    void SetParent(QWidget* parent) { m_Parent = parent; }

    MsgResult Message(const QString& text, MsgIcon icon, MsgButtons buttons,
                      const QString& title = {}) override;
    QString PickFile(bool save, const QString& filter, const QString& suffix,
                     const QString& folder) override;
    bool RunDialog(QDialog& dialog) override;
    KeepEdits AskUnsaved(const QString& text) override;
    bool OpenUrl(const QUrl& url) override;

private:
    QWidget* m_Parent;
};

}  // namespace zentavo::gui
