#include "pages/settings_page.h"

#include <QFile>
#include <QListWidget>
#include <QTreeWidget>
#include <algorithm>
#include <memory>

#include <QTimer>

#include "dialogs/compare_dialog.h"
#include "group_parts.h"
#include "storage/settings_file.h"
#include "widgets/param_tree_view.h"
#include "view.h"

namespace zentavo::gui {

CSettingsPage::CSettingsPage(CZentavoView& view) : CPage(view, "settingsPage") {
    m_Group = new CGroupParts(
        view.Config(), view.Enable(), view.Host(), view.Runner(), view.Board(),
        [&view](bool save) {
            return view.PickFile(save, QStringLiteral("Файлы с номерами телефонов модемов (*.txt)"),
                                 QStringLiteral("txt"));
        },
        this);
    connect(m_Group, &CGroupParts::modeChanged, this, [&view] { view.DoLayout(); });
    SettingsTree& tree = view.Settings();
    tree.ResetForProfile(view.CurrentProfile().Gate());
    m_TreeView = new ParamTreeView(&tree, true, this);
    m_TreeView->setObjectName(QStringLiteral("settingsTree"));
    // Values that are not their defaults show in bold.
    m_TreeView->Model()->m_Marked = [](const ParamItem& item) { return DiffersFromDefault(item); };
    m_TreeView->AfterBuild();
    connect(m_TreeView->Model(), &QAbstractItemModel::dataChanged, this, [this] { RefilterSoon(); });
    view.Board().m_VerifyWrites = view.Config().m_Values.VerifyWrites != 0;

    GuiHost& host = view.Host();
    connect(&host, &GuiHost::selectRowRequested, this, [this](int row) { m_TreeView->SelectRow(row); });
    connect(&host, &GuiHost::treeChanged, this, [this] {
        m_TreeView->Model()->TextsChanged();
        m_TreeView->SyncExpansion();
    });
    connect(&host, &GuiHost::sizeColumnsRequested, this, [this] { m_TreeView->SizeColumns(); });
}

QString CSettingsPage::TabText() const { return QStringLiteral("Настройка"); }

QFont CSettingsPage::ViewFont() const { return m_TreeView->font(); }

void CSettingsPage::ApplyViewFont(const QFont& f) { LogList()->setFont(f); }

QTreeWidget* CSettingsPage::PhoneList() const { return m_Group->PhoneList(); }
QListWidget* CSettingsPage::LogList() const { return m_Group->LogList(); }

void CSettingsPage::AddEnableState(EnableState& s) const {
    s.group = m_Group->GroupMode();
    s.groupState = m_Group->State();
    s.verifyWrites = m_View.Board().m_VerifyWrites.load();
    s.changedOnly = m_TreeView->MarkedOnly();
}

void CSettingsPage::OnAction(Action action) {
    SettingsBoard& board = m_View.Board();
    const int row = m_TreeView->SelectedRow();
    switch (action) {
    case Action::ReadSelected: m_View.StartJob(std::make_shared<ReadSelectedJob>(board, row)); break;
    case Action::WriteSelected: m_View.StartJob(std::make_shared<WriteSelectedJob>(board, row)); break;
    case Action::ReadAll: m_View.StartJob(std::make_shared<ReadAllJob>(board, row)); break;
    case Action::WriteAll: m_View.StartJob(std::make_shared<WriteAllJob>(board, row)); break;
    case Action::LoadSettings: LoadSettingsFileCmd(); break;
    case Action::SaveSettings: SaveSettingsFileCmd(); break;
    case Action::CompareFile: CompareFileCmd(); break;
    case Action::ToggleVerify: ToggleVerify(); break;
    case Action::ToggleChangedOnly: m_TreeView->SetMarkedOnly(!m_TreeView->MarkedOnly()); break;
    default: break;
    }
}

void CSettingsPage::LayoutPage(int W, int H, int t) {
    const int pageH = std::max(0, H - t - 4);
    if (!m_Group->GroupMode()) {
        m_TreeView->setGeometry(0, 0, W, pageH);
        PhoneList()->setGeometry(0, 0, 0, 0);
        LogList()->setGeometry(0, 0, 0, 0);
        m_TreeView->SizeColumns();
        return;
    }
    const int q = H / 4;
    const int h = std::max(0, H - t - 4 - q);
    // As wide as its only column.
    const int w = m_Group->PhoneColumnWidth();
    PhoneList()->setGeometry(-1, -1, w, h);
    m_TreeView->setGeometry(w, 0, std::max(0, W - w), h);
    LogList()->setGeometry(0, h, W, q);
}

void CSettingsPage::RebuildTree() {
    SettingsTree& tree = m_View.Settings();
    tree.RebuildTree();
    tree.RefreshAll();
    m_TreeView->AfterBuild();
    m_TreeView->ApplyMarkedOnly();
}

void CSettingsPage::RefilterSoon() {
    if (!m_TreeView->MarkedOnly() || m_RefilterPending) return;
    m_RefilterPending = true;
    QTimer::singleShot(0, this, [this] {
        m_RefilterPending = false;
        m_TreeView->ApplyMarkedOnly();
    });
}

void CSettingsPage::ToggleVerify() {
    ConfigValues& v = m_View.Config().m_Values;
    v.VerifyWrites = v.VerifyWrites != 0 ? 0 : 1;
    m_View.Board().m_VerifyWrites = v.VerifyWrites != 0;
    m_View.Config().WriteVerifyWrites();
}

void CSettingsPage::CompareFileCmd() {
    const QString path = m_View.PickFile(false,
                                         QStringLiteral("Файлы настройки модуля Nerita (*.dat);;"
                                                        "Файлы настройки модуля Nerita (*.bin)"),
                                         QStringLiteral("dat"));
    if (path.isEmpty()) return;
    SettingsImage file;
    file.SetDefaults();
    if (!LoadSettingsFile(QFile::encodeName(path).toStdString(), file, nullptr, &m_View.Host(), true))
        return;
    CCompareDialog dlg(m_View.Settings(), file, path, this);
    connect(&dlg, &CCompareDialog::treeEdited, this, [this] {
        m_TreeView->Model()->TextsChanged();
        m_TreeView->SizeColumns();
    });
    if (m_View.m_DialogHook)
        m_View.m_DialogHook(dlg);
    else
        dlg.exec();
}

bool CSettingsPage::LoadSettingsFileCmd() {
    m_View.Enable().ClearAll();
    const QString path = m_View.PickFile(false,
                                  QStringLiteral("Файлы настройки модуля Nerita (*.dat);;"
                                                 "Файлы настройки модуля Nerita (*.bin)"),
                                  QStringLiteral("dat"));
    if (path.isEmpty()) {
        m_View.Enable().SetAll();
        return false;
    }
    m_View.SetSettingsPath(QFile::encodeName(path).toStdString());
    SettingsTree& tree = m_View.Settings();
    const bool ok = LoadSettingsFile(m_View.SettingsPath(), tree.m_Image, &tree, &m_View.Host(), false);
    if (ok) {
        m_TreeView->Model()->TextsChanged();
        m_TreeView->SizeColumns();
    }
    m_View.Enable().SetAll();
    return ok;
}

void CSettingsPage::SaveSettingsFileCmd() {
    const QString path = m_View.PickFile(true, QStringLiteral("Файлы настройки модуля Nerita (*.dat)"),
                                  QStringLiteral("dat"));
    if (path.isEmpty()) {
        m_View.Enable().SetAll();
        return;
    }
    m_View.SetSettingsPath(QFile::encodeName(path).toStdString());
    SaveSettingsFile(m_View.SettingsPath(), m_View.Settings(), &m_View.Host());
    m_TreeView->Model()->TextsChanged();
}

}  // namespace zentavo::gui
