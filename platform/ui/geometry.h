// Small value types of the UI: points, rectangles and colours.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

// Screen space of the reference canvas: origin top-left, y grows downwards.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    Rect Intersect(const Rect& o) const;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // "#RRGGBB" or "#RRGGBBAA" (the leading '#' optional); nullopt when malformed.
    static std::optional<Color> FromHex(const std::string& hex);
    // Exactly six hexadecimal digits, no '#': the one colour form taken from documents that
    // other players write. Nothing for anything else.
    static std::optional<Color> FromSixHexDigits(std::string_view hex) {
        return hex.size() == 6 ? FromHex(std::string(hex)) : std::nullopt;
    }
    // "#RRGGBB" (and "AA" when not opaque), upper case.
    std::string ToHex() const;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr float kReferenceWidth = 1920;
inline constexpr float kReferenceHeight = 1080;

}  // namespace ui
