#pragma once
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

#include "zentavo_version.h"

namespace zentavo::gui {

// The title: "Настройка параметров платы расширения GSM модема Nerita v02.22".
inline QString TitleText() {
    return QCoreApplication::translate("Title", "Настройка параметров платы расширения GSM модема Nerita") +
           QString::asprintf(" v%02d.%02d", kVersionMajor, kVersionMinor);
}

// With a settings file open, its name first; a '*' marks unsaved edits.
// Neither: the title as it always was.
inline QString TitleText(const QString& filePath, bool unsaved) {
    const QString name = filePath.isEmpty() ? QString() : QFileInfo(filePath).fileName();
    if (name.isEmpty() && !unsaved) return TitleText();
    return name + (unsaved ? QStringLiteral("*") : QString()) + QStringLiteral(" - ") + TitleText();
}

}  // namespace zentavo::gui
