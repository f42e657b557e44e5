#pragma once
// Comparing two sets of settings value by value, in the order of the
// settings file: what "compare with a file" and `zentavo-cli diff` show.
// Texts are Windows-1251, as ConvertValue gives them.
#include <string>
#include <vector>

#include "params/settings_image.h"
#include "params/settings_tree.h"

namespace zentavo {

// Rows whose values are secrets (the APN password and the Wi-Fi passwords):
// shown masked unless asked otherwise.
bool IsSecretParam(int paramId);
// The mask shown instead of a secret ("••••").
const std::string& SecretMask();

struct SettingsDifference {
    int m_ParamId = 0;
    std::string m_Section;  // as the settings file names it
    std::string m_Key;
    std::string m_Here;     // value in the first set
    std::string m_There;    // value in the second set
};

// Every key of the settings file whose text differs between `here` and
// `there`, in file order; with `only`, just the keys of those ParamIds (the
// rows of a profile's tree). Secrets come masked unless `showSecrets`; they
// still count as a difference when their clear texts differ.
std::vector<SettingsDifference> DiffSettings(const SettingsImage& here, const SettingsImage& there,
                                             bool showSecrets,
                                             const std::vector<int>* only = nullptr);

// The tree's texts as an image, as a write would commit them, without
// touching the tree's own image.
SettingsImage TreeImage(const SettingsTree& tree);
// The tree's value rows against a whole image (a settings file): only the
// keys of ParamIds the tree shows.
std::vector<SettingsDifference> DiffTree(const SettingsTree& tree, const SettingsImage& file,
                                         bool showSecrets);

}  // namespace zentavo
