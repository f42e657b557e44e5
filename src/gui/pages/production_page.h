#pragma once
// The production face's only page: the settings file in use, the write
// button and the progress bar under it. It covers the whole view.
#include "pages/page.h"

class QProgressBar;
class QPushButton;

namespace zentavo::gui {

class CProductionPage : public CPage {
    Q_OBJECT
public:
    explicit CProductionPage(CZentavoView& view);

    QString TabText() const override { return QStringLiteral("Настройка"); }
    bool CoversView() const override { return true; }

    QPushButton* Button() const { return m_Button; }
    QProgressBar* ProgressBar() const { return m_Progress; }

private:
    QPushButton* m_Button = nullptr;
    QProgressBar* m_Progress = nullptr;
};

}  // namespace zentavo::gui
