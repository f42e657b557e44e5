#include "view.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QTabBar>
#include <algorithm>

#include "commands/production.h"
#include "group_parts.h"
#include "modem/last_symbol.h"
#include "pages/at_page.h"
#include "pages/commands_page.h"
#include "pages/integral_buffer_page.h"
#include "pages/modem_buffer_page.h"
#include "pages/production_page.h"
#include "pages/settings_page.h"
#include "qt_text.h"
#include "storage/settings_file.h"

namespace zentavo::gui {

CZentavoView::CZentavoView(IConfigStore* store, const StartOptions& options, QWidget* parent)
    : QWidget(parent), m_Config(store, &m_Host), m_Host(this), m_Port(&m_Host) {
    m_Host.m_MessageHook = options.messageHook;
    if (options.programFolder.empty())
        m_Config.SetProgramPath(options.argv0);
    else
        m_Config.SetProgramFolder(options.programFolder);
    m_Config.ReadConfiguration(options.args, &m_Enable, options.forceDefault);
    m_RunDevice = options.runDevice;
    m_Config.m_SequenceFolder = options.sequenceFolder;
    m_SettingsPath = m_Config.DefaultSettingsPath();

    m_Profile.m_ProfileType = m_Config.m_Values.ProfileType;
    m_Profile.m_ProfileFileName = m_Config.m_Values.ProfileFileName;
    m_Profile.BuildProfile(&m_Host);
    m_Config.m_Values.ProfileType = m_Profile.m_ProfileType;

    m_Runner = std::make_unique<JobRunner>(m_Port, [this] { return CurrentLink(); }, m_Enable, m_Host);

    m_Tabs = new QTabBar(this);
    m_Tabs->setShape(QTabBar::RoundedSouth);
    m_Tabs->setObjectName(QStringLiteral("tabs"));
    CreatePages(m_Config.m_Mode);

    // A settings file named on the command line (the desktop's "open with").
    if (!options.openFile.empty() && m_Config.m_Mode == ProgramMode::Default) {
        m_SettingsPath = options.openFile;
        if (LoadSettingsFile(m_SettingsPath, m_Settings.m_Image, nullptr, &m_Host, true))
            RebuildSettingsTree();
    }

    connect(m_Tabs, &QTabBar::currentChanged, this, &CZentavoView::OnTabChanged);
    connect(&m_Host, &GuiHost::bytesMoved, this, &CZentavoView::bytesMoved);
    DoLayout();
}

// The page set of the program mode, chosen here once.
void CZentavoView::CreatePages(ProgramMode mode) {
    if (mode == ProgramMode::Production) {
        ApplyProductionRules(m_Port, m_Board.m_Commands);
        m_SettingsPath = m_Config.m_ProductionSettingsPath;
        m_ProductionFileLoaded =
            LoadSettingsFile(m_SettingsPath, m_Settings.m_Image, nullptr, &m_Host, true);
        AddPage(new CProductionPage(*this));
        m_Tabs->hide();
    } else {
        m_Port.m_NeedReplyFlag = 0;
        AddPage(new CSettingsPage(*this));
        AddPage(new CCommandsPage(*this));
        AddPage(new CIntegralBufferPage(*this));
        AddPage(new CModemBufferPage(*this));
        AddPage(new CAtPage(*this));
    }
    const QFont font = m_Pages.front()->ViewFont();
    m_Tabs->setFont(font);
    for (CPage* p : m_Pages) {
        p->ApplyViewFont(font);
        p->hide();
    }
    m_Pages.front()->show();
}

void CZentavoView::AddPage(CPage* page) {
    m_Tabs->blockSignals(true);
    m_Tabs->addTab(page->TabText());
    m_Tabs->blockSignals(false);
    m_Pages.push_back(page);
}

CZentavoView::~CZentavoView() {
    // A group run stops at its next look; the worker may be waiting for this
    // thread: serve it until it ends.
    if (CGroupParts* group = Group()) group->StopForClose();
    WaitForJob();
    m_Runner.reset();
}

bool CZentavoView::StartJob(std::shared_ptr<IBoardJob> job) { return m_Runner->Start(std::move(job)); }

void CZentavoView::WaitForJob() {
    while (m_Runner && m_Runner->IsRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (m_Runner) m_Runner->Wait();
}

LinkSettings CZentavoView::CurrentLink() {
    std::lock_guard lock(m_LinkLock);
    LinkSettings s = m_Config.m_Link;
    if (!m_RunDevice.empty()) s.PortName = m_RunDevice;
    return s;
}

void CZentavoView::KeepRouting(const LinkSettings& found) {
    std::lock_guard lock(m_LinkLock);
    CopyRouting(found, m_Config.m_Link);
}

// ---- tabs and layout ----------------------------------------------------------------

CPage* CZentavoView::CurrentPage() const {
    const auto n = static_cast<std::size_t>(m_CurrentTab);
    return m_CurrentTab >= 0 && n < m_Pages.size() ? m_Pages[n] : nullptr;
}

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

void CZentavoView::SetCurrentTab(Tab tab) { m_Tabs->setCurrentIndex(TabNo(tab)); }

void CZentavoView::OnTabChanged(int tab) {
    if (CPage* old = CurrentPage()) old->hide();
    m_CurrentTab = tab;
    if (CPage* now = CurrentPage()) now->show();
    DoLayout();
}

int CZentavoView::TabHeight() const {
    return m_Tabs->count() > 0 ? m_Tabs->tabRect(0).height() : 10;
}

void CZentavoView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    DoLayout();
}

void CZentavoView::DoLayout() {
    const int W = width();
    const int H = height();
    const int t = TabHeight();
    // The strip runs along the bottom of the tab control (W - 4 by H - 4).
    m_Tabs->setGeometry(0, std::max(0, H - 4 - t), std::max(0, W - 4), t);
    CPage* page = CurrentPage();
    if (!page) return;
    page->setGeometry(-1, -1, W, page->CoversView() ? H : std::max(0, H - t - 4));
    page->show();
    page->LayoutPage(W, H, t);
}

void CZentavoView::SetGroupMode(bool on) {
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
    for (int i = 0; i < ButtonEnable::kSlots; ++i) s.flags[i] = m_Enable.Get(i);
    s.lastSymbol = m_Config.m_Values.LastSymbol;
    for (const CPage* p : m_Pages) p->AddEnableState(s);
    return s;
}

void CZentavoView::Message(const QString& text, MsgIcon icon) {
    m_Host.ShowMessage(Cp(text), icon, MsgButtons::Ok);
}

void CZentavoView::OnCommand(int command) {
    const EnableState state = CurrentEnableState();
    const auto rule = EnableRule(command, state);
    if (rule && !rule->enabled) return;  // a greyed command never runs
    const Action action = Route(command, state.tab);
    if (action == Action::NotTabDependent) {
        RunViewCommand(command);
    } else if (CPage* page = CurrentPage()) {
        page->OnAction(action);
    }
}

void CZentavoView::RunViewCommand(int command) {
    if (CGroupParts* group = Group()) {
        switch (command) {
        case cmd::GroupMode: group->ToggleMode(); return;
        case cmd::GroupOpen: group->OpenList(); return;
        case cmd::GroupSaveFile: group->SaveList(); return;
        case cmd::GroupStart: group->Start(); return;
        case cmd::GroupStop: group->Stop(); return;
        case cmd::GroupWrite: group->Toolbar(CurrentTab() == TabNo(Tab::Settings)); return;
        default: break;
        }
    }
    switch (command) {
    case cmd::PortSettings: PortSettingsCmd(); break;
    case cmd::ProdPortSettings: ProdPortSettingsCmd(); break;
    case cmd::Controller: ControllerCmd(); break;
    case cmd::PeriodicSettings: PeriodicSettingsCmd(); break;
    case cmd::TermCtrlZ:
    case cmd::TermEsc:
    case cmd::TermCr:
    case cmd::TermCrLf:
        if (const Terminator* t = TerminatorForCommand(command)) SetLastSymbol(t->value);
        break;
    case cmd::ProfileAll: SelectProfile(0); break;
    case cmd::ProfileOstrel: SelectProfile(1); break;
    case cmd::ProfileOstrelMulti: SelectProfile(2); break;
    case cmd::ProfileUmbra: SelectProfile(3); break;
    case cmd::ProfileEthernet: SelectProfile(4); break;
    case cmd::ProfileEthernetMulti: SelectProfile(5); break;
    case cmd::ProfileWifi: SelectProfile(6); break;
    case cmd::ProfileOpen: SelectProfile(kFileProfile); break;
    case cmd::ProfileSave: SaveProfileCmd(); break;
    case cmd::ProfileDialog: ProfileDialogCmd(); break;
    case cmd::About: AboutCmd(); break;
    case cmd::Help:
    case cmd::HelpTb: HelpCmd(); break;
    case cmd::PhoneNumber: PhoneNumberCmd(); break;
    case cmd::ConnSettings: ConnectionSettingsCmd(); break;
    case cmd::WaitTimes: WaitTimesCmd(); break;
    case cmd::Connect:
    case cmd::ConnectTb: ConnectionCmd(ConnectionCommand::Connect); break;
    case cmd::EndCall:
    case cmd::EndCallTb: ConnectionCmd(ConnectionCommand::End); break;
    case cmd::AbortConnect: ConnectionCmd(ConnectionCommand::Abort); break;
    case cmd::ProductionWrite:
        if (auto* page = PageOf<CProductionPage>()) page->Press();
        break;
    default: break;
    }
}

}  // namespace zentavo::gui
