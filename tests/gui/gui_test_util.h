#pragma once
// Shared pieces of the window tests: a private program folder, an in-memory
// configuration store and a recorder of the messages the window shows.
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/main_frame.h"

namespace zentavo::gui::test {

struct Shown {
    QString text;
    MsgIcon icon;
};

class WindowFixture {
public:
    WindowFixture() { m_Folder = m_Dir.path().toStdString() + "/"; }

    // A window in the given mode (argument text), messages recorded.
    std::unique_ptr<CMainFrame> Make(const std::string& args = "/type:default",
                                     const std::string& runDevice = {}) {
        StartOptions o;
        o.argv0 = m_Folder + "zentavo";
        o.args = args;
        o.runDevice = runDevice;
        o.messageHook = [this](const QString& t, MsgIcon i) {
            m_Messages.push_back({t, i});
            return MsgResult::Ok;
        };
        return std::make_unique<CMainFrame>(&m_Store, o);
    }
    std::string Folder() const { return m_Folder; }
    QString Path(const QString& rel) const { return m_Dir.filePath(rel); }

    QTemporaryDir m_Dir;
    std::string m_Folder;
    MemoryConfigStore m_Store;
    std::vector<Shown> m_Messages;
};

}  // namespace zentavo::gui::test
