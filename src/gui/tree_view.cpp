/*
 * Shows the core's ParamTree in a Qt tree view and lets value cells be edited in place. The model
 * copies no rows: each index carries a raw pointer to its TreeNode, so a change in the tree's
 * shape has to be followed by Reset before indexes are used again. An edit runs from a click or
 * Enter through OpenEditor to the delegate, which builds a drop-down or an edit box, and returns
 * through setData into the tree. The collapsed state is kept twice, in the node's flag and in the
 * view: SetExpanded copies it from view to node, SyncExpansion from node to view.
 */
#include "tree_view.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include "resources.h"
#include "qt_text.h"

namespace zentavo::gui {

// ---- model ------------------------------------------------------------------

ParamTreeModel::ParamTreeModel(ParamTree* tree, QObject* parent)
    : QAbstractItemModel(parent), m_Tree(tree) {
    // The position in m_Icons is the number that ParamTree::DisplayIcon returns, so the order of
    // the names matters. The repeated leaf fills the spare slot 3 and keeps the root's icon at 4.
    InitResources();
    // Strip: 0 open node, 1 closed node, 2 leaf, 3 spare, 4 root.
    for (const char* name : {"tree_open", "tree_closed", "tree_leaf", "tree_leaf", "tree_root"})
        m_Icons.emplace_back(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}

// Works only for indexes this model made, since index and IndexOf put the TreeNode pointer into
// them. An invalid index, Qt's sign for the level above the roots, gives null.
TreeNode* ParamTreeModel::NodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : nullptr;
}

// The roots hang under the invalid parent. A row or column out of range gives an invalid index, so
// callers can probe without checking first.
QModelIndex ParamTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount()) return {};
    const auto& list = parent.isValid() ? NodeOf(parent)->m_Children : m_Tree->Roots();
    if (static_cast<std::size_t>(row) >= list.size()) return {};
    return createIndex(row, column, list[static_cast<std::size_t>(row)].get());
}

// A node does not store its row, so it is searched for among its siblings, at a cost that grows
// with their number. A null node gives an invalid index, which is how parent() reports that a root
// has no parent.
QModelIndex ParamTreeModel::IndexOf(const TreeNode* node, int column) const {
    if (!node) return {};
    const auto& list = node->m_Parent ? node->m_Parent->m_Children : m_Tree->Roots();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == node)
            return createIndex(static_cast<int>(i), column, const_cast<TreeNode*>(node));
    return {};
}

QModelIndex ParamTreeModel::parent(const QModelIndex& child) const {
    TreeNode* n = NodeOf(child);
    return n ? IndexOf(n->m_Parent) : QModelIndex();
}

int ParamTreeModel::rowCount(const QModelIndex& parent) const {
    // By Qt's convention only column 0 has children. Without this test every value cell of a row
    // would claim the same subtree again.
    if (parent.column() > 0) return 0;
    return static_cast<int>(parent.isValid() ? NodeOf(parent)->m_Children.size()
                                             : m_Tree->Roots().size());
}

int ParamTreeModel::columnCount(const QModelIndex&) const {
    return static_cast<int>(m_Tree->Columns().size());
}

QVariant ParamTreeModel::data(const QModelIndex& index, int role) const {
    TreeNode* n = NodeOf(index);
    if (!n) return {};
    const ParamItem& item = n->m_Item;
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // Column 0 is the row's name and the value texts are counted from 0 after it, so column 2
        // shows SubText(1). The same shift by one applies to EditorOf and FixedListOf, whereas
        // SetItemText takes the view's column as it is.
        return index.column() == 0 ? Q(item.m_Name)
                                   : Q(item.SubText(static_cast<std::size_t>(index.column() - 1)));
    }
    if (role == Qt::FontRole && Marked(n)) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role == Qt::DecorationRole && index.column() == 0) {
        const int icon = ParamTree::DisplayIcon(*n);
        if (icon >= 0 && static_cast<std::size_t>(icon) < m_Icons.size())
            return m_Icons[static_cast<std::size_t>(icon)];
    }
    return {};
}

QVariant ParamTreeModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const auto& cols = m_Tree->Columns();
    if (section < 0 || static_cast<std::size_t>(section) >= cols.size()) return {};
    return Q(cols[static_cast<std::size_t>(section)]);
}

