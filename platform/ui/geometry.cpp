// Rectangle and colour helpers.
#include "ui/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

Rect Rect::Intersect(const Rect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    // Rectangles that merely touch count as disjoint. The zero size makes Contains false for every
    // point, so a clip that has become empty takes no presses.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

std::optional<Color> Color::FromHex(const std::string& text) {
    std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Six digits leave the fourth entry at 255, an opaque colour.
    unsigned v[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        unsigned byte = 0;
        for (int k = 0; k < 2; ++k) {
            char c = hex[i * 2 + k];
            // The first digit ends up in the high half: "8F" gives 8, then 8 * 16 + 15 = 143.
            byte <<= 4;
            if (c >= '0' && c <= '9') byte |= c - '0';
            else if (c >= 'a' && c <= 'f') byte |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') byte |= c - 'A' + 10;
            else return std::nullopt;
        }
        v[i] = byte;
    }
    return FromBytes(v[0], v[1], v[2], v[3]);
}

std::string Color::ToHex() const {
    auto byte = [](float f) { return static_cast<unsigned>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
    char buf[16];
    // Opacity is judged after rounding, so an alpha of 0.999 also gives the short form.
    if (byte(a) == 255) std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(r), byte(g), byte(b));
    else std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(r), byte(g), byte(b), byte(a));
    return buf;
}

}  // namespace ui
