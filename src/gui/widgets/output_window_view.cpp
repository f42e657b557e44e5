/*
 * Carries text lines from any thread into a list on the interface thread. Appends and placeholder
 * removals go into one queue under a lock, and the first of them posts a single OnQueued call.
 * Flush then takes the whole queue and replays it in order, joining neighbouring lines into one
 * batch for the model. Reading or clearing the lines flushes first, so neither misses what is
 * still queued.
 */
#include "widgets/output_window_view.h"

#include <QEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <algorithm>
#include <utility>

#include "app/qt_text.h"

namespace zentavo::gui {

// ---- model -------------------------------------------------------------------

int OutputLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_Window.Size());
}

QVariant OutputLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= m_Window.Size())
        return {};
    if (role == Qt::DisplayRole) return Q(m_Window.Line(static_cast<std::size_t>(index.row())));
    if (role == Qt::SizeHintRole && m_RowSize.isValid()) return m_RowSize;
    return {};
}

// With a cap of 501, 495 lines held and 10 arriving, the sum is 505: rows 0 to 3 are removed, 491
// remain, and the new lines become rows 491 to 500.
void OutputLinesModel::AppendBatch(std::vector<std::string>&& lines) {
    if (lines.empty()) return;
    const std::size_t max = COutputWindow::kMaxLines;
    // Cutting the batch to the cap first keeps the later drop count from exceeding the lines held.
    if (lines.size() > max) lines.erase(lines.begin(), lines.end() - static_cast<long>(max));
    const std::size_t have = m_Window.Size();
    const std::size_t drop = have + lines.size() > max ? have + lines.size() - max : 0;
    if (drop > 0) {
        beginRemoveRows(QModelIndex(), 0, static_cast<int>(drop) - 1);
        m_Window.DropOldest(drop);
        endRemoveRows();
    }
    // Counted after the drop, because the removal moved the end of the list up.
    const int first = static_cast<int>(m_Window.Size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(lines.size()) - 1);
    for (auto& line : lines) m_Window.Append(std::move(line));
    endInsertRows();
}

void OutputLinesModel::RemovePlaceholder() {
    // Checked here as well, because a row removal may be announced to the views only when a row
    // really goes.
    if (m_Window.Size() == 0 || m_Window.Line(0) != PlaceholderLine()) return;
    beginRemoveRows(QModelIndex(), 0, 0);
    m_Window.RemovePlaceholder();
    endRemoveRows();
}

void OutputLinesModel::Clear() {
    beginResetModel();
    m_Window.Clear();
    endResetModel();
}

// Also returns true when just the row height changed, since the rows need a new layout then too.
bool OutputLinesModel::TrackWidth(int width, int rowHeight) {
    const bool raised = m_Window.TrackWidth(width);
    const QSize size(m_Window.Widest(), rowHeight);
    if (size == m_RowSize) return raised;
    m_RowSize = size;
    if (m_Window.Size() > 0)
        emit dataChanged(index(0), index(static_cast<int>(m_Window.Size()) - 1), {Qt::SizeHintRole});
    return true;
}

// ---- view --------------------------------------------------------------------

COutputWindowView::COutputWindowView(WindowKind kind, QWidget* parent)
    : QListView(parent), m_Kind(kind), m_Model(this) {
    setModel(&m_Model);
    // Holds because the model gives the same size hint for each row.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    TakeMetrics();
}

void COutputWindowView::TakeMetrics() {
    const QFontMetrics fm(font());
    m_RowHeight = fm.height() + 2;
    m_MaxCharWidth = std::max(1, fm.maxWidth());
    // Passes the widest value back in, so this call is about the new row height.
    m_Model.TrackWidth(m_Model.Window().Widest(), m_RowHeight);
}

void COutputWindowView::changeEvent(QEvent* e) {
    QListView::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        TakeMetrics();
        scheduleDelayedItemsLayout();
    }
}

void COutputWindowView::RemovePlaceholder() {
    std::lock_guard lock(m_Lock);
    m_Queued.push_back({true, std::string()});
    // The flag turns true with the first entry, so a hundred lines queued before the next Flush
    // cost one posted call.
    if (!std::exchange(m_Posted, true)) QMetaObject::invokeMethod(this, "OnQueued", Qt::QueuedConnection);
}

void COutputWindowView::AppendLine(const std::string& line) {
    std::lock_guard lock(m_Lock);
    m_Queued.push_back({false, line});
    if (!std::exchange(m_Posted, true)) QMetaObject::invokeMethod(this, "OnQueued", Qt::QueuedConnection);
}

void COutputWindowView::OnQueued() { Flush(); }

// Bytes times the widest character give an upper estimate. With a widest of 4000 and 20 pixels per
// character, 200 bytes are skipped and 201 are measured.
int COutputWindowView::Measure(const std::string& line) const {
    // Only a line that could be wider than the widest so far is measured:
    // most lines cost no font work at all.
    if (static_cast<long long>(line.size()) * m_MaxCharWidth <= m_Model.Window().Widest()) return 0;
    return QFontMetrics(font()).horizontalAdvance(Q(line)) + 2 * m_MaxCharWidth;
}

void COutputWindowView::Flush() {
    std::vector<Op> ops;
    {
        // The flag is cleared under the same lock as the swap. Otherwise a line queued in between
        // would see a call as posted and wait with none coming.
        std::lock_guard lock(m_Lock);
        ops.swap(m_Queued);
        m_Posted = false;
    }
    // After a direct Flush the call already posted still arrives and finds nothing to do.
    if (ops.empty()) return;
    std::vector<std::string> batch;
    int widest = 0;
    auto appendBatch = [&] {
        if (batch.empty()) return;
        m_Model.AppendBatch(std::move(batch));
        // AppendBatch takes the strings but not the vector, so the used entries must go before the
        // next batch.
        batch.clear();
    };
    for (auto& op : ops) {
        if (op.removePlaceholder) {
            // Lines queued before the removal go in first, which keeps the callers' order.
            appendBatch();
            m_Model.RemovePlaceholder();
        } else {
            // Measured before the move below empties the string.
            widest = std::max(widest, Measure(op.line));
            batch.push_back(std::move(op.line));
        }
    }
    appendBatch();
    if (widest > 0 && m_Model.TrackWidth(widest, m_RowHeight)) scheduleDelayedItemsLayout();
    scrollToBottom();
}

void COutputWindowView::ClearLines() {
    Flush();  // what a worker appended so far goes too
    m_Model.Clear();
}

const std::deque<std::string>& COutputWindowView::Lines() {
    Flush();
    return m_Model.Window().Lines();
}

}  // namespace zentavo::gui
