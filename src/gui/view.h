#pragma once
// The view: the tab bar, the page stack and the command dispatch. What the
// user works on is the workspace's (workspace.h).
#include <QWidget>
#include <span>
#include <vector>

#include "commands/registry.h"
#include "config/program_config.h"

class QTabBar;

namespace zentavo::gui {

class CGroupParts;
class CPage;
class ParamTreeView;
class Workspace;

class CZentavoView : public QWidget {
    Q_OBJECT
public:
    CZentavoView(Workspace& ws, QWidget* parent = nullptr);
    ~CZentavoView() override;

    Workspace& Space() const { return m_Space; }

    // Tabs and pages ------------------------------------------------------------
    int CurrentTab() const { return m_CurrentTab; }
    void SetCurrentTab(Tab tab);
    QTabBar* Tabs() const { return m_Tabs; }
    int TabHeight() const;
    void DoLayout();
    CPage* CurrentPage() const;
    std::span<CPage* const> Pages() const { return m_Pages; }
    // The page of the given class, or null when the face has none.
    template <class P>
    P* PageOf() const {
        return static_cast<P*>(FindPage([](const CPage* p) { return dynamic_cast<const P*>(p) != nullptr; }));
    }
    CPage* FindPage(bool (*match)(const CPage*)) const;
    // The two trees' views (null in the production face).
    ParamTreeView* SettingsView() const;
    ParamTreeView* CommandsView() const;

    // Commands -------------------------------------------------------------
    EnableState CurrentEnableState() const;
    // Runs a command as the menu or toolbar would: only when its rule allows,
    // by the current page's handler, else by the global one.
    void OnCommand(Cmd id);

    // Group mode: switches it as command 32844 does when it differs.
    void SetGroupMode(bool on);
    bool GroupMode() const;
    // The group parts of the settings page (null in the production face).
    CGroupParts* Group() const;
    // The window closes: a group run stops at its next look, a running job
    // is waited for while this thread serves it.
    void CloseDown();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void CreatePages(ProgramMode mode);
    void AddPage(CPage* page);
    // A global command that a page carries out from every tab.
    void RunOnPage(Cmd id);
    void OnTabChanged(int tab);

    Workspace& m_Space;
    int m_CurrentTab = 0;
    QTabBar* m_Tabs = nullptr;
    std::vector<CPage*> m_Pages;  // by tab; children of the view
};

}  // namespace zentavo::gui
