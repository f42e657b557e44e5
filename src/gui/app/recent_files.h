#pragma once
// The settings files the user loaded or saved last, newest first, at most
// eight, each once. Kept in the configuration under its own section, keys
// "File1".."File8"; the keys of the described sections are not touched.
#include <QString>
#include <QStringList>

#include "base/config_store.h"

namespace zentavo::gui {

inline constexpr const char* kRecentSection = "Recent files";
inline constexpr int kRecentMax = 8;

class RecentFiles {
public:
    explicit RecentFiles(IConfigStore* store);

    const QStringList& Files() const { return m_Files; }
    // The path to the front (moved there when listed already), the oldest
    // dropped beyond eight; stored at once.
    void Add(const QString& path);
    void Remove(const QString& path);

    // A path as the store keeps it: ASCII, any character of the name
    // percent-encoded, since the store's strings are Windows-1251 and a
    // file name may hold characters that code page lacks.
    static std::string Encode(const QString& path);
    static QString Decode(const std::string& stored);

private:
    void Store();
    IConfigStore* m_Store;
    QStringList m_Files;
};

}  // namespace zentavo::gui
