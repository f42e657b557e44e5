#pragma once
// The row tree: nodes own their items; rows are the nodes in display order
// (depth-first, parent before children, children in insertion order).
// Expansion and selection are a view's business; the core keeps a collapsed
// flag only so that ExpandAll has a meaning, and every row counts as shown.
//
// Not thread-safe: board jobs reach the tree through IHost::WithTree.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zentavo {

enum class EditorKind : int { EditBox = 0, DropDown = 1 };

struct ParamItem {
    int16_t m_GroupId = 0;
    int16_t m_ParamId = 0;
    std::string m_Name;                                  // column 0, Windows-1251
    std::vector<std::string> m_SubTexts;                 // column i+1
    std::map<int, EditorKind> m_EditorKinds;             // by sub-text index
    std::map<int, std::vector<std::string>> m_FixedLists;  // by sub-text index (own copy)
    int m_Icon = -1;                                     // -1: automatic
    bool m_Check = false;
    int32_t m_Colour = -1;

    // Sub-text i, or an empty text when the item has fewer.
    const std::string& SubText(std::size_t i) const;
    void SetSubText(std::size_t i, const std::string& text);
    // The editor of sub-text i; false when it cannot be edited.
    bool EditorOf(int subText, EditorKind& kind) const;
    // The drop-down entries of sub-text i (empty when none).
    const std::vector<std::string>& FixedListOf(int subText) const;
};

struct TreeNode {
    TreeNode* m_Parent = nullptr;
    std::vector<std::unique_ptr<TreeNode>> m_Children;
    bool m_Collapsed = false;
    ParamItem m_Item;
};

class ParamTree {
public:
    ParamTree() = default;
    virtual ~ParamTree() = default;
    ParamTree(const ParamTree&) = delete;
    ParamTree& operator=(const ParamTree&) = delete;

    TreeNode* InsertRoot(ParamItem item);
    // Appends a child and marks the parent collapsed. Null parent: nothing.
    TreeNode* InsertChild(TreeNode* parent, ParamItem item);
    void ExpandAll(TreeNode* node);
    void DeleteAll();

    // Rows of the whole tree, as after ExpandAll.
    int RowCount() const;
    // Null for a row out of range.
    TreeNode* NodeAtRow(int row) const;
    // Row of a node of this tree, or -1.
    int RowOf(const TreeNode* node) const;
    static ParamItem* ItemOf(TreeNode* node) { return node ? &node->m_Item : nullptr; }
    // Column 0: name; column c > 0: sub-text c-1.
    void SetItemText(TreeNode* node, int column, const std::string& text);

    // Icon to show: the item's own, else 1 collapsed / 0 expanded / 2 leaf.
    static int DisplayIcon(const TreeNode& node);

    const std::vector<std::unique_ptr<TreeNode>>& Roots() const { return m_Roots; }
    TreeNode* Root() const { return m_Roots.empty() ? nullptr : m_Roots.front().get(); }

    // Column header texts (Windows-1251), left to right.
    const std::vector<std::string>& Columns() const { return m_Columns; }

    // DeleteAll, drop the columns, build again.
    void RebuildTree();

protected:
    // Fills columns and rows; called by RebuildTree on an empty tree.
    virtual void Build() = 0;
    std::vector<std::string> m_Columns;

private:
    void Reindex() const;
    std::vector<std::unique_ptr<TreeNode>> m_Roots;
    mutable std::vector<TreeNode*> m_Rows;
    mutable bool m_Dirty = false;
};

}  // namespace zentavo
