#pragma once
// The row tree on screen: an item model over the core's ParamTree. Rows
// are the tree's nodes, columns its column titles; the value cells with an
// editor are editable. A typed value the row's field cannot hold is refused
// (the cell keeps its text) and said by valueRefused; any other is stored as
// typed.
//
// The settings and commands trees keep their names and comments in Russian
// (files and the command line use them); the model shows them in the
// window's language, looked up in the catalog as they are shown. Values are
// what files hold and what the user types: only the words of value lists are
// shown translated ("values"), and the edit role keeps the list's own word.
#include <QAbstractItemModel>
#include <QIcon>
#include <QString>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "params/param_tree.h"

namespace zentavo::gui {

// A name or comment of a tree (Windows-1251) in the window's language:
// looked up in `context` ("settings" or "commands"); a numbered text of a
// settings row (paramId) by its row's format. A text that is no catalog
// source (the user's own) comes back as it is.
QString TranslatedTreeText(const char* context, int paramId, const std::string& cp1251);

// A word of a value list (Windows-1251, "Разрешено", "Нет данных") in the
// window's language. Only the shown text: the cell, the files and the board
// keep the list's own word.
QString TranslatedListWord(const std::string& cp1251);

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
    // A value cell's text set as an edit sets it (the same check, the same
    // store), without the edit's signals: undo and redo. False when the cell
    // has no editor or the check refuses the text.
    bool ApplyText(int row, int column, const QString& text);

    // The text a cell shows (and the search looks in): column 0 the name,
    // column c > 0 sub-text c-1; names, comments and the words of value lists
    // translated (the edit role gives a value's own text).
    QString Shown(const TreeNode* node, int column) const;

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
    // What a typed value is checked by: empty when the cell takes it,
    // otherwise the refusal to show. Null: every value is taken.
    std::function<QString(const ParamItem&, int column, const QString& text)> m_Refusal;

signals:
    // A typed value was refused; `text` says what the cell takes.
    void valueRefused(const QString& text);
    // The user changed a cell's text.
    void valueEdited();
    // The same edit with its display row, column and both texts (undo).
    void cellEdited(int row, int column, const QString& before, const QString& after);

protected:
    // A new translator drops the looked-up texts.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The text the cell takes, or the refusal (empty when taken).
    QString Refusal(const TreeNode* n, int column, const QString& text) const;
    void EmitChanged(const QModelIndex& parent);
    ParamTree* m_Tree;
    std::vector<QIcon> m_Icons;
    // The catalog context of the tree's names and comments; null: shown as
    // they are.
    const char* m_Context = nullptr;
    // The column of values: only list words looked up (-1: none).
    int m_ValueColumn = -1;
    // Shown texts by their Windows-1251 text: painting and every keystroke
    // of the search ask for every row's texts.
    mutable std::unordered_map<std::string, QString> m_Shown;
};

}  // namespace zentavo::gui
