#pragma once
// "Буфер модема": the modem buffer's lines. Reading and saving come with
// their own work.
#include "pages/list_page.h"

namespace zentavo::gui {

class CModemBufferPage : public CListPage {
    Q_OBJECT
public:
    explicit CModemBufferPage(CZentavoView& view) : CListPage(view, "modemPage", "modemList") {}
    QString TabText() const override { return QStringLiteral("Буфер модема"); }
};

}  // namespace zentavo::gui
