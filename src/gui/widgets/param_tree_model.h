#pragma once
// The row tree on screen: an item model over the core's ParamTree. Rows
// are the tree's nodes, columns its column titles; the value cells with an
// editor are editable, and what is typed is stored as typed.
#include <QAbstractItemModel>
#include <QIcon>
#include <functional>
#include <vector>

#include "params/param_tree.h"

namespace zentavo::gui {

class ParamTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit ParamTreeModel(ParamTree* tree, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    TreeNode* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const TreeNode* node, int column = 0) const;
    // Display row (depth-first over every node) <-> index.
    QModelIndex IndexOfRow(int row) const;
    int RowOfIndex(const QModelIndex& index) const;

    // The rows or columns were rebuilt.
    void Reset();
    // Texts or icons changed, the shape did not.
    void TextsChanged();
    ParamTree* Tree() const { return m_Tree; }
    // Rows shown in bold (the settings tree: values that are not their
    // defaults). Null: none.
    std::function<bool(const ParamItem&)> m_Marked;
    bool Marked(const TreeNode* node) const { return node && m_Marked && m_Marked(node->m_Item); }

private:
    void EmitChanged(const QModelIndex& parent);
    ParamTree* m_Tree;
    std::vector<QIcon> m_Icons;
};

}  // namespace zentavo::gui
