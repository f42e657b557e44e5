#pragma once
// The host: everything a board job needs from the world around it that the
// user can see. The window hands each call to its interface thread, the
// command-line tool prints, the tests record. Texts are Windows-1251 bytes.
#include <functional>
#include <string>

namespace zentavo {

enum class MsgIcon { None, Error, Information, Warning, Question };
enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgResult { Ok, Cancel, Yes, No };

class IHost {
public:
    virtual ~IHost() = default;

    // A modal message with the application's caption; returns once the user
    // has answered it.
    virtual MsgResult ShowMessage(const std::string& text, MsgIcon icon,
                                  MsgButtons buttons = MsgButtons::Ok) = 0;

    // The link moved bytes (or opened): the byte totals may have changed.
    // Called from the worker; must not wait for the interface thread.
    virtual void BytesMoved() {}

    // Runs `fn` where the settings tree may be touched (the interface thread
    // in the window) and returns when it has run. Board jobs do every tree
    // operation through this, so a worker never races a view over the tree.
    virtual void WithTree(const std::function<void()>& fn) { fn(); }

    // Tree view chores after the tree's rows or texts changed.
    virtual void SelectRow(int /*row*/) {}
    virtual void TreeChanged() {}
    virtual void SizeColumns() {}

    // A line for a log window or log file (group run, periodic reading).
    virtual void LogLine(const std::string& /*line*/) {}
    // A progress bar: `pos` of `max` steps done (read all, write all and
    // their read-back, group run, production).
    virtual void Progress(int /*pos*/, int /*max*/) {}
    // The name of the walk the next Progress calls belong to (Windows-1251),
    // for the message pane beside the bar.
    virtual void ProgressTitle(const std::string& /*name*/) {}
    // The bar goes away. The job runner calls it after every job, whatever
    // its way out.
    virtual void ProgressDone() {}
};

// A host that shows nothing and answers Ok/Yes: for silent batch work.
class NullHost : public IHost {
public:
    MsgResult ShowMessage(const std::string&, MsgIcon, MsgButtons buttons) override {
        return buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
    }
};

}  // namespace zentavo
