#include "pages/commands_page.h"

#include <QVBoxLayout>
#include <memory>

#include "widgets/param_tree_view.h"
#include "workspace.h"

namespace zentavo::gui {

// The page is the list control itself: the tree fills the page's place.
CCommandsPage::CCommandsPage(Workspace& ws, QWidget* parent) : CPage(ws, parent, "commandsPage") {
    CommandsTree& tree = ws.Commands();
    tree.RebuildTree();
    m_TreeView = new ParamTreeView(&tree, false, this);
    m_TreeView->setObjectName(QStringLiteral("commandsTree"));
    m_TreeView->setFrameShadow(QFrame::Sunken);
    m_TreeView->AfterBuild();
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_TreeView);

    GuiHost& host = ws.Host();
    connect(&host, &GuiHost::treeChanged, this, [this] { m_TreeView->viewport()->update(); });
    connect(&host, &GuiHost::sizeColumnsRequested, this, [this] { m_TreeView->SizeColumns(); });

    // The transmit command sends the selected row's control command.
    On({Cmd::WriteSelected, Cmd::SendToModem}, [this] {
        m_Space.StartJob(std::make_shared<ControlJob>(m_Space.Board(), m_TreeView->SelectedRow()));
    });
}

QString CCommandsPage::TabText() const { return tr("Команды"); }

void CCommandsPage::LayoutPage(int, int, int) {
    // The layout gives the tree its size; the columns follow their texts.
    m_TreeView->SizeColumns();
}

}  // namespace zentavo::gui
