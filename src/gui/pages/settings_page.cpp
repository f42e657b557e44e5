#include "pages/settings_page.h"

#include <QFile>
#include <QListWidget>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QTimer>

#include "app/qt_text.h"
#include "commands/global_commands.h"
#include "link/board_frame.h"
#include "params/cp1251.h"
#include "dialogs/compare_dialog.h"
#include "pages/group_parts.h"
#include "params/value_check.h"
#include "storage/settings_file.h"
#include "widgets/param_tree_view.h"
#include "workspace.h"

namespace zentavo::gui {

namespace {

// The board's "unknown command" answer (its error code 1).
constexpr uint8_t kUnknownCommandCode = 1;

// Read all that clears the unsaved mark once the board's values are in.
// Blocks the board does not know (those of another board kind, when the
// profile is not the board's) are gathered into one box at the end, which
// offers "Определить по плате", instead of a box each; they are counted as
// every board error is, and each goes to the host's log.
class ReadAllAfterEdits : public ReadAllJob {
public:
    ReadAllAfterEdits(SettingsBoard& board, int row, Workspace& ws) : ReadAllJob(board, row), m_Space(ws) {}
    JobResult Run(JobContext& ctx) override {
        CBoardCommands& commands = m_Board.m_Commands;
        commands.m_TakeReadError = [this, &ctx, &commands](uint8_t code, const std::string& name) {
            if ((code & frame::kErrorMask) != kUnknownCommandCode) return false;
            // A block is named once, by its first command (an indexed block
            // asks more than once; the index check follows the error).
            const int group = commands.m_CurrentGroup;
            if (std::find(m_Groups.begin(), m_Groups.end(), group) == m_Groups.end()) {
                m_Groups.push_back(group);
                m_Unknown.push_back(name);
            }
            const bool silent = ctx.m_Port.ExchangeSilent(true);
            ctx.m_Host.LogLine(ctx.m_Port.BoardErrorText(code, name));
            ctx.m_Port.SetSilent(silent);
            return true;
        };
        const JobResult r = ReadAllJob::Run(ctx);
        commands.m_TakeReadError = nullptr;
        return r;
    }
    void Finish(JobContext& ctx, JobResult r) override {
        ReadAllJob::Finish(ctx, r);
        if (r == JobResult::Done) {
            // On the worker: the workspace is the window's, so hand it over.
            m_Space.Host().Post([ws = &m_Space] { ws->SetUnsaved(false); });
        }
        if (m_Unknown.empty()) return;
        std::string text = Utf8ToCp1251("Плата ответила \"Неизвестная/запрещенная команда\" на чтение "
                                        "блоков настроек (" + std::to_string(m_Unknown.size()) + "):\n");
        for (const std::string& name : m_Unknown) text += "  " + name + "\n";
        text += Utf8ToCp1251("\nВероятно, выбранный профиль относится к плате другого типа. "
                             "Определить по плате и выбрать её профиль?");
        if (ctx.m_Host.ShowMessage(text, MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes) return;
        m_Space.Host().Post([ws = &m_Space] { ws->WhenIdle([ws] { StartBoardIdentification(*ws); }); });
    }

private:
    Workspace& m_Space;
    std::vector<int> m_Groups;           // the blocks the board did not know
    std::vector<std::string> m_Unknown;  // their command names, Windows-1251
};

}  // namespace

template <class Job>
void CSettingsPage::StartOnRow() {
    m_Space.StartJob(std::make_shared<Job>(m_Space.Board(), m_TreeView->SelectedRow()));
}

CSettingsPage::CSettingsPage(Workspace& ws, QWidget* parent) : CPage(ws, parent, "settingsPage") {
    m_Group = new CGroupParts(
        ws.Config(), ws.Enable(), ws.Host(), ws.Runner(), ws.Board(),
        [&ws](bool save) {
            return ws.PickFile(save, QStringLiteral("Файлы с номерами телефонов модемов (*.txt)"),
                               QStringLiteral("txt"));
        },
        this);
    connect(m_Group, &CGroupParts::modeChanged, this, [this, &ws] {
        emit layoutNeeded();
        ws.Changed();
    });
    SettingsTree& tree = ws.Settings();
    tree.ResetForProfile(ws.CurrentProfile().Gate());
    m_TreeView = new ParamTreeView(&tree, true, this);
    m_TreeView->setObjectName(QStringLiteral("settingsTree"));
    // Values that are not their defaults show in bold.
    m_TreeView->Model()->m_Marked = [](const ParamItem& item) { return DiffersFromDefault(item); };
    // A value its field cannot hold is refused where it is typed, with the
    // same rules the settings files are loaded by.
    m_TreeView->Model()->m_Refusal = [](const ParamItem& item, int column, const QString& text) {
        if (column != 1) return QString();
        const ValueCheck c = CheckSettingValue(item.m_ParamId, Cp(text));
        return c.m_Ok ? QString() : QStringLiteral("Введите %1.").arg(Q(c.m_Allowed));
    };
    connect(m_TreeView->Model(), &ParamTreeModel::valueEdited, this, [this] { m_Space.SetUnsaved(true); });
    // Shown once the editor has closed, not from inside its commit.
    connect(m_TreeView->Model(), &ParamTreeModel::valueRefused, this,
            [this](const QString& text) { m_Space.Prompts().Message(text, MsgIcon::Warning, MsgButtons::Ok); },
            Qt::QueuedConnection);
    m_TreeView->AfterBuild();
    connect(m_TreeView->Model(), &QAbstractItemModel::dataChanged, this, [this] { RefilterSoon(); });
    ws.Board().m_VerifyWrites = ws.Config().m_Values.VerifyWrites != 0;
    connect(&ws, &Workspace::settingsTreeReset, this, &CSettingsPage::RebuildTree);

    GuiHost& host = ws.Host();
    connect(&host, &GuiHost::selectRowRequested, this, [this](int row) { m_TreeView->SelectRow(row); });
    connect(&host, &GuiHost::treeChanged, this, [this] {
        m_TreeView->Model()->TextsChanged();
        m_TreeView->SyncExpansion();
    });
    connect(&host, &GuiHost::sizeColumnsRequested, this, [this] { m_TreeView->SizeColumns(); });

    On({Cmd::ReadSelected, Cmd::MenuReadSetting}, [this] { StartOnRow<ReadSelectedJob>(); });
    On({Cmd::WriteSelected, Cmd::MenuWriteSetting}, [this] { StartOnRow<WriteSelectedJob>(); });
    On({Cmd::ReadAll, Cmd::MenuReadAll}, [this] {
        if (!KeepOrDropEdits()) return;
        m_Space.StartJob(std::make_shared<ReadAllAfterEdits>(m_Space.Board(), m_TreeView->SelectedRow(), m_Space));
    });
    On({Cmd::WriteAll, Cmd::MenuWriteAll}, [this] { StartOnRow<WriteAllJob>(); });
    On({Cmd::LoadFile, Cmd::MenuLoadFile}, [this] { LoadSettingsFileCmd(); });
    On({Cmd::Save, Cmd::MenuSaveFile}, [this] { SaveSettingsFileCmd(); });
    On({Cmd::CompareFile}, [this] { CompareFileCmd(); });
    On({Cmd::VerifyWrites}, [this] { ToggleVerify(); });
    On({Cmd::ChangedOnly}, [this] { m_TreeView->SetMarkedOnly(!m_TreeView->MarkedOnly()); });
}

QString CSettingsPage::TabText() const { return QStringLiteral("Настройка"); }

QFont CSettingsPage::ViewFont() const { return m_TreeView->font(); }

void CSettingsPage::ApplyViewFont(const QFont& f) { LogList()->setFont(f); }

QTreeWidget* CSettingsPage::PhoneList() const { return m_Group->PhoneList(); }
QListWidget* CSettingsPage::LogList() const { return m_Group->LogList(); }

void CSettingsPage::AddEnableState(EnableState& s) const {
    s.group = m_Group->GroupMode();
    s.groupState = m_Group->State();
    s.verifyWrites = m_Space.Board().m_VerifyWrites.load();
    s.changedOnly = m_TreeView->MarkedOnly();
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
    SettingsTree& tree = m_Space.Settings();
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
    ConfigValues& v = m_Space.Config().m_Values;
    v.VerifyWrites = v.VerifyWrites != 0 ? 0 : 1;
    m_Space.Board().m_VerifyWrites = v.VerifyWrites != 0;
    m_Space.Config().WriteVerifyWrites();
}

void CSettingsPage::CompareFileCmd() {
    const QString path = m_Space.PickFile(false,
                                         QStringLiteral("Файлы настройки модуля Nerita (*.dat);;"
                                                        "Файлы настройки модуля Nerita (*.bin)"),
                                         QStringLiteral("dat"));
    if (path.isEmpty()) return;
    SettingsImage file;
    file.SetDefaults();
    if (!LoadSettingsFile(QFile::encodeName(path).toStdString(), file, nullptr, &m_Space.Host(), true))
        return;
    CCompareDialog dlg(m_Space.Settings(), file, path, this);
    connect(&dlg, &CCompareDialog::treeEdited, this, [this] {
        m_Space.SetUnsaved(true);
        m_TreeView->Model()->TextsChanged();
        m_TreeView->SizeColumns();
    });
    m_Space.Prompts().RunDialog(dlg);
}

bool CSettingsPage::KeepOrDropEdits() {
    if (!m_Space.Unsaved()) return true;
    switch (m_Space.Prompts().AskUnsaved(QStringLiteral("Сохранить изменения настроек в файле?"))) {
    case KeepEdits::Save: SaveSettingsFileCmd(); return !m_Space.Unsaved();
    case KeepEdits::Discard: return true;
    case KeepEdits::Cancel: break;
    }
    return false;
}

bool CSettingsPage::LoadSettingsFileCmd() {
    if (!KeepOrDropEdits()) return false;
    m_Space.Enable().ClearAll();
    const QString path = m_Space.PickFile(false,
                                  QStringLiteral("Файлы настройки модуля Nerita (*.dat);;"
                                                 "Файлы настройки модуля Nerita (*.bin)"),
                                  QStringLiteral("dat"));
    if (path.isEmpty()) {
        m_Space.Enable().SetAll();
        return false;
    }
    m_Space.SetSettingsPath(QFile::encodeName(path).toStdString());
    SettingsTree& tree = m_Space.Settings();
    const bool ok = LoadSettingsFile(m_Space.SettingsPath(), tree.m_Image, &tree, &m_Space.Host(), false);
    if (ok) {
        m_TreeView->Model()->TextsChanged();
        m_TreeView->SizeColumns();
        m_Space.SetOpenFile(path);
        m_Space.SetUnsaved(false);
    }
    m_Space.Enable().SetAll();
    return ok;
}

void CSettingsPage::SaveSettingsFileCmd() {
    const QString path = m_Space.PickFile(true, QStringLiteral("Файлы настройки модуля Nerita (*.dat)"),
                                  QStringLiteral("dat"));
    if (path.isEmpty()) {
        m_Space.Enable().SetAll();
        return;
    }
    m_Space.SetSettingsPath(QFile::encodeName(path).toStdString());
    const bool saved = SaveSettingsFile(m_Space.SettingsPath(), m_Space.Settings(), &m_Space.Host());
    m_TreeView->Model()->TextsChanged();
    if (saved) {
        m_Space.SetOpenFile(path);
        m_Space.SetUnsaved(false);
    }
}

}  // namespace zentavo::gui
