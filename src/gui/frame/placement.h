#pragma once
// Window placement kept in "Window size": the normal rectangle as the stored
// "%04d %04d %04d %04d" (left, top, right, bottom), and the icon/max flags.
#include <QRect>
#include <QString>
#include <string>

#include "base/config_store.h"

namespace zentavo::gui {

struct Placement {
    QRect normal;  // left, top, right+1, bottom+1 as a QRect (x, y, w, h)
    bool minimised = false;
    bool maximised = false;
};
QString FormatRect(int left, int top, int right, int bottom);
// Numbers read from characters 0, 5, 10 and 15, as decimal integers.
void ParseRect(const std::string& text, int& left, int& top, int& right, int& bottom);
// What to restore: the rectangle with its defaults and, for the production
// face (`clamp`), its size range and never minimised or maximised.
Placement ReadPlacement(IConfigStore& store, bool clamp);

}  // namespace zentavo::gui
