#include "pages/settings_page.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// A read that leaves the tree showing the board: `done` runs on the window
// with the result once it is over. Any read that reached the board may have
// put values in, whether or not it ran to its end.
template <class Read>
class ReadThenForget : public Read {
public:
    template <class... Args>
    ReadThenForget(GuiHost& host, std::function<void(JobResult)> done, Args&&... args)
        : Read(std::forward<Args>(args)...), m_Host(host), m_Done(std::move(done)) {}
    // The base class finishes before the result is handed over. The posted closure holds copies of
    // the callback and the result, so it does not need the job to be alive when it runs.
    void Finish(JobContext& ctx, JobResult r) override {
        Read::Finish(ctx, r);
        // On the worker: the page is the window's, so hand it over.
        m_Host.Post([done = m_Done, r] { done(r); });
    }

private:
    GuiHost& m_Host;
    std::function<void(JobResult)> m_Done;
};

// The board's "unknown command" answer (its error code 1).
constexpr uint8_t kUnknownCommandCode = 1;

// Read all in which the blocks the board does not know (those of another
// board kind, when the profile is not the board's) are gathered into one box
// at the end, which offers "Определить по плате", instead of a box each; they are counted as
// every board error is, and each goes to the host's log.
class ReadAllGathering : public ReadAllJob {
public:
    ReadAllGathering(SettingsBoard& board, int row, Workspace& ws) : ReadAllJob(board, row), m_Space(ws) {}
    JobResult Run(JobContext& ctx) override {
        CBoardCommands& commands = m_Board.m_Commands;
        commands.m_TakeReadError = [this, &ctx, &commands](uint8_t code, const std::string& name) {
            // Only the unknown-command code is taken over here; any other code is answered with
            // false and not gathered.
            if ((code & frame::kErrorMask) != kUnknownCommandCode) return false;
            // A block is named once, by its first command (an indexed block
            // asks more than once; the index check follows the error).
            const int group = commands.m_CurrentGroup;
            if (std::find(m_Groups.begin(), m_Groups.end(), group) == m_Groups.end()) {
                m_Groups.push_back(group);
                m_Unknown.push_back(name);
            }
            // The earlier silent setting is put back afterwards instead of a plain false, so a
            // port that was already silent stays so.
            const bool silent = ctx.m_Port.ExchangeSilent(true);
            ctx.m_Host.LogLine(ctx.m_Port.BoardErrorText(code, name));
            ctx.m_Port.SetSilent(silent);
            return true;
        };
        const JobResult r = ReadAllJob::Run(ctx);
        // The hook refers to this call's context and to the job itself, so it must not stay on the
        // shared board commands once the run is over; a later read would call into objects that
        // are gone.
        commands.m_TakeReadError = nullptr;
        return r;
    }
    void Finish(JobContext& ctx, JobResult r) override {
        ReadAllJob::Finish(ctx, r);
        if (m_Unknown.empty()) return;
        // The text is put together in Windows-1251 because the gathered names already are; only
        // the translated parts go through Cp. With two unknown blocks, %1 becomes 2 and two
        // indented names follow.
        std::string text = Cp(QCoreApplication::translate(
                                  "CSettingsPage",
                                  "Плата ответила \"Неизвестная/запрещенная команда\" на чтение "
                                  "блоков настроек (%1):\n")
                                  .arg(m_Unknown.size()));
        for (const std::string& name : m_Unknown) text += "  " + name + "\n";
        text += Cp(QCoreApplication::translate("CSettingsPage",
                                               "\nВероятно, выбранный профиль относится к плате другого типа. "
                                               "Определить по плате и выбрать её профиль?"));
        if (ctx.m_Host.ShowMessage(text, MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes) return;
        // The job is still finishing at this point, so the identification is posted to the
        // interface thread and waits there until the workspace is idle. The closure takes the
        // workspace pointer and not the job, which may be gone by then.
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
    // The row is read when the command is given, so moving the selection later does not change
    // what the job was asked to do.
    m_Space.StartJob(std::make_shared<Job>(m_Space.Board(), m_TreeView->SelectedRow()));
}

CSettingsPage::CSettingsPage(Workspace& ws, QWidget* parent)
    : CPage(ws, parent, "settingsPage"), m_Recent(ws.Config().Store()) {
    m_Group = new CGroupParts(
        ws.Config(), ws.Enable(), ws.Host(), ws.Runner(), ws.Board(),
        [&ws](bool save) {
            return ws.PickFile(save, tr("Файлы с номерами телефонов модемов (*.txt)"),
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
        return c.m_Ok ? QString() : tr("Введите %1.").arg(Q(c.m_Allowed));
    };
    connect(m_TreeView->Model(), &ParamTreeModel::valueEdited, this, [this] { m_Space.SetUnsaved(true); });
    m_Undo = new QUndoStack(this);
    m_Undo->setUndoLimit(200);
    connect(m_TreeView->Model(), &ParamTreeModel::cellEdited, this,
            [this](int row, int column, const QString& before, const QString& after) {
                m_Undo->push(new CellEditStep(*m_TreeView->Model(), row, column, before, after));
            });
    connect(m_Undo, &QUndoStack::indexChanged, this, &CSettingsPage::FollowClean);
    connect(m_Undo, &QUndoStack::cleanChanged, this, &CSettingsPage::FollowClean);
    connect(m_Undo, &QUndoStack::canUndoChanged, &ws, &Workspace::Changed);
    connect(m_Undo, &QUndoStack::canRedoChanged, &ws, &Workspace::Changed);
    // Ctrl+F while the page is on screen.
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        QLineEdit* f = m_TreeView->FindField();
        f->setFocus(Qt::ShortcutFocusReason);
        f->selectAll();
    });
    m_TreeView->FindField();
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

    On({Cmd::ReadSelected, Cmd::MenuReadSetting}, [this] {
        m_Space.StartJob(std::make_shared<ReadThenForget<ReadSelectedJob>>(
            m_Space.Host(), [this](JobResult r) {
                if (r != JobResult::OpenFailed) ClearHistory();
            }, m_Space.Board(), m_TreeView->SelectedRow()));
    });
    On({Cmd::WriteSelected, Cmd::MenuWriteSetting}, [this] { StartOnRow<WriteSelectedJob>(); });
    On({Cmd::ReadAll, Cmd::MenuReadAll}, [this] {
        if (!KeepOrDropEdits()) return;
        // Read all clears the unsaved mark once the board's values are in.
        m_Space.StartJob(std::make_shared<ReadThenForget<ReadAllGathering>>(
            m_Space.Host(), [this](JobResult r) {
                if (r == JobResult::Done) m_Space.SetUnsaved(false);
                if (r != JobResult::OpenFailed) ClearHistory();
            }, m_Space.Board(), m_TreeView->SelectedRow(), m_Space));
    });
    On({Cmd::WriteAll, Cmd::MenuWriteAll}, [this] { StartOnRow<WriteAllJob>(); });
    On({Cmd::LoadFile, Cmd::MenuLoadFile}, [this] { LoadSettingsFileCmd(); });
    On({Cmd::Save, Cmd::MenuSaveFile}, [this] { SaveSettingsFileCmd(); });
    On({Cmd::CompareFile}, [this] { CompareFileCmd(); });
    On({Cmd::VerifyWrites}, [this] { ToggleVerify(); });
    On({Cmd::ChangedOnly}, [this] { m_TreeView->SetMarkedOnly(!m_TreeView->MarkedOnly()); });
    On({Cmd::Undo}, [this] { UndoCmd(); });
    On({Cmd::Redo}, [this] { RedoCmd(); });
    // The group commands act on the group parts from every tab; the
    // toolbar's start/stop knows whether this tab is the current one.
    OnEveryTab({Cmd::GroupMode}, [this](bool) { m_Group->ToggleMode(); });
    OnEveryTab({Cmd::GroupOpen}, [this](bool) { m_Group->OpenList(); });
    OnEveryTab({Cmd::GroupSaveFile}, [this](bool) { m_Group->SaveList(); });
    OnEveryTab({Cmd::GroupStart}, [this](bool) { m_Group->Start(); });
    OnEveryTab({Cmd::GroupStop}, [this](bool) { m_Group->Stop(); });
    OnEveryTab({Cmd::GroupWrite}, [this](bool current) { m_Group->Toolbar(current); });
}

// The stack empties itself as it goes: nothing is to follow that.
CSettingsPage::~CSettingsPage() { m_Undo->blockSignals(true); }

QString CSettingsPage::TabText() const { return tr("Настройка"); }

QFont CSettingsPage::ViewFont() const { return m_TreeView->font(); }

void CSettingsPage::ApplyViewFont(const QFont& f) { LogList()->setFont(f); }

QTreeWidget* CSettingsPage::PhoneList() const { return m_Group->PhoneList(); }
QListWidget* CSettingsPage::LogList() const { return m_Group->LogList(); }

void CSettingsPage::AddEnableState(EnableState& s) const {
    s.group = m_Group->GroupMode();
    s.groupState = m_Group->State();
    s.verifyWrites = m_Space.Board().m_VerifyWrites.load();
    s.changedOnly = m_TreeView->MarkedOnly();
    s.canUndo = m_Undo->canUndo();
    s.canRedo = m_Undo->canRedo();
}

void CSettingsPage::LayoutPage(int W, int H, int t) {
    // Four pixels are kept free besides the tab strip, and the height is held at zero or above for
    // a very small view.
    const int pageH = std::max(0, H - t - 4);
    if (!m_Group->GroupMode()) {
        m_TreeView->setGeometry(0, 0, W, pageH);
        // Outside group mode the two lists are not hidden but shrunk to nothing.
        PhoneList()->setGeometry(0, 0, 0, 0);
        LogList()->setGeometry(0, 0, 0, 0);
        m_TreeView->SizeColumns();
        return;
    }
    // The log list takes the bottom quarter and the rest is shared by the phone list and the tree.
    // With W 800, H 600, t 24 and a phone column of 120, q is 150 and h is 422: the tree is 680
    // wide and the log runs from 422 to 572.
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
    // The texts are refreshed before the filter is applied, because the filter goes by which items
    // differ from their defaults.
    tree.RebuildTree();
    tree.RefreshAll();
    m_TreeView->AfterBuild();
    m_TreeView->ApplyMarkedOnly();
    // The steps name rows of the tree that is gone.
    ClearHistory();
}

void CSettingsPage::RefilterSoon() {
    // Many values can change in one go, and each sends its own signal. The flag folds them into a
    // single pass on the next turn of the event loop, so 50 changes filter the tree once.
    if (!m_TreeView->Filtering() || m_RefilterPending) return;
    m_RefilterPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the pass, so a change that arrives during it can schedule another.
        m_RefilterPending = false;
        m_TreeView->ApplyMarkedOnly();
    });
}

