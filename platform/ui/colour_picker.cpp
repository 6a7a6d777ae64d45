// The colour picker control.
#include "ui/colour_picker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/builder.h"

namespace ui {

Color ColorPicker::FromHsv(float h, float s, float v, float a) {
    h = std::clamp(h, 0.0f, 1.0f);
    s = std::clamp(s, 0.0f, 1.0f);
    v = std::clamp(v, 0.0f, 1.0f);
    // The remainder folds h = 1 back to sector 0, so both ends of the hue range give the same red.
    const float sector = std::fmod(h * 6.0f, 6.0f);
    const int i = static_cast<int>(std::floor(sector));
    const float f = sector - static_cast<float>(i);
    // p is the lowest channel, q falls across a sector and t rises. For h 0.25, s 1, v 1 the
    // sector is 1.5, so i is 1, f and q are 0.5, p is 0, and the result is {0.5, 1, 0}.
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return {v, t, p, a};
        case 1: return {q, v, p, a};
        case 2: return {p, v, t, a};
        case 3: return {p, q, v, a};
        case 4: return {t, p, v, a};
        default: return {v, p, q, a};
    }
}

void ColorPicker::ToHsv(Color c, float& h, float& s, float& v) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    const float d = hi - lo;
    v = hi;
    // Black has no highest channel to divide by, so its saturation is 0.
    s = hi <= 0 ? 0 : d / hi;
    // A grey has no hue, and the division by d below needs a spread above zero.
    if (d <= 0) {
        h = 0;
        return;
    }
    // The largest channel picks the base: 0 for red, 2 for green, 4 for blue. For (1, 0, 0.5) the
    // result is -0.5, which wraps to 5.5 and gives a hue of about 0.917.
    float sector = hi == c.r ? std::fmod((c.g - c.b) / d, 6.0f) : hi == c.g ? (c.b - c.r) / d + 2 : (c.r - c.g) / d + 4;
    if (sector < 0) sector += 6;
    h = sector / 6.0f;
}

std::string ColorPicker::Hex8(Color c) {
    auto byte = [](float channel) {
        // Clamping keeps each channel within two digits; 0.5 becomes 127.5, rounds to 128 and
        // prints as 80.
        return static_cast<unsigned>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
    };
    // Eight digits and the terminating zero.
    char out[9];
    std::snprintf(out, sizeof out, "%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return out;
}

Color ColorPicker::CurrentColor() const { return FromHsv(h_, s_, v_, a_); }

void ColorPicker::SetColor(Color colour, bool notify) {
    ToHsv(colour, h_, s_, v_);
    a_ = colour.a;
    // The sliders are set one after another. If OnSlider ran in between, it would read old values
    // from those not yet set and overwrite the new colour.
    syncing_ = true;
    if (hue) hue->SetValue(h_, false);
    if (saturation) saturation->SetValue(s_, false);
    if (brightness) brightness->SetValue(v_, false);
    syncing_ = false;
    const float values[] = {h_, s_, v_};
    for (int i = 0; i < 3; ++i) {
        // The sliders were set silently, so the fills are painted here rather than left to the
        // listeners that Build adds.
        if (fills_[i]) fills_[i]->SetFill(values[i]);
    }
    if (preview) preview->color = CurrentColor();
    if (notify) onValueChanged.Invoke(CurrentColor());
}

void ColorPicker::OnSlider() {
    if (syncing_) return;
    // A missing slider leaves its component as it was. Alpha has no slider and keeps what SetColor
    // gave it.
    if (hue) h_ = hue->value();
    if (saturation) s_ = saturation->value();
    if (brightness) v_ = brightness->value();
    if (preview) preview->color = CurrentColor();
    onValueChanged.Invoke(CurrentColor());
}

ColorPicker* ColorPicker::Build(engine::GameObject* parent, const std::string& name, Rect r, Vec2 anchor) {
    namespace pal = build::palette;
    auto* root = build::Panel(parent, name, r, pal::kPanelLight, anchor);
    root->GetComponent<Image>()->cornerRadius = 16;
    auto* picker = root->AddComponent<ColorPicker>();
    // Leaves 20 units above and below the rows: a height of 220 gives rows 60 high with centres at
    // 50, 110 and 170.
    const float rowHeight = (r.h - 40) / 3;
    const char* captions[] = {"Hue", "Tone", "Light"};
    Slider** sliders[] = {&picker->hue, &picker->saturation, &picker->brightness};
    // Offsets place centres: each row's caption, then its slider, left of the preview.
    const float sliderWidth = r.w - 330;
    for (int i = 0; i < 3; ++i) {
        float middle = 20 + rowHeight * (static_cast<float>(i) + 0.5f);
        build::Label(root, std::string(captions[i]) + "Label", {80, middle, 120, rowHeight}, captions[i], 26,
                     TextAlign::MiddleLeft, {0, 0});
        // With r.w 630 the slider is 300 wide and runs from 150 to 450, between the caption, which
        // ends at 140, and the preview, which starts at 480. A width of 330 or less leaves no
        // slider.
        auto* fill = build::Bar(root, std::string(captions[i]) + "Slider", {150 + sliderWidth / 2, middle, sliderWidth, 28},
                                pal::kInk, pal::kGold, {0, 0});
        // The slider goes on the bar's background, not on the inset fill, so the pointer's
        // position is measured over the whole bar.
        auto* slider = fill->gameObject()->parent()->AddComponent<Slider>();
        slider->onValueChanged.AddListener([picker, fill](float v) {
            fill->SetFill(v);
            picker->OnSlider();
        });
        picker->fills_[i] = fill;
        *sliders[i] = slider;
    }
    auto* swatch = build::Panel(root, "Preview", {-85, 0, 130, 130}, {1, 1, 1, 1}, {1, 0.5f});
    swatch->GetComponent<Image>()->cornerRadius = 12;
    picker->preview = swatch->GetComponent<Image>();
    // Comes last because SetColor skips parts that are still null; white puts the sliders at 0, 0
    // and 1.
    picker->SetColor({1, 1, 1, 1});
    return picker;
}

}  // namespace ui
