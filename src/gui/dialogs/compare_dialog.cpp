/*
 * Lists the differences between the live settings tree and a copy of a settings file, and copies
 * chosen values from the file into the tree. Fill computes the differences and draws them, and
 * table row r always stands for m_Diffs[r]. The buttons turn rows into parameter ids and pass them
 * to Take, which edits the tree, emits treeEdited and calls Fill again. The tree is held by
 * reference and must outlive the dialog.
 */
#include "dialogs/compare_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>

#include "params/value_format.h"
#include "app/qt_text.h"
#include "widgets/param_tree_model.h"

namespace zentavo::gui {

CCompareDialog::CCompareDialog(SettingsTree& tree, const SettingsImage& file, const QString& path,
                               QWidget* parent)
    : QDialog(parent), m_Tree(tree), m_File(file) {
    setWindowTitle(tr("Сравнение с файлом настроек"));
    auto* caption = new QLabel(tr("Отличия от файла %1").arg(path), this);
    m_Table = new QTableWidget(0, 5, this);
    m_Table->setObjectName(QStringLiteral("compareTable"));
    m_Table->setHorizontalHeaderLabels({tr("Раздел"), tr("Ключ"),
                                        tr("Параметр"), tr("Значение"),
                                        tr("Значение в файле")});
    m_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_Table->verticalHeader()->hide();
    m_ShowSecrets = new QCheckBox(tr("Показывать пароли"), this);
    m_Take = new QPushButton(tr("Взять из файла"), this);
    m_TakeAll = new QPushButton(tr("Взять все"), this);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_ShowSecrets);
    buttons->addStretch(1);
    buttons->addWidget(m_Take);
    buttons->addWidget(m_TakeAll);
    buttons->addWidget(close);
    auto* v = new QVBoxLayout(this);
    v->addWidget(caption);
    v->addWidget(m_Table, 1);
    v->addLayout(buttons);
    resize(900, 480);

    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The shown texts come from DiffTree, so switching passwords on or off means computing the
    // differences again.
    connect(m_ShowSecrets, &QCheckBox::toggled, this, [this] { Fill(); });
    connect(m_Take, &QPushButton::clicked, this, [this] {
        std::vector<int> ids;
        // Ids are collected before anything is taken, because Take ends in Fill, which replaces
        // m_Diffs and makes the row numbers stale.
        for (const QModelIndex& i : m_Table->selectionModel()->selectedRows())
            ids.push_back(m_Diffs[static_cast<std::size_t>(i.row())].m_ParamId);
        Take(ids);
    });
    connect(m_TakeAll, &QPushButton::clicked, this, &CCompareDialog::TakeAll);
    Fill();
}

void CCompareDialog::Fill() {
    m_Diffs = DiffTree(m_Tree, m_File, m_ShowSecrets->isChecked());
    // The row count must be set before the cells, since setItem ignores a row outside the table.
    // The table owns the new items and deletes the ones they replace.
    m_Table->setRowCount(static_cast<int>(m_Diffs.size()));
    for (int r = 0; r < static_cast<int>(m_Diffs.size()); ++r) {
        const SettingsDifference& d = m_Diffs[static_cast<std::size_t>(r)];
        // The name is looked up in the tree by id, and the cell stays empty if no node is found.
        const TreeNode* node = m_Tree.NodeAtRow(m_Tree.FindRowByParamId(d.m_ParamId));
        const QString cells[] = {Q(d.m_Section), Q(d.m_Key), node ? TranslatedTreeText("settings", node->m_Item.m_ParamId, node->m_Item.m_Name)
                                      : QString(),
                                 Q(d.m_Here), Q(d.m_There)};
        for (int c = 0; c < 5; ++c) m_Table->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    m_Table->resizeColumnsToContents();
    m_Take->setEnabled(!m_Diffs.empty());
    m_TakeAll->setEnabled(!m_Diffs.empty());
}

// A row outside the current differences is ignored.
void CCompareDialog::TakeRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_Diffs.size())) return;
    Take({m_Diffs[static_cast<std::size_t>(row)].m_ParamId});
}

// Copies the ids out first, as Fill overwrites m_Diffs during the call.
void CCompareDialog::TakeAll() {
    std::vector<int> ids;
    for (const SettingsDifference& d : m_Diffs) ids.push_back(d.m_ParamId);
    Take(ids);
}

void CCompareDialog::Take(const std::vector<int>& paramIds) {
    if (paramIds.empty()) return;
    // One working copy serves the whole batch, and m_File stays as it was loaded for the next
    // comparison.
    SettingsImage file = m_File;  // FromImage may clamp in place
    for (int id : paramIds) {
        const int row = m_Tree.FindRowByParamId(id);
        // The file's clear text, whatever the table shows.
        if (TreeNode* node = m_Tree.NodeAtRow(row))
            m_Tree.SetItemText(node, 1, ConvertValue(file, ConvertDir::FromImage, id));
    }
    // Sent once after the whole batch, not per parameter. Fill then compares again, so rows that
    // now match the file leave the table.
    emit treeEdited();
    Fill();
}

}  // namespace zentavo::gui
