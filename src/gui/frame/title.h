#pragma once
#include <QString>

#include "zentavo_version.h"

namespace zentavo::gui {

// The title: "Настройка параметров платы расширения GSM модема Nerita v02.22".
inline QString TitleText() {
    return QString::asprintf("%s v%02d.%02d",
                             "Настройка параметров платы расширения GSM модема Nerita",
                             kVersionMajor, kVersionMinor);
}

}  // namespace zentavo::gui
