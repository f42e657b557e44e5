#pragma once
// "АТ команды": the terminal to the board's modem. Its output window above,
// the command box with its history ("ComboEditLine") along the bottom; a
// command goes with the terminator of LastSymbol (command 55), the answer
// is fetched on its own command (56).
#include "pages/page.h"

namespace zentavo::gui {

class COutputWindowView;
class HistoryComboBox;

class CAtPage : public CPage {
    Q_OBJECT
public:
    CAtPage(Workspace& ws, QWidget* parent);

    QString TabText() const override { return QStringLiteral("АТ команды"); }

    COutputWindowView* Window() const { return m_Window; }
    HistoryComboBox* Combo() const { return m_Combo; }

private:
    void Send();
    COutputWindowView* m_Window = nullptr;
    HistoryComboBox* m_Combo = nullptr;
};

}  // namespace zentavo::gui
