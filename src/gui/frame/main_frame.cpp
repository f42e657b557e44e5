/*
 * Builds the main window around the view from the tables of the face that the program mode
 * selects. Toolbar and menus make their actions through MakeAction, which files them by command in
 * m_Actions; shortcuts and enable states then find them there, so CreateShortcuts has to run after
 * both. A triggered action goes to the view's OnCommand, while signals of the workspace and its
 * host bring back title, byte totals, progress and enable states. Closing waits for a running job,
 * lets the settings page refuse, and stores the placement once.
 */
#include "frame/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <vector>

#include "app/recent_files.h"
#include "app/resources.h"
#include "commands/registry.h"
#include "pages/settings_page.h"
#include "app/qt_text.h"

namespace zentavo::gui {

namespace {

// Where the toolbar's docking state is kept (base64 of the toolkit's state).
const char* const kToolBarSection = "ToolBar";

// The tables keep the Russian words; the window shows them in its language.
QString CommandText(const char* utf8) { return QCoreApplication::translate("Command", utf8); }
QString MenuText(const char* utf8) { return QCoreApplication::translate("Menu", utf8); }

// The one local file a drag brings; empty for anything else.
QString DraggedFile(const QMimeData* m) {
    // A drag of two files, or of a web link, gives an empty string just as a drag without URLs
    // does, so the callers need a single test.
    if (!m || !m->hasUrls()) return {};
    const QList<QUrl> urls = m->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return {};
    return urls.first().toLocalFile();
}

}  // namespace

CMainFrame::CMainFrame(IConfigStore* store, const StartOptions& options, QWidget* parent)
    : QMainWindow(parent), m_Store(store) {
    InitResources();
    // The workspace gets the prompts by reference. The frame's own set is kept in m_QtPrompts,
    // which must outlive the workspace; the destructor resets m_Space while m_QtPrompts is still
    // alive.
    IPrompts* prompts = options.prompts;
    if (!prompts) {
        m_QtPrompts = std::make_unique<QtPrompts>(this);
        prompts = m_QtPrompts.get();
    }
    m_Space = std::make_unique<Workspace>(store, options, *prompts);
    m_View = new CZentavoView(*m_Space, this);
    // A settings file named on the command line (the desktop's "open with").
    m_Space->OpenAtStart(options.openFile);
    // recentChanged is not connected yet at this point, so remembering the start file does not
    // reach the menu by itself; the RefreshRecent call further down shows it.
    if (auto* settings = m_View->PageOf<CSettingsPage>(); settings && !m_Space->OpenFile().isEmpty())
        settings->Remember(m_Space->OpenFile());
    // The mode is known only once the workspace has its configuration, and the Create calls below
    // read m_Face, so this line has to stand between the two.
    m_Face = &FaceFor(m_Space->Config().m_Mode);
    setCentralWidget(m_View);
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    CreateToolBar();
    CreateStatusBar();
    CreateMenus();
    CreateShortcuts();
    // A face without a settings page has nothing to load a file into, so it neither follows the
    // recent list nor accepts drops.
    if (auto* settings = m_View->PageOf<CSettingsPage>()) {
        connect(settings, &CSettingsPage::recentChanged, this, &CMainFrame::RefreshRecent);
        setAcceptDrops(true);
    }
    // Fills the items that CreateMenus made; before that call m_RecentActions is still empty and
    // nothing would be shown.
    RefreshRecent();
    setWindowTitle(TitleText(m_Space->OpenFile(), m_Space->Unsaved()));
    connect(m_Space.get(), &Workspace::titleChanged, this,
            [this] { setWindowTitle(TitleText(m_Space->OpenFile(), m_Space->Unsaved())); });

    connect(m_Space.get(), &Workspace::bytesMoved, this, &CMainFrame::RefreshBytes);
    // No polling: the states follow what the rules look at.
    connect(m_Space.get(), &Workspace::commandStateChanged, this, &CMainFrame::UpdateCommandUI);
    // The signal reports changes only, so the first states are set by hand.
    UpdateCommandUI();
}

// No job left, what a worker still handed over to the pages dropped, then
// the view with its pages, then the workspace they work on.
CMainFrame::~CMainFrame() {
    m_View->CloseDown();
    m_Space->Host().DropPending();
    // The view is a child widget, which Qt would delete only in the base class destructor, after
    // the members are gone. It works on the workspace, so it is deleted here, ahead of m_Space.
    delete m_View;
    m_View = nullptr;
    m_Space.reset();
}

// Null for a command that the current face does not show; callers test for it.
QAction* CMainFrame::Action(Cmd command) const {
    auto it = m_Actions.find(command);
    return it == m_Actions.end() ? nullptr : it->second;
}

QAction* CMainFrame::MakeAction(Cmd command) {
    // A command named in a face's tables needs a row in the registry, because the row is read
    // without a test.
    const CommandRow* row = FindCommand(command);
    auto* a = new QAction(CommandText(row->text), this);
    a->setData(CmdNo(command));
    if (row->prompt) a->setStatusTip(CommandText(row->prompt));
    if (row->icon) {
        a->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(row->icon))));
        a->setToolTip(CommandText(row->text));
    }
    connect(a, &QAction::triggered, this, [this, command] { m_View->OnCommand(command); });
    // The map holds one action for a command. If a command stood both on the toolbar and in a
    // menu, the later action would replace the earlier one here, and the earlier would no longer
    // get enable states or keys.
    m_Actions[command] = a;
    return a;
}