void CSettingsPage::ToggleVerify() {
    ConfigValues& v = m_Space.Config().m_Values;
    // Any nonzero value counts as on and becomes 0; 0 becomes 1. The configuration value, the
    // board's flag and the stored setting are then brought into line together.
    v.VerifyWrites = v.VerifyWrites != 0 ? 0 : 1;
    m_Space.Board().m_VerifyWrites = v.VerifyWrites != 0;
    m_Space.Config().WriteVerifyWrites();
}

void CSettingsPage::CompareFileCmd() {
    const QString path = m_Space.PickFile(false,
                                         tr("Файлы настройки модуля Nerita (*.dat);;"
                                                        "Файлы настройки модуля Nerita (*.bin)"),
                                         QStringLiteral("dat"));
    if (path.isEmpty()) return;
    // The file is read into an image of its own that starts from the defaults. The null in place
    // of the tree keeps the load away from the page's values.
    SettingsImage file;
    file.SetDefaults();
    if (!LoadSettingsFile(QFile::encodeName(path).toStdString(), file, nullptr, &m_Space.Host(), true))
        return;
    // Taken before the dialog opens, because the dialog edits the tree directly and this copy is
    // what undo goes back to.
    TreeValues before = TakeValues(m_Space.Settings());
    CCompareDialog dlg(m_Space.Settings(), file, path, this);
    connect(&dlg, &CCompareDialog::treeEdited, this, [this] {
        m_Space.SetUnsaved(true);
        m_TreeView->Model()->TextsChanged();
        m_TreeView->SizeColumns();
    });
    m_Space.Prompts().RunDialog(dlg);
    // What the dialog copied into the tree is undone as one step.
    if (m_Space.Unsaved() && !(TakeValues(m_Space.Settings()) == before)) {
        // Reached only when the values really differ from the copy, so a dialog closed without
        // changes leaves no empty step. Copying opens no file, so the step has the same file name
        // on both sides.
        PushValuesStep(tr("копирование из файла"), std::move(before), m_Space.OpenFile());
        // The push runs quietly and leaves the mark alone, so it is set by hand.
        m_Space.SetUnsaved(true);
    }
}

