#include "commands/settings_jobs.h"

#include "base/translate.h"
#include "params/cp1251.h"

namespace zentavo {

namespace {

void Inform(IHost& host, const std::string& utf8) {
    host.ShowMessage(Utf8ToCp1251(utf8), MsgIcon::Information);
}

// ParamId of the modem identifier's type: the request of 86 sends it.
constexpr int kIdTypeParam = 69;

}  // namespace

SettingsBoard::SettingsBoard(CComPort& port, SettingsTree& tree)
    : m_Tree(tree), m_Commands(port, tree.m_Image) {}

bool SettingsJob::Prepare(JobContext&) {
    m_Board.m_Commands.m_BoardErrorCount = 0;
    m_Differences.clear();
    m_Refusal.clear();
    return true;
}

JobResult SettingsJob::FailedWith(const HandlerOutcome& outcome) {
    if (outcome.m_Result == HandlerResult::ExchangeFailed) return JobResult::ExchangeFailed;
    m_Refusal = outcome.m_Message;
    return JobResult::Stopped;
}

// Rows whose node has no item are left out, so positions in the result are not tree row numbers.
std::vector<WriteCheckRow> SettingsJob::RowsOf(int group) const {
    const SettingsTree& tree = m_Board.m_Tree;
    std::vector<WriteCheckRow> rows;
    const int n = tree.RowCount();
    for (int i = 0; i < n; ++i) {
        const ParamItem* item = ParamTree::ItemOf(tree.NodeAtRow(i));
        if (item && (group == 0 || item->m_GroupId == group))
            rows.push_back({item->m_GroupId, item->m_ParamId, item->m_Name});
    }
    return rows;
}

JobResult SettingsJob::Verify(JobContext& ctx, const std::vector<WriteCheckRow>& rows) {
    const HandlerOutcome r = CheckWritten(m_Board.m_Commands, m_Board.m_Tree.m_Image, rows,
                                          ctx.m_Host, m_Differences);
    if (r.Failed()) return FailedWith(r);
    return m_Differences.empty() ? JobResult::Done : JobResult::VerifyFailed;
}

void SettingsJob::ShowDifferences(JobContext& ctx) const {
    ctx.m_Host.ShowMessage(WriteDifferencesText(m_Differences), MsgIcon::Error);
}

JobResult SettingsJob::Run(JobContext& ctx) {
    CBoardCommands& commands = m_Board.m_Commands;
    commands.m_Link = ctx.m_Link;
    IHost* host = &ctx.m_Host;
    SettingsTree* tree = &m_Board.m_Tree;
    // The hook converts just the type row into the image, under WithTree, so the request takes the
    // type now in the tree. A tree without that parameter leaves the image untouched.
    commands.m_CommitIdType = [host, tree] {
        host->WithTree([tree] {
            const int row = tree->FindRowByParamId(kIdTypeParam);
            if (row >= 0) tree->ConvertRow(ConvertDir::ToImage, row, kIdTypeParam);
        });
    };
    return Steps(ctx);
}

// ---- selected block ------------------------------------------------------------

bool SelectedJob::Prepare(JobContext& ctx) {
    SettingsTree& tree = m_Board.m_Tree;
    bool found = false;
    ctx.m_Host.WithTree([&] {
        // Expansion comes first because m_Row counts rows of the fully expanded tree; looked up
        // earlier, the same number could name another row.
        tree.ExpandAll(tree.Root());
        if (ParamItem* item = ParamTree::ItemOf(tree.NodeAtRow(m_Row))) {
            m_GroupId = item->m_GroupId;
            found = true;
        }
    });
    ctx.m_Host.TreeChanged();
    // The base Prepare comes last, so a refused job keeps the error count and differences of the
    // one before.
    return found && CBoardCommands::HasHandler(m_GroupId, m_Read) && SettingsJob::Prepare(ctx);
}

JobResult ReadSelectedJob::Steps(JobContext&) {
    const HandlerOutcome r = m_Board.m_Commands.Run(m_GroupId, true);
    return r.Failed() ? FailedWith(r) : JobResult::Done;
}

void ReadSelectedJob::Finish(JobContext& ctx, JobResult r) {
    if (r != JobResult::Done) return;
    ctx.m_Host.WithTree([this] { m_Board.m_Tree.RefreshAll(); });
    ctx.m_Host.TreeChanged();
    ctx.m_Host.SizeColumns();
    ctx.m_Host.SelectRow(m_Row);
    Inform(ctx.m_Host, Tr("core", "Данные о выделенном параметре считаны из модема"));
}

JobResult WriteSelectedJob::Steps(JobContext& ctx) {
    const bool verify = m_Board.m_VerifyWrites.load();
    std::vector<WriteCheckRow> rows;
    ctx.m_Host.WithTree([&] {
        m_Board.m_Tree.CommitAll();
        if (verify) rows = RowsOf(m_GroupId);
    });
    ctx.m_Host.TreeChanged();
    m_Board.m_Commands.m_BoardError = false;
    const HandlerOutcome r = m_Board.m_Commands.Run(m_GroupId, false);
    if (r.Failed()) return FailedWith(r);
    return verify ? Verify(ctx, rows) : JobResult::Done;
}

void WriteSelectedJob::Finish(JobContext& ctx, JobResult r) {
    if (r == JobResult::VerifyFailed) ShowDifferences(ctx);
    if (r != JobResult::Done) return;
    ctx.m_Host.SizeColumns();
    if (!m_Board.m_Commands.m_BoardError)
        Inform(ctx.m_Host, Tr("core", "Данные о выделенном параметре записаны в модем"));
}

// ---- all blocks ------------------------------------------------------------------

JobResult ReadAllJob::Steps(JobContext& ctx) { return Walk(ctx, true); }

JobResult ReadAllJob::Walk(JobContext& ctx, bool read) {
    SettingsTree& tree = m_Board.m_Tree;
    const bool verify = !read && m_Board.m_VerifyWrites.load();
    // The GroupIds of all rows, taken once: nothing may rebuild the tree
    // while a job runs, and the walk then needs no more tree access.
    std::vector<int> groups;
    std::vector<WriteCheckRow> written;
    ctx.m_Host.WithTree([&] {
        tree.ExpandAll(tree.Root());
        if (!read) tree.CommitAll();
        const int rows = tree.RowCount();
        groups.reserve(static_cast<std::size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            ParamItem* item = ParamTree::ItemOf(tree.NodeAtRow(i));
            groups.push_back(item ? item->m_GroupId : 0);
        }
        if (verify) written = RowsOf(0);
    });
    ctx.m_Host.TreeChanged();
    // Rows of one block carry one GroupId: its handler runs once.
    auto firstOfBlock = [&groups](std::size_t i) { return i == 0 || groups[i] != groups[i - 1]; };
    int total = 0;
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (firstOfBlock(i) && CBoardCommands::HasHandler(groups[i], read)) ++total;
    ctx.m_Host.ProgressTitle(read ? TrCp("core", "Читать все настройки")
                                  : TrCp("core", "Записать все настройки"));
    ctx.m_Host.Progress(0, total);
    int done = 0;
    bool stopped = false;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (!firstOfBlock(i)) continue;
        ctx.m_Host.SelectRow(static_cast<int>(i));
        const HandlerOutcome r = m_Board.m_Commands.Run(groups[i], read);
        if (r.Failed()) return FailedWith(r);
        if (r.m_Result == HandlerResult::Done) ctx.m_Host.Progress(++done, total);
        if (!read && ctx.StopRequested()) {
            stopped = true;
            break;
        }
    }
    if (!read) {
        // Before the close, as the walk leaves the tree.
        ctx.m_Host.SizeColumns();
        ctx.m_Host.SelectRow(Remembered());
    }
    // A walk left at a stop wrote only part: nothing to prove.
    if (verify && !stopped) return Verify(ctx, written);
    return JobResult::Done;
}

