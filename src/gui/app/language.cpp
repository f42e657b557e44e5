#include "app/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QList>
#include <QPointer>
#include <QTranslator>
#include <string>
#include <utility>

#include "base/translate.h"

namespace zentavo::gui {

namespace {

constexpr const char* kSection = "Language";
constexpr const char* kKey = "Language";

// The stored numbers, one per choice.
struct LanguageRow {
    Language language;
    int32_t stored;
    const char* code;  // catalog suffix and Qt's; empty for the source language
};
constexpr LanguageRow kLanguages[] = {
    {Language::System, 0, ""},
    {Language::Russian, 1, "ru"},
    {Language::English, 2, "en"},
};

const LanguageRow& RowOf(Language l) {
    for (const LanguageRow& r : kLanguages)
        if (r.language == l) return r;
    return kLanguages[0];
}

// The core's messages through the same catalogs; QCoreApplication::translate
// may be called from any thread.
std::string CoreTranslate(const char* context, const char* source) {
    return QCoreApplication::translate(context, source).toStdString();
}

// What the last InstallLanguage put in, taken out by the next.
QList<QPointer<QTranslator>>& Installed() {
    static QList<QPointer<QTranslator>> installed;
    return installed;
}

bool Install(QTranslator* t) {
    if (!QCoreApplication::installTranslator(t)) return false;
    Installed() << t;
    return true;
}

// The catalogs' files share a suffix: gui_en.qm, core_en.qm, …
QStringList LoadOurs(const char* code) {
    const QString suffix = QStringLiteral("_%1.qm").arg(QLatin1String(code));
    for (const QString& folder : CatalogFolders()) {
        const QDir dir(folder);
        const QStringList files = dir.entryList({QStringLiteral("*") + suffix}, QDir::Files, QDir::Name);
        if (files.isEmpty()) continue;
        QStringList loaded;
        for (const QString& f : files) {
            auto* t = new QTranslator(QCoreApplication::instance());
            if (t->load(dir.filePath(f)) && Install(t))
                loaded << dir.filePath(f);
            else
                delete t;
        }
        return loaded;
    }
    return {};
}

bool LoadQt(const char* code) {
    auto* t = new QTranslator(QCoreApplication::instance());
    if (t->load(QStringLiteral("qtbase_%1").arg(QLatin1String(code)),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        Install(t))
        return true;
    delete t;
    return false;
}

}  // namespace

Language StoredLanguage(IConfigStore* store) {
    if (!store) return Language::System;
    const int32_t v = store->GetInt(kSection, kKey, 0);
    for (const LanguageRow& r : kLanguages)
        if (r.stored == v) return r.language;
    return Language::System;
}

void StoreLanguage(IConfigStore* store, Language lang) {
    if (store) store->SetInt(kSection, kKey, RowOf(lang).stored);
}

Language EffectiveLanguage(Language choice, const QStringList& uiLanguages) {
    if (choice != Language::System) return choice;
    for (const QString& ui : uiLanguages) {
        const QString l = ui.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (l == QLatin1String("en")) return Language::English;
        if (l == QLatin1String("ru")) return Language::Russian;
    }
    return Language::Russian;
}

QStringList CatalogFolders() {
    return {QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zentavo/translations"),
            QStringLiteral(":/i18n")};
}

LoadedLanguage InstallLanguage(Language lang) {
    for (const QPointer<QTranslator>& t : std::as_const(Installed())) {
        if (!t) continue;
        QCoreApplication::removeTranslator(t);
        delete t.data();
    }
    Installed().clear();
    LoadedLanguage out;
    out.language = lang == Language::English ? Language::English : Language::Russian;
    const char* code = RowOf(out.language).code;
    if (out.language == Language::English) out.catalogs = LoadOurs(code);
    out.qtCatalog = LoadQt(code);
    SetTranslator(out.catalogs.isEmpty() ? nullptr : CoreTranslate);
    return out;
}

}  // namespace zentavo::gui
