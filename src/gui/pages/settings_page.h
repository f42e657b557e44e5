#pragma once
// "Настройка": the settings tree, and in group mode the phone list on the
// left and the log list along the bottom. Reads and writes the selected
// block or all blocks, loads and saves settings files.
#include "pages/page.h"

class QListWidget;
class QTreeWidget;

namespace zentavo::gui {

class CGroupParts;
class ParamTreeView;

class CSettingsPage : public CPage {
    Q_OBJECT
public:
    CSettingsPage(Workspace& ws, QWidget* parent);

    QString TabText() const override;
    void AddEnableState(EnableState& s) const override;
    void LayoutPage(int W, int H, int t) override;
    QFont ViewFont() const override;
    void ApplyViewFont(const QFont& f) override;

    ParamTreeView* TreeView() const { return m_TreeView; }
    CGroupParts* Group() const { return m_Group; }
    QTreeWidget* PhoneList() const;
    QListWidget* LogList() const;
    // The tree again for the current profile, texts from the image.
    void RebuildTree();
    bool LoadSettingsFileCmd();
    void SaveSettingsFileCmd();
    // Before the tree's edits are replaced: true to go on (nothing unsaved,
    // saved, or dropped by the user), false when the user keeps them.
    bool KeepOrDropEdits();
    // "Сравнить с файлом": picks a settings file and shows the differences.
    void CompareFileCmd();
    // "Проверять запись": on/off, kept in the configuration.
    void ToggleVerify();

private:
    // A board job on the selected row.
    template <class Job>
    void StartOnRow();
    // The "Только изменённые" rows again, once the texts have settled.
    void RefilterSoon();
    bool m_RefilterPending = false;
    ParamTreeView* m_TreeView = nullptr;
    CGroupParts* m_Group = nullptr;
};

}  // namespace zentavo::gui
