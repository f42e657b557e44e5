/*
 * Holds the whole window program in two classes. The view owns the configuration, the profile, the
 * parameter trees, the port and the job runner; the frame puts menus, toolbar and status bar
 * around it from constant tables. A triggered action reaches the view's OnCommand, which checks
 * the enable rule, routes by the open tab and then starts a job, opens a dialog or calls the group
 * parts. The frame polls the view's state on a timer, and on closing waits for a running job
 * before it stores the window placement.
 */
#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdlib>

#include "dialogs.h"
#include "group_parts.h"
#include "qt_text.h"
#include "storage/settings_file.h"
#include "tree_view.h"

namespace zentavo::gui {

namespace {

constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 22;
// The row a fresh list box shows until it is cleared; see MakeListBox.
const char* const kNoData = "Нет данных";
// Where the toolbar's docking state is kept (base64 of the toolkit's state).
const char* const kToolBarSection = "ToolBar";

// Menus as data: a submenu opens with Sub and closes with End.
enum class M { Item, Sub, End, Sep };
// One type serves the four kinds of row: Sub uses only the text, End and Sep use neither text nor
// command, and the tables fill the unused fields with 0 and nullptr.
struct MenuRow {
    M kind;
    int command;
    const char* text;    // UTF-8
    const char* prompt;  // status-bar prompt, UTF-8; nullptr: none
};

// CreateMenus reads the rows from top to bottom with a stack, so each Sub needs its End. Where a
// submenu closes together with its parents, the End rows stand one after another: three of them
// finish the group modem submenu, the external modem submenu and the first menu.
constexpr MenuRow kDefaultMenu[] = {
    {M::Sub, 0, "Настройка", nullptr},
    {M::Item, cmd::PortSettings, "Порт", "Настройка параметров последовательного порта"},
    {M::Item, cmd::Controller, "Vorta", "Настройка адреса Vorta и номера слота карточки"},
    {M::Item, cmd::PeriodicSettings, "Интегральный буфер", nullptr},
    {M::Sub, 0, "Профиль", nullptr},
    {M::Item, cmd::ProfileAll, "Все команды", "Все команды"},
    {M::Item, cmd::ProfileOstrel, "GSM модем Ostrel", "Nerita - GSM модем Ostrel"},
    {M::Item, cmd::ProfileOstrelMulti, "GSM модем Ostrel (несколько соединений)",
     "Nerita - GSM модем Ostrel (несколько соединений)"},
    {M::Item, cmd::ProfileUmbra, "GSM модем Старый Umbra", "Nerita - GSM модем Старый Umbra"},
    {M::Item, cmd::ProfileEthernet, "Плата Ethernet", "Selvin - Плата Ethernet"},
    {M::Item, cmd::ProfileEthernetMulti, "Плата Ethernet (несколько соединений)",
     "Selvin - Плата Ethernet (несколько соединений)"},
    {M::Item, cmd::ProfileWifi, "Плата Wi-Fi", "Плата Wi-Fi модем НЕ РЕАЛИЗОВАНО"},
    {M::Sub, 0, "Файл", nullptr},
    {M::Item, cmd::ProfileOpen, "Открыть", "Загрузить профиль из файла настроек профиля"},
    {M::Item, cmd::ProfileSave, "Сохранить", nullptr},
    {M::End, 0, nullptr, nullptr},
    {M::Sep, 0, nullptr, nullptr},
    {M::Item, cmd::ProfileDialog, "Настройка", nullptr},
    {M::End, 0, nullptr, nullptr},
    {M::Sub, 0, "Внешний модем", nullptr},
    {M::Item, cmd::PhoneNumber, "Номер телефона",
     "Номер телефона удаленного модема, по которому будет произведено соединение"},
    {M::Item, cmd::ConnSettings, "Настройка параметров соединения",
     "Настройка АТ-команд, которые упраляют соединением, разъединением, завершением связи "
     "модема с удаленным прибором"},
    {M::Item, cmd::WaitTimes, "Время ожидания",
     "Время ожидания ответа при наборе номера телефона и время ожидания ответа на запрос "
     "удаленного модема"},
    {M::Sub, 0, "Настройка загрузки группы модемов", nullptr},
    {M::Item, cmd::GroupMode, "Включить", "Запись настроек параметров группы модемов"},
    {M::End, 0, nullptr, nullptr},
    {M::End, 0, nullptr, nullptr},
    {M::End, 0, nullptr, nullptr},

    {M::Sub, 0, "Команды", nullptr},
    {M::Sub, 0, "Настройка модема", nullptr},
    {M::Item, cmd::MenuReadSetting, "Читать настройку", nullptr},
    {M::Item, cmd::MenuWriteSetting, "Записать настройку", nullptr},
    {M::Item, cmd::MenuReadAll, "Читать все настройки", nullptr},
    {M::Item, cmd::MenuWriteAll, "Записать все настройки", nullptr},
    {M::Item, cmd::MenuLoadFile, "Считать из файла", nullptr},
    {M::Item, cmd::MenuSaveFile, "Записать в файл", nullptr},
    {M::End, 0, nullptr, nullptr},
    {M::Sub, 0, "Управление модемом", nullptr},
    {M::Item, cmd::SendToModem, "Передать команду модему", nullptr},
    {M::End, 0, nullptr, nullptr},
    {M::Sub, 0, "Интегральный буфер", nullptr},
    {M::Item, cmd::IntReadAll, "Читать все", nullptr},
    {M::Item, cmd::IntRead, "Читать", nullptr},
    {M::Item, cmd::IntClear, "Очистить окно", nullptr},
    {M::Item, cmd::IntSave, "Запись в файл", nullptr},
    {M::End, 0, nullptr, nullptr},
    {M::Sub, 0, "Буфер модема", nullptr},
    {M::Item, cmd::ModRead, "Читать", nullptr},
    {M::Item, cmd::ModClear, "Очистить окно", nullptr},
    {M::Item, cmd::ModSave, "Запись в файл", nullptr},
    {M::End, 0, nullptr, nullptr},
    {M::Sub, 0, "AT команды", nullptr},
    {M::Item, cmd::AtSend, "Передать команду", nullptr},
    {M::Item, cmd::AtReceive, "Принять ответ", nullptr},
    {M::Sub, 0, "Завершить символом", nullptr},
    {M::Item, cmd::TermCtrlZ, "Ctrl-z", nullptr},
    {M::Item, cmd::TermEsc, "ESC", nullptr},
    {M::Item, cmd::TermCr, "\\r", nullptr},
    {M::Item, cmd::TermCrLf, "\\r\\n", nullptr},
    {M::End, 0, nullptr, nullptr},
    {M::Item, cmd::AtClear, "Очистить окно", nullptr},
    {M::Item, cmd::AtSave, "Запись в файл", nullptr},
    {M::End, 0, nullptr, nullptr},
    {M::Sub, 0, "Внешний модем", nullptr},
    {M::Item, cmd::Connect, "Установить соединение", "Установить соединение с удаленным модемом"},
    {M::Item, cmd::EndCall, "Завершить сеанс связи", nullptr},
    {M::Item, cmd::AbortConnect, "Прервать соединение", nullptr},
    {M::Sub, 0, "Загрузка группы модемов", nullptr},
    {M::Item, cmd::GroupOpen, "Открыть файл", "Загрузить номера телефонов модемов из файла в окно"},
    {M::Item, cmd::GroupSaveFile, "Записать в файл",
     "Записать номера телефонов модемов из окна в файл"},
    {M::Item, cmd::GroupStart, "Старт",
     "Начать запись настроек в группу модемов по заданным телефонным номерам"},
    {M::Item, cmd::GroupStop, "Стоп",
     "Остановить запись настроек в группу модемов по заданным телефонным номерам"},
    {M::End, 0, nullptr, nullptr},
    {M::End, 0, nullptr, nullptr},
    {M::End, 0, nullptr, nullptr},

    {M::Sub, 0, "&Помощь", nullptr},
    {M::Item, cmd::About, "&About ...", "Display program information, version number and copyright"},
    {M::Item, cmd::Help, "Справка", nullptr},
    {M::End, 0, nullptr, nullptr},
};

// With no Sub around it, the single command stands directly on the menu bar.
constexpr MenuRow kProductionMenu[] = {
    {M::Item, cmd::ProdPortSettings, "Порт", "Настройка параметров последовательного порта"},
};

// The icon is a bare name that CreateToolBar puts into ":/icons/%1.svg", so "save" becomes
// ":/icons/save.svg". The tip serves both as the action's text and as its tooltip; the prompt goes
// to the status bar.
struct ToolRow {
    int command;
    const char* icon;
    const char* prompt;
    const char* tip;
    bool separatorAfter;
};

// The buttons have command ids that the menu table does not use, even where both do the same work,
// such as HelpTb and Help. The frame keeps one action for an id, so a shared id would lose the
// button's action once the menus are made.
constexpr ToolRow kToolBar[] = {
    {cmd::LoadFile, "load_file", "Загрузить настройки из файла", "Чтение из файла", false},
    {cmd::Save, "save", "Save the active document", "Save", true},
    {cmd::ReadSelected, "read_selected", "Считать данные выделенного параметра из модема",
     "Чтение из модема", false},
    {cmd::WriteSelected, "write_selected", "Записать данные о выделенном параметре в модем",
     "Запись в модем", true},
    {cmd::ReadAll, "read_all", "Считать данные всех параметров", "Читать всё", false},
    {cmd::WriteAll, "write_all", "Записать данные всех параметров в ПЗУ платы сотового модема",
     "Записать всё", true},
    {cmd::Periodic, "periodic", "Периодически считывать всё", "Периодически считывать всё", true},
    {cmd::ConnectTb, "connect", "Установить соединение с удаленным модемом",
     "Установить соединение с удаленным модемом", false},
    {cmd::EndCallTb, "end_call", "Завершить сеанс связи", "Завершить сеанс связи", false},
    {cmd::GroupWrite, "group",
     "Начать/Остановить запись настроек в группу модемов по заданным телефонным номерам",
     "Записать в группу модемов", true},
    {cmd::ClearWindow, "clear", "Удалить все строки из окна", "Стереть всё", true},
    {cmd::HelpTb, "help", "Справка по программе", "Справка", false},
};

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

QListWidget* MakeListBox(QWidget* parent) {
    auto* l = new QListWidget(parent);
    // With both bars always shown, the usable area does not change when lines are added or
    // cleared.
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    l->setFrameShadow(QFrame::Sunken);
    l->addItem(U(kNoData));
    return l;
}

}  // namespace

QString TitleText() {
    // QString::asprintf takes %s as UTF-8, which the Russian text needs. The numbers are padded to
    // two digits, so 2 and 22 give "v02.22".
    return QString::asprintf("%s v%02d.%02d",
                             "Настройка параметров платы расширения GSM модема Nerita",
                             kVersionMajor, kVersionMinor);
}

// ---- placement ----------------------------------------------------------------

QString FormatRect(int left, int top, int right, int bottom) {
    // Four characters and a space for each number let ParseRect find them by position: 10, 10,
    // 500, 400 become "0010 0010 0500 0400". A small negative value fits as well, -8 being written
    // as "-008".
    return QString::asprintf("%04d %04d %04d %04d", left, top, right, bottom);
}

void ParseRect(const std::string& text, int& left, int& top, int& right, int& bottom) {
    // Reads from a fixed position up to the first character that is no digit. A position past the
    // end gives 0 instead of reading outside the text, so a cut-off entry still sets all four
    // numbers.
    auto at = [&text](std::size_t pos) {
        return pos < text.size() ? std::atoi(text.c_str() + pos) : 0;
    };
    left = at(0);
    top = at(5);
    right = at(10);
    bottom = at(15);
}

Placement ReadPlacement(IConfigStore& store, bool production) {
    // These edges hold when nothing is stored; a stored text replaces all four of them, not single
    // ones.
    int left = 10, top = 10, right = 500, bottom = 400;
    const std::string rect = store.GetString(kWindowSection, "Rect", "");
    if (!rect.empty()) ParseRect(rect, left, top, right, bottom);
    // A size out of range is replaced by the upper limit, not by the nearest one, and the top left
    // corner stays put. From the defaults, width 490 is kept, while height 390 exceeds 250 and
    // bottom becomes 10 + 250 = 260.
    if (production) {
        const int w = right - left;
        const int h = bottom - top;
        if (w < 450 || w > 510) right = left + 510;
        if (h < 200 || h > 250) bottom = top + 250;
    }
    Placement p;
    // The two-point QRect counts its second corner as inside, hence the 1 taken off: 10 to 500
    // gives x 10 and width 490. StorePlacement adds the 1 back.
    p.normal = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    // In production the stored flags are not even read, and both keep their default of false.
    if (!production) {
        p.minimised = store.GetInt(kWindowSection, "icon", 0) != 0;
        p.maximised = store.GetInt(kWindowSection, "max", 0) != 0;
    }
    return p;
}

// ---- view -------------------------------------------------------------------------

CZentavoView::CZentavoView(IConfigStore* store, const StartOptions& options, QWidget* parent)
    : QWidget(parent), m_Config(store, &m_Host), m_Host(this), m_Port(&m_Host) {
    // Set before the configuration, the profile and the settings file are read, since those steps
    // are handed the host and may report through it.
    m_Host.m_MessageHook = options.messageHook;
    m_Config.SetProgramPath(options.argv0);
    // The program path is set first, and the profile and the mode used below come from what this
    // call reads.
    m_Config.ReadConfiguration(options.args, &m_Enable, options.forceDefault);
    m_RunDevice = options.runDevice;
    m_SettingsPath = m_Config.DefaultSettingsPath();

    m_Profile.m_ProfileType = m_Config.m_Values.ProfileType;
    m_Profile.m_ProfileFileName = m_Config.m_Values.ProfileFileName;
    m_Profile.BuildProfile(&m_Host);
    // Copied back after the build, so that the configuration holds the type the profile ended
    // with.
    m_Config.m_Values.ProfileType = m_Profile.m_ProfileType;

    // The runner gets a callback for the link and not a copy, so that changes made in the dialogs
    // can reach it. It must exist before CreateDefaultPages, which passes *m_Runner to the group
    // parts.
    m_Runner = std::make_unique<JobRunner>(m_Port, [this] { return CurrentLink(); }, m_Enable, m_Host);

    m_Tabs = new QTabBar(this);
    m_Tabs->setShape(QTabBar::RoundedSouth);
    m_Tabs->setObjectName(QStringLiteral("tabs"));

    if (m_Config.m_Mode == ProgramMode::Production) {
        m_Port.m_NeedReplyFlag = 1;
        m_Board.m_Commands.m_Production = true;
        // The file is loaded before the page is made, because the page shows this path and enables
        // its button by m_ProductionFileLoaded. No tree is passed to the loader, as this mode has
        // none.
        m_SettingsPath = m_Config.m_ProductionSettingsPath;
        m_ProductionFileLoaded =
            LoadSettingsFile(m_SettingsPath, m_Settings.m_Image, nullptr, &m_Host, true);
        CreateProductionPage();
    } else {
        m_Port.m_NeedReplyFlag = 0;
        CreateDefaultPages();
    }

    // Connected after the pages are made, so OnTabChanged does not run while they are still
    // missing.
    connect(m_Tabs, &QTabBar::currentChanged, this, &CZentavoView::OnTabChanged);
    connect(&m_Host, &GuiHost::selectRowRequested, this, [this](int row) {
        // The settings view is null in production, where the host may still send its signals; the
        // handlers below test for the same reason.
        if (m_SettingsView) m_SettingsView->SelectRow(row);
    });
    connect(&m_Host, &GuiHost::treeChanged, this, [this] {
        if (!m_SettingsView) return;
        // The texts are refreshed first and the open branches brought into line after that; the
        // commands tree only needs repainting.
        m_SettingsView->Model()->TextsChanged();
        m_SettingsView->SyncExpansion();
        if (m_CommandsView) m_CommandsView->viewport()->update();
    });
    connect(&m_Host, &GuiHost::sizeColumnsRequested, this, [this] {
        if (m_SettingsView) m_SettingsView->SizeColumns();
        if (m_CommandsView) m_CommandsView->SizeColumns();
    });
    connect(&m_Host, &GuiHost::bytesMoved, this, &CZentavoView::bytesMoved);
    DoLayout();
}

CZentavoView::~CZentavoView() {
    // A group run stops at its next look; the worker may be waiting for this
    // thread: serve it until it ends.
    if (m_GroupParts) m_GroupParts->StopForClose();
    WaitForJob();
    // The runner was handed the port, the enable table and the host, so it is released here, while
    // those members still exist.
    m_Runner.reset();
}

void CZentavoView::WaitForJob() {
    // Simply joining the thread could hang: a job that shows a message or works on the tree waits
    // for this thread to serve it. Events are therefore processed until the job no longer runs,
    // and Wait then finishes the runner's side.
    while (m_Runner && m_Runner->IsRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (m_Runner) m_Runner->Wait();
}

LinkSettings CZentavoView::CurrentLink() {
    // The dialogs change the link under the same lock, so the caller gets a copy that is whole and
    // not half updated. The device given for this run replaces the port name in the copy only,
    // which keeps it out of the stored configuration.
    std::lock_guard lock(m_LinkLock);
    LinkSettings s = m_Config.m_Link;
    if (!m_RunDevice.empty()) s.PortName = m_RunDevice;
    return s;
}

void CZentavoView::CreateDefaultPages() {
    const QStringList tabs = {QStringLiteral("Настройка"), QStringLiteral("Команды"),
                              QStringLiteral("Интегральный буфер"), QStringLiteral("Буфер модема"),
                              QStringLiteral("АТ команды")};
    // The first tab added to an empty bar becomes the current one and signals the change. The
    // signal is held back because there are no pages to switch yet.
    m_Tabs->blockSignals(true);
    for (const QString& t : tabs) m_Tabs->addTab(t);
    m_Tabs->blockSignals(false);

    m_SettingsPage = new QWidget(this);
    m_SettingsPage->setObjectName(QStringLiteral("settingsPage"));
    // Made before the settings tree and the first layout: DoLayout and the font loop below use its
    // phone and log lists. It gets the file dialog as a callback, so that PickFile's hook and
    // start folder apply to number lists too.
    m_GroupParts = new CGroupParts(
        m_Config, m_Enable, m_Host, *m_Runner, m_Board,
        [this](bool save) {
            return PickFile(save, QStringLiteral("Файлы с номерами телефонов модемов (*.txt)"),
                            QStringLiteral("txt"));
        },
        m_SettingsPage);
    // Switching the group mode changes how the settings page is divided, so the layout is redone
    // at once.
    connect(m_GroupParts, &CGroupParts::modeChanged, this, [this] { DoLayout(); });
    // The tree is filled for the profile before a view is put on it; AfterBuild then prepares the
    // view for the rows that are there.
    m_Settings.ResetForProfile(m_Profile.Gate());
    m_SettingsView = new ParamTreeView(&m_Settings, true, m_SettingsPage);
    m_SettingsView->setObjectName(QStringLiteral("settingsTree"));
    m_SettingsView->AfterBuild();

    m_CommandsTree.RebuildTree();
    m_CommandsView = new ParamTreeView(&m_CommandsTree, false, this);
    m_CommandsView->setObjectName(QStringLiteral("commandsTree"));
    m_CommandsView->setFrameShadow(QFrame::Sunken);
    m_CommandsView->AfterBuild();

    m_IntList = MakeListBox(this);
    m_IntList->setObjectName(QStringLiteral("integralList"));
    m_ModemList = MakeListBox(this);
    m_ModemList->setObjectName(QStringLiteral("modemList"));

    m_AtPage = new QWidget(this);
    m_AtPage->setObjectName(QStringLiteral("atPage"));
    m_AtList = new QListWidget(m_AtPage);
    m_AtCombo = new QComboBox(m_AtPage);
    m_AtCombo->setEditable(true);

    // The other widgets take the font of the settings tree. For the tab bar this also matters for
    // size, since DoLayout measures the height of its first tab.
    const QFont font = m_SettingsView->font();
    for (QWidget* w : std::initializer_list<QWidget*>{m_Tabs, m_IntList, m_ModemList, LogList()})
        w->setFont(font);

    // The pages are siblings on the same area, and child widgets appear together with their parent
    // unless hidden. Only page 0, the first current tab, stays visible.
    for (int t = 1; t <= 4; ++t) PageOf(t)->hide();
    m_SettingsPage->show();
}

void CZentavoView::CreateProductionPage() {
    // The bar gets its one tab and is then hidden: this mode has a single page, while the rest of
    // the view can still rely on m_Tabs being there.
    m_Tabs->blockSignals(true);
    m_Tabs->addTab(QStringLiteral("Настройка"));
    m_Tabs->blockSignals(false);
    m_Tabs->hide();
    m_ProdPage = new QWidget(this);
    m_ProdPage->setObjectName(QStringLiteral("productionPage"));
    auto* v = new QVBoxLayout(m_ProdPage);
    auto* path = new QLabel(Q(m_SettingsPath), m_ProdPage);
    path->setWordWrap(true);
    m_ProdButton = new QPushButton(QStringLiteral("Запись настроек в плату расширения"), m_ProdPage);
    m_ProdButton->setObjectName(QStringLiteral("productionWrite"));
    m_ProdButton->setMinimumHeight(60);
    // The write itself comes with the production page's own work.
    m_ProdButton->setEnabled(m_ProductionFileLoaded);
    auto* progress = new QProgressBar(m_ProdPage);
    progress->setObjectName(QStringLiteral("productionProgress"));
    progress->setValue(0);
    v->addWidget(path);
    v->addWidget(m_ProdButton);
    v->addWidget(progress);
    v->addStretch();
    m_Tabs->setFont(m_ProdPage->font());
}

QWidget* CZentavoView::PageOf(int tab) const {
    // Production knows page 0 alone. For any other number, here or below, the caller gets null and
    // has to test for it.
    if (m_Config.m_Mode == ProgramMode::Production) return tab == 0 ? m_ProdPage : nullptr;
    switch (tab) {
    case 0: return m_SettingsPage;
    case 1: return m_CommandsView;
    case 2: return m_IntList;
    case 3: return m_ModemList;
    case 4: return m_AtPage;
    default: return nullptr;
    }
}

int CZentavoView::CurrentTab() const {
    return m_Config.m_Mode == ProgramMode::Production ? 0 : m_CurrentTab;
}

// Goes through the tab bar, whose currentChanged signal makes OnTabChanged do the switch. Setting
// the tab that is already current emits nothing and changes nothing.
void CZentavoView::SetCurrentTab(int tab) { m_Tabs->setCurrentIndex(tab); }

void CZentavoView::OnTabChanged(int tab) {
    // The old page is looked up and hidden before m_CurrentTab is overwritten; afterwards it could
    // no longer be found.
    if (QWidget* old = PageOf(m_CurrentTab)) old->hide();
    m_CurrentTab = tab;
    if (QWidget* now = PageOf(tab)) now->show();
    DoLayout();
}

int CZentavoView::TabHeight() const {
    // The 10 is used only while the bar has no tab to measure.
    return m_Tabs->count() > 0 ? m_Tabs->tabRect(0).height() : 10;
}

void CZentavoView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    DoLayout();
}

void CZentavoView::DoLayout() {
    const int W = width();
    const int H = height();
    // In production the page covers the whole view and none of the sizes below are needed.
    if (m_Config.m_Mode == ProgramMode::Production) {
        m_Tabs->setGeometry(0, 0, std::max(0, W - 4), std::max(0, H - 4));
        if (m_ProdPage) {
            m_ProdPage->setGeometry(-1, -1, W, H);
            m_ProdPage->show();
        }
        return;
    }
    const int t = TabHeight();
    // Room for the page above the tab strip: with H 600 and a strip of 24, the page gets 572 and
    // the strip starts at 572. The max calls keep sizes from going negative while the window is
    // very small.
    const int pageH = std::max(0, H - t - 4);
    // The strip runs along the bottom of the tab control (W - 4 by H - 4).
    m_Tabs->setGeometry(0, std::max(0, H - 4 - t), std::max(0, W - 4), t);
    QWidget* page = PageOf(m_CurrentTab);
    if (!page) return;
    page->setGeometry(-1, -1, W, pageH);
    page->show();
    switch (m_CurrentTab) {
    case 0:
        // Outside group mode the phone and log lists are shrunk to nothing rather than hidden, and
        // the tree takes the whole page.
        if (!GroupMode()) {
            m_SettingsView->setGeometry(0, 0, W, pageH);
            PhoneList()->setGeometry(0, 0, 0, 0);
            LogList()->setGeometry(0, 0, 0, 0);
            m_SettingsView->SizeColumns();
        } else {
            // The log gets a quarter of the full height and the upper part the rest of the page.
            // With H 600 and t 24, q is 150 and h is 422, so the log ends at 572, exactly where
            // the tab strip begins.
            const int q = H / 4;
            const int h = std::max(0, H - t - 4 - q);
            // As wide as its only column.
            const int w = m_GroupParts->PhoneColumnWidth();
            PhoneList()->setGeometry(-1, -1, w, h);
            // The tree takes what the phone list leaves; a phone column wider than the window
            // leaves it a width of 0.
            m_SettingsView->setGeometry(w, 0, std::max(0, W - w), h);
            LogList()->setGeometry(0, h, W, q);
        }
        break;
    case 1:
        m_CommandsView->SizeColumns();
        break;
    case 4: {
        // The input line keeps the height its style asks for, and the list above it takes up any
        // change of the window's height.
        const int c = m_AtCombo->sizeHint().height();
        m_AtList->setGeometry(0, 0, W, std::max(0, H - c - t - 4));
        m_AtCombo->setGeometry(0, H - c - t - 8, W, c);
        m_AtCombo->setMaxVisibleItems(8);
        break;
    }
    default:
        break;
    }
}

void CZentavoView::SetGroupMode(bool on) {
    // The group parts offer only a toggle, so it is called just when the wanted mode differs;
    // asking twice for the same mode has no effect. In production there are no group parts and the
    // call does nothing.
    if (m_GroupParts && m_GroupParts->GroupMode() != on) m_GroupParts->ToggleMode();
}

bool CZentavoView::GroupMode() const { return m_GroupParts && m_GroupParts->GroupMode(); }
QTreeWidget* CZentavoView::PhoneList() const {
    // Null in production, like LogList below.
    return m_GroupParts ? m_GroupParts->PhoneList() : nullptr;
}
QListWidget* CZentavoView::LogList() const {
    return m_GroupParts ? m_GroupParts->LogList() : nullptr;
}

EnableState CZentavoView::CurrentEnableState() const {
    EnableState s;
    s.tab = CurrentTab();
    s.group = GroupMode();
    // The flags are copied one by one into the snapshot, so the enable rules judge plain values
    // and need no access to the live table.
    for (int i = 0; i < ButtonEnable::kSlots; ++i) s.flags[i] = m_Enable.Get(i);
    s.periodicRunning = m_Periodic.load();
    s.groupState = m_GroupParts ? m_GroupParts->State() : 0;
    s.lastSymbol = m_Config.m_Values.LastSymbol;
    return s;
}

void CZentavoView::Message(const QString& text, MsgIcon icon) {
    m_Host.ShowMessage(Cp(text), icon, MsgButtons::Ok);
}

void CZentavoView::OnCommand(int command) {
    // Works in three steps: the enable rule may refuse, Route turns the command and the open tab
    // into an action, and what does not depend on the tab is left to the two switches at the end.
    // A command without a rule is not refused here.
    const EnableState state = CurrentEnableState();
    const auto rule = EnableRule(command, state);
    if (rule && !rule->enabled) return;  // a greyed command never runs
    const int tab = state.tab;
    const Action action = Route(command, tab);
    // The production face has no trees and no lists: only its port command.
    if (m_Config.m_Mode == ProgramMode::Production && action != Action::NotTabDependent) return;
    switch (action) {
    case Action::ReadSelected:
        // The selected row is read now, on the interface thread, and given to the job. Moving the
        // selection later does not change which row this job was started with.
        m_Runner->Start(std::make_shared<ReadSelectedJob>(m_Board, m_SettingsView->SelectedRow()));
        return;
    case Action::WriteSelected:
        m_Runner->Start(std::make_shared<WriteSelectedJob>(m_Board, m_SettingsView->SelectedRow()));
        return;
    case Action::ReadAll:
        m_Runner->Start(std::make_shared<ReadAllJob>(m_Board, m_SettingsView->SelectedRow()));
        return;
    case Action::WriteAll:
        m_Runner->Start(std::make_shared<WriteAllJob>(m_Board, m_SettingsView->SelectedRow()));
        return;
    case Action::ControlCommand:
        m_Runner->Start(std::make_shared<ControlJob>(m_Board, m_CommandsView->SelectedRow()));
        return;
    case Action::LoadSettings:
        if (m_Config.m_Mode == ProgramMode::Default) LoadSettingsFileCmd();
        return;
    case Action::SaveSettings:
        if (m_Config.m_Mode == ProgramMode::Default) SaveSettingsFileCmd();
        return;
    case Action::ClearList: {
        // ReadSelected and the other job cases belong to trees; here tab 2 means the integral
        // list, tab 3 the modem list, and any other tab the AT list.
        QListWidget* l = tab == 2 ? m_IntList : tab == 3 ? m_ModemList : m_AtList;
        // Painting is held back during the change, so the list is redrawn once with its final
        // content.
        l->setUpdatesEnabled(false);
        l->clear();
        l->setUpdatesEnabled(true);
        return;
    }
    case Action::Nothing:
    case Action::AtReceive:
    case Action::AtSend:
    case Action::IntBufferRead:
    case Action::ModemBufferRead:
    case Action::SaveWindowLines:
    case Action::PeriodicToggle:
        return;  // the terminal and buffer work comes with its own pages
    case Action::NotTabDependent:
        // Leaves the first switch only; the command itself is handled in the switches that follow.
        break;
    }
    // Group commands come first, each ending with return. The group parts are null in production,
    // where the commands then do nothing.
    switch (command) {
    case cmd::GroupMode:
        if (m_GroupParts) m_GroupParts->ToggleMode();
        return;
    case cmd::GroupOpen:
        if (m_GroupParts) m_GroupParts->OpenList();
        return;
    case cmd::GroupSaveFile:
        if (m_GroupParts) m_GroupParts->SaveList();
        return;
    case cmd::GroupStart:
        if (m_GroupParts) m_GroupParts->Start();
        return;
    case cmd::GroupStop:
        if (m_GroupParts) m_GroupParts->Stop();
        return;
    case cmd::GroupWrite:
        // The toolbar button is one for start and stop, and the group parts are told whether the
        // settings tab is the open one.
        if (m_GroupParts) m_GroupParts->Toolbar(tab == 0);
        return;
    default:
        break;
    }
    switch (command) {
    case cmd::PortSettings:
    case cmd::ProdPortSettings: PortSettingsCmd(); break;
    case cmd::Controller: ControllerCmd(); break;
    // The numbers are the profile types that SelectProfile stores in the configuration.
    // Renumbering them would give a type stored by an earlier run another meaning.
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
    default: break;  // remote modem, group and terminal settings come later
    }
}

// ---- files and profiles ------------------------------------------------------------

QString CZentavoView::PickFile(bool save, const QString& filter, const QString& suffix) {
    // A hook takes the place of the dialog entirely, including its suffix and folder; it gets the
    // filter and returns the path.
    if (m_FileDialogHook) return m_FileDialogHook(save, filter);
    QFileDialog dlg(this);
    dlg.setNameFilter(filter);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening demands a file that exists, while saving accepts a new name. The suffix is added
    // when the user types a name without one.
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(suffix);
    // Starts in the folder of the settings file last chosen, which LoadSettingsFileCmd and
    // SaveSettingsFileCmd keep up to date.
    dlg.setDirectory(QFileInfo(Q(m_SettingsPath)).absolutePath());
    // An empty string stands for a cancelled dialog, and the callers test for it before they touch
    // a file.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

bool CZentavoView::LoadSettingsFileCmd() {
    // The flags are cleared before the dialog opens, so both ways out, the cancelled one and the
    // one after loading, must set them again.
    m_Enable.ClearAll();
    const QString path = PickFile(false,
                                  QStringLiteral("Файлы настройки модуля Nerita (*.dat);;"
                                                 "Файлы настройки модуля Nerita (*.bin)"),
                                  QStringLiteral("dat"));
    if (path.isEmpty()) {
        m_Enable.SetAll();
        return false;
    }
    // The path is converted to the file system's encoding for the storage code. It is remembered
    // even if the load fails, so the next dialog opens in that folder.
    m_SettingsPath = QFile::encodeName(path).toStdString();
    const bool ok = LoadSettingsFile(m_SettingsPath, m_Settings.m_Image, &m_Settings, &m_Host, false);
    // The view is refreshed only after a successful load; the columns are sized after the new
    // texts are in, as their widths depend on them.
    if (ok) {
        m_SettingsView->Model()->TextsChanged();
        m_SettingsView->SizeColumns();
    }
    m_Enable.SetAll();
    return ok;
}

void CZentavoView::SaveSettingsFileCmd() {
    const QString path = PickFile(true, QStringLiteral("Файлы настройки модуля Nerita (*.dat)"),
                                  QStringLiteral("dat"));
    if (path.isEmpty()) {
        m_Enable.SetAll();
        return;
    }
    // From here on the chosen file is the current settings path, which is also where the next file
    // dialog starts.
    m_SettingsPath = QFile::encodeName(path).toStdString();
    SaveSettingsFile(m_SettingsPath, m_Settings, &m_Host);
    m_SettingsView->Model()->TextsChanged();
}

void CZentavoView::RebuildSettingsTree() {
    // The order matters: the rows are built for the profile, their values are filled in, and only
    // then does the view prepare itself for the finished tree.
    if (!m_SettingsView) return;
    m_Settings.RebuildTree();
    m_Settings.RefreshAll();
    m_SettingsView->AfterBuild();
}

void CZentavoView::SelectProfile(int type) {
    if (JobRunning()) return;  // the worker walks the tree a rebuild would replace
    m_Profile.m_ProfileType = type;
    if (type == kFileProfile) {
        const QString path = PickFile(false, QStringLiteral("Файлы настройки профиля команд (*.prof)"),
                                      QStringLiteral("prof"));
        // Without a chosen file, neither the stored file name nor the command list is touched.
        if (!path.isEmpty()) {
            m_Profile.m_ProfileFileName = QFile::encodeName(path).toStdString();
            m_Profile.LoadProfileFile(m_Profile.m_ProfileFileName, &m_Host);
        }
    } else {
        m_Profile.BuildProfile(&m_Host);
    }
    RebuildSettingsTree();
    // Read back from the profile and not from the parameter, so that what is stored matches the
    // state after building or loading.
    m_Config.m_Values.ProfileType = m_Profile.m_ProfileType;
    m_Config.m_Values.ProfileFileName = m_Profile.m_ProfileFileName;
    m_Config.WriteProfileKeys();
}

void CZentavoView::SaveProfileCmd() {
    const QString path = PickFile(true, QStringLiteral("Файлы настройки профиля команд (*.prof)"),
                                  QStringLiteral("prof"));
    // A cancelled dialog leaves the profile as it is and writes nothing.
    if (path.isEmpty()) return;
    m_Profile.SaveProfileFile(QFile::encodeName(path).toStdString(), &m_Host);
}

void CZentavoView::ProfileDialogCmd() {
    // Accepting the dialog rebuilds the settings tree, which a running job may be using, so the
    // dialog is not opened at all during one.
    if (JobRunning()) return;
    // One flag for a row of ProfileItemTable, in table order. The dialog's m_Flags is read back by
    // the same index, so this order ties the two loops together.
    std::vector<bool> flags;
    for (const ProfileItemRow& row : ProfileItemTable)
        flags.push_back(m_Profile.ProfileAllows(row.m_GroupId));
    ProfileSettingDlg dlg(flags, this);
    if (dlg.exec() != QDialog::Accepted) return;
    // The list is replaced only once the dialog is accepted. If rows 0 and 2 are ticked and row 1
    // is not, it ends up with the group ids of rows 0 and 2, in that order.
    m_Profile.m_List.clear();
    for (std::size_t i = 0; i < kProfileItemRows; ++i)
        if (dlg.m_Flags[i]) m_Profile.m_List.push_back(ProfileItemTable[i].m_GroupId);
    // A hand-picked list counts as a file profile, as none of the built-in types describes it.
    // BuildProfile is not called here, so the list just filled goes straight into the tree.
    m_Profile.m_ProfileType = kFileProfile;
    RebuildSettingsTree();
    m_Config.m_Values.ProfileType = kFileProfile;
    m_Config.WriteProfileKeys();
}

// ---- dialogs ------------------------------------------------------------------------

void CZentavoView::PortSettingsCmd() {
    // The lock is held just for the copy. Holding it while the dialog is open would block a
    // CurrentLink call for as long as the user thinks.
    const LinkSettings current = [this] {
        std::lock_guard lock(m_LinkLock);
        return m_Config.m_Link;
    }();
    if (m_Config.m_Mode == ProgramMode::Production) {
        PromPortSettingDlg dlg(current, this);
        if (dlg.exec() != QDialog::Accepted) return;
        {
            std::lock_guard lock(m_LinkLock);
            // The production dialog decides the port alone, so just these two fields are taken
            // over and the rest of the link stays.
            m_Config.m_Link.ComPort = dlg.m_Settings.ComPort;
            m_Config.m_Link.PortName = dlg.m_Settings.PortName;
            m_RunDevice.clear();  // the user's choice wins over the run's device
        }
        m_Config.WriteProdPortKey();
        return;
    }
    PortSettingsDialog dlg(current, this);
    if (dlg.exec() != QDialog::Accepted) return;
    {
        std::lock_guard lock(m_LinkLock);
        LinkSettings s = dlg.m_Settings;
        // The whole link is about to be replaced by the dialog's, so the fields that ControllerCmd
        // edits are first carried over from the current one. They are read under the lock, not
        // from the copy made before the dialog opened.
        s.m_Address = m_Config.m_Link.m_Address;
        s.m_VortaThroughAddr = m_Config.m_Link.m_VortaThroughAddr;
        s.m_NoVorta = m_Config.m_Link.m_NoVorta;
        m_Config.m_Link = s;
        // As in the production branch, the port chosen here has to replace the device given for
        // the run; otherwise CurrentLink would go on returning that device.
        m_RunDevice.clear();
    }
    // Written once the lock is released, so that no one has to wait for the store.
    m_Config.WritePortKeys();
}

void CZentavoView::ControllerCmd() {
    const LinkSettings current = [this] {
        std::lock_guard lock(m_LinkLock);
        return m_Config.m_Link;
    }();
    CVortaAddrDialog dlg(current, this);
    if (dlg.exec() != QDialog::Accepted) return;
    {
        std::lock_guard lock(m_LinkLock);
        // The counterpart of PortSettingsCmd: three controller fields are taken over, and the port
        // fields, as well as the device given for this run, stay.
        m_Config.m_Link.m_Address = dlg.m_Settings.m_Address;
        m_Config.m_Link.m_VortaThroughAddr = dlg.m_Settings.m_VortaThroughAddr;
        m_Config.m_Link.m_NoVorta = dlg.m_Settings.m_NoVorta;
    }
    m_Config.WriteControllerKeys();
}

void CZentavoView::AboutCmd() {
    QDialog dlg(this);
    dlg.setWindowTitle(QStringLiteral("About Zentavo"));
    auto* icon = new QLabel(&dlg);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/app.svg")).pixmap(32, 32));
    auto* text = new QLabel(TitleText(), &dlg);
    // Made without a parent; addLayout below hands it to the dialog's layout, so it is freed with
    // the dialog at the end of this method.
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
    connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    auto* v = new QVBoxLayout(&dlg);
    v->addLayout(row);
    v->addWidget(buttons);
    dlg.exec();
}

void CZentavoView::HelpCmd() {
    // The help file is looked for in the current working directory, which need not be the
    // program's own folder.
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("ZentavoHelp.chm"));
    // Where no viewer for the help file exists, say so instead of failing silently.
    if (!QFileInfo::exists(path) || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        Message(QStringLiteral("Не удалось открыть файл справки %1: нет файла или программы для "
                               "его просмотра.")
                    .arg(path),
                MsgIcon::Information);
}

// ---- frame ----------------------------------------------------------------------------

CMainFrame::CMainFrame(IConfigStore* store, const StartOptions& options, QWidget* parent)
    : QMainWindow(parent), m_Store(store) {
    InitResources();
    m_View = new CZentavoView(store, options, this);
    // The view built its host with itself as the owner of message boxes; from here on they belong
    // to the whole window.
    m_View->Host().SetOwner(this);
    setCentralWidget(m_View);
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    // The three calls need the view, whose configuration tells which face to build and which phone
    // number to show.
    CreateToolBar();
    CreateStatusBar();
    CreateMenus();
    setWindowTitle(TitleText());

    connect(m_View, &CZentavoView::bytesMoved, this, &CMainFrame::RefreshBytes);
    // The idle-time update: enable rules and byte totals.
    auto* idle = new QTimer(this);
    // Nothing reports changes of the flags or of the job to the frame, so it looks ten times a
    // second. A state shown can therefore be up to about 100 ms old, and OnCommand checks the rule
    // again when a command arrives.
    connect(idle, &QTimer::timeout, this, [this] {
        UpdateCommandUI();
        RefreshBytes();
    });
    idle->start(100);
    // Sets the states at once, so the window does not appear with everything enabled until the
    // first tick.
    UpdateCommandUI();
}

QAction* CMainFrame::Action(int command) const {
    auto it = m_Actions.find(command);
    // Null for a command without an action on this face.
    return it == m_Actions.end() ? nullptr : it->second;
}

QAction* CMainFrame::MakeAction(int command, const QString& text, const QString& prompt) {
    auto* a = new QAction(text, this);
    a->setData(command);
    if (!prompt.isEmpty()) a->setStatusTip(prompt);
    connect(a, &QAction::triggered, this, [this, command] { m_View->OnCommand(command); });
    // One action for a command: making a second one for the same id would replace the first here,
    // and UpdateCommandUI would no longer reach it.
    m_Actions[command] = a;
    return a;
}

void CMainFrame::CreateToolBar() {
    m_ToolBar = new QToolBar(QStringLiteral("Toolbar"), this);
    // Qt stores the docking state under this object name, so it must stay the same from one run to
    // the next.
    m_ToolBar->setObjectName(QStringLiteral("toolbar"));
    m_ToolBar->setIconSize(QSize(44, 39));
    m_ToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_ToolBar->setMovable(true);
    addToolBar(Qt::TopToolBarArea, m_ToolBar);
    // The empty bar is still created and added, so m_ToolBar is valid in both modes. Leaving here
    // also skips the Save shortcut, whose action does not exist in production.
    if (m_View->Config().m_Mode == ProgramMode::Production) return;  // stays empty
    for (const ToolRow& r : kToolBar) {
        QAction* a = MakeAction(r.command, U(r.tip), U(r.prompt));
        a->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(r.icon))));
        a->setToolTip(U(r.tip));
        m_ToolBar->addAction(a);
        if (r.separatorAfter) m_ToolBar->addSeparator();
    }
    // Action cannot return null here, because the loop has just made the Save button from
    // kToolBar.
    Action(cmd::Save)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    Action(cmd::Save)->setShortcutContext(Qt::WindowShortcut);
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* sb = statusBar();
    auto* ready = new QLabel(QStringLiteral("Ready"), sb);
    sb->addWidget(ready, 1);
    // Each pane is first given the longest text it is meant to hold, and its minimum width is
    // measured from that. Later, shorter texts then do not make the neighbours jump.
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
    // Replaces the sizing text with the stored number; later changes come through the signal
    // connected next.
    m_Phone->setText(Q(m_View->Config().m_Values.PhoneNumber));
    connect(m_View, &CZentavoView::phoneTextChanged, m_Phone, &QLabel::setText);
    RefreshBytes();
}

