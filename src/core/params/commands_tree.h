#pragma once
// The commands tab: a root and the four one-shot control commands.
#include "params/param_tree.h"

namespace zentavo {

class CommandsTree : public ParamTree {
public:
    CommandsTree();
    // The board command code of a row (rows 1..4: 0, 26, 40, 85), or -1
    // for the root, no selection or a row out of range.
    static int CommandCodeOfRow(int row);

protected:
    void Build() override;
};

}  // namespace zentavo
