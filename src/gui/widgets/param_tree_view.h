#pragma once
// The row tree on screen: a tree view over a ParamTreeModel, with the cell
// editors opened by a click on a value cell or by Enter or F2 on the focused
// column (the settings tree; the commands tree opens none).
#include <QTreeView>

#include "widgets/param_tree_model.h"

class QLineEdit;

namespace zentavo::gui {

class ParamTreeView : public QTreeView {
    Q_OBJECT
public:
    // `editable`: the settings tree; the commands tree opens no editor.
    ParamTreeView(ParamTree* tree, bool editable, QWidget* parent = nullptr);
    ParamTreeModel* Model() const { return m_Model; }
    // The search field, made on the first call: it stands above the column
    // titles, inside the tree's own rectangle (the tree still fills its
    // page). Typing filters the rows (SetFindText); Esc clears it.
    QLineEdit* FindField();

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
    // Hides and shows rows again after texts changed (marked-only and search).
    void ApplyMarkedOnly();
    // The search: only the rows whose name, value or comment holds `text`
    // (any case) stay shown, with the headings above them and the rows
    // under a matching heading; together with marked-only, a row must pass
    // both. Empty: no search.
    void SetFindText(const QString& text);
    const QString& FindText() const { return m_Find; }
    // Some rows may be hidden: marked-only or a search is on.
    bool Filtering() const { return m_MarkedOnly || !m_Find.isEmpty(); }
    // A cell's editor is open.
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void SetExpanded(const QModelIndex& index, bool expanded);
    // True when the row or one below it stays shown. `under`: a heading
    // above matches the search.
    bool FilterRow(const QModelIndex& index, bool under);
    bool Matches(const TreeNode* n) const;
    ParamTreeModel* m_Model;
    bool m_MarkedOnly = false;
    QString m_Find;
    QLineEdit* m_FindField = nullptr;
    bool m_Editable;
    int m_FocusColumn = 0;
};

}  // namespace zentavo::gui
