/*
 * Builds a page around one list box with a placeholder line, sizes it to the space the tabs leave,
 * and empties it on the clear action.
 */
#include "pages/list_page.h"

#include <QListWidget>
#include <algorithm>

namespace zentavo::gui {

CListPage::CListPage(CZentavoView& view, const char* objectName, const char* listName)
    : CPage(view, objectName) {
    m_List = new QListWidget(this);
    m_List->setObjectName(QString::fromLatin1(listName));
    m_List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_List->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_List->setFrameShadow(QFrame::Sunken);
    m_List->addItem(QStringLiteral("Нет данных"));
}

void CListPage::OnAction(Action action) {
    if (action == Action::ClearList) ClearLines(m_List);
}

void CListPage::LayoutPage(int W, int H, int t) {
    // With H = 300 and t = 24 the height is 272; a window lower than t + 4 gives 0, not a negative
    // height.
    m_List->setGeometry(0, 0, W, std::max(0, H - t - 4));
}

void CListPage::ApplyViewFont(const QFont& f) { m_List->setFont(f); }

void ClearLines(QListWidget* list) {
    list->setUpdatesEnabled(false);
    list->clear();
    list->setUpdatesEnabled(true);
}

}  // namespace zentavo::gui
