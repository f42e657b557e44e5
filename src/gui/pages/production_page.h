#pragma once
// The production face's only page: the settings file in use, the write
// button (command 1019) and the progress bar under it. It covers the whole
// view.
//
// One press runs one production job on the view's runner: the button goes
// off before the worker starts and comes back when the job has ended, however
// it ended. It stays off for the whole run when the settings file was not
// loaded at start-up.
#include <memory>

#include "pages/page.h"

class QProgressBar;
class QPushButton;

namespace zentavo {
class CProduction;
}

namespace zentavo::gui {

class CProductionPage : public CPage {
    Q_OBJECT
public:
    CProductionPage(Workspace& ws, QWidget* parent);
    ~CProductionPage() override;

    QString TabText() const override { return tr("Настройка"); }
    bool CoversView() const override { return true; }

    // Command 1019: starts the production write. False when nothing started
    // (no settings loaded, a job is running).
    bool Press();

    QPushButton* Button() const { return m_Button; }
    QProgressBar* ProgressBar() const { return m_Progress; }

private:
    QPushButton* m_Button = nullptr;
    QProgressBar* m_Progress = nullptr;
    // Kept for the whole run: the identification's serial number and the
    // board it found belong to the last press.
    std::unique_ptr<CProduction> m_Production;
};

}  // namespace zentavo::gui
