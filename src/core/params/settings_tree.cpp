/*
 * Turns the flat table of setting rows into a tree of editable items and moves values between that
 * tree and a settings image. Build leaves out the blocks the profile's gate refuses and sets no
 * values; RefreshAll later converts the image into the rows' texts, and CommitAll carries the
 * texts back. Default texts come from a separate image, so comparing an item with its default
 * leaves the edited image untouched.
 */
#include "params/settings_tree.h"

#include <map>
#include <utility>

#include "base/translate.h"
#include "params/cp1251.h"
#include "params/settings_rows.h"

namespace zentavo {
namespace {

// A row's text with its repetition's number in place of %1, in Windows-1251.
std::string Numbered(const char* utf8, int n) { return Utf8ToCp1251(Fill(utf8, {std::to_string(n)})); }

}  // namespace

SettingsTree::SettingsTree() = default;

// The gate is stored first because Build consults it, and the image gets its defaults before
// RefreshAll copies them into the rows.
void SettingsTree::ResetForProfile(GroupGate gate) {
    SetGate(std::move(gate));
    RebuildTree();
    m_Image.SetDefaults();
    RefreshAll();
}

const std::string& DefaultText(int paramId) {
    // Every ParamId lies below this; the ones without a conversion stay empty.
    constexpr int kParamIds = 512;
    // Converted once, on the first call; later calls return references into the same vector.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> v(kParamIds);
        SettingsImage img;
        img.SetDefaults();
        for (int id = 0; id < kParamIds; ++id)
            if (HasConversion(id)) v[static_cast<std::size_t>(id)] = ConvertValue(img, ConvertDir::FromImage, id);
        return v;
    }();
    static const std::string none;
    return paramId >= 0 && paramId < kParamIds ? texts[static_cast<std::size_t>(paramId)] : none;
}

// Compares the texts as shown; an item without a conversion never counts as different.
bool DiffersFromDefault(const ParamItem& item) {
    return HasConversion(item.m_ParamId) && item.SubText(0) != DefaultText(item.m_ParamId);
}

const std::vector<int>& SettingsGateIds() {
    static const std::vector<int> ids = [] {
        std::vector<int> v;
        for (const SettingRow& r : SettingRows())
            if (r.m_Parent == 0) v.push_back(r.m_Gate);
        return v;
    }();
    return ids;
}

void SettingsTree::Build() {
    m_Columns = {Utf8ToCp1251(ZENTAVO_TR_NOOP("settings", "Названия параметров")),
                 Utf8ToCp1251(ZENTAVO_TR_NOOP("settings", "Значения параметров")),
                 Utf8ToCp1251(ZENTAVO_TR_NOOP("settings", "Комментарии"))};
    ParamItem rootItem;
    rootItem.m_Name = Utf8ToCp1251(ZENTAVO_TR_NOOP("settings", "Параметры GSM модема"));
    rootItem.m_Icon = 4;
    rootItem.m_SubTexts = {std::string(), std::string()};
    TreeNode* root = InsertRoot(std::move(rootItem));
    if (!root) return;

    std::map<int, TreeNode*> nodes;  // by ParamId, the rows built so far
    bool allowed = true;             // the profile allows the current block
    for (const SettingRow& r : SettingRows()) {
        // Asked only at a block's top row, and the answer holds until the next one, so a block's
        // rows must stay together in the table. With no gate set, every block is built.
        if (r.m_Parent == 0) allowed = !m_Gate || m_Gate(r.m_Gate);
        if (!allowed) continue;
        TreeNode* parent = root;
        if (r.m_Parent != 0) {
            const auto it = nodes.find(r.m_Parent);
            // A parent that has not been built yet is not found, and the row then lands directly
            // under the root.
            if (it != nodes.end()) parent = it->second;
        }
        ParamItem item;
        item.m_ParamId = r.m_Id;
        item.m_GroupId = r.m_Group;
        item.m_Name = Numbered(r.m_Name, r.m_Number);
        item.m_SubTexts = {std::string(), Numbered(r.m_Comment, r.m_Number)};
        if (r.m_Editor) {
            item.m_EditorKinds[0] = *r.m_Editor;
            if (*r.m_Editor == EditorKind::DropDown) item.m_FixedLists[0] = FixedList(r.m_List);
        }
        nodes[r.m_Id] = InsertChild(parent, std::move(item));
    }
}

void SettingsTree::ConvertRow(ConvertDir dir, int row, int paramId) {
    TreeNode* node = NodeAtRow(row);
    if (!node) return;
    if (dir == ConvertDir::ToImage) {
        ConvertValue(m_Image, dir, paramId, node->m_Item.SubText(0));
    } else {
        node->m_Item.SetSubText(0, ConvertValue(m_Image, dir, paramId));
    }
}

void SettingsTree::CommitAll() {
    // Expanding comes before RowCount, since the loop reaches rows by their position.
    ExpandAll(Root());
    const int n = RowCount();
    for (int r = 0; r < n; ++r) ConvertRow(ConvertDir::ToImage, r, NodeAtRow(r)->m_Item.m_ParamId);
}

void SettingsTree::RefreshAll() {
    ExpandAll(Root());
    const int n = RowCount();
    for (int r = 0; r < n; ++r) ConvertRow(ConvertDir::FromImage, r, NodeAtRow(r)->m_Item.m_ParamId);
}

// Gives the first match, or -1 when no current row has the id, as for a setting in a refused
// block.
int SettingsTree::FindRowByParamId(int paramId) const {
    const int n = RowCount();
    for (int r = 0; r < n; ++r)
        if (NodeAtRow(r)->m_Item.m_ParamId == paramId) return r;
    return -1;
}

}  // namespace zentavo
