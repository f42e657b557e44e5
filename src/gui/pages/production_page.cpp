#include "pages/production_page.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "qt_text.h"
#include "view.h"

namespace zentavo::gui {

CProductionPage::CProductionPage(CZentavoView& view) : CPage(view, "productionPage") {
    auto* v = new QVBoxLayout(this);
    auto* path = new QLabel(Q(view.SettingsPath()), this);
    path->setWordWrap(true);
    m_Button = new QPushButton(QStringLiteral("Запись настроек в плату расширения"), this);
    m_Button->setObjectName(QStringLiteral("productionWrite"));
    m_Button->setMinimumHeight(60);
    // The write itself comes with the production page's own work.
    m_Button->setEnabled(view.ProductionFileLoaded());
    m_Progress = new QProgressBar(this);
    m_Progress->setObjectName(QStringLiteral("productionProgress"));
    m_Progress->setValue(0);
    v->addWidget(path);
    v->addWidget(m_Button);
    v->addWidget(m_Progress);
    v->addStretch();
}

}  // namespace zentavo::gui
