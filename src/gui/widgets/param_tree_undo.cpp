/*
 * Makes settings tree changes undoable. A cell edit is replayed through the model's ApplyText,
 * while a wide change hands a full snapshot to a callback. Both steps are created after the change
 * was made, and QUndoStack calls redo on push, so m_Done swallows that first call.
 */
#include "widgets/param_tree_undo.h"

#include <QCoreApplication>
#include <algorithm>

#include "widgets/param_tree_model.h"

namespace zentavo::gui {

TreeValues TakeValues(SettingsTree& tree) {
    TreeValues v;
    v.m_Image = tree.m_Image;
    const int rows = tree.RowCount();
    v.m_Texts.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) v.m_Texts.push_back(tree.NodeAtRow(r)->m_Item.m_SubTexts);
    return v;
}

void PutValues(SettingsTree& tree, const TreeValues& values) {
    tree.m_Image = values.m_Image;
    // If the row counts differ, the common rows are written: 10 saved rows and 8 in the tree give
    // 8.
    const int rows = std::min(tree.RowCount(), static_cast<int>(values.m_Texts.size()));
    for (int r = 0; r < rows; ++r) {
        TreeNode* n = tree.NodeAtRow(r);
        const auto& texts = values.m_Texts[static_cast<std::size_t>(r)];
        // Sub-text 0 belongs to column 1, as column 0 is the name.
        for (std::size_t c = 0; c < texts.size(); ++c)
            tree.SetItemText(n, static_cast<int>(c) + 1, texts[c]);
    }
}

CellEditStep::CellEditStep(ParamTreeModel& model, int row, int column, QString before, QString after)
    : m_Model(model), m_Row(row), m_Column(column), m_Before(std::move(before)), m_After(std::move(after)) {
    setText(QCoreApplication::translate("ParamTreeUndo", "правка"));
}

// A text the model refuses leaves the cell as it is.
void CellEditStep::undo() { m_Model.ApplyText(m_Row, m_Column, m_Before); }

void CellEditStep::redo() {
    // The first redo is the push: the user's edit is in the cell already.
    if (m_Done) {
        m_Done = false;
        return;
    }
    m_Model.ApplyText(m_Row, m_Column, m_After);
}

TreeValuesStep::TreeValuesStep(const QString& text, TreeValues before, TreeValues after, Put put)
    : m_Before(std::move(before)), m_After(std::move(after)), m_Put(std::move(put)) {
    setText(text);
}

// The flag tells the callback which side it is given.
void TreeValuesStep::undo() { m_Put(m_Before, true); }

void TreeValuesStep::redo() {
    if (m_Done) {
        m_Done = false;
        return;
    }
    m_Put(m_After, false);
}

}  // namespace zentavo::gui