void CMainFrame::CreateToolBar() {
    m_ToolBar = new QToolBar(QStringLiteral("Toolbar"), this);
    // saveState and restoreState recognise a toolbar by its object name. Changing the name makes
    // the stored docking state miss this toolbar.
    m_ToolBar->setObjectName(QStringLiteral("toolbar"));
    m_ToolBar->setIconSize(QSize(44, 39));
    m_ToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_ToolBar->setMovable(true);
    addToolBar(Qt::TopToolBarArea, m_ToolBar);
    if (m_Face->toolBar.empty()) return;  // the production face's stays empty
    for (const ToolRow& r : m_Face->toolBar) {
        m_ToolBar->addAction(MakeAction(r.command));
        if (r.separatorAfter) m_ToolBar->addSeparator();
    }
}

void CMainFrame::CreateShortcuts() {
    for (const ShortcutRow& r : m_Face->shortcuts) {
        QAction* a = Action(r.command);
        // The shortcut table may name a command that has no action on this face; such a row is
        // passed over.
        if (!a) continue;
        // A command may have more than one key (redo: Ctrl+Shift+Z and Ctrl+Y).
        QList<QKeySequence> keys = a->shortcuts();
        // setShortcuts replaces the whole list, so the new key is added to those already set. With
        // redo's two rows, the second pass starts from one key and ends with two.
        keys.append(QKeySequence(QString::fromLatin1(r.key), QKeySequence::PortableText));
        a->setShortcuts(keys);
        // The context belongs to the action and not to the single key: for a command with several
        // rows, the scope of the last one holds for all its keys.
        a->setShortcutContext(r.scope == KeyScope::Window ? Qt::WindowShortcut : Qt::WidgetShortcut);
    }
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* sb = statusBar();
    m_Message = new QLabel(QStringLiteral("Ready"), sb);
    m_Message->setObjectName(QStringLiteral("messagePane"));
    sb->addWidget(m_Message, 1);
    m_ProgressBar = new QProgressBar(sb);
    m_ProgressBar->setObjectName(QStringLiteral("statusProgress"));
    m_ProgressBar->setFormat(tr("%v из %m"));
    m_ProgressBar->setMaximumWidth(220);
    m_ProgressBar->hide();
    sb->addWidget(m_ProgressBar);
    GuiHost& host = m_Space->Host();
    connect(&host, &GuiHost::progressTitle, this, [this](const QString& name) {
        m_Message->setText(name);
    });
    connect(&host, &GuiHost::progress, this, [this](int pos, int max) {
        // A range of 0 to 0 would turn the bar into Qt's endless busy indicator, so a report
        // without a positive maximum is ignored and the bar stays as it was.
        if (max <= 0) return;
        m_ProgressBar->setRange(0, max);
        m_ProgressBar->setValue(pos);
        m_ProgressBar->show();
    });
    connect(&host, &GuiHost::progressDone, this, [this] {
        m_ProgressBar->hide();
        m_Message->setText(QStringLiteral("Ready"));
    });
    // The sizing text fixes the least width of a pane, with 8 pixels to spare, so that the panes
    // do not shift when shorter texts replace it. The byte pane is measured for two numbers of
    // eight hex digits.
    auto pane = [sb](const QString& sizing) {
        auto* l = new QLabel(sizing, sb);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(sizing) + 8);
        sb->addPermanentWidget(l);
        return l;
    };
    m_Bytes = pane(QStringLiteral("S:0x00000000/R:0x00000000"));
    m_Bytes->setObjectName(QStringLiteral("bytesPane"));
    m_Phone = pane(QStringLiteral("--Phone number--"));
    m_Phone->setObjectName(QStringLiteral("phonePane"));
    pane(QStringLiteral("CAP"));
    pane(QStringLiteral("NUM"));
    pane(QStringLiteral("SCRL"));
    // From here the real text replaces the sizing text; the minimum width set in the lambda stays.
    m_Phone->setText(Q(m_Space->Config().m_Values.PhoneNumber));
    connect(m_Space.get(), &Workspace::phoneTextChanged, m_Phone, &QLabel::setText);
    RefreshBytes();
}