void ReadAllJob::Finish(JobContext& ctx, JobResult r) {
    if (r != JobResult::Done) return;
    ctx.m_Host.WithTree([this] { m_Board.m_Tree.RefreshAll(); });
    ctx.m_Host.TreeChanged();
    ctx.m_Host.SizeColumns();
    ctx.m_Host.SelectRow(Remembered());
    Inform(ctx.m_Host, Tr("core", "Данные считаны из модема"));
}

JobResult WriteAllJob::Steps(JobContext& ctx) { return Walk(ctx, false); }

// No refresh is needed here, since the values came from the tree, and Walk has already restored
// the selection.
void WriteAllJob::Finish(JobContext& ctx, JobResult r) {
    if (r == JobResult::Done) Inform(ctx.m_Host, Tr("core", "Данные записаны в модем"));
    if (r == JobResult::VerifyFailed) ShowDifferences(ctx);
}

// ---- control commands --------------------------------------------------------------

bool ControlJob::Prepare(JobContext& ctx) {
    // A row without a command is refused before the error count is reset.
    return CBoardCommands::ControlForRow(m_Row) != nullptr && SettingsJob::Prepare(ctx);
}

JobResult ControlJob::Steps(JobContext& ctx) {
    ctx.m_Host.TreeChanged();
    const HandlerOutcome r = m_Board.m_Commands.Control(m_Row);
    return r.m_Result == HandlerResult::Done ? JobResult::Done : JobResult::ExchangeFailed;
}

void ControlJob::Finish(JobContext& ctx, JobResult r) {
    if (r != JobResult::Done) return;
    ctx.m_Host.SizeColumns();
    Inform(ctx.m_Host, Tr("core", "Команда передана в модем"));
}

}  // namespace zentavo
