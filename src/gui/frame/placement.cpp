/*
 * Turns the window rectangle into fixed-width text and back, and reads the stored placement with
 * defaults for missing values and an optional size limit.
 */
#include "frame/placement.h"

#include <cstdlib>

#include "config/program_config.h"

namespace zentavo::gui {

QString FormatRect(int left, int top, int right, int bottom) {
    return QString::asprintf("%04d %04d %04d %04d", left, top, right, bottom);
}

void ParseRect(const std::string& text, int& left, int& top, int& right, int& bottom) {
    // Four digits and a space put the numbers five characters apart. atoi stops at the space, and
    // a text that ends too early gives 0 for the missing numbers.
    auto at = [&text](std::size_t pos) {
        return pos < text.size() ? std::atoi(text.c_str() + pos) : 0;
    };
    left = at(0);
    top = at(5);
    right = at(10);
    bottom = at(15);
}

Placement ReadPlacement(IConfigStore& store, bool clamp) {
    int left = 10, top = 10, right = 500, bottom = 400;
    const std::string rect = store.GetString(kWindowSection, "Rect", "");
    if (!rect.empty()) ParseRect(rect, left, top, right, bottom);
    if (clamp) {
        const int w = right - left;
        const int h = bottom - top;
        // With the defaults, width 490 stays, but height 390 is out of range, so bottom becomes 10
        // + 250 = 260.
        if (w < 450 || w > 510) right = left + 510;
        if (h < 200 || h > 250) bottom = top + 250;
    }
    Placement p;
    p.normal = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (!clamp) {
        p.minimised = store.GetInt(kWindowSection, "icon", 0) != 0;
        p.maximised = store.GetInt(kWindowSection, "max", 0) != 0;
    }
    return p;
}

}  // namespace zentavo::gui