void CMainFrame::CreateMenus() {
    QMenuBar* bar = menuBar();
    // The open submenus, innermost last. For the rows Sub A, Sub B, End, Item, the stack goes A,
    // then A B, then A, so the item lands in A after submenu B.
    std::vector<QMenu*> stack;
    for (const MenuRow& r : m_Face->menu) {
        switch (r.kind) {
        case M::Sub: {
            QMenu* m = stack.empty() ? bar->addMenu(MenuText(r.text)) : stack.back()->addMenu(MenuText(r.text));
            // The states are worked out once more just before the menu is seen.
            connect(m, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
            stack.push_back(m);
            break;
        }
        // The rows have to balance: an End without an open Sub would pop an empty vector.
        case M::End: stack.pop_back(); break;
        case M::Sep:
            if (!stack.empty()) stack.back()->addSeparator();
            break;
        case M::Recent:
            if (!stack.empty()) AddRecentItems(stack.back());
            break;
        case M::Item: {
            QAction* a = MakeAction(r.command);
            // Outside any submenu the item becomes an entry of the menu bar itself.
            if (stack.empty())
                bar->addAction(a);
            else
                stack.back()->addAction(a);
            break;
        }
        }
    }
}

void CMainFrame::UpdateCommandUI() {
    // One snapshot serves the whole pass, so the actions are judged by the same state.
    const EnableState s = m_View->CurrentEnableState();
    for (auto& [command, action] : m_Actions) {
        const auto r = EnableRule(command, s);
        if (!r) continue;  // tab out of range: keep the state
        action->setEnabled(r->enabled);
        // The action is made checkable before its mark is set, as only a checkable action shows
        // one. setChecked does not emit triggered, so updating the marks never runs a command.
        action->setCheckable(r->checkable);
        if (r->checkable) action->setChecked(r->checked);
    }
    // A recent file is loaded as "Считать из файла" loads one.
    if (QAction* load = Action(Cmd::MenuLoadFile))
        for (QAction* a : m_RecentActions) a->setEnabled(load->isEnabled());
}

void CMainFrame::AddRecentItems(QMenu* menu) {
    m_RecentSeparator = menu->addSeparator();
    // The items are made once and then reused; RefreshRecent only changes their text, data and
    // visibility, so the menu is not rebuilt when the list changes.
    for (int i = 0; i < kRecentMax; ++i) {
        auto* a = new QAction(this);
        a->setObjectName(QStringLiteral("recentFile%1").arg(i + 1));
        connect(a, &QAction::triggered, this, [this, a] {
            auto* settings = m_View->PageOf<CSettingsPage>();
            // The path is read from the action at the click, not when the connection is made,
            // because RefreshRecent may have given the item another file since.
            const QString path = a->data().toString();
            if (settings && !path.isEmpty()) settings->OpenRecent(path);
        });
        menu->addAction(a);
        m_RecentActions.push_back(a);
    }
}

void CMainFrame::RefreshRecent() {
    auto* settings = m_View->PageOf<CSettingsPage>();
    const QStringList files = settings ? settings->Recent().Files() : QStringList();
    // The separator is null on a face whose menu table has no Recent row; the loop below then has
    // no actions to walk either.
    if (m_RecentSeparator) m_RecentSeparator->setVisible(!files.isEmpty());
    const QFontMetrics fm(font());
    for (std::size_t i = 0; i < m_RecentActions.size(); ++i) {
        QAction* a = m_RecentActions[i];
        const bool used = static_cast<qsizetype>(i) < files.size();
        a->setVisible(used);
        // An unused item loses its path too, so that triggering it would find an empty string and
        // do nothing.
        a->setData(used ? QVariant(files[static_cast<qsizetype>(i)]) : QVariant());
        if (!used) continue;
        const QString native = QDir::toNativeSeparators(files[static_cast<qsizetype>(i)]);
        // "&1 …/files/board.dat": the number picks it from the keyboard.
        a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(fm.elidedText(native, Qt::ElideMiddle, 420)));
        // The item's text may be cut in the middle to fit 420 pixels; the status bar gives the
        // path in full.
        a->setStatusTip(native);
    }
}

