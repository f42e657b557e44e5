#pragma once
// A page that is one list box of lines, "Нет данных" until something comes:
// the ground of the two buffer pages. Clearing empties it for good.
#include "pages/page.h"

class QListWidget;

namespace zentavo::gui {

class CListPage : public CPage {
    Q_OBJECT
public:
    CListPage(CZentavoView& view, const char* objectName, const char* listName);

    void OnAction(Action action) override;
    void LayoutPage(int W, int H, int t) override;
    void ApplyViewFont(const QFont& f) override;

    QListWidget* List() const { return m_List; }

protected:
    QListWidget* m_List = nullptr;
};

// Empties a list with redrawing suspended.
void ClearLines(QListWidget* list);

}  // namespace zentavo::gui
