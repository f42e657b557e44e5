/*
 * Shows a ParamTree to Qt views, with each index carrying a plain pointer to its tree node.
 * Displayed texts pass through Shown, which translates them and stores the result until the
 * language changes, while the edit role of the value column gives the stored text. Typed edits and
 * undo steps share one check and one store, but only typed edits send the edit signals. Because
 * indexes point into the tree, Reset has to follow a rebuild of its rows before old indexes are
 * used again.
 */
#include "widgets/param_tree_model.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <algorithm>
#include <cstring>

#include "app/qt_text.h"
#include "app/resources.h"
#include "base/translate.h"
#include "params/commands_tree.h"
#include "params/settings_rows.h"
#include "params/settings_tree.h"
#include "params/value_format.h"

namespace zentavo::gui {

// A numbered row is looked up by its format, so one catalog entry serves all its numbers. With the
// format "Port %1" and number 3, the text "Port 3" matches the filled format, "Port %1" is
// translated, and 3 is put back in. A text that differs from the filled format, such as a renamed
// row, keeps the plain lookup.
QString TranslatedTreeText(const char* context, int paramId, const std::string& cp1251) {
    const std::string utf8 = Cp1251ToUtf8(cp1251);
    const QString shown = QCoreApplication::translate(context, utf8.c_str());
    // A repeated row's text is its row's format with the number filled in.
    const SettingRow* row = std::strcmp(context, "settings") == 0 ? FindSettingRow(paramId) : nullptr;
    if (row && row->m_Number > 0) {
        const std::string number = std::to_string(row->m_Number);
        // The caller does not say whether the text is a name or a comment, so both formats are
        // tried.
        for (const char* format : {row->m_Name, row->m_Comment})
            if (std::strstr(format, "%1") && Fill(format, {number}) == utf8)
                return QCoreApplication::translate(context, format).arg(static_cast<int>(row->m_Number));
    }
    return shown;
}

QString TranslatedListWord(const std::string& cp1251) {
    return QCoreApplication::translate("values", Cp1251ToUtf8(cp1251).c_str());
}

ParamTreeModel::ParamTreeModel(ParamTree* tree, QObject* parent)
    : QAbstractItemModel(parent), m_Tree(tree) {
    // The tree's type picks the catalog context. A tree of another type leaves it null and its
    // texts are shown untranslated; a value column is set for the settings tree alone.
    if (dynamic_cast<SettingsTree*>(tree)) {
        m_Context = "settings";
        m_ValueColumn = 1;
    } else if (dynamic_cast<CommandsTree*>(tree)) {
        m_Context = "commands";
    }
    // Installing a translator tells the application object.
    if (m_Context && QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
    InitResources();
    // Strip: 0 open node, 1 closed node, 2 leaf, 3 spare, 4 root.
    for (const char* name : {"tree_open", "tree_closed", "tree_leaf", "tree_leaf", "tree_root"})
        m_Icons.emplace_back(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}

TreeNode* ParamTreeModel::NodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : nullptr;
}

// The index borrows the node; the tree's child lists go on owning it.
QModelIndex ParamTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount()) return {};
    const auto& list = parent.isValid() ? NodeOf(parent)->m_Children : m_Tree->Roots();
    if (static_cast<std::size_t>(row) >= list.size()) return {};
    return createIndex(row, column, list[static_cast<std::size_t>(row)].get());
}

// Finds the row by searching the node's siblings, so the cost grows with their number. A node
// absent from its list gives an invalid index.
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
    // A root has no parent node, so IndexOf gets null and returns the invalid index that Qt
    // expects for the top level.
    return n ? IndexOf(n->m_Parent) : QModelIndex();
}

int ParamTreeModel::rowCount(const QModelIndex& parent) const {
    // Children hang on column 0 alone. The invalid top-level index has column -1 and passes this
    // test.
    if (parent.column() > 0) return 0;
    return static_cast<int>(parent.isValid() ? NodeOf(parent)->m_Children.size()
                                             : m_Tree->Roots().size());
}

int ParamTreeModel::columnCount(const QModelIndex&) const {
    return static_cast<int>(m_Tree->Columns().size());
}

// Column 0 is the name and column c is sub-text c-1, so the value column 1 reads sub-text 0 and
// list 0. Empty texts return early: Qt treats an empty source text as a request for the catalog's
// header.
QString ParamTreeModel::Shown(const TreeNode* node, int column) const {
    const ParamItem& item = node->m_Item;
    const std::string& text = column == 0 ? item.m_Name : item.SubText(static_cast<std::size_t>(column - 1));
    if (!m_Context || text.empty()) return Q(text);
    const bool value = column == m_ValueColumn;
    if (value) {
        // A list's word only: what the user typed is theirs.
        const auto& list = item.FixedListOf(column - 1);
        // Typed text leaves here before the store, so it neither gets translated nor takes up room
        // there.
        if (text != NoDataText() && std::find(list.begin(), list.end(), text) == list.end()) return Q(text);
    }
    // Values and names apart: "Сервер" is both a name and a list word.
    const std::string key = value ? '\x01' + text : text;
    // A value's key starts with the byte 1, so the same word as a name has its own entry and its
    // own translation.
    if (const auto it = m_Shown.find(key); it != m_Shown.end()) return it->second;
    // Names are a few hundred; a tree that renamed its rows without end
    // must not grow the store without end.
    if (m_Shown.size() > 4096) m_Shown.clear();
    return m_Shown
        .emplace(key, value ? TranslatedListWord(text) : TranslatedTreeText(m_Context, item.m_ParamId, text))
        .first->second;
}

