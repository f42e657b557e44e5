/*
 * Owns a tree of parameter items and numbers its nodes as flat rows. Inserts leave the row list
 * alone and just set m_Dirty; the row queries call Reindex, which rebuilds the depth-first list
 * m_Rows when the flag is set, so a run of inserts costs one walk. m_Rows holds raw pointers into
 * nodes owned through m_Roots and m_Children, so DeleteAll clears both together. RebuildTree
 * empties the tree, lets the derived class's Build fill it and then expands it.
 */
#include "params/param_tree.h"

#include <utility>

namespace zentavo {

const std::string& ParamItem::SubText(std::size_t i) const {
    static const std::string kEmpty;
    return i < m_SubTexts.size() ? m_SubTexts[i] : kEmpty;
}

void ParamItem::SetSubText(std::size_t i, const std::string& text) {
    // Fills any gap with empty texts: setting sub-text 2 of an item that has none leaves 0 and 1
    // empty.
    if (i >= m_SubTexts.size()) m_SubTexts.resize(i + 1);
    m_SubTexts[i] = text;
}

bool ParamItem::EditorOf(int subText, EditorKind& kind) const {
    auto it = m_EditorKinds.find(subText);
    if (it == m_EditorKinds.end()) return false;
    kind = it->second;
    return true;
}

const std::vector<std::string>& ParamItem::FixedListOf(int subText) const {
    static const std::vector<std::string> kNone;
    auto it = m_FixedLists.find(subText);
    return it == m_FixedLists.end() ? kNone : it->second;
}

TreeNode* ParamTree::InsertRoot(ParamItem item) {
    auto node = std::make_unique<TreeNode>();
    node->m_Item = std::move(item);
    m_Roots.push_back(std::move(node));
    m_Dirty = true;
    return m_Roots.back().get();
}

TreeNode* ParamTree::InsertChild(TreeNode* parent, ParamItem item) {
    if (!parent) return nullptr;
    auto node = std::make_unique<TreeNode>();
    node->m_Parent = parent;
    node->m_Item = std::move(item);
    parent->m_Children.push_back(std::move(node));
    parent->m_Collapsed = true;
    m_Dirty = true;
    return parent->m_Children.back().get();
}

void ParamTree::ExpandAll(TreeNode* node) {
    if (!node) return;
    // Iterative: a deep tree from a caller never overflows the stack.
    std::vector<TreeNode*> todo{node};
    while (!todo.empty()) {
        TreeNode* n = todo.back();
        todo.pop_back();
        if (n->m_Children.empty()) continue;
        n->m_Collapsed = false;
        for (auto& c : n->m_Children) todo.push_back(c.get());
    }
}

void ParamTree::DeleteAll() {
    m_Roots.clear();
    m_Rows.clear();
    // The empty row list already matches the empty tree, so nothing is left to rebuild.
    m_Dirty = false;
}

void ParamTree::Reindex() const {
    if (!m_Dirty) return;
    m_Rows.clear();
    std::vector<TreeNode*> todo;
    // Pushed last to first, so that the stack hands out the first root first.
    for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it) todo.push_back(it->get());
    while (!todo.empty()) {
        TreeNode* n = todo.back();
        todo.pop_back();
        m_Rows.push_back(n);
        // These land on top of the stack, so all of n's descendants get their rows before its next
        // sibling.
        for (auto it = n->m_Children.rbegin(); it != n->m_Children.rend(); ++it)
            todo.push_back(it->get());
    }
    m_Dirty = false;
}

int ParamTree::RowCount() const {
    Reindex();
    return static_cast<int>(m_Rows.size());
}

TreeNode* ParamTree::NodeAtRow(int row) const {
    Reindex();
    if (row < 0 || static_cast<std::size_t>(row) >= m_Rows.size()) return nullptr;
    return m_Rows[static_cast<std::size_t>(row)];
}

int ParamTree::RowOf(const TreeNode* node) const {
    Reindex();
    // Compares addresses only, so a node of another tree gives -1.
    for (std::size_t i = 0; i < m_Rows.size(); ++i)
        if (m_Rows[i] == node) return static_cast<int>(i);
    return -1;
}

void ParamTree::SetItemText(TreeNode* node, int column, const std::string& text) {
    if (!node || column < 0) return;
    if (column == 0)
        node->m_Item.m_Name = text;
    else
        node->m_Item.SetSubText(static_cast<std::size_t>(column - 1), text);
}

int ParamTree::DisplayIcon(const TreeNode& node) {
    if (node.m_Item.m_Icon >= 0) return node.m_Item.m_Icon;
    if (node.m_Children.empty()) return 2;
    return node.m_Collapsed ? 1 : 0;
}

void ParamTree::RebuildTree() {
    DeleteAll();
    m_Columns.clear();
    Build();
    for (auto& r : m_Roots) ExpandAll(r.get());
}

}  // namespace zentavo