Qt::ItemFlags ParamTreeModel::flags(const QModelIndex& index) const {
    TreeNode* n = NodeOf(index);
    if (!n) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // EditorOf fills in the kind, but here only its yes or no counts: a cell is editable exactly
    // when it has an editor. OpenEditor and setData both rely on this flag.
    EditorKind kind;
    if (index.column() > 0 && n->m_Item.EditorOf(index.column() - 1, kind)) f |= Qt::ItemIsEditable;
    return f;
}

bool ParamTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TreeNode* n = NodeOf(index);
    if (!n || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    // Stored as typed: the converter judges it at the next commit.
    m_Tree->SetItemText(n, index.column(), Cp(value.toString()));
    // Only the edited cell is announced. If other rows' texts change as well, TextsChanged has to
    // be called for them.
    emit dataChanged(index, index);
    return true;
}

QModelIndex ParamTreeModel::IndexOfRow(int row) const { return IndexOf(m_Tree->NodeAtRow(row)); }

int ParamTreeModel::RowOfIndex(const QModelIndex& index) const {
    TreeNode* n = NodeOf(index);
    return n ? m_Tree->RowOf(n) : -1;
}

// A reset makes attached views drop their indexes, selection and expansion. This is why AfterBuild
// sets up expansion and selection again afterwards.
void ParamTreeModel::Reset() {
    beginResetModel();
    endResetModel();
}

// One dataChanged signal can only cover cells under a single parent, so each level with rows sends
// its own and the function calls itself for every child that has children.
void ParamTreeModel::EmitChanged(const QModelIndex& parent) {
    const int rows = rowCount(parent);
    if (rows == 0) return;
    emit dataChanged(index(0, 0, parent), index(rows - 1, columnCount() - 1, parent));
    for (int r = 0; r < rows; ++r) {
        QModelIndex child = index(r, 0, parent);
        if (!NodeOf(child)->m_Children.empty()) EmitChanged(child);
    }
}

void ParamTreeModel::TextsChanged() { EmitChanged({}); }

// ---- editors ----------------------------------------------------------------

namespace {

// A drop-down that says when its list closes, chosen or not.
class DropDownEditor : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> m_OnClosed;
    void hidePopup() override {
        QComboBox::hidePopup();
        // Decided after the event that closed the list: Escape may cancel first.
        QTimer::singleShot(0, this, [this] {
            // The callback is moved out and cleared before it runs, so a second closing of the
            // list finds it empty and the edit ends once. The combo is the timer's context object,
            // so nothing runs if it is destroyed first.
            if (!m_OnClosed) return;
            auto done = std::move(m_OnClosed);
            m_OnClosed = nullptr;
            done();
        });
    }
};

const ParamItem* ItemAt(const QModelIndex& index) {
    auto* model = qobject_cast<const ParamTreeModel*>(index.model());
    TreeNode* n = model ? model->NodeOf(index) : nullptr;
    return n ? &n->m_Item : nullptr;
}

}  // namespace

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const ParamItem* item = ItemAt(index);
    EditorKind kind;
    if (!item || index.column() == 0 || !item->EditorOf(index.column() - 1, kind)) return nullptr;
    if (kind == EditorKind::DropDown) {
        auto* combo = new DropDownEditor(parent);
        combo->setObjectName(QStringLiteral("dropDownEditor"));
        combo->setEditable(false);
        combo->setFont(option.font);
        combo->setMaxVisibleItems(100);
        int widest = 0;
        for (const std::string& e : item->FixedListOf(index.column() - 1)) {
            combo->addItem(Q(e));
            widest = std::max(widest, combo->fontMetrics().horizontalAdvance(Q(e)));
        }
        combo->view()->setMinimumWidth(widest + 6);
        // createEditor is const, but the delegate's signals are not, so the cast is needed to emit
        // them later.
        auto* self = const_cast<CellDelegate*>(this);
        // The order matters: on commitData the view calls setModelData and reads the choice from
        // the combo, and on closeEditor it gets rid of the combo.
        combo->m_OnClosed = [self, combo] {
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        };
        QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo, [combo] {
            // A choice closes the list, which ends the edit.
            if (combo->view()->isVisible()) combo->hidePopup();
        });
        // The list opens on the next pass of the event loop, because the view places and shows the
        // editor only after this function has returned it.
        QTimer::singleShot(0, combo, [combo] {
            if (combo->isVisible()) combo->showPopup();
        });
        return combo;
    }
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("editBoxEditor"));
    edit->setFont(option.font);
    edit->setFrame(false);
    const int startWidth = option.rect.width();
    // The box grows with its text, never past the visible width of the tree.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, startWidth, parent] {
        // The wanted width is the text plus a few spare pixels and the margins. With a text of 80
        // pixels and no margins it is 89: a cell 60 wide with 200 pixels of room grows to 89, with
        // 70 pixels of room only to 70.
        const int want = edit->fontMetrics().horizontalAdvance(edit->text()) + 5 +
                         edit->textMargins().left() + edit->textMargins().right() + 4;
        const int room = parent->width() - edit->x();
        edit->resize(std::max(startWidth, std::min(want, room)), edit->height());
    });
    return edit;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A text that is not in the list gives -1 and leaves the combo without a choice.
        // setModelData then skips the write, so opening and closing the list does not replace such
        // a value.
        combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(text);
        edit->setCursorPosition(0);
        // The view selects the whole text when it opens the editor; the caret
        // belongs at the start.
        QTimer::singleShot(0, edit, [edit] { edit->setCursorPosition(0); });
    }
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->currentIndex() < 0) return;  // nothing chosen: the cell stays
        model->setData(index, combo->currentText(), Qt::EditRole);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, edit->text(), Qt::EditRole);
    }
}

void CellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex&) const {
    // QRect::right() is the last pixel inside the rectangle, hence the width minus 1. In an area
    // 300 wide, a cell from 250 to 349 is cut to end at 299, leaving an editor of 50 pixels.
    QRect r = option.rect;
    // The column's width, cut at the right edge of the visible area.
    if (QWidget* p = editor->parentWidget()) r.setRight(std::min(r.right(), p->width() - 1));
    editor->setGeometry(r);
}

bool CellDelegate::eventFilter(QObject* editor, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Escape) {
            auto* w = qobject_cast<QWidget*>(editor);
            // Clearing the callback first cancels the commit that hidePopup may already have
            // queued. The editor then closes without setModelData being called, so the cell keeps
            // its old text.
            if (auto* combo = dynamic_cast<DropDownEditor*>(editor)) combo->m_OnClosed = nullptr;
            emit closeEditor(w, QAbstractItemDelegate::RevertModelCache);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

// ---- view -------------------------------------------------------------------

ParamTreeView::ParamTreeView(ParamTree* tree, bool editable, QWidget* parent)
    : QTreeView(parent), m_Model(new ParamTreeModel(tree, this)), m_Editable(editable) {
    setModel(m_Model);
    setItemDelegate(new CellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt's own triggers are off, so editors open only through OpenEditor, which checks m_Editable
    // and the cell's flags.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setIconSize(QSize(16, 16));
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setDefaultSectionSize(200);
    // Expanding or collapsing in the view is written back to the node, so the core's display rows
    // and the screen agree on what is open.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& i) { SetExpanded(i, true); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex& i) { SetExpanded(i, false); });
}

void ParamTreeView::SetExpanded(const QModelIndex& index, bool expanded) {
    if (TreeNode* n = m_Model->NodeOf(index)) {
        // Stops the echo: when SyncExpansion changes the view to match the flag, the view's signal
        // arrives here with nothing left to do.
        if (n->m_Collapsed == !expanded) return;
        n->m_Collapsed = !expanded;
        // The open and closed nodes have different icons, so the cell must be repainted after the
        // flag has changed.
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
        // Children are visited under collapsed nodes too, so their state is already right when the
        // parent is opened later.
        for (int r = 0; r < m_Model->rowCount(i); ++r) stack.push_back(m_Model->index(r, 0, i));
    }
}

void ParamTreeView::SetMarkedOnly(bool on) {
    m_MarkedOnly = on;
    ApplyMarkedOnly();
}

void ParamTreeView::ApplyMarkedOnly() {
    for (int r = 0; r < m_Model->rowCount(); ++r) FilterRow(m_Model->index(r, 0));
}

bool ParamTreeView::FilterRow(const QModelIndex& index) {
    bool shown = !m_MarkedOnly || m_Model->Marked(m_Model->NodeOf(index));
    // The loop does not stop at the first shown child, because each call also sets the hidden
    // state of its own row. An unmarked heading with one marked child out of three stays shown,
    // and the other two children are hidden unless something below them is marked.
    for (int r = 0; r < m_Model->rowCount(index); ++r)
        if (FilterRow(m_Model->index(r, 0, index))) shown = true;
    // Hidden equal to shown means that the view's state is the opposite of the wanted one. Rows
    // already right are left alone.
    if (isRowHidden(index.row(), index.parent()) == shown)
        setRowHidden(index.row(), index.parent(), !shown);
    return shown;
}

void ParamTreeView::AfterBuild() {
    // Reset comes first because the view's old indexes may point to nodes that the rebuild
    // removed. The flags are then set in the core and copied to the view before a row is selected.
    m_Model->Reset();
    for (const auto& root : m_Model->Tree()->Roots()) m_Model->Tree()->ExpandAll(root.get());
    SyncExpansion();
    SelectRow(0);
    SizeColumns();
}

void ParamTreeView::SizeColumns() {
    for (int c = 0; c < m_Model->columnCount(); ++c) resizeColumnToContents(c);
}

void ParamTreeView::SelectRow(int row) {
    QModelIndex i = m_Model->IndexOfRow(row);
    if (!i.isValid()) return;
    // Parents are opened first, since a row under a collapsed node cannot be scrolled to and
    // SelectedRow would not count it.
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) expand(p);
    // The current cell lies in the focused column while the selection covers the whole row, so a
    // following Enter acts on the column the user was in.
    selectionModel()->setCurrentIndex(m_Model->index(i.row(), std::max(0, m_FocusColumn), i.parent()),
                                      QItemSelectionModel::ClearAndSelect |
                                          QItemSelectionModel::Rows);
    scrollTo(i);
}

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

bool ParamTreeView::OpenEditor(const QModelIndex& index) {
    if (!m_Editable || !index.isValid() || index.column() == 0) return false;
    if (!(m_Model->flags(index) & Qt::ItemIsEditable)) return false;
    scrollTo(index);
    // Scroll sideways so that the cell's left edge is visible.
    const QRect r = visualRect(index);
    // The cell's left edge is measured from the viewport, so adding it to the scroll position
    // brings it to 0. At position 120 a left edge of -40 gives 80. The scroll bar limits the
    // result to its own range.
    if (r.left() < 0 || r.left() >= viewport()->width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + r.left());
    edit(index);
    return true;
}

void ParamTreeView::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    // The base class selects the row first, so the editor opens on a row that is already current.
    // A click on column 0 still moves the focused column, but opens nothing.
    QTreeView::mousePressEvent(e);
    if (e->button() != Qt::LeftButton) return;
    const QModelIndex i = indexAt(e->pos());
    if (!i.isValid()) return;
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
        // The column stops at both ends: with three columns, Right at 2 stays at 2 and Left at 0
        // stays at 0. The inner max keeps the upper limit from falling below the lower one when
        // there are no columns, which std::clamp does not allow.
        m_FocusColumn = std::clamp(m_FocusColumn + (e->key() == Qt::Key_Left ? -1 : 1), 0,
                                   std::max(0, last));
        if (cur.isValid()) {
            const QModelIndex moved = m_Model->index(cur.row(), m_FocusColumn, cur.parent());
            // NoUpdate moves only the current cell and leaves the row selection as it is.
            // Returning without the base class keeps Left and Right from collapsing or expanding
            // the node.
            selectionModel()->setCurrentIndex(moved, QItemSelectionModel::NoUpdate);
            scrollTo(moved);
        }
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // An Enter that ends an edit comes on here from the editor: it is not
        // a request to open the cell again.
        if (state() == QAbstractItemView::EditingState) return;
        if (cur.isValid()) OpenEditor(m_Model->index(cur.row(), m_FocusColumn, cur.parent()));
        return;
    case Qt::Key_Asterisk:
        if (keypad && cur.isValid()) {
            // Expansion belongs to column 0, the only one with children, so the current cell is
            // first mapped to it. Here and for plus and minus, the same key outside the keypad
            // goes on to QTreeView.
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