void CMainFrame::CreateMenus() {
    QMenuBar* bar = menuBar();
    const bool production = m_View->Config().m_Mode == ProgramMode::Production;
    // The two tables are arrays of different length, so the chosen one is walked by pointer and
    // count.
    const MenuRow* rows = production ? kProductionMenu : kDefaultMenu;
    const std::size_t n = production ? std::size(kProductionMenu) : std::size(kDefaultMenu);
    // Holds the open submenus. "Файл" inside "Профиль" inside "Настройка" makes it three deep, and
    // its End brings the following rows back to "Профиль".
    std::vector<QMenu*> stack;
    for (std::size_t i = 0; i < n; ++i) {
        const MenuRow& r = rows[i];
        switch (r.kind) {
        case M::Sub: {
            QMenu* m = stack.empty() ? bar->addMenu(U(r.text)) : stack.back()->addMenu(U(r.text));
            // Opening a menu refreshes the states at once, without waiting for the timer.
            connect(m, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
            stack.push_back(m);
            break;
        }
        // Relies on balanced tables, as an empty vector must not be popped.
        case M::End: stack.pop_back(); break;
        case M::Sep:
            // A separator row outside any submenu is passed over.
            if (!stack.empty()) stack.back()->addSeparator();
            break;
        case M::Item: {
            QAction* a = MakeAction(r.command, U(r.text), r.prompt ? U(r.prompt) : QString());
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
    const EnableState s = m_View->CurrentEnableState();
    // Asked once before the loop, so the profile commands get the same answer within one pass.
    const bool busy = m_View->JobRunning();
    for (auto& [command, action] : m_Actions) {
        const auto r = EnableRule(command, s);
        if (!r) continue;  // tab out of range: keep the state
        bool enabled = r->enabled;
        // For these commands the job alone decides, in place of the rule. SelectProfile and
        // ProfileDialogCmd test it again, since a job may start after this update. ProfileSave is
        // not among them: it only writes the profile and rebuilds nothing.
        switch (command) {
        case cmd::ProfileAll: case cmd::ProfileOstrel: case cmd::ProfileOstrelMulti:
        case cmd::ProfileUmbra: case cmd::ProfileEthernet: case cmd::ProfileEthernetMulti:
        case cmd::ProfileWifi: case cmd::ProfileOpen: case cmd::ProfileDialog:
            enabled = !busy;  // a rebuild must not pull the tree from under a job
            break;
        default: break;
        }
        action->setEnabled(enabled);
        // Checkable first, then the mark. Setting the mark emits toggled but not triggered, so the
        // command is not run by it.
        action->setCheckable(r->checkable);
        if (r->checkable) action->setChecked(r->checked);
    }
}

void CMainFrame::RefreshBytes() {
    // The counters are static members of the port class, so no port object is needed. The numbers
    // are hex without padding: 4096 bytes sent and none received show as "S:0x1000/R:0x0".
    m_Bytes->setText(QString::asprintf("S:0x%X/R:0x%X", CComPort::BytesSent(),
                                       CComPort::BytesReceived()));
}

void CMainFrame::RestorePlacementAndShow() {
    const Placement p =
        ReadPlacement(*m_Store, m_View->Config().m_Mode == ProgramMode::Production);
    // Set before the window is shown and before any maximising, so that this becomes the size the
    // window returns to.
    setGeometry(p.normal);
    // The toolbar's docking state, in the toolkit's own format.
    const std::string bars = m_Store->GetString(kToolBarSection, "State", "");
    // An empty entry, as on a first run, leaves the toolbar at the top, where CreateToolBar put
    // it.
    if (!bars.empty()) restoreState(QByteArray::fromBase64(QByteArray::fromStdString(bars)));
    if (p.minimised) {
        // Keeps a window that starts minimised from taking the focus, and is undone right after
        // show. A window that was both minimised and maximised gets both flags, so restoring it
        // brings it back maximised.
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
    // While maximised or minimised, the window's own geometry is not the one to keep; it is used
    // only if Qt reports no valid normal rectangle.
    const QRect n = normalGeometry().isValid() ? normalGeometry() : geometry();
    const Qt::WindowStates st = windowState();
    const bool minimised = st & Qt::WindowMinimized;
    const bool maximised = (st & Qt::WindowMaximized) != 0;
    // The stored edges lie one pixel outside the QRect, which is what ReadPlacement expects: a
    // window 490 wide at x 10 is stored with right 500.
    m_Store->SetString(kWindowSection, "Rect",
                       Cp(FormatRect(n.left(), n.top(), n.right() + 1, n.bottom() + 1)));
    m_Store->SetInt(kWindowSection, "icon", minimised ? 1 : 0);
    m_Store->SetInt(kWindowSection, "max", maximised ? 1 : 0);
    m_Store->SetString(kToolBarSection, "State", saveState().toBase64().toStdString());
}

void CMainFrame::closeEvent(QCloseEvent* e) {
    // The job is served to its end before anything is stored or closed, since it may still need
    // this thread for messages and tree work.
    if (m_View->JobRunning()) m_View->WaitForJob();
    // Close events can come more than once; the placement is taken at the first.
    if (!m_Stored) {
        StorePlacement();
        m_Stored = true;
    }
    QMainWindow::closeEvent(e);
}

}  // namespace zentavo::gui
