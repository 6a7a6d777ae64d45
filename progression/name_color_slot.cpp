// A name colour swatch.
#include "progression/name_color_slot.h"

#include "ui/builder.h"

// Builds a swatch with a hidden checkmark and reports taps through one callback shared by all
// swatches. The image's colour is the only place the colour is kept: SetColor writes it and
// GetColor reads it back as text. A tap does not move the mark; that is left to SetCheck.
NameColorSlot* NameColorSlot::Create(engine::GameObject* parent) {
    using namespace ui;
    auto* cell = build::Panel(parent, "NameColorSlot", {0, 0, 110, 110}, build::palette::kPanelLight);
    auto* slot = cell->AddComponent<NameColorSlot>();
    slot->nc = build::Panel(cell, "Swatch", {0, 0, 86, 86}, {1, 1, 1, 1})->GetComponent<Image>();
    slot->nc->raycastTarget = false;
    slot->checkmark = build::Label(cell, "Checkmark", {30, -30, 40, 40}, "v", 34)->gameObject();
    slot->checkmark->GetComponent<Text>()->color = {0, 0.6f, 0, 1};
    slot->checkmark->SetActive(false);
    auto* button = cell->AddComponent<Button>();
    // The listener holds a reference it can test, so a press after the slot is gone does nothing.
    engine::Ref<NameColorSlot> self = slot->RefAs(slot);
    button->onClick.AddListener([self] {
        if (NameColorSlot* swatch = self.get()) swatch->Click();
    });
    return slot;
}

void NameColorSlot::SetColor(const std::string& text) {
    if (std::optional<ui::Color> parsed = ui::Color::FromHex(text); parsed && nc) nc->color = *parsed;
}

std::string NameColorSlot::GetColor() const {
    if (!nc) return "FFFFFF";
    // Starting at 1 skips the number sign: "#FF8800" gives "FF8800".
    return nc->color.ToHex().substr(1, 6);
}

void NameColorSlot::SetCheck(bool on) {
    if (checkmark) checkmark->SetActive(on);
}

bool NameColorSlot::Checked() const { return checkmark && checkmark->activeSelf(); }

void NameColorSlot::Click() {
    if (Checked()) return;
    if (OnClick) OnClick(this);
}
