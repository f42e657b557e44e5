#pragma once
// Shared pieces of the window tests: a private program folder, an in-memory
// configuration store and the prompts that record the messages the window
// shows and answer its file dialogs and modal dialogs.
#include <QDialog>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/prompts.h"
#include "frame/main_frame.h"

namespace zentavo::gui::test {

struct Shown {
    QString text;
    MsgIcon icon;
};

// Every box is recorded and answered OK; a file dialog answers what m_File
// gives (Cancel without it); a dialog goes to m_Dialog, which leaves it
// accepted or rejected (rejected without it).
class RecordingPrompts : public IPrompts {
public:
    MsgResult Message(const QString& text, MsgIcon icon, MsgButtons, const QString&) override {
        m_Messages.push_back({text, icon});
        return m_Answer ? m_Answer(text, icon) : MsgResult::Ok;
    }
    QString PickFile(bool save, const QString& filter, const QString&, const QString&) override {
        return m_File ? m_File(save, filter) : QString();
    }
    bool RunDialog(QDialog& dialog) override {
        if (!m_Dialog) return false;
        m_Dialog(dialog);
        return dialog.result() == QDialog::Accepted;
    }

    KeepEdits AskUnsaved(const QString& text) override {
        m_Asked.push_back(text);
        return m_Keep;
    }

    bool OpenUrl(const QUrl& url) override {
        m_Urls.push_back(url);
        return m_Opens;
    }

    std::vector<Shown> m_Messages;
    // Every URL the window asked the desktop to open, and its answer.
    std::vector<QUrl> m_Urls;
    bool m_Opens = true;
    // The unsaved-edits questions asked, and the answer every one gets.
    std::vector<QString> m_Asked;
    KeepEdits m_Keep = KeepEdits::Discard;
    std::function<MsgResult(const QString& text, MsgIcon icon)> m_Answer;
    std::function<QString(bool save, const QString& filter)> m_File;
    std::function<void(QDialog& dialog)> m_Dialog;
};

// True when every enable slot is set.
inline bool AllSlotsOn(const Workspace& ws) {
    for (EnableSlot s : kAllEnableSlots)
        if (!ws.Enable().On(s)) return false;
    return true;
}

class WindowFixture {
public:
    WindowFixture() { m_Folder = m_Dir.path().toStdString() + "/"; }

    // A window in the given mode (argument text), messages recorded; openFile
    // as a settings file named on the command line.
    std::unique_ptr<CMainFrame> Make(const std::string& args = "/type:default",
                                     const std::string& runDevice = {}, const std::string& openFile = {}) {
        StartOptions o;
        o.argv0 = m_Folder + "zentavo";
        o.args = args;
        o.runDevice = runDevice;
        o.openFile = openFile;
        o.prompts = &m_Prompts;
        o.exeFolder = m_ExeFolder;
        o.builtManual = m_BuiltManual;
        return std::make_unique<CMainFrame>(&m_Store, o);
    }
    std::string Folder() const { return m_Folder; }
    QString Path(const QString& rel) const { return m_Dir.filePath(rel); }

    QTemporaryDir m_Dir;
    std::string m_Folder;
    MemoryConfigStore m_Store;
    RecordingPrompts m_Prompts;
    // Where "Справка" looks (empty, unset: the test program's own places).
    std::string m_ExeFolder;
    std::optional<std::string> m_BuiltManual;
    std::vector<Shown>& m_Messages = m_Prompts.m_Messages;
};

}  // namespace zentavo::gui::test
