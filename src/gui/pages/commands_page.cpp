#include "pages/commands_page.h"

#include <QVBoxLayout>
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
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_TreeView);

    GuiHost& host = view.Host();
    connect(&host, &GuiHost::treeChanged, this, [this] { m_TreeView->viewport()->update(); });
    connect(&host, &GuiHost::sizeColumnsRequested, this, [this] { m_TreeView->SizeColumns(); });
}

QString CCommandsPage::TabText() const { return QStringLiteral("Команды"); }

void CCommandsPage::OnAction(Action action) {
    if (action == Action::ControlCommand)
        m_View.StartJob(std::make_shared<ControlJob>(m_View.Board(), m_TreeView->SelectedRow()));
}

void CCommandsPage::LayoutPage(int, int, int) {
    // The layout gives the tree its size; the columns follow their texts.
    m_TreeView->SizeColumns();
}

}  // namespace zentavo::gui
