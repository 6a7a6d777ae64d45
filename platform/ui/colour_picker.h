// A colour picker control: hue, saturation and brightness sliders with a preview swatch.
#pragma once

#include <string>

#include "engine/game_object.h"
#include "ui/geometry.h"
#include "ui/widgets.h"

namespace ui {

// The colour is held as hue, saturation and value (each 0..1) plus alpha, so moving the
// brightness down and up again keeps the hue. A slider change raises onValueChanged with the
// new colour; SetColor raises it only when asked. Main thread only.
class ColorPicker : public engine::Behaviour {
public:
    Event<Color> onValueChanged;

    Slider* hue = nullptr;
    Slider* saturation = nullptr;
    Slider* brightness = nullptr;
    Image* preview = nullptr;

    Color CurrentColor() const;
    void SetColor(Color colour, bool notify = false);

    // "RRGGBBAA", upper case, each channel rounded to the nearest byte.
    static std::string Hex8(Color colour);
    static Color FromHsv(float h, float s, float v, float a = 1);
    // h, s, v in 0..1; the hue of a grey is 0.
    static void ToHsv(Color colour, float& h, float& s, float& v);

    // The control under the parent: three labelled sliders and the swatch in the rectangle.
    static ColorPicker* Build(engine::GameObject* parent, const std::string& name, Rect r, Vec2 anchor = {0.5f, 0.5f});

private:
    void OnSlider();

    float h_ = 0, s_ = 0, v_ = 1, a_ = 1;
    bool syncing_ = false;
    Image* fills_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace ui
