#pragma once
// "Настройка": the settings tree, and in group mode the phone list on the
// left and the log list along the bottom. Reads and writes the selected
// block or all blocks, loads and saves settings files.
#include <functional>

#include "app/recent_files.h"
#include "pages/page.h"
#include "widgets/param_tree_undo.h"

class QListWidget;
class QTreeWidget;
class QUndoStack;

namespace zentavo::gui {

class CGroupParts;
class ParamTreeView;

class CSettingsPage : public CPage {
    Q_OBJECT
public:
    CSettingsPage(Workspace& ws, QWidget* parent);
    ~CSettingsPage() override;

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

    // Loads a settings file as "Считать из файла" does, the file given (a
    // recent file, a drop): the same unsaved question, the same refusals.
    bool LoadSettingsFileFrom(const QString& path);
    // A recent file's item: a file that is gone is said and leaves the list.
    bool OpenRecent(const QString& path);
    const RecentFiles& Recent() const { return m_Recent; }

    // The tree's edits and file loads, each one step. A read from the board
    // and a new profile forget them; undo back to the last load or save
    // clears the unsaved mark.
    QUndoStack* UndoStack() const { return m_Undo; }
    void UndoCmd();
    void RedoCmd();
    void ClearHistory();

    // Puts a settings file that was loaded on the recent list.
    void Remember(const QString& path);

signals:
    // The recent files changed.
    void recentChanged();

private:
    // A board job on the selected row.
    template <class Job>
    void StartOnRow();
    // The "Только изменённые" rows again, once the texts have settled.
    void RefilterSoon();
    // The file is known to exist or not to matter: loads it (the slots
    // cleared by the caller), one undo step when it loads.
    bool LoadPickedFile(const QString& path);
    // A step that replaced many values, already made, pushed for undo.
    void PushValuesStep(const QString& text, TreeValues before, QString fileBefore);
    void ValuesChanged();
    void FollowClean();
    bool m_RefilterPending = false;
    QUndoStack* m_Undo = nullptr;
    bool m_Quiet = false;  // the stack changes without moving the unsaved mark
    // Runs `change` of the undo stack with the unsaved mark left as it is.
    void Quietly(const std::function<void()>& change);
    RecentFiles m_Recent;
    ParamTreeView* m_TreeView = nullptr;
    CGroupParts* m_Group = nullptr;
};

}  // namespace zentavo::gui
