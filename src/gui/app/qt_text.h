#pragma once
// The core speaks Windows-1251, Qt speaks UTF-16: convert at the boundary.
#include <QString>
#include <string>
#include <string_view>

#include "params/cp1251.h"

namespace zentavo::gui {

inline QString Q(std::string_view cp1251) {
    return QString::fromStdString(Cp1251ToUtf8(cp1251));
}
inline std::string Cp(const QString& s) { return Utf8ToCp1251(s.toStdString()); }

}  // namespace zentavo::gui
