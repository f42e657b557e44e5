#pragma once
// "Интегральный буфер": the integral buffer's lines. Its readings (once and
// periodic), saving and the log come with their own work.
#include "pages/list_page.h"

namespace zentavo::gui {

class CIntegralBufferPage : public CListPage {
    Q_OBJECT
public:
    explicit CIntegralBufferPage(CZentavoView& view)
        : CListPage(view, "integralPage", "integralList") {}
    QString TabText() const override { return QStringLiteral("Интегральный буфер"); }
};

}  // namespace zentavo::gui
