/*
 * Shows a ParamTree with in-place editing, a search field inside the header and a filter for
 * marked rows. The tree's nodes hold the collapsed flags: SyncExpansion copies them to the view,
 * and the expanded and collapsed signals write the user's changes back. Both filters meet in
 * FilterRow, which walks the model and hides or shows each row. Mouse and keyboard share
 * m_FocusColumn, the column in which an editor opens, and both go through OpenEditor. After the
 * tree is rebuilt, AfterBuild must run to renew the model's indexes.
 */
#include "widgets/param_tree_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <vector>

#include "app/qt_text.h"
#include "widgets/cell_delegate.h"

namespace zentavo::gui {

namespace {

// The column titles with room above them for the search field: the field
// covers the top of the header and the titles are drawn below it.
class FindHeader : public QHeaderView {
public:
    explicit FindHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
    void SetField(QWidget* field) {
        // The field is set before updateGeometry, because the size hint grows only once there is a
        // field.
        m_Field = field;
        updateGeometry();
        PlaceField();
    }
    // With titles 24 pixels high and a field of 22, the header asks for 46 and paintSection draws
    // the titles from 22 down.
    QSize sizeHint() const override {
        QSize s = QHeaderView::sizeHint();
        if (m_Field) s.rheight() += Top();
        return s;
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override {
        QHeaderView::paintSection(p, rect.adjusted(0, Top(), 0, 0), logicalIndex);
    }
    void resizeEvent(QResizeEvent* e) override {
        QHeaderView::resizeEvent(e);
        PlaceField();
    }

private:
    // Zero without a field, which leaves an ordinary header.
    int Top() const { return m_Field ? m_Field->sizeHint().height() : 0; }
    void PlaceField() {
        if (m_Field) m_Field->setGeometry(0, 0, width(), Top());
    }
    QWidget* m_Field = nullptr;
};

}  // namespace

ParamTreeView::ParamTreeView(ParamTree* tree, bool editable, QWidget* parent)
    : QTreeView(parent), m_Model(new ParamTreeModel(tree, this)), m_Editable(editable) {
    setHeader(new FindHeader(this));
    setModel(m_Model);
    setItemDelegate(new CellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt's own triggers are off, so editing starts through OpenEditor and its checks.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setIconSize(QSize(16, 16));
    // Set after setHeader, since these settings belong to the header object and would be lost with
    // the replaced one.
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setDefaultSectionSize(200);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& i) { SetExpanded(i, true); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex& i) { SetExpanded(i, false); });
}

// Creates the field on the first call and returns the same one afterwards. The cast relies on the
// constructor having installed a FindHeader.
QLineEdit* ParamTreeView::FindField() {
    if (m_FindField) return m_FindField;
    auto* h = static_cast<FindHeader*>(header());
    m_FindField = new QLineEdit(h);
    m_FindField->setObjectName(QStringLiteral("findField"));
    m_FindField->setPlaceholderText(tr("Найти настройку (Ctrl+F)"));
    m_FindField->setClearButtonEnabled(true);
    m_FindField->installEventFilter(this);
    connect(m_FindField, &QLineEdit::textChanged, this, &ParamTreeView::SetFindText);
    h->SetField(m_FindField);
    m_FindField->show();
    m_FindField->raise();
    // The view has to lay out its header again to give it the added height.
    updateGeometries();
    return m_FindField;
}

bool ParamTreeView::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_FindField && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // The first Esc clears the search and stays in the field; a second one, on the empty
        // field, moves to the rows.
        if (key == Qt::Key_Escape && !m_FindField->text().isEmpty()) {
            m_FindField->clear();
            return true;
        }
        // Down, Enter and Esc on an empty field: on to the rows.
        if (key == Qt::Key_Escape || key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
            setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return QTreeView::eventFilter(watched, e);
}

void ParamTreeView::SetExpanded(const QModelIndex& index, bool expanded) {
    if (TreeNode* n = m_Model->NodeOf(index)) {
        // Stops here when the flag already agrees, as it does when SyncExpansion itself caused the
        // signal.
        if (n->m_Collapsed == !expanded) return;
        n->m_Collapsed = !expanded;
        // The icon is asked for again, since open and closed nodes have different ones.
        emit m_Model->dataChanged(index, index, {Qt::DecorationRole});
    }
}

void ParamTreeView::SyncExpansion() {
    // Walk every node with children; the core's flag wins.
    std::vector<QModelIndex> stack;
    for (int r = 0; r < m_Model->rowCount(); ++r) stack.push_back(m_Model->index(r, 0));
    while (!stack.empty()) {
        QModelIndex i = stack.back();
        stack.pop_back();
        TreeNode* n = m_Model->NodeOf(i);
        if (!n || n->m_Children.empty()) continue;
        const bool want = !n->m_Collapsed;
        if (isExpanded(i) != want) setExpanded(i, want);
        // Children of collapsed nodes are visited too, so their state is right when the parent is
        // opened later.
        for (int r = 0; r < m_Model->rowCount(i); ++r) stack.push_back(m_Model->index(r, 0, i));
    }
}

void ParamTreeView::SetMarkedOnly(bool on) {
    m_MarkedOnly = on;
    ApplyMarkedOnly();
}

void ParamTreeView::ApplyMarkedOnly() {
    // Starts at the roots with no found ancestor; FilterRow applies the search and the marked
    // filter together.
    for (int r = 0; r < m_Model->rowCount(); ++r) FilterRow(m_Model->index(r, 0), false);
}

void ParamTreeView::SetFindText(const QString& text) {
    const QString find = text.trimmed();
    // A space added at the end changes nothing after trimming, so the tree is not walked again.
    if (find == m_Find) return;
    m_Find = find;
    ApplyMarkedOnly();
}

bool ParamTreeView::Matches(const TreeNode* n) const {
    // What the cells show, in the window's language.
    for (int c = 0; c < m_Model->columnCount(); ++c)
        if (m_Model->Shown(n, c).contains(m_Find, Qt::CaseInsensitive)) return true;
    return false;
}

// Returns whether the row stays visible. A row is found by its own text or through a found
// ancestor, so searching for a heading keeps its contents. A heading that fails the filters still
// stays when something below it is shown, otherwise the match would have no visible path.
bool ParamTreeView::FilterRow(const QModelIndex& index, bool under) {
    const TreeNode* n = m_Model->NodeOf(index);
    const bool found = under || m_Find.isEmpty() || Matches(n);
    // The marked filter applies under a found heading too: of its contents, the marked rows
    // remain, along with the headings leading to them.
    bool shown = found && (!m_MarkedOnly || m_Model->Marked(n));
    const bool below = under || (found && !m_Find.isEmpty());
    bool childShown = false;
    // Runs through all children even after one is shown, because each call also sets that child's
    // own hidden state.
    for (int r = 0; r < m_Model->rowCount(index); ++r)
        if (FilterRow(m_Model->index(r, 0, index), below)) childShown = true;
    shown = shown || childShown;
    // Equal values mean the row's present state is the wrong one; rows already right are left
    // alone.
    if (isRowHidden(index.row(), index.parent()) == shown)
        setRowHidden(index.row(), index.parent(), !shown);
    // A found row inside a collapsed heading would stay out of sight.
    if (childShown && !m_Find.isEmpty() && !isExpanded(index)) expand(index);
    return shown;
}

void ParamTreeView::AfterBuild() {
    // The reset comes first, as the steps after it need indexes to the new nodes. Expansion
    // precedes the column sizing, so that the rows it opens can count towards the widths.
    m_Model->Reset();
    for (const auto& root : m_Model->Tree()->Roots()) m_Model->Tree()->ExpandAll(root.get());
    SyncExpansion();
    SelectRow(0);
    SizeColumns();
}

void ParamTreeView::SizeColumns() {
    for (int c = 0; c < m_Model->columnCount(); ++c) resizeColumnToContents(c);
    // Long names must not push the values off a small window: the name
    // column takes at most a share of the width (a tooltip shows the rest).
    const int most = viewport()->width() * 45 / 100;
    // A viewport of 800 pixels limits the name column to 360. A single column, or a viewport with
    // no width yet, is not limited.
    if (m_Model->columnCount() > 1 && most > 0 && columnWidth(0) > most) setColumnWidth(0, most);
}

void ParamTreeView::resizeEvent(QResizeEvent* e) {
    QTreeView::resizeEvent(e);
    SizeColumns();
}

void ParamTreeView::SelectRow(int row) {
    QModelIndex i = m_Model->IndexOfRow(row);
    // An empty tree has no row 0, so the call from AfterBuild ends here.
    if (!i.isValid()) return;
    // The ancestors are opened first, since a row inside a collapsed node cannot be scrolled to.
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) expand(p);
    // Keeps the column the user was in, so moving to another row does not change where the next
    // editor opens.
    selectionModel()->setCurrentIndex(m_Model->index(i.row(), std::max(0, m_FocusColumn), i.parent()),
                                      QItemSelectionModel::ClearAndSelect |
                                          QItemSelectionModel::Rows);
    scrollTo(i);
}

