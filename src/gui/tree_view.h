#pragma once
// The row tree on screen: a model over the core's ParamTree and a tree view
// with the in-place editors (edit box, fixed drop-down list) opened by a
// click on a value cell or by Enter on the focused column.
#include <QAbstractItemModel>
#include <QIcon>
#include <QStyledItemDelegate>
#include <QTreeView>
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

// The two editors over a cell.
class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;
};

class ParamTreeView : public QTreeView {
    Q_OBJECT
public:
    // `editable`: the settings tree; the commands tree opens no editor.
    ParamTreeView(ParamTree* tree, bool editable, QWidget* parent = nullptr);
    ParamTreeModel* Model() const { return m_Model; }

    // After the tree was built: expand all, select row 0, size the columns.
    void AfterBuild();
    // Every column to its header and widest text.
    void SizeColumns();
    // Selects and focuses a display row and scrolls it into view.
    void SelectRow(int row);
    // First selected display row, or -1.
    int SelectedRow() const;
    // Opens the editor of a cell if it has one; false when it has none.
    bool OpenEditor(const QModelIndex& index);
    int FocusedColumn() const { return m_FocusColumn; }
    // Brings the view's expansion in line with the core's collapsed flags.
    void SyncExpansion();
    // Shows only the marked rows and the headings above them (on), or every
    // row (off). Only the view hides rows: the tree's rows stay as they are.
    void SetMarkedOnly(bool on);
    bool MarkedOnly() const { return m_MarkedOnly; }
    // Hides and shows rows again after texts changed.
    void ApplyMarkedOnly();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void SetExpanded(const QModelIndex& index, bool expanded);
    // True when the row or one below it stays shown.
    bool FilterRow(const QModelIndex& index);
    ParamTreeModel* m_Model;
    bool m_MarkedOnly = false;
    bool m_Editable;
    int m_FocusColumn = 0;
};

}  // namespace zentavo::gui
