#pragma once
#include <QFileInfo>
#include <QString>

#include "program_title.h"

namespace zentavo::gui {

// With a settings file open, its name first; a '*' marks unsaved edits.
// Neither: the program's title as it always was.
inline QString TitleText(const QString& filePath, bool unsaved) {
    const QString name = filePath.isEmpty() ? QString() : QFileInfo(filePath).fileName();
    if (name.isEmpty() && !unsaved) return ProgramTitle();
    return name + (unsaved ? QStringLiteral("*") : QString()) + QStringLiteral(" - ") + ProgramTitle();
}

}  // namespace zentavo::gui
