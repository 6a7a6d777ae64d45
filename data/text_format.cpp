// Composite formatting of display texts and half-to-even rounding.
#include "data/text_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Fills composite format strings such as "{0,8:N2}" and rounds numbers half to even. FormatArgs
// scans the string, reads index, width and specifier of each placeholder, and passes the argument
// to FormatValue, whose result Pad brings to the width. FormatValue parses the specifier into a
// Spec and picks the integer or the floating path by the argument's kind. Bad input does not raise
// an error: a faulty placeholder stays in the text as written, and a faulty specifier counts as
// empty. No state is kept between calls.
struct Spec {
    char letter = 0;     // upper case; 0 when the format specifier is empty
    bool lower = false;  // the letter was written in lower case (only X cares)
    int precision = -1;  // -1 when no digits follow the letter
    bool valid = true;
};

Spec ParseSpec(std::string_view text) {
    Spec spec;
    if (text.empty()) return spec;
    char c = text[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
        spec.valid = false;
        return spec;
    }
    // In ASCII the lower-case letters follow the upper-case ones, and the test above has let only
    // letters through, so one comparison is enough.
    spec.lower = c >= 'a';
    spec.letter = spec.lower ? static_cast<char>(c - 'a' + 'A') : c;
    if (text.size() > 1) {
        int value = 0;
        for (char d : text.substr(1)) {
            // The size test runs before the next digit is taken in, which caps the precision at
            // 99: "N99" passes, while "N100" reaches its third digit with 10 and is invalid.
            if (d < '0' || d > '9' || value > 9) {
                spec.valid = false;
                return spec;
            }
            value = value * 10 + (d - '0');
        }
        spec.precision = value;
    }
    return spec;
}

// Inserts group separators into the integer digits of a plain number text ("-1234.5").
std::string Group(std::string text) {
    std::size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
    std::size_t end = text.find('.');
    if (end == std::string::npos) end = text.size();
    // Works from the right so that the positions still to be visited do not shift: "1234567.5"
    // becomes "1234,567.5" and then "1,234,567.5". The strict comparison keeps a comma from
    // landing in front of the first digit or after the sign.
    for (std::size_t i = end; i > start + 3; i -= 3) text.insert(i - 3, 1, ',');
    return text;
}

// "-0.00" and the like become "0.00": a value that rounds to zero has no sign.
std::string DropNegativeZero(std::string text) {
    // Any digit other than 0 keeps the sign, so "-0.01" stays as it is.
    if (!text.empty() && text[0] == '-' &&
        text.find_first_not_of("0.,", 1) == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

std::string Fixed(double value, int precision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Sized for the largest double in fixed notation: 309 integer digits, a sign, a point and the
    // 99 decimals ParseSpec allows come to 410 characters. A higher precision limit needs a larger
    // buffer.
    char buffer[std::numeric_limits<double>::max_exponent10 + 128];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                precision);
    return DropNegativeZero(std::string(buffer, result.ptr));
}

std::string General(double value, int precision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                std::chars_format::general, precision);
    std::string text(buffer, result.ptr);
    for (char& c : text) {
        // to_chars writes the exponent with a small e; 1e20 is shown as "1E+20".
        if (c == 'e') c = 'E';
    }
    return DropNegativeZero(std::move(text));
}

// Without a precision, to_chars gives the shortest text that reads back as the same double. The
// sign of a negative zero is kept here, unlike in Fixed and General.
std::string Shortest(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Digits(std::uint64_t magnitude, bool negative, int minDigits) {
    std::string digits = std::to_string(magnitude);
    // The zeros go in before the sign is added, so `minDigits` counts digits only: -5 with D3
    // gives "-005". The -1 of a missing precision never pads.
    if (static_cast<int>(digits.size()) < minDigits) {
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    }
    if (negative) digits.insert(digits.begin(), '-');
    return digits;
}

std::string Hex(std::uint64_t bits, bool lower, int minDigits) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, bits, 16);
    std::string text(buffer, result.ptr);
    // to_chars produces lower-case digits, so only the upper-case form needs converting.
    if (!lower) {
        for (char& c : text) {
            if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
        }
    }
    if (static_cast<int>(text.size()) < minDigits) {
        text.insert(0, static_cast<std::size_t>(minDigits) - text.size(), '0');
    }
    return text;
}

