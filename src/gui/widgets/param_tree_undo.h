#pragma once
// The settings tree's undo steps. An edit is undone and redone through the
// model's own check and store (ParamTreeModel::ApplyText), so a step never
// puts a value into a cell that the cell would refuse when typed. A step
// that replaces many values at once (a settings file loaded, the compare
// dialog's copies) keeps the tree's values before and after: the image and
// every row's texts, as they were when the step was taken.
#include <QUndoCommand>
#include <functional>
#include <string>
#include <vector>

#include "params/settings_tree.h"

namespace zentavo::gui {

class ParamTreeModel;

// The values of a settings tree: the image and the texts of every row.
struct TreeValues {
    SettingsImage m_Image;
    std::vector<std::vector<std::string>> m_Texts;  // by display row: the sub-texts
    bool operator==(const TreeValues& o) const {
        return m_Image.m_Data == o.m_Image.m_Data && m_Image.m_SignalStrength == o.m_Image.m_SignalStrength &&
               m_Image.m_BitErrorRate == o.m_Image.m_BitErrorRate &&
               m_Image.m_ModemIdText == o.m_Image.m_ModemIdText && m_Texts == o.m_Texts;
    }
};
TreeValues TakeValues(SettingsTree& tree);
// Puts values taken from the same tree (the same rows) back.
void PutValues(SettingsTree& tree, const TreeValues& values);

// One cell typed over: `before` back on undo, `after` again on redo. The
// edit is already made when the step is pushed.
class CellEditStep : public QUndoCommand {
public:
    CellEditStep(ParamTreeModel& model, int row, int column, QString before, QString after);
    void undo() override;
    void redo() override;

private:
    ParamTreeModel& m_Model;
    int m_Row;
    int m_Column;
    QString m_Before;
    QString m_After;
    bool m_Done = true;
};

// Many values replaced at once. `put` puts one side back (true: the values
// before). The change is already made when the step is pushed.
class TreeValuesStep : public QUndoCommand {
public:
    using Put = std::function<void(const TreeValues& values, bool before)>;
    TreeValuesStep(const QString& text, TreeValues before, TreeValues after, Put put);
    void undo() override;
    void redo() override;

private:
    TreeValues m_Before;
    TreeValues m_After;
    Put m_Put;
    bool m_Done = true;
};

}  // namespace zentavo::gui