// The store is emptied before the signals go out, since views answer them by asking for the texts
// again. The event is passed on, not consumed, so the application object still handles it.
bool ParamTreeModel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::LanguageChange && watched == QCoreApplication::instance()) {
        m_Shown.clear();
        if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        TextsChanged();
    }
    return QAbstractItemModel::eventFilter(watched, event);
}

QVariant ParamTreeModel::data(const QModelIndex& index, int role) const {
    TreeNode* n = NodeOf(index);
    if (!n) return {};
    // The editor must start from the stored word, not its translation, or an unchanged edit would
    // write the translated word into the tree. Where there is no value column, m_ValueColumn is -1
    // and this never matches a valid index.
    if (role == Qt::EditRole && index.column() == m_ValueColumn)
        return Q(n->m_Item.SubText(static_cast<std::size_t>(index.column() - 1)));
    if (role == Qt::DisplayRole || role == Qt::EditRole) return Shown(n, index.column());
    if (role == Qt::FontRole && Marked(n)) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role == Qt::DecorationRole && index.column() == 0) {
        const int icon = ParamTree::DisplayIcon(*n);
        // An icon number outside the strip leaves the cell without a picture.
        if (icon >= 0 && static_cast<std::size_t>(icon) < m_Icons.size())
            return m_Icons[static_cast<std::size_t>(icon)];
    }
    return {};
}

QVariant ParamTreeModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const auto& cols = m_Tree->Columns();
    if (section < 0 || static_cast<std::size_t>(section) >= cols.size()) return {};
    const std::string& title = cols[static_cast<std::size_t>(section)];
    return m_Context ? QCoreApplication::translate(m_Context, Cp1251ToUtf8(title).c_str()) : Q(title);
}

Qt::ItemFlags ParamTreeModel::flags(const QModelIndex& index) const {
    TreeNode* n = NodeOf(index);
    if (!n) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    EditorKind kind;
    // The name column is never editable. For the others EditorOf's result decides, and the kind it
    // fills in is not read here.
    if (index.column() > 0 && n->m_Item.EditorOf(index.column() - 1, kind)) f |= Qt::ItemIsEditable;
    return f;
}

QString ParamTreeModel::Refusal(const TreeNode* n, int column, const QString& text) const {
    return m_Refusal ? m_Refusal(n->m_Item, column, text) : QString();
}

// Checks first, then stores, then signals. A refusal leaves the cell untouched and sends
// valueRefused.
bool ParamTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TreeNode* n = NodeOf(index);
    if (!n || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const QString refusal = Refusal(n, index.column(), value.toString());
    if (!refusal.isEmpty()) {
        emit valueRefused(refusal);
        return false;
    }
    const std::string text = Cp(value.toString());
    // A copy, because the store below replaces the text and cellEdited has to report the old one.
    const std::string before = n->m_Item.SubText(static_cast<std::size_t>(index.column() - 1));
    // An unchanged text counts as success but sends no signals, so nothing is reported as an edit.
    if (text == before) return true;
    m_Tree->SetItemText(n, index.column(), text);
    emit dataChanged(index, index);
    emit valueEdited();
    emit cellEdited(m_Tree->RowOf(n), index.column(), Q(before), Q(text));
    return true;
}

// Sends dataChanged but not cellEdited, so an undo step does not report itself as a new edit. A
// row that does not exist yields an invalid index with row -1, which index() rejects, and the
// result is false.
bool ParamTreeModel::ApplyText(int row, int column, const QString& text) {
    const QModelIndex i = IndexOfRow(row);
    const QModelIndex cell = index(i.row(), column, i.parent());
    TreeNode* n = NodeOf(cell);
    if (!n || !(flags(cell) & Qt::ItemIsEditable) || !Refusal(n, column, text).isEmpty()) return false;
    m_Tree->SetItemText(n, column, Cp(text));
    emit dataChanged(cell, cell);
    return true;
}

QModelIndex ParamTreeModel::IndexOfRow(int row) const { return IndexOf(m_Tree->NodeAtRow(row)); }

int ParamTreeModel::RowOfIndex(const QModelIndex& index) const {
    TreeNode* n = NodeOf(index);
    return n ? m_Tree->RowOf(n) : -1;
}

// Nothing happens between the two calls because the tree is rebuilt by the caller. The pair makes
// views drop indexes that may point to nodes already gone.
void ParamTreeModel::Reset() {
    beginResetModel();
    endResetModel();
}

// One dataChanged can cover the children of a single parent only, so the signal is repeated for
// each node that has children.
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

}  // namespace zentavo::gui