// Takes the value in two forms: `magnitude` and `negative` serve the decimal layouts, `bits`
// serves X. A signed -1 in X therefore shows its 64-bit pattern, sixteen F digits.
std::string FormatInteger(std::uint64_t magnitude, bool negative, std::uint64_t bits,
                          const Spec& spec) {
    switch (spec.letter) {
        case 'D':
            return Digits(magnitude, negative, spec.precision);
        case 'X':
            return Hex(bits, spec.lower, spec.precision);
        case 'F':
        case 'N': {
            // The decimals of an integer are only appended zeros, so the value never passes
            // through a double and large numbers stay exact: 1234 with N gives "1,234.00".
            std::string text = Digits(magnitude, negative, 0);
            if (spec.letter == 'N') text = Group(std::move(text));
            int decimals = spec.precision < 0 ? 2 : spec.precision;
            if (decimals > 0) {
                text += '.';
                text.append(static_cast<std::size_t>(decimals), '0');
            }
            return text;
        }
        default:
            return Digits(magnitude, negative, 0);
    }
}

std::string FormatFloating(double value, int defaultDigits, const Spec& spec) {
    switch (spec.letter) {
        case 'F':
            return Fixed(value, spec.precision < 0 ? 2 : spec.precision);
        case 'N': {
            std::string text = Fixed(value, spec.precision < 0 ? 2 : spec.precision);
            // Group would treat the letters of a special value as digits and turn "Infinity" into
            // "In,fin,ity".
            return std::isfinite(value) ? Group(std::move(text)) : text;
        }
        case 'R':
            return Shortest(value);
        case 'G':
            // G0 means the same as G without a precision: the default number of significant digits
            // for the argument's kind.
            return General(value, spec.precision > 0 ? spec.precision : defaultDigits);
        default:
            // D, X and unknown letters end here with their precision ignored, so 2.5 with D3 gives
            // "2.5".
            return General(value, defaultDigits);
    }
}

// A positive width puts the blanks in front, a negative one behind. The width is a minimum: longer
// text is appended whole, and 0 adds nothing.
void Pad(std::string& out, std::string text, int width) {
    std::size_t wanted = static_cast<std::size_t>(width < 0 ? -width : width);
    if (text.size() < wanted) {
        std::string fill(wanted - text.size(), ' ');
        text = width < 0 ? text + fill : fill + text;
    }
    out += text;
}

// Reads a non-negative decimal number at pos; false when none is there or it is too large.
bool ReadNumber(std::string_view text, std::size_t& pos, int& value) {
    std::size_t start = pos;
    value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // Tested before the multiplication, so `value` cannot pass 1000009 and the int never
        // overflows, however many digits follow.
        if (value > 100000) return false;
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    return pos > start;
}

void SkipBlanks(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
}

}  // namespace

