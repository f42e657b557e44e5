/*
 * Keeps a set of pages fixed by the program mode, shows one of them at a time and carries commands
 * to whichever code handles them. Tab numbers and m_Pages run in step because AddPage fills both,
 * so m_CurrentTab alone tells layout, enabling and dispatch which page is meant. A tab switch
 * comes in through the bar's signal, swaps the visible page and lays it out. A command is checked
 * against a fresh enable state, offered to the current page and then to the global table, whose
 * handlers can reach the other pages through RunOnPage.
 */
#include "view.h"

#include <QResizeEvent>
#include <QTabBar>
#include <algorithm>

#include "app/language.h"
#include "commands/global_commands.h"
#include "pages/group_parts.h"
#include "pages/at_page.h"
#include "pages/commands_page.h"
#include "pages/integral_buffer_page.h"
#include "pages/modem_buffer_page.h"
#include "pages/production_page.h"
#include "pages/settings_page.h"
#include "workspace.h"

namespace zentavo::gui {

CZentavoView::CZentavoView(Workspace& ws, QWidget* parent) : QWidget(parent), m_Space(ws) {
    m_Tabs = new QTabBar(this);
    m_Tabs->setShape(QTabBar::RoundedSouth);
    m_Tabs->setObjectName(QStringLiteral("tabs"));
    CreatePages(ws.Config().m_Mode);
    connect(m_Tabs, &QTabBar::currentChanged, this, &CZentavoView::OnTabChanged);
    DoLayout();
}

// The page set of the program mode, chosen here once: one line a tab.
void CZentavoView::CreatePages(ProgramMode mode) {
    if (mode == ProgramMode::Production) {
        AddPage(new CProductionPage(m_Space, this));
        m_Tabs->hide();
    } else {
        AddPage(new CSettingsPage(m_Space, this));
        AddPage(new CCommandsPage(m_Space, this));
        AddPage(new CIntegralBufferPage(m_Space, this));
        AddPage(new CModemBufferPage(m_Space, this));
        AddPage(new CAtPage(m_Space, this));
    }
    // front() is valid because both modes add at least one page; its font is shared by the strip
    // and all pages.
    const QFont font = m_Pages.front()->ViewFont();
    m_Tabs->setFont(font);
    for (CPage* p : m_Pages) {
        p->ApplyViewFont(font);
        p->hide();
    }
    m_Pages.front()->show();
}

void CZentavoView::AddPage(CPage* page) {
    // The first tab put into an empty bar becomes current and would emit currentChanged before its
    // page is in m_Pages.
    m_Tabs->blockSignals(true);
    m_Tabs->addTab(page->TabText());
    m_Tabs->blockSignals(false);
    m_Pages.push_back(page);
    connect(page, &CPage::layoutNeeded, this, &CZentavoView::DoLayout);
    connect(page, &CPage::commandRequested, this, &CZentavoView::OnCommand);
}

CZentavoView::~CZentavoView() = default;

void CZentavoView::CloseDown() {
    // A group run stops at its next look; the worker may be waiting for this
    // thread: serve it until it ends.
    if (CGroupParts* group = Group()) group->StopForClose();
    m_Space.WaitForJob();
}

// ---- tabs and layout ----------------------------------------------------------------

CPage* CZentavoView::CurrentPage() const {
    const auto n = static_cast<std::size_t>(m_CurrentTab);
    return m_CurrentTab >= 0 && n < m_Pages.size() ? m_Pages[n] : nullptr;
}

// Takes a plain function pointer, so PageOf can pass only a lambda without captures; the first
// match in tab order wins.
CPage* CZentavoView::FindPage(bool (*match)(const CPage*)) const {
    for (CPage* p : m_Pages)
        if (match(p)) return p;
    return nullptr;
}

ParamTreeView* CZentavoView::SettingsView() const {
    const auto* page = PageOf<CSettingsPage>();
    return page ? page->TreeView() : nullptr;
}

ParamTreeView* CZentavoView::CommandsView() const {
    const auto* page = PageOf<CCommandsPage>();
    return page ? page->TreeView() : nullptr;
}

// The page is switched by the bar's currentChanged signal, so asking for the tab already current
// does nothing.
void CZentavoView::SetCurrentTab(Tab tab) { m_Tabs->setCurrentIndex(TabNo(tab)); }

void CZentavoView::OnTabChanged(int tab) {
    // The old page must be hidden before m_CurrentTab changes, since CurrentPage() looks it up by
    // that number.
    if (CPage* old = CurrentPage()) old->hide();
    m_CurrentTab = tab;
    if (CPage* now = CurrentPage()) now->show();
    DoLayout();
    m_Space.Changed();
}

int CZentavoView::TabHeight() const {
    return m_Tabs->count() > 0 ? m_Tabs->tabRect(0).height() : 10;
}

void CZentavoView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    DoLayout();
}

