#pragma once
// The program's name and version, as the window's title and the About box
// show them: "Настройка параметров платы расширения GSM модема Nerita v02.22".
#include <QCoreApplication>
#include <QString>

#include "zentavo_version.h"

namespace zentavo::gui {

inline QString ProgramTitle() {
    return QCoreApplication::translate("Title", "Настройка параметров платы расширения GSM модема Nerita") +
           QString::asprintf(" v%02d.%02d", kVersionMajor, kVersionMinor);
}

}  // namespace zentavo::gui