bool CSettingsPage::KeepOrDropEdits() {
    if (!m_Space.Unsaved()) return true;
    switch (m_Space.Prompts().AskUnsaved(tr("Сохранить изменения настроек в файле?"))) {
    // Saving returns no result, so success is read from the mark. It is still set when the file
    // choice was cancelled or the write failed, and the caller must then not replace the edits.
    case KeepEdits::Save: SaveSettingsFileCmd(); return !m_Space.Unsaved();
    case KeepEdits::Discard: return true;
    case KeepEdits::Cancel: break;
    }
    return false;
}

bool CSettingsPage::LoadSettingsFileCmd() {
    if (!KeepOrDropEdits()) return false;
    // From here each way out has to set the slots again: the cancelled choice does it below, and
    // LoadPickedFile does it at its end whether or not the file loads.
    m_Space.Enable().ClearAll();
    const QString path = m_Space.PickFile(false,
                                  tr("Файлы настройки модуля Nerita (*.dat);;"
                                                 "Файлы настройки модуля Nerita (*.bin)"),
                                  QStringLiteral("dat"));
    if (path.isEmpty()) {
        m_Space.Enable().SetAll();
        return false;
    }
    return LoadPickedFile(path);
}

bool CSettingsPage::LoadSettingsFileFrom(const QString& path) {
    if (!KeepOrDropEdits()) return false;
    m_Space.Enable().ClearAll();
    return LoadPickedFile(path);
}

