#include "pages/at_page.h"

#include <QComboBox>
#include <QListWidget>
#include <algorithm>

#include "pages/list_page.h"

namespace zentavo::gui {

CAtPage::CAtPage(CZentavoView& view) : CPage(view, "atPage") {
    m_List = new QListWidget(this);
    m_Combo = new QComboBox(this);
    m_Combo->setEditable(true);
}

void CAtPage::OnAction(Action action) {
    if (action == Action::ClearList) ClearLines(m_List);
}

void CAtPage::LayoutPage(int W, int H, int t) {
    const int c = m_Combo->sizeHint().height();
    m_List->setGeometry(0, 0, W, std::max(0, H - c - t - 4));
    m_Combo->setGeometry(0, H - c - t - 8, W, c);
    m_Combo->setMaxVisibleItems(8);
}

}  // namespace zentavo::gui
