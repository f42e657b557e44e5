/*
 * Holds the list in m_Files and mirrors it to the store: the constructor fills it from the slots,
 * while Add and Remove change it and rewrite the slots through Store. Paths pass through Normal
 * before they are compared or kept, which is what makes duplicates detectable. With a null store
 * the list still works, in memory only.
 */
#include "app/recent_files.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <string>

namespace zentavo::gui {

namespace {

std::string KeyOf(int i) { return "File" + std::to_string(i + 1); }

// One file, however it was named: absolute and without "." or "..".
QString Normal(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

}  // namespace

std::string RecentFiles::Encode(const QString& path) {
    return QUrl::toPercentEncoding(path, "/\\:._-~ ()").toStdString();
}

QString RecentFiles::Decode(const std::string& stored) {
    return QUrl::fromPercentEncoding(QByteArray::fromStdString(stored));
}

RecentFiles::RecentFiles(IConfigStore* store) : m_Store(store) {
    if (!m_Store) return;
    for (int i = 0; i < kRecentMax; ++i) {
        const std::string stored = m_Store->GetString(kRecentSection, KeyOf(i), "");
        // Gaps close up: with only File1 and File3 stored, the list loads as two adjacent entries.
        if (stored.empty()) continue;
        const QString path = Normal(Decode(stored));
        if (!m_Files.contains(path)) m_Files << path;
    }
}

void RecentFiles::Add(const QString& path) {
    const QString p = Normal(path);
    m_Files.removeAll(p);
    m_Files.prepend(p);
    while (m_Files.size() > kRecentMax) m_Files.removeLast();
    Store();
}

void RecentFiles::Remove(const QString& path) {
    if (m_Files.removeAll(Normal(path)) > 0) Store();
}

void RecentFiles::Store() {
    if (!m_Store) return;
    // Visits every slot, not just the used ones: when the list shrinks from 3 to 2, File3 is
    // deleted and cannot reappear at the next load.
    for (int i = 0; i < kRecentMax; ++i) {
        if (i < m_Files.size())
            m_Store->SetString(kRecentSection, KeyOf(i), Encode(m_Files[i]));
        else
            m_Store->DeleteKey(kRecentSection, KeyOf(i));
    }
}

}  // namespace zentavo::gui
