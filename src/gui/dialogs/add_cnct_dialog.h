#pragma once
// "Добавить" / "Изменить" of the connection settings: the request and its
// expected answer.
#include <QDialog>
#include <string>

class QLineEdit;

namespace zentavo::gui {

class AddCnctDialog : public QDialog {
    Q_OBJECT
public:
    // Texts in Windows-1251.
    AddCnctDialog(const std::string& caption, const std::string& request,
                  const std::string& answer, QWidget* parent = nullptr);
    std::string Request() const;
    std::string Answer() const;

    QLineEdit* m_Request;
    QLineEdit* m_Answer;
};

}  // namespace zentavo::gui