std::string TextFormat::FormatValue(const Arg& value, std::string_view specText) {
    Spec spec = ParseSpec(specText);
    if (!spec.valid) spec = Spec{};
    switch (value.kind()) {
        case Arg::Kind::Signed: {
            std::int64_t v = value.asSigned();
            // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose
            // positive counterpart does not fit a signed one.
            std::uint64_t magnitude =
                v < 0 ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(v)
                      : static_cast<std::uint64_t>(v);
            return FormatInteger(magnitude, v < 0, static_cast<std::uint64_t>(v), spec);
        }
        case Arg::Kind::Unsigned:
            return FormatInteger(value.asUnsigned(), false, value.asUnsigned(), spec);
        case Arg::Kind::Double:
            return FormatFloating(value.asDouble(), 15, spec);
        case Arg::Kind::Float:
            // Handled before the float widens to double; 0.1f would otherwise print as
            // 0.10000000149011612.
            if (spec.letter == 'R') {
                char buffer[32];
                auto result = std::to_chars(buffer, buffer + sizeof buffer, value.asFloat());
                return std::string(buffer, result.ptr);
            }
            // Seven significant digits hide the noise that widening brings, so 0.1f shows as 0.1
            // under the default format.
            return FormatFloating(value.asFloat(), 7, spec);
        case Arg::Kind::Bool:
            return value.asBool() ? "True" : "False";
        case Arg::Kind::Char:
            return std::string(1, value.asChar());
        case Arg::Kind::Text:
            return std::string(value.asText());
    }
    return {};
}

std::string TextFormat::FormatArgs(std::string_view format, std::span<const Arg> args) {
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        // A single closing brace outside a placeholder is copied like a doubled one, so stray
        // braces do not stop the scan.
        if (c == '}') {
            out += '}';
            i += (i + 1 < format.size() && format[i + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // A placeholder; on a fault its brace is copied and the rest reads as plain text.
        std::size_t pos = i + 1;
        int index = 0;
        int width = 0;
        bool ok = ReadNumber(format, pos, index);
        if (ok) SkipBlanks(format, pos);
        if (ok && pos < format.size() && format[pos] == ',') {
            ++pos;
            SkipBlanks(format, pos);
            bool negative = pos < format.size() && format[pos] == '-';
            if (negative) ++pos;
            // After a comma a number is required; "{0,}" is a fault and stays in the text.
            ok = ReadNumber(format, pos, width);
            if (negative) width = -width;
            if (ok) SkipBlanks(format, pos);
        }
        std::string_view spec;
        if (ok && pos < format.size() && format[pos] == ':') {
            // The specifier runs to the next closing brace and so cannot contain one. Leaving
            // `pos` on that brace lets the test below serve placeholders with and without a
            // specifier.
            std::size_t close = format.find('}', pos + 1);
            if (close == std::string_view::npos) {
                ok = false;
            } else {
                spec = format.substr(pos + 1, close - pos - 1);
                pos = close;
            }
        }
        if (!ok || pos >= format.size() || format[pos] != '}' ||
            static_cast<std::size_t>(index) >= args.size()) {
            out += '{';
            // Only the brace is consumed, so the scan resumes right behind it: "{2}" with two
            // arguments comes out as "{2}".
            ++i;
            continue;
        }
        Pad(out, FormatValue(args[static_cast<std::size_t>(index)], spec), width);
        i = pos + 1;
    }
    return out;
}

int TextFormat::RoundToInt(double value) {
    if (std::isnan(value)) return 0;
    // floor keeps `rest` at 0 or above for negative values too, so one tie rule serves both signs:
    // 2.5 gives 2, 3.5 gives 4, and -2.5 has floor -3, which is odd, and gives -2.
    double whole = std::floor(value);
    double rest = value - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    // The limits are applied before the cast, because converting a double outside the int range is
    // undefined. Infinities end at the limits as well.
    if (whole >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (whole <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(whole);
}

double TextFormat::RoundTo(double value, int decimals) {
    // Doubles of this size have no fractional part left to round, and scaling them could overflow.
    if (!std::isfinite(value) || std::fabs(value) >= 1e16) return value;
    decimals = std::clamp(decimals, 0, 15);
    double scale = std::pow(10.0, decimals);
    // Ties are judged on the scaled product: 0.125 to two decimals becomes 12.5, stays at the even
    // 12 and returns 0.12, while 0.375 becomes 37.5 and returns 0.38.
    double scaled = value * scale;
    double whole = std::floor(scaled);
    double rest = scaled - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return whole / scale;
}