bool CMainFrame::DropAllowed() const {
    if (!m_View->PageOf<CSettingsPage>()) return false;
    // The rule of "Чтение из файла" as if the settings tab were open: a drop
    // switches to it.
    EnableState s = m_View->CurrentEnableState();
    s.tab = TabNo(Tab::Settings);
    const auto r = EnableRule(Cmd::LoadFile, s);
    // No rule for the command counts as a refusal.
    return r && r->enabled;
}

// An enter is the first move: the same answer.
void CMainFrame::dragEnterEvent(QDragEnterEvent* e) { dragMoveEvent(e); }

void CMainFrame::dragMoveEvent(QDragMoveEvent* e) {
    // The answer is worked out for each move, so it follows a state that changes while the drag is
    // still over the window.
    if (!DraggedFile(e->mimeData()).isEmpty() && DropAllowed())
        e->acceptProposedAction();
    else
        e->ignore();
}

void CMainFrame::dropEvent(QDropEvent* e) {
    const QString path = DraggedFile(e->mimeData());
    if (path.isEmpty() || !DropAllowed()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    // The question and the boxes come once the drag is over, not inside it.
    QTimer::singleShot(0, this, [this, path] {
        // The event loop has run since the drop, so the page and the rule are asked again. The
        // path was copied into the lambda because the event's data does not outlast the handler.
        auto* settings = m_View->PageOf<CSettingsPage>();
        if (!settings || !DropAllowed()) return;
        m_View->SetCurrentTab(Tab::Settings);
        settings->LoadSettingsFileFrom(path);
    });
}

void CMainFrame::RefreshBytes() {
    const CComPort& port = m_Space->Port();
    // Hex without leading zeros: 255 bytes sent and 16 received give "S:0xFF/R:0x10".
    m_Bytes->setText(QString::asprintf("S:0x%X/R:0x%X", port.BytesSent(), port.BytesReceived()));
}

void CMainFrame::RestorePlacementAndShow() {
    const Placement p = ReadPlacement(*m_Store, m_Face->clampPlacement);
    setGeometry(p.normal);
    // The toolbar's docking state, in the toolkit's own format.
    const std::string bars = m_Store->GetString(kToolBarSection, "State", "");
    // The toolbar must exist, with its object name set, before its state can be restored; the
    // constructor has seen to both.
    if (!bars.empty()) restoreState(QByteArray::fromBase64(QByteArray::fromStdString(bars)));
    // A window that starts minimised should not take the focus. The attribute is switched off
    // again after show so that later shows activate the window as usual. With both state flags
    // set, the window comes back maximised when it is restored.
    if (p.minimised) {
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        setWindowState(p.maximised ? (Qt::WindowMinimized | Qt::WindowMaximized)
                                   : Qt::WindowMinimized);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    } else if (p.maximised) {
        showMaximized();
    } else {
        show();
    }
}

void CMainFrame::StorePlacement() {
    // The rectangle of the unmaximised window is what the next run needs; the current geometry
    // stands in when Qt has no valid normal one.
    const QRect n = normalGeometry().isValid() ? normalGeometry() : geometry();
    const Qt::WindowStates st = windowState();
    const bool minimised = st & Qt::WindowMinimized;
    const bool maximised = (st & Qt::WindowMaximized) != 0;
    // QRect's right and bottom are the last pixels inside, so 1 is added to store the edges just
    // outside. A window at 10 with width 490 has right() 499 and is stored as 500; ReadPlacement
    // takes the 1 off again.
    m_Store->SetString(kWindowSection, "Rect",
                       Cp(FormatRect(n.left(), n.top(), n.right() + 1, n.bottom() + 1)));
    m_Store->SetInt(kWindowSection, "icon", minimised ? 1 : 0);
    m_Store->SetInt(kWindowSection, "max", maximised ? 1 : 0);
    m_Store->SetString(kToolBarSection, "State", saveState().toBase64().toStdString());
}

void CMainFrame::closeEvent(QCloseEvent* e) {
    // The wait comes before the question about edits, so the user answers for the state the job
    // has left.
    if (m_Space->JobRunning()) m_Space->WaitForJob();
    auto* settings = m_View->PageOf<CSettingsPage>();
    if (settings && !settings->KeepOrDropEdits()) {
        e->ignore();
        return;
    }
    // A further close event leaves the stored values as the first one wrote them.
    if (!m_Stored) {
        StorePlacement();
        m_Stored = true;
    }
    QMainWindow::closeEvent(e);
}

}  // namespace zentavo::gui
