#pragma once
// A page that is one output window (the two buffer tabs): the window's
// clearing and its saving to the dated file under files/Log.
#include "modem/output_window.h"
#include "pages/page.h"

namespace zentavo::gui {

class COutputWindowView;

class COutputPage : public CPage {
    Q_OBJECT
public:
    // `clear` and `save`: the tab's own menu items beside the toolbar's.
    COutputPage(Workspace& ws, QWidget* parent, const char* objectName, const char* windowName,
                WindowKind kind, Cmd clear, Cmd save);

    void ApplyViewFont(const QFont& f) override;

    COutputWindowView* Window() const { return m_Window; }

protected:
    COutputWindowView* m_Window = nullptr;
};

// "Запись в файл" and "Save" of an output window: the window's lines
// appended to its dated file, with the window's questions and messages.
void SaveWindowLines(Workspace& ws, COutputWindowView& window);

}  // namespace zentavo::gui
