#include "pages/commands_page.h"

#include <memory>

#include "widgets/param_tree_view.h"
#include "view.h"

namespace zentavo::gui {

// The page is the list control itself: the tree fills the page's place.
CCommandsPage::CCommandsPage(CZentavoView& view) : CPage(view, "commandsPage") {
    CommandsTree& tree = view.Commands();
    tree.RebuildTree();
    m_TreeView = new ParamTreeView(&tree, false, this);
    m_TreeView->setObjectName(QStringLiteral("commandsTree"));
    m_TreeView->setFrameShadow(QFrame::Sunken);
    m_TreeView->AfterBuild();

    GuiHost& host = view.Host();
    connect(&host, &GuiHost::treeChanged, this, [this] { m_TreeView->viewport()->update(); });
    connect(&host, &GuiHost::sizeColumnsRequested, this, [this] { m_TreeView->SizeColumns(); });
}

QString CCommandsPage::TabText() const { return QStringLiteral("Команды"); }

void CCommandsPage::OnAction(Action action) {
    if (action == Action::ControlCommand)
        m_View.StartJob(std::make_shared<ControlJob>(m_View.Board(), m_TreeView->SelectedRow()));
}

void CCommandsPage::LayoutPage(int W, int H, int t) {
    m_TreeView->setGeometry(0, 0, W, std::max(0, H - t - 4));
    m_TreeView->SizeColumns();
}

}  // namespace zentavo::gui
