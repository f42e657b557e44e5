/*
 * Compares two settings images as text, walking SettingsKeyTable so that differences come out in
 * file order. DiffTree first turns the tree's rows into an image with TreeImage, then limits the
 * comparison to the ids those rows carry.
 */
#include "storage/settings_diff.h"

#include <algorithm>
#include <iterator>

#include "params/cp1251.h"
#include "params/value_format.h"
#include "storage/settings_file.h"

namespace zentavo {

namespace {

constexpr int kSecretParams[] = {10, 193, 206};

}  // namespace

bool IsSecretParam(int paramId) {
    return std::find(std::begin(kSecretParams), std::end(kSecretParams), paramId) !=
           std::end(kSecretParams);
}

const std::string& SecretMask() {
    static const std::string mask = Utf8ToCp1251("••••");
    return mask;
}

std::vector<SettingsDifference> DiffSettings(const SettingsImage& here, const SettingsImage& there,
                                             bool showSecrets, const std::vector<int>* only) {
    // FromImage may clamp a field in place: work on copies.
    SettingsImage a = here;
    SettingsImage b = there;
    std::vector<SettingsDifference> out;
    std::string section;
    for (const SettingsKeyRow& r : SettingsKeyTable) {
        // Only the first row of a section names it, so the name is carried down to the rows that
        // follow.
        if (*r.m_Section) section = r.m_Section;
        if (!*r.m_Key) continue;
        if (only && std::find(only->begin(), only->end(), r.m_ParamId) == only->end()) continue;
        std::string x = ConvertValue(a, ConvertDir::FromImage, r.m_ParamId);
        std::string y = ConvertValue(b, ConvertDir::FromImage, r.m_ParamId);
        // Comparing before masking lets a changed password still appear as a difference, with the
        // mask on both sides.
        if (x == y) continue;
        if (!showSecrets && IsSecretParam(r.m_ParamId)) x = y = SecretMask();
        out.push_back({r.m_ParamId, section, r.m_Key, std::move(x), std::move(y)});
    }
    return out;
}

SettingsImage TreeImage(const SettingsTree& tree) {
    // Starting from a copy keeps the fields for which the tree has no row.
    SettingsImage img = tree.m_Image;
    for (int i = 0; i < tree.RowCount(); ++i)
        if (const ParamItem* item = ParamTree::ItemOf(tree.NodeAtRow(i)))
            ConvertValue(img, ConvertDir::ToImage, item->m_ParamId, item->SubText(0));
    return img;
}

std::vector<SettingsDifference> DiffTree(const SettingsTree& tree, const SettingsImage& file,
                                         bool showSecrets) {
    // Without this filter, settings the tree does not show would be reported too.
    std::vector<int> ids;
    for (int i = 0; i < tree.RowCount(); ++i)
        if (const ParamItem* item = ParamTree::ItemOf(tree.NodeAtRow(i)))
            ids.push_back(item->m_ParamId);
    return DiffSettings(TreeImage(tree), file, showSecrets, &ids);
}

}  // namespace zentavo
