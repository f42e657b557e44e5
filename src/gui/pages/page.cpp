#include "pages/page.h"

#include "view.h"

namespace zentavo::gui {

CPage::CPage(CZentavoView& view, const char* objectName) : QWidget(&view), m_View(view) {
    setObjectName(QString::fromLatin1(objectName));
}

}  // namespace zentavo::gui
