#pragma once
// One tab's page. The view keeps the page set chosen at start-up, shows the
// current page, gives it its rectangle and hands it the commands that go by
// tab (Route in commands.h); the page does what they mean on it.
//
// Adding a page: a class deriving from CPage in a file of its own here, and
// one line in CZentavoView::CreatePages.
#include <QFont>
#include <QString>
#include <QWidget>

#include "commands.h"

namespace zentavo::gui {

class CZentavoView;

class CPage : public QWidget {
    Q_OBJECT
public:
    CPage(CZentavoView& view, const char* objectName);

    // The tab item's text.
    virtual QString TabText() const = 0;
    // A command routed to this page's tab; actions a page does not know do nothing.
    virtual void OnAction(Action action) { (void)action; }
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

protected:
    CZentavoView& m_View;
};

}  // namespace zentavo::gui
