// A callout line.
#include "progression/callout_slot.h"

#include "data/resource_manager.h"
#include "ui/builder.h"
#include "ui/widgets.h"

// Builds one callout row and keeps its quoted text and mark in step with an index. Create leaves
// the row blank and unchecked with index -1, so SetCallout has to follow before the row stands for
// a callout. A tap runs through Click to the one OnClick handler the rows share, which is given
// the row itself and can read its index from there.
CalloutSlot* CalloutSlot::Create(engine::GameObject* parent) {
    using namespace ui;
    auto* cell = build::Panel(parent, "CalloutSlot", {0, 0, 700, 70}, build::palette::kPanelLight);
    auto* slot = cell->AddComponent<CalloutSlot>();
    slot->callout = build::Label(cell, "Callout", {-20, 0, 620, 60}, "", 28, TextAlign::MiddleLeft);
    slot->checkmark = build::Label(cell, "Checkmark", {320, 0, 40, 40}, "v", 34)->gameObject();
    slot->checkmark->GetComponent<Text>()->color = {0, 0.6f, 0, 1};
    slot->checkmark->SetActive(false);
    auto* button = cell->AddComponent<Button>();
    engine::Ref<CalloutSlot> self = slot->RefAs(slot);
    button->onClick.AddListener([self] {
        if (CalloutSlot* line = self.get()) line->Click();
    });
    return slot;
}

void CalloutSlot::SetCallout(int index, bool marked) {
    index_ = index;
    const ResourceManager* resources = ResourceManager::Instance;
    std::string text;
    // With no manager or an index out of range the text stays empty and the row shows a bare pair
    // of quotes. The sign is tested before the cast, which would turn -1 into a huge number.
    if (resources && index >= 0 && static_cast<std::size_t>(index) < resources->callouts.size()) {
        text = resources->callouts[static_cast<std::size_t>(index)];
    }
    if (callout) callout->text = "\"" + text + "\"";
    gameObject()->SetName("Callout" + std::to_string(index));
    SetCheck(marked);
}

void CalloutSlot::SetCheck(bool on) {
    if (checkmark) checkmark->SetActive(on);
}

bool CalloutSlot::Checked() const { return checkmark && checkmark->activeSelf(); }

void CalloutSlot::Click() {
    if (OnClick) OnClick(this);
}