// The strip and the page keep the places the window has always given them
// (the page one pixel out at the top left, the strip four pixels in).
void CZentavoView::DoLayout() {
    const int W = width();
    const int H = height();
    const int t = TabHeight();
    // With H = 600 and t = 22 the strip starts at 574 and an ordinary page is 574 high from -1,
    // ending just above it. The max calls keep a very small window from giving negative sizes.
    m_Tabs->setGeometry(0, std::max(0, H - 4 - t), std::max(0, W - 4), t);
    CPage* page = CurrentPage();
    if (!page) return;
    page->setGeometry(-1, -1, W, page->CoversView() ? H : std::max(0, H - t - 4));
    page->show();
    page->LayoutPage(W, H, t);
}

void CZentavoView::SetGroupMode(bool on) {
    // The group parts offer only a toggle, so the comparison makes repeated calls with the same
    // value harmless.
    if (CGroupParts* group = Group(); group && group->GroupMode() != on) group->ToggleMode();
}

bool CZentavoView::GroupMode() const {
    const CGroupParts* group = Group();
    return group && group->GroupMode();
}

CGroupParts* CZentavoView::Group() const {
    const auto* page = PageOf<CSettingsPage>();
    return page ? page->Group() : nullptr;
}

// ---- commands -------------------------------------------------------------------------

EnableState CZentavoView::CurrentEnableState() const {
    EnableState s;
    s.tab = CurrentTab();
    for (EnableSlot slot : kAllEnableSlots)
        s.flags[static_cast<std::size_t>(slot)] = m_Space.Enable().On(slot);
    s.busy = m_Space.JobRunning();
    s.lastSymbol = m_Space.Config().m_Values.LastSymbol;
    s.language = static_cast<int>(StoredLanguage(m_Space.Config().Store()));
    // Every page contributes, not just the current one, and does so last, when the common fields
    // are already filled.
    for (const CPage* p : m_Pages) p->AddEnableState(s);
    return s;
}

void CZentavoView::OnCommand(Cmd id) {
    const CommandRow* row = FindCommand(id);
    if (!row) return;
    // A command without a rule is let through; only a rule that says disabled stops it.
    const auto rule = EnableRule(*row, CurrentEnableState());
    if (rule && !rule->enabled) return;  // a greyed command never runs
    CPage* page = CurrentPage();
    // The page goes first, so its own handling of an id takes precedence over the global one;
    // returning false from Handle passes the command on.
    if (!page || !page->Handle(id)) {
        if (const GlobalHandler* h = FindGlobalHandler(id)) {
            GlobalContext c{m_Space, window(), [this](Cmd cmd) { RunOnPage(cmd); }};
            h->run(c);
        }
    }
    m_Space.Changed();
}

void CZentavoView::RunOnPage(Cmd id) {
    // Pages are asked in tab order until one takes the command; each is told whether it is the one
    // on screen.
    for (CPage* p : m_Pages)
        if (p->HandleOnEveryTab(id, p == CurrentPage())) return;
}

}  // namespace zentavo::gui
