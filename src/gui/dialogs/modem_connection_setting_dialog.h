#pragma once
// "Настройка параметров соединения": the external modem's four
// request/answer sequences of a folder, read when the dialog opens and
// written on OK. The editing rules and the files are the core's (remote/).
#include <QDialog>
#include <array>
#include <string>

#include "gui_host.h"
#include "remote/sequence_file.h"

class QPushButton;
class QTreeWidget;

namespace zentavo::gui {

class ModemConnectionSettingDialog : public QDialog {
    Q_OBJECT
public:
    ModemConnectionSettingDialog(std::string filesFolder, QWidget* parent = nullptr);

    void accept() override;

    // The three buttons (also for tests); they act on the current list.
    void Add();
    void Change();
    void Delete();

    QTreeWidget* List(Sequence s) { return m_Lists[static_cast<std::size_t>(s)]; }
    CSequenceSettings& Model() { return m_Model; }

    // The pair dialog; tests replace it. Texts in Windows-1251.
    CSequenceSettings::PairDialog m_PairDialog;
    // The boxes of this dialog (file errors, refused files).
    GuiHost m_Host;

    QPushButton* m_AddButton;
    QPushButton* m_ChangeButton;
    QPushButton* m_DeleteButton;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void Fill(Sequence s);
    void AfterEdit();

    std::string m_Folder;
    CSequenceSettings m_Model;
    std::array<QTreeWidget*, kSequenceCount> m_Lists{};
};

}  // namespace zentavo::gui
