#pragma once
// The frame around the view: menu, toolbar and status bar made from the
// command rows and the tables of the program mode's face, their enable
// states recomputed whenever what the rules look at changes, and the window
// placement kept between runs. The frame owns the workspace.
#include <QMainWindow>
#include <map>
#include <memory>
#include <vector>

#include "frame/frame_tables.h"
#include "frame/placement.h"
#include "frame/title.h"
#include "view.h"
#include "workspace.h"

class QAction;
class QLabel;
class QProgressBar;
class QToolBar;

namespace zentavo::gui {

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame(IConfigStore* store, const StartOptions& options, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CZentavoView* View() const { return m_View; }
    Workspace& Space() const { return *m_Space; }
    QAction* Action(Cmd command) const;
    // Every menu item and toolbar button, by command.
    const std::map<Cmd, QAction*>& Actions() const { return m_Actions; }
    QToolBar* ToolBar() const { return m_ToolBar; }
    QLabel* BytesPane() const { return m_Bytes; }
    QLabel* PhonePane() const { return m_Phone; }
    // The job's progress: the bar (hidden while no walk runs) and the
    // message pane that names the walk.
    QProgressBar* ProgressPane() const { return m_ProgressBar; }
    QLabel* MessagePane() const { return m_Message; }
    // Applies the enable rules to every menu item and toolbar button.
    void UpdateCommandUI();
    void RefreshBytes();

    // Restores the stored placement and shows the window with its state.
    void RestorePlacementAndShow();
    void StorePlacement();

    // The recent settings files' items, in menu order (all eight; the unused
    // ones hidden), and the separator before them.
    const std::vector<QAction*>& RecentActions() const { return m_RecentActions; }
    // A settings file dropped onto the window: loaded as "Считать из файла"
    // loads one, once the drop is over.
    bool DropAllowed() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void CreateToolBar();
    void CreateStatusBar();
    void CreateMenus();
    // The keys of the face's shortcut table, on the actions made so far.
    void CreateShortcuts();
    QAction* MakeAction(Cmd command);
    void AddRecentItems(QMenu* menu);
    void RefreshRecent();
    IConfigStore* m_Store;
    std::unique_ptr<QtPrompts> m_QtPrompts;  // unless the start options bring prompts
    std::unique_ptr<Workspace> m_Space;
    CZentavoView* m_View;
    const FrameFace* m_Face;
    QToolBar* m_ToolBar = nullptr;
    QLabel* m_Bytes = nullptr;
    QLabel* m_Phone = nullptr;
    QLabel* m_Message = nullptr;
    QProgressBar* m_ProgressBar = nullptr;
    std::map<Cmd, QAction*> m_Actions;
    QAction* m_RecentSeparator = nullptr;
    std::vector<QAction*> m_RecentActions;
    bool m_Stored = false;
};

}  // namespace zentavo::gui
