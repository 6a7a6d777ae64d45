// A text label: rich text, size, colour, alignment, wrapping and an overflow test.
#pragma once

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "ui/geometry.h"
#include "ui/rich_text.h"

namespace ui {

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public engine::Behaviour {
public:
    std::string text;
    float fontSize = 32;
    Color color{1, 1, 1, 1};
    TextAlign alignment = TextAlign::MiddleCenter;
    bool richText = true;
    bool wrap = true;
    bool bold = false;
    // Shrinks the size (down to minSize) until the text fits its rectangle.
    bool autoSize = false;
    float minSize = 10;
    bool raycastTarget = false;

    void SetText(std::string value) { text = std::move(value); }
    // What a player reads: the text without its tags.
    std::string PlainText() const;
    std::vector<TextRun> Runs() const;
    float EffectiveFontSize() const;
    std::vector<TextLine> Lines() const;
    bool IsOverflowing() const;
    float PreferredWidth() const;
    float PreferredHeight() const;

private:
    bool Fits(float size, const Rect& r) const;
};

}  // namespace ui