// Gives the topmost selected row in display order, or -1 when none is selected or visible. The
// whole chain of parents is checked, because a row may sit in an open node that is itself inside a
// closed one.
int ParamTreeView::SelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    int best = -1;
    for (const QModelIndex& i : rows) {
        // A row under a collapsed node is off the screen and no selection:
        // the commands on the selected row must not act on it.
        bool shown = true;
        for (QModelIndex p = i.parent(); p.isValid() && shown; p = p.parent())
            shown = isExpanded(p);
        if (!shown) continue;
        const int r = m_Model->RowOfIndex(i);
        if (r >= 0 && (best < 0 || r < best)) best = r;
    }
    return best;
}

// Returns false for a read-only view, the name column or a cell the model does not let be edited.
bool ParamTreeView::OpenEditor(const QModelIndex& index) {
    if (!m_Editable || !index.isValid() || index.column() == 0) return false;
    if (!(m_Model->flags(index) & Qt::ItemIsEditable)) return false;
    scrollTo(index);
    // Scroll sideways so that the cell's left edge is visible.
    const QRect r = visualRect(index);
    // The cell's left edge is relative to the viewport, so adding it to the scroll value brings
    // that edge to the start: at 100 with an edge at -30, the new value is 70.
    if (r.left() < 0 || r.left() >= viewport()->width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + r.left());
    edit(index);
    return true;
}

