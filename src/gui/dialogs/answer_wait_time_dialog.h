#pragma once
// "Время ожидания" of the external modem: two unsigned whole numbers of
// milliseconds. The values come back only on OK.
#include <QDialog>
#include <cstdint>

class QLineEdit;

namespace zentavo::gui {

class AnswerWaitTimeDlg : public QDialog {
    Q_OBJECT
public:
    AnswerWaitTimeDlg(uint32_t connectWaitAnsTime, uint32_t waitAnsTime,
                      QWidget* parent = nullptr);
    void accept() override;

    uint32_t m_ConnectWaitAnsTime;
    uint32_t m_WaitAnsTime;
    QLineEdit* m_ConnectWait;
    QLineEdit* m_Wait;
};

}  // namespace zentavo::gui
