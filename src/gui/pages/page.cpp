#include "pages/page.h"

namespace zentavo::gui {

CPage::CPage(Workspace& ws, QWidget* parent, const char* objectName)
    : QWidget(parent), m_Space(ws) {
    setObjectName(QString::fromLatin1(objectName));
}

void CPage::On(std::initializer_list<Cmd> ids, const std::function<void()>& handler) {
    // Each command gets its own copy of the handler; registering a command again replaces its
    // earlier one.
    for (Cmd id : ids) m_Handlers[id] = handler;
}

bool CPage::Handle(Cmd id) {
    auto it = m_Handlers.find(id);
    if (it == m_Handlers.end()) return false;
    it->second();
    return true;
}

void CPage::OnEveryTab(std::initializer_list<Cmd> ids, const std::function<void(bool)>& handler) {
    for (Cmd id : ids) m_EveryTab[id] = handler;
}

bool CPage::HandleOnEveryTab(Cmd id, bool current) {
    auto it = m_EveryTab.find(id);
    if (it == m_EveryTab.end()) return false;
    it->second(current);
    return true;
}

std::vector<Cmd> CPage::HandledCommands() const {
    std::vector<Cmd> ids;
    for (const auto& [id, handler] : m_Handlers) ids.push_back(id);
    return ids;
}

}  // namespace zentavo::gui
