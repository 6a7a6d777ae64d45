// Composite formatting of display texts ("{0}", "{1:F2}", "{0:N0}") and half-to-even rounding.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// The game's texts are written as composite formats: "{index[,width][:spec]}" with "{{" and
// "}}" for literal braces. Numbers use the invariant culture (point as decimal separator,
// comma as group separator). Supported specs, letter case ignored except for X/x:
//   integers: "" or "G" decimal; "D<n>" zero-padded to n digits; "N<n>" grouped with n
//             decimals (2 when n is left out); "F<n>" fixed with n decimals (2 by default);
//             "X<n>" / "x<n>" hexadecimal.
//   floating: "" or "G" the general form: 15 significant digits for a double and 7 for a
//             float, trailing zeros dropped, so float noise never shows (0.45, not
//             0.45000002); "G<n>" n significant digits; "R" the shortest text that reads back
//             as the same value; "F<n>" and "N<n>" as for integers. An exact tie in F and N
//             rounds to the even digit; a result of zero never shows a minus sign.
//   bool "True"/"False"; text and characters as they are (the specifier is ignored).
// An unknown spec falls back to the default form. A malformed placeholder (no closing
// brace, bad index or width) or an index without an argument is copied to the output as
// written, so a faulty text shows where it is wrong instead of failing.
class TextFormat {
public:
    // One argument of a call; it views its value, which lives until the call returns.
    class Arg {
    public:
        enum class Kind { Signed, Unsigned, Double, Float, Bool, Char, Text };

        template <std::integral T>
            requires(!std::same_as<T, bool> && !std::same_as<T, char>)
        Arg(T value) {
            if constexpr (std::is_signed_v<T>) {
                kind_ = Kind::Signed;
                signed_ = value;
            } else {
                kind_ = Kind::Unsigned;
                unsigned_ = value;
            }
        }
        Arg(bool value) : kind_(Kind::Bool), bool_(value) {}
        Arg(char value) : kind_(Kind::Char), char_(value) {}
        Arg(float value) : kind_(Kind::Float), float_(value) {}
        Arg(double value) : kind_(Kind::Double), double_(value) {}
        Arg(long double value) : kind_(Kind::Double), double_(static_cast<double>(value)) {}
        Arg(std::string_view value) : kind_(Kind::Text), text_(value) {}
        Arg(const std::string& value) : kind_(Kind::Text), text_(value) {}
        Arg(const char* value) : kind_(Kind::Text), text_(value ? value : "") {}

        Kind kind() const { return kind_; }
        std::int64_t asSigned() const { return signed_; }
        std::uint64_t asUnsigned() const { return unsigned_; }
        double asDouble() const { return double_; }
        float asFloat() const { return float_; }
        bool asBool() const { return bool_; }
        char asChar() const { return char_; }
        std::string_view asText() const { return text_; }

    private:
        Kind kind_;
        union {
            std::int64_t signed_;
            std::uint64_t unsigned_;
            double double_;
            float float_;
            bool bool_;
            char char_;
        };
        std::string_view text_;
    };

    template <class... Args>
    static std::string Format(std::string_view format, const Args&... args) {
        if constexpr (sizeof...(Args) == 0) {
            return FormatArgs(format, {});
        } else {
            const Arg list[] = {Arg(args)...};
            return FormatArgs(format, std::span<const Arg>(list));
        }
    }
    static std::string FormatArgs(std::string_view format, std::span<const Arg> args);

    // One value with a spec as inside a placeholder ("F2", "N0", "").
    static std::string FormatValue(const Arg& value, std::string_view spec);

    // Nearest integer, halves to the even one (2.5 gives 2, 3.5 gives 4); clamped to the
    // int range, NaN gives 0.
    static int RoundToInt(double value);
    // Rounded to that many decimals (0 to 15), halves to even on the scaled value, the way
    // the game's stored prices and percentages are rounded (1.125 gives 1.12).
    static double RoundTo(double value, int decimals);
};
