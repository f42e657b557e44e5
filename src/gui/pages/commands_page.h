#pragma once
// "Команды": the commands tree; the transmit command sends the selected row's
// control command to the board.
#include "pages/page.h"

namespace zentavo::gui {

class ParamTreeView;

class CCommandsPage : public CPage {
    Q_OBJECT
public:
    CCommandsPage(Workspace& ws, QWidget* parent);

    QString TabText() const override;
    void LayoutPage(int W, int H, int t) override;

    ParamTreeView* TreeView() const { return m_TreeView; }

private:
    ParamTreeView* m_TreeView = nullptr;
};

}  // namespace zentavo::gui
