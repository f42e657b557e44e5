#include "pages/production_page.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "commands/production_job.h"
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
    m_Button->setEnabled(view.ProductionFileLoaded());
    m_Progress = new QProgressBar(this);
    m_Progress->setObjectName(QStringLiteral("productionProgress"));
    m_Progress->setValue(0);
    v->addWidget(path);
    v->addWidget(m_Button);
    v->addWidget(m_Progress);
    v->addStretch();

    connect(m_Button, &QPushButton::clicked, this, [this] { m_View.OnCommand(cmd::ProductionWrite); });
    connect(&view.Host(), &GuiHost::progress, this, [this](int pos, int max) {
        m_Progress->setRange(0, max);
        m_Progress->setValue(pos);
    });
}

CProductionPage::~CProductionPage() = default;

bool CProductionPage::Press() {
    if (!m_View.ProductionFileLoaded() || m_View.JobRunning()) return false;
    if (!m_Production)
        m_Production = std::make_unique<CProduction>(m_View.Port(), m_View.Board().m_Commands,
                                                     m_View.CurrentProfile(), m_View.Host(),
                                                     m_View.Config().m_ProgramFolder);
    // "Проверять запись" of the configuration holds here too.
    m_Production->m_Verify = m_View.Config().m_Values.VerifyWrites != 0;
    // Off before the worker starts, so a second press cannot reach the runner.
    m_Button->setEnabled(false);
    auto job = std::make_shared<ProductionJob>(*m_Production);
    job->m_KeepRouting = [view = &m_View](const LinkSettings& l) { view->KeepRouting(l); };
    // From the worker: the button comes back on the interface thread. The
    // host is the view's and goes before its pages, so a hand-over still
    // pending at the end is dropped with it.
    job->m_EnableButton = [this] { m_View.Host().Post([this] { m_Button->setEnabled(true); }); };
    if (!m_View.StartJob(std::move(job))) {
        m_Button->setEnabled(true);
        return false;
    }
    return true;
}

}  // namespace zentavo::gui
