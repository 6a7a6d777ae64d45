// Rich-text colour tags and the layout of a text into lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/geometry.h"

namespace ui {

// A stretch of text with one style. Tags understood: <color=#RRGGBB[AA]> or <color=name>,
// <b>, <i>, <u>, <size=N> and their closing tags. Anything else is shown as written.
struct TextRun {
    std::string text;
    std::optional<Color> color;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    float size = 0;  // 0: the text's own size
};

std::vector<TextRun> ParseRichText(std::string_view text);
// The text without its tags, as a player reads it.
std::string StripRichText(std::string_view text);
// Wraps the given text in a colour tag.
std::string Colorize(std::string_view text, const Color& color);
// A named colour of the tag syntax (red, green, white, ...).
std::optional<Color> NamedColor(std::string_view name);

// Font measurement: deterministic headless, the real font in the window.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual float Width(std::string_view utf8, float fontSize, bool bold) const = 0;
    virtual float LineHeight(float fontSize) const = 0;

    static const TextMetrics& Current();
    // The window installs its font's metrics; null restores the headless ones.
    static void Install(const TextMetrics* metrics);
};

// Headless metrics: every code point is 0.55 em wide, a line 1.2 em high.
class FixedTextMetrics : public TextMetrics {
public:
    float Width(std::string_view utf8, float fontSize, bool bold) const override;
    float LineHeight(float fontSize) const override { return fontSize * 1.2f; }
};

struct TextLine {
    std::vector<TextRun> runs;
    float width = 0;
    float height = 0;
};

// Breaks runs into lines at newlines and, when maxWidth > 0, at spaces (a word longer than a
// line is broken where it overflows).
std::vector<TextLine> LayoutText(const std::vector<TextRun>& runs, float fontSize, float maxWidth);

std::size_t Utf8Length(std::string_view s);

}  // namespace ui
