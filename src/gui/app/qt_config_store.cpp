/*
 * Keeps the program's configuration in QSettings, either in the user's own store or in a given INI
 * file, with each section and key joined into one path. Reads fall back to the caller's default
 * when a value is absent or unusable, so callers need no error handling of their own.
 */
#include "app/qt_config_store.h"

#include <limits>

#include "app/qt_text.h"

namespace zentavo::gui {

namespace {
// The slash makes the section a QSettings group: "Language" and "Language" give
// "Language/Language".
QString KeyOf(const std::string& section, const std::string& key) {
    return Q(section) + QLatin1Char('/') + Q(key);
}
}  // namespace

QtConfigStore::QtConfigStore()
    : m_Settings(std::make_unique<QSettings>(QStringLiteral("Kestrima"), QStringLiteral("Zentavo"))) {}

QtConfigStore::QtConfigStore(const QString& iniPath)
    : m_Settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

int32_t QtConfigStore::GetInt(const std::string& section, const std::string& key, int32_t def) {
    const QVariant v = m_Settings->value(KeyOf(section, key));
    if (!v.isValid()) return def;
    bool ok = false;
    // INI values come back as text, so the number is parsed from a string. Reading it as 64 bits
    // lets the range check catch 3000000000, which then gives def instead of a wrapped negative
    // number.
    const qlonglong x = v.toString().trimmed().toLongLong(&ok);
    if (!ok || x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max())
        return def;
    return static_cast<int32_t>(x);
}

std::string QtConfigStore::GetString(const std::string& section, const std::string& key,
                                     const std::string& def) {
    const QVariant v = m_Settings->value(KeyOf(section, key));
    if (!v.isValid() || !v.canConvert<QString>()) return def;
    return Cp(v.toString());
}

void QtConfigStore::SetInt(const std::string& section, const std::string& key, int32_t value) {
    m_Settings->setValue(KeyOf(section, key), value);
}

void QtConfigStore::SetString(const std::string& section, const std::string& key,
                              const std::string& value) {
    m_Settings->setValue(KeyOf(section, key), Q(value));
}

bool QtConfigStore::DeleteKey(const std::string& section, const std::string& key) {
    const QString k = KeyOf(section, key);
    // Tells the caller whether there was anything to delete, which remove does not report.
    if (!m_Settings->contains(k)) return false;
    m_Settings->remove(k);
    return true;
}

}  // namespace zentavo::gui
