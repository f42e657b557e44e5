#pragma once
// "Буфер модема": the board's exchange with its modem in the main loop,
// read with command 83 ("Читать" and the toolbar's "Читать всё").
#include "pages/output_page.h"

namespace zentavo::gui {

class CModemBufferPage : public COutputPage {
    Q_OBJECT
public:
    explicit CModemBufferPage(CZentavoView& view);
    QString TabText() const override { return QStringLiteral("Буфер модема"); }
    void OnAction(Action action) override;
};

}  // namespace zentavo::gui
