#pragma once
// "АТ команды": the terminal to the board's modem. Its output window above,
// the command box with its history ("ComboEditLine") along the bottom; a
// command goes with the terminator of LastSymbol (command 55), the answer
// is fetched on its own command (56), or after a set delay when
// "Принимать ответ автоматически" is on. Enter in the box sends, Up and
// Down walk the history.
#include "pages/page.h"

class QCheckBox;
class QSpinBox;

namespace zentavo::gui {

class COutputWindowView;
class HistoryComboBox;

// The automatic answer's keys in the program's section: on (1) or off (0,
// the default), and the delay before the answer is fetched, in ms.
inline constexpr const char* kAtAutoAnswerKey = "AtAutoAnswer";
inline constexpr const char* kAtAnswerDelayKey = "AtAnswerDelayMs";
inline constexpr int kAtAnswerDelayDefault = 500;  // as zentavo-cli at --fetch-after
// No stop reaches a job while it waits: the window waits at most a minute.
inline constexpr int kAtAnswerDelayMax = 60000;

class CAtPage : public CPage {
    Q_OBJECT
public:
    CAtPage(Workspace& ws, QWidget* parent);

    QString TabText() const override { return tr("АТ команды"); }

    COutputWindowView* Window() const { return m_Window; }
    HistoryComboBox* Combo() const { return m_Combo; }
    QCheckBox* AutoAnswer() const { return m_AutoAnswer; }
    QSpinBox* AnswerDelay() const { return m_AnswerDelay; }

private:
    void Send();
    COutputWindowView* m_Window = nullptr;
    HistoryComboBox* m_Combo = nullptr;
    QCheckBox* m_AutoAnswer = nullptr;
    QSpinBox* m_AnswerDelay = nullptr;
};

}  // namespace zentavo::gui
