#pragma once
// The frame around the view: menu, toolbar and status bar made from the
// tables of the program mode's face, the idle-time enable rules, and the
// window placement kept between runs.
#include <QMainWindow>
#include <map>

#include "frame/frame_tables.h"
#include "frame/placement.h"
#include "view.h"

class QAction;
class QLabel;
class QProgressBar;
class QToolBar;

namespace zentavo::gui {

// The title: "Настройка параметров платы расширения GSM модема Nerita v02.22".
QString TitleText();

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame(IConfigStore* store, const StartOptions& options, QWidget* parent = nullptr);

    CZentavoView* View() const { return m_View; }
    QAction* Action(int command) const;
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

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void CreateToolBar();
    void CreateStatusBar();
    void CreateMenus();
    QAction* MakeAction(int command, const QString& text, const QString& prompt);
    IConfigStore* m_Store;
    CZentavoView* m_View;
    const FrameFace* m_Face;
    QToolBar* m_ToolBar = nullptr;
    QLabel* m_Bytes = nullptr;
    QLabel* m_Phone = nullptr;
    QLabel* m_Message = nullptr;
    QProgressBar* m_ProgressBar = nullptr;
    std::map<int, QAction*> m_Actions;
    bool m_Stored = false;
};

}  // namespace zentavo::gui
