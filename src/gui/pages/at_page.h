#pragma once
// "АТ команды": the terminal list and the command box under it. Sending,
// receiving and saving come with the terminal's own work.
#include "pages/page.h"

class QComboBox;
class QListWidget;

namespace zentavo::gui {

class CAtPage : public CPage {
    Q_OBJECT
public:
    explicit CAtPage(CZentavoView& view);

    QString TabText() const override { return QStringLiteral("АТ команды"); }
    void OnAction(Action action) override;
    void LayoutPage(int W, int H, int t) override;

    QListWidget* List() const { return m_List; }
    QComboBox* Combo() const { return m_Combo; }

private:
    QListWidget* m_List = nullptr;
    QComboBox* m_Combo = nullptr;
};

}  // namespace zentavo::gui
