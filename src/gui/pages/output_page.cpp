/*
 * Builds a tab around one output window and binds two commands each for clearing and saving, the
 * toolbar's and the tab's own, to one handler. Saving is a free function, so it needs only a
 * window and a workspace, not a page.
 */
#include "pages/output_page.h"

#include <QVBoxLayout>
#include <ctime>

#include "widgets/output_window_view.h"
#include "storage/local_time.h"
#include "workspace.h"

namespace zentavo::gui {

COutputPage::COutputPage(Workspace& ws, QWidget* parent, const char* objectName,
                         const char* windowName, WindowKind kind, Cmd clear, Cmd save)
    : CPage(ws, parent, objectName) {
    m_Window = new COutputWindowView(kind, this);
    m_Window->setObjectName(QString::fromLatin1(windowName));
    m_Window->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_Window->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The window fills the page.
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_Window);
    On({Cmd::ClearWindow, clear}, [this] { m_Window->ClearLines(); });
    On({Cmd::Save, save}, [this] { SaveWindowLines(m_Space, *m_Window); });
}

void COutputPage::ApplyViewFont(const QFont& f) { m_Window->setFont(f); }

void SaveWindowLines(Workspace& ws, COutputWindowView& window) {
    // The window's kind picks the base name; the dated name is worked out anew from the clock at
    // each save.
    const std::string base = ws.Config().LogFileBase(WindowFileOf(window.Kind()).base);
    SaveWindow(window.Lines(), window.Kind(), DatedFileName(base, std::time(nullptr)), ws.Host());
}

}  // namespace zentavo::gui
