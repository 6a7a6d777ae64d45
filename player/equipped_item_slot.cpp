// A place of the battle item row.
#include "player/equipped_item_slot.h"

#include "content/template.h"
#include "ui/builder.h"

// The consumable is copied into the place before the icon test, so Item and OnClick work even
// where no icon is bound.
void EquippedItemSlot::SetData(const SOConsumable& consumable) {
    item = consumable;
    if (!icon) return;
    icon->sprite = consumable.icon.reference;
    icon->preserveAspect = true;
    icon->gameObject()->SetActive(true);
}

void EquippedItemSlot::Clear() {
    item.reset();
    if (!icon) return;
    // The sprite is emptied as well as hidden, so the old picture is not kept for the next fill.
    icon->sprite.clear();
    icon->gameObject()->SetActive(false);
}

void EquippedItemSlot::OnClick() {
    // The handler gets a reference to the stored item, which lasts only until Clear resets it.
    if (item && Unequip) Unequip(*item);
}

EquippedItemSlot* EquippedItemSlot::Create(engine::GameObject* parent) {
    return content::InstantiateAs<EquippedItemSlot>(kTemplate, parent, &RegisterTemplate);
}

void EquippedItemSlot::Build(engine::GameObject& root) {
    using namespace ui;
    root.AddComponent<RectTransform>()->At(0, 0, 120, 120);
    auto* frame = root.AddComponent<Image>();
    frame->color = build::palette::kPanelLight;
    frame->cornerRadius = 16;
    auto* iconObject = build::Node(&root, "Icon", {0, 0, 100, 100});
    auto* image = iconObject->AddComponent<Image>();
    // The icon covers most of the frame; with raycasts off, a press on it reaches the Button on
    // the root.
    image->raycastTarget = false;
    iconObject->SetActive(false);
    auto* slot = root.AddComponent<EquippedItemSlot>();
    slot->icon = image;
    root.AddComponent<Button>()->onClick.AddListener([slot] { slot->OnClick(); });
}

void EquippedItemSlot::RegisterTemplate() { content::Templates::Register(kTemplate, Build); }
