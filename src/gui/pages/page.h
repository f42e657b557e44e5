#pragma once
// One tab's page. The view keeps the page set chosen at start-up, shows the
// current page and gives it its rectangle; a command the registry marks as
// handled by the page goes to the current page's handler for it. A page
// reaches the commands through the workspace, or asks for one with
// commandRequested; it never knows the view.
//
// Adding a page: a class deriving from CPage in a file of its own here,
// registering its handlers with On(...) in its constructor, and one line in
// CZentavoView::CreatePages.
#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

#include "commands/registry.h"

namespace zentavo::gui {

class Workspace;

class CPage : public QWidget {
    Q_OBJECT
public:
    CPage(Workspace& ws, QWidget* parent, const char* objectName);

    // The tab item's text.
    virtual QString TabText() const = 0;
    // What only this page knows and the enable rules ask about.
    virtual void AddEnableState(EnableState& s) const { (void)s; }
    // The page has its rectangle; place its own widgets. W and H are the
    // view's client size, t the height of the tab strip.
    virtual void LayoutPage(int W, int H, int t) { (void)W, (void)H, (void)t; }
    // True: the page covers the whole view (the face without a tab strip).
    virtual bool CoversView() const { return false; }
    // The font the view gives its tab strip (the first page's).
    virtual QFont ViewFont() const { return font(); }
    // Takes the view's font for its lists.
    virtual void ApplyViewFont(const QFont& f) { (void)f; }

    // Runs this page's handler of a command; false when it has none.
    bool Handle(Cmd id);
    bool Handles(Cmd id) const { return m_Handlers.count(id) != 0; }
    std::vector<Cmd> HandledCommands() const;
    // Runs this page's handler of a global command it carries out whatever
    // the tab; false when it has none. `current`: this page is the current one.
    bool HandleOnEveryTab(Cmd id, bool current);

signals:
    // The page's own parts changed their shape: the view lays it out again.
    void layoutNeeded();
    // Run a command as the menu would (only when its rule allows it).
    void commandRequested(Cmd id);

protected:
    // This page's handler of the given commands.
    void On(std::initializer_list<Cmd> ids, const std::function<void()>& handler);
    // This page's handler of global commands that act on its parts from
    // every tab (the global table hands them over).
    void OnEveryTab(std::initializer_list<Cmd> ids, const std::function<void(bool current)>& handler);

    Workspace& m_Space;

private:
    std::map<Cmd, std::function<void()>> m_Handlers;
    std::map<Cmd, std::function<void(bool)>> m_EveryTab;
};

}  // namespace zentavo::gui
