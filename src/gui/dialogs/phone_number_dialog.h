#pragma once
// "Номер телефона": the number the external modem dials, with its history
// (section "PhoneNumbersList"). On OK the typed text joins the history and
// the history is saved; the caller stores the number and shows it in the
// status bar.
#include <QDialog>
#include <string>

#include "base/config_store.h"

namespace zentavo::gui {

class HistoryComboBox;

class PhoneNumberDialog : public QDialog {
    Q_OBJECT
public:
    PhoneNumberDialog(IConfigStore& store, const std::string& number, QWidget* parent = nullptr);
    void accept() override;

    std::string m_Number;  // Windows-1251, after OK
    HistoryComboBox* m_Box;

private:
    IConfigStore& m_Store;
};

}  // namespace zentavo::gui
