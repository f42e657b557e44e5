#pragma once
// "Сравнить с файлом": the rows whose values differ between the settings
// tree and a settings file, side by side (section, key, name, value here,
// value in the file), with the file's values taken into the tree row by
// row or all at once. Passwords show as "••••" unless asked for.
#include <QDialog>
#include <QString>
#include <vector>

#include "params/settings_tree.h"
#include "storage/settings_diff.h"

class QCheckBox;
class QPushButton;
class QTableWidget;

namespace zentavo::gui {

class CCompareDialog : public QDialog {
    Q_OBJECT
public:
    CCompareDialog(SettingsTree& tree, const SettingsImage& file, const QString& path,
                   QWidget* parent = nullptr);

    // The differences shown now, in table order.
    const std::vector<SettingsDifference>& Differences() const { return m_Diffs; }
    // Takes the file's value of table row `row` into the tree.
    void TakeRow(int row);
    void TakeAll();

    QTableWidget* m_Table;
    QCheckBox* m_ShowSecrets;
    QPushButton* m_Take;
    QPushButton* m_TakeAll;

signals:
    // Tree texts changed: the view redraws.
    void treeEdited();

private:
    void Fill();
    void Take(const std::vector<int>& paramIds);
    SettingsTree& m_Tree;
    SettingsImage m_File;
    std::vector<SettingsDifference> m_Diffs;
};

}  // namespace zentavo::gui
