#pragma once
// The settings tree: the catalog of every board setting as rows, plus the
// settings image the rows' values are converted to and from.
#include <functional>
#include <optional>

#include "params/param_tree.h"
#include "params/settings_image.h"
#include "params/value_format.h"

namespace zentavo {

// Asked before a block is added: does the active profile enable this GroupId?
using GroupGate = std::function<bool(int groupId)>;

class SettingsTree : public ParamTree {
public:
    SettingsTree();

    // Null gate (the default) allows every block.
    void SetGate(GroupGate gate) { m_Gate = std::move(gate); }
    // A fresh tree for a profile: the blocks `gate` allows, every value at
    // the board's default, the texts refreshed from the image.
    void ResetForProfile(GroupGate gate);

    // Direction ToImage: the row's value text into the image for `paramId`;
    // FromImage: the value text from the image into the row's sub-text 0.
    void ConvertRow(ConvertDir dir, int row, int paramId);
    // ExpandAll on the root, then every row to the image in display order.
    void CommitAll();
    // ExpandAll on the root, then every row from the image.
    void RefreshAll();
    // First row with this ParamId in display order, or -1.
    int FindRowByParamId(int paramId) const;

    SettingsImage m_Image;

protected:
    void Build() override;

private:
    GroupGate m_Gate;
};

// The value text a ParamId shows on a board fresh from the factory (empty
// for headings).
const std::string& DefaultText(int paramId);
// A value row whose text is not its default: the tree marks it.
bool DiffersFromDefault(const ParamItem& item);

// The GroupIds the builder asks about, in block order (with 272/277/282
// asked once per Ethernet client connection).
const std::vector<int>& SettingsGateIds();

}  // namespace zentavo
