// Text layout against its rectangle.
#include "ui/text.h"

#include "ui/rect_transform.h"

namespace ui {
namespace {
TextRun MakeRun(const std::string& text) {
    TextRun r;
    r.text = text;
    return r;
}
}  // namespace

std::vector<TextRun> Text::Runs() const {
    std::vector<TextRun> runs = richText ? ParseRichText(text) : std::vector<TextRun>{MakeRun(text)};
    // Only ever turns bold on: with the flag off, runs keep whatever weight ParseRichText gave
    // them.
    if (bold) {
        for (auto& r : runs) r.bold = true;
    }
    return runs;
}

std::string Text::PlainText() const { return richText ? StripRichText(text) : text; }

// Without wrapping the layout gets width 0 and the width test decides. The 0.01 absorbs float
// rounding.
bool Text::Fits(float size, const Rect& r) const {
    auto lines = LayoutText(Runs(), size, wrap ? r.w : 0);
    float h = 0, w = 0;
    for (auto& l : lines) {
        h += l.height;
        w = std::max(w, l.width);
    }
    return h <= r.h + 0.01f && w <= r.w + 0.01f;
}

// Steps down by 1 from fontSize: 32 with minSize 10 tries 32 to 11, then returns 10 untested, so
// IsOverflowing can still be true.
float Text::EffectiveFontSize() const {
    if (!autoSize) return fontSize;
    Rect r = WorldRectOf(gameObject());
    for (float s = fontSize; s > minSize; s -= 1) {
        if (Fits(s, r)) return s;
    }
    return minSize;
}

std::vector<TextLine> Text::Lines() const {
    Rect r = WorldRectOf(gameObject());
    return LayoutText(Runs(), EffectiveFontSize(), wrap ? r.w : 0);
}

bool Text::IsOverflowing() const { return !Fits(EffectiveFontSize(), WorldRectOf(gameObject())); }

// Uses fontSize and no wrapping, whatever autoSize and wrap say; PreferredHeight follows both
// through Lines.
float Text::PreferredWidth() const {
    float w = 0;
    for (auto& l : LayoutText(Runs(), fontSize, 0)) w = std::max(w, l.width);
    return w;
}

float Text::PreferredHeight() const {
    float h = 0;
    for (auto& l : Lines()) h += l.height;
    return h;
}

}  // namespace ui
