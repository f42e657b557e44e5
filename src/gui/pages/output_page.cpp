#include "pages/output_page.h"

#include <QVBoxLayout>
#include <ctime>

#include "widgets/output_window_view.h"
#include "storage/local_time.h"
#include "view.h"

namespace zentavo::gui {

COutputPage::COutputPage(CZentavoView& view, const char* objectName, const char* windowName,
                         WindowKind kind)
    : CPage(view, objectName) {
    m_Window = new COutputWindowView(kind, this);
    m_Window->setObjectName(QString::fromLatin1(windowName));
    m_Window->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_Window->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The window fills the page.
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_Window);
}

void COutputPage::OnAction(Action action) {
    if (action == Action::ClearList) m_Window->ClearLines();
    if (action == Action::SaveWindowLines) SaveWindowLines(m_View, *m_Window);
}

void COutputPage::ApplyViewFont(const QFont& f) { m_Window->setFont(f); }

void SaveWindowLines(CZentavoView& view, COutputWindowView& window) {
    const std::string base = view.Config().LogFileBase(WindowFileOf(window.Kind()).base);
    SaveWindow(window.Lines(), window.Kind(), DatedFileName(base, std::time(nullptr)), view.Host());
}

}  // namespace zentavo::gui
