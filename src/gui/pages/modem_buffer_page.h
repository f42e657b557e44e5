#pragma once
// "Буфер модема": the board's exchange with its modem in the main loop,
// read with command 83 ("Читать" and the toolbar's "Читать всё").
#include "pages/output_page.h"

namespace zentavo::gui {

class CModemBufferPage : public COutputPage {
    Q_OBJECT
public:
    CModemBufferPage(Workspace& ws, QWidget* parent);
    QString TabText() const override { return tr("Буфер модема"); }
};

}  // namespace zentavo::gui
