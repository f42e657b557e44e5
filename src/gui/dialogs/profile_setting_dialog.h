#pragma once
// "Настройка профиля": two lists, enabled on the left and disabled on the
// right, over the rows of the profile item table. The flags come back only
// on OK; the caller stores the profile.
#include <QDialog>
#include <vector>

class QListWidget;

namespace zentavo::gui {

class ProfileSettingDlg : public QDialog {
    Q_OBJECT
public:
    // `enabled[i]`: row i of the profile item table is enabled.
    ProfileSettingDlg(std::vector<bool> enabled, QWidget* parent = nullptr);
    std::vector<bool> m_Flags;
    QListWidget* m_On;
    QListWidget* m_Off;

    void MoveRight();  // "->"
    void MoveLeft();   // "<-"
    void AllOff();     // ">>"
    void AllOn();      // "<<"

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void Refill();
    // The selected row of `from` to `to`, still selected there.
    void Move(QListWidget* from, QListWidget* to, bool enabled);
};

}  // namespace zentavo::gui