void ParamTreeView::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    // The base class runs first, so selection and current cell are settled before an editor opens.
    QTreeView::mousePressEvent(e);
    if (e->button() != Qt::LeftButton) return;
    const QModelIndex i = indexAt(e->pos());
    if (!i.isValid()) return;
    // Remembered even when the cell has no editor, so the arrow keys and Enter go on from the
    // clicked column.
    m_FocusColumn = i.column();
    OpenEditor(i);
}

void ParamTreeView::keyPressEvent(QKeyEvent* e) {
    const QModelIndex cur = currentIndex();
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int last = m_Model->columnCount() - 1;
        // The column stops at the ends: with three columns, Right on column 2 stays at 2. This
        // takes the place of QTreeView's own use of these keys to open and close nodes.
        m_FocusColumn = std::clamp(m_FocusColumn + (e->key() == Qt::Key_Left ? -1 : 1), 0,
                                   std::max(0, last));
        if (cur.isValid()) {
            const QModelIndex moved = m_Model->index(cur.row(), m_FocusColumn, cur.parent());
            // Moves the current cell without touching the selection, which covers the whole row.
            selectionModel()->setCurrentIndex(moved, QItemSelectionModel::NoUpdate);
            scrollTo(moved);
        }
        return;
    }
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // An Enter that ends an edit comes on here from the editor: it is not
        // a request to open the cell again.
        if (state() == QAbstractItemView::EditingState) return;
        // On column 0 nothing opens, because OpenEditor rejects the name column.
        if (cur.isValid()) OpenEditor(m_Model->index(cur.row(), m_FocusColumn, cur.parent()));
        return;
    case Qt::Key_Asterisk:
        if (keypad && cur.isValid()) {
            // Column 0 is used because the model gives children to no other column. Without the
            // keypad modifier the key goes to the base class.
            expandRecursively(cur.siblingAtColumn(0));
            return;
        }
        break;
    case Qt::Key_Plus:
        if (keypad && cur.isValid()) {
            expand(cur.siblingAtColumn(0));
            return;
        }
        break;
    case Qt::Key_Minus:
        if (keypad && cur.isValid()) {
            collapse(cur.siblingAtColumn(0));
            return;
        }
        break;
    default:
        break;
    }
    QTreeView::keyPressEvent(e);
}

}  // namespace zentavo::gui
