#pragma once
// The configuration store on QSettings: the registry on Windows, an INI file
// under the user's configuration folder elsewhere. Values that are not what
// the key expects (junk text, numbers beyond 32 bits) read as the default.
#include <QSettings>
#include <memory>

#include "base/config_store.h"

namespace zentavo::gui {

class QtConfigStore : public IConfigStore {
public:
    // organisation "Kestrima", application "Zentavo"
    QtConfigStore();
    // A given INI file (tests, benchmarks).
    explicit QtConfigStore(const QString& iniPath);

    int32_t GetInt(const std::string& section, const std::string& key, int32_t def) override;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& def) override;
    void SetInt(const std::string& section, const std::string& key, int32_t value) override;
    void SetString(const std::string& section, const std::string& key,
                   const std::string& value) override;
    bool DeleteKey(const std::string& section, const std::string& key) override;
    void Sync() { m_Settings->sync(); }

private:
    std::unique_ptr<QSettings> m_Settings;
};

}  // namespace zentavo::gui