bool CSettingsPage::OpenRecent(const QString& path) {
    // A directory fails this test as well as a missing file. The entry is removed before the
    // message, so the list is already right while the box is open.
    if (!QFileInfo(path).isFile()) {
        m_Recent.Remove(path);
        emit recentChanged();
        m_Space.Prompts().Message(
            tr("Файл %1 не найден. Он убран из списка последних файлов.").arg(path),
            MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    return LoadSettingsFileFrom(path);
}

bool CSettingsPage::LoadPickedFile(const QString& path) {
    m_Space.SetSettingsPath(QFile::encodeName(path).toStdString());
    SettingsTree& tree = m_Space.Settings();
    // The load writes straight into the tree's image, so the old values and the old file name have
    // to be taken first.
    TreeValues before = TakeValues(tree);
    const QString fileBefore = m_Space.OpenFile();
    const bool ok = LoadSettingsFile(m_Space.SettingsPath(), tree.m_Image, &tree, &m_Space.Host(), false);
    if (ok) {
        m_TreeView->Model()->TextsChanged();
        m_TreeView->SizeColumns();
        // Must come before PushValuesStep, which takes the name open at that moment as the one
        // redo restores.
        m_Space.SetOpenFile(path);
        PushValuesStep(tr("загрузка файла"), std::move(before), fileBefore);
        // The loaded state becomes the clean one. Undoing the load then leaves the clean index and
        // sets the unsaved mark; redoing it clears the mark again.
        Quietly([this] { m_Undo->setClean(); });
        m_Space.SetUnsaved(false);
        Remember(path);
    }
    m_Space.Enable().SetAll();
    return ok;
}

void CSettingsPage::PushValuesStep(const QString& text, TreeValues before, QString fileBefore) {
    const QString fileAfter = m_Space.OpenFile();
    // Undo and redo share this closure: `back` picks the file name that belongs to the values
    // being put in.
    auto put = [this, fileBefore, fileAfter](const TreeValues& v, bool back) {
        PutValues(m_Space.Settings(), v);
        m_Space.SetOpenFile(back ? fileBefore : fileAfter);
        ValuesChanged();
    };
    // The values after the change are read from the tree here, so the caller must have finished
    // changing it. Quietly keeps the push from setting the mark.
    Quietly([&] { m_Undo->push(new TreeValuesStep(text, std::move(before), TakeValues(m_Space.Settings()), put)); });
}

void CSettingsPage::ValuesChanged() {
    m_TreeView->Model()->TextsChanged();
    m_TreeView->SizeColumns();
}

void CSettingsPage::Quietly(const std::function<void()>& change) {
    // The stack's signals arrive while `change` runs, so a plain flag is enough. Calls must not be
    // nested: the end of the inner one would let signals through for the rest of the outer one.
    m_Quiet = true;
    change();
    m_Quiet = false;
}

void CSettingsPage::FollowClean() {
    // After a load, one edit moves the stack off its clean index and sets the mark; undoing that
    // edit returns to the index and clears it.
    if (!m_Quiet) m_Space.SetUnsaved(!m_Undo->isClean());
}

void CSettingsPage::UndoCmd() {
    // Not under a running job's feet, nor under an open editor.
    if (m_Space.JobRunning() || m_TreeView->IsEditing() || !m_Undo->canUndo()) return;
    m_Undo->undo();
}

void CSettingsPage::RedoCmd() {
    if (m_Space.JobRunning() || m_TreeView->IsEditing() || !m_Undo->canRedo()) return;
    m_Undo->redo();
}

void CSettingsPage::ClearHistory() {
    Quietly([this] {
        // Emptying the stack makes it clean, and without Quietly that signal would clear the mark
        // of edits that are still unsaved.
        m_Undo->clear();
        // Edits still unsaved: no step of the new history is the saved state.
        if (m_Space.Unsaved()) m_Undo->resetClean();
    });
}

void CSettingsPage::Remember(const QString& path) {
    m_Recent.Add(path);
    emit recentChanged();
}

void CSettingsPage::SaveSettingsFileCmd() {
    const QString path = m_Space.PickFile(true, tr("Файлы настройки модуля Nerita (*.dat)"),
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
        // Undoing past this point sets the unsaved mark again, as the file then holds other values
        // than the tree.
        Quietly([this] { m_Undo->setClean(); });
        m_Space.SetUnsaved(false);
        Remember(path);
    }
}

}  // namespace zentavo::gui
