#include "pages/production_page.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "commands/production_job.h"
#include "app/qt_text.h"
#include "workspace.h"

namespace zentavo::gui {

CProductionPage::CProductionPage(Workspace& ws, QWidget* parent)
    : CPage(ws, parent, "productionPage") {
    auto* v = new QVBoxLayout(this);
    auto* path = new QLabel(Q(ws.SettingsPath()), this);
    path->setWordWrap(true);
    m_Button = new QPushButton(tr("Запись настроек в плату расширения"), this);
    m_Button->setObjectName(QStringLiteral("productionWrite"));
    m_Button->setMinimumHeight(60);
    m_Button->setEnabled(ws.ProductionFileLoaded());
    m_Progress = new QProgressBar(this);
    m_Progress->setObjectName(QStringLiteral("productionProgress"));
    m_Progress->setValue(0);
    v->addWidget(path);
    v->addWidget(m_Button);
    v->addWidget(m_Progress);
    v->addStretch();

    On({Cmd::ProductionWrite}, [this] { Press(); });
    connect(m_Button, &QPushButton::clicked, this, [this] { Handle(Cmd::ProductionWrite); });
    connect(&ws.Host(), &GuiHost::progress, this, [this](int pos, int max) {
        m_Progress->setRange(0, max);
        m_Progress->setValue(pos);
    });
}

CProductionPage::~CProductionPage() = default;

bool CProductionPage::Press() {
    Workspace& ws = m_Space;
    if (!ws.ProductionFileLoaded() || ws.JobRunning()) return false;
    if (!m_Production)
        m_Production = std::make_unique<CProduction>(ws.Port(), ws.Board().m_Commands,
                                                     ws.CurrentProfile(), ws.Host(),
                                                     ws.Config().m_ProgramFolder);
    // "Проверять запись" of the configuration holds here too.
    m_Production->m_Verify = ws.Config().m_Values.VerifyWrites != 0;
    // Off before the worker starts, so a second press cannot reach the runner.
    m_Button->setEnabled(false);
    auto job = std::make_shared<ProductionJob>(*m_Production);
    job->m_KeepRouting = [&ws](const LinkSettings& l) { ws.KeepRouting(l); };
    // From the worker: the button comes back on the interface thread. The
    // host is the workspace's and goes before the pages, so a hand-over
    // still pending at the end is dropped with it.
    job->m_EnableButton = [this] { m_Space.Host().Post([this] { m_Button->setEnabled(true); }); };
    if (!ws.StartJob(std::move(job))) {
        m_Button->setEnabled(true);
        return false;
    }
    return true;
}

}  // namespace zentavo::gui
