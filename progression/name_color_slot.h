// One owned name colour of the props screen: a swatch with a checkmark.
#pragma once

#include <functional>
#include <string>

#include "engine/game_object.h"
#include "ui/widgets.h"

class NameColorSlot : public engine::Behaviour {
public:
    static inline std::function<void(NameColorSlot*)> OnClick;

    engine::GameObject* checkmark = nullptr;
    ui::Image* nc = nullptr;

    static NameColorSlot* Create(engine::GameObject* parent);

    // An HTML colour text; one that does not parse leaves the swatch as it was.
    void SetColor(const std::string& text);
    // Six upper-case hexadecimal digits, no number sign.
    std::string GetColor() const;
    void SetCheck(bool on);
    bool Checked() const;
    // Raises OnClick unless the swatch is already marked.
    void Click();
};
