// An equipped jutsu place: icon, padlock and the glow that marks it as a drop target.
#include "progression/equipped_jutsu_slot.h"

#include "content/template.h"
#include "data/player_data.h"
#include "data/save_manager.h"
#include "progression/canvas_jutsu.h"
#include "shell/game_utility.h"
#include "ui/builder.h"

// Shows one equipped jutsu and turns a click into equipping or unequipping. The place takes its
// index from its position among its siblings, so their order must match the slot order. The picked
// jutsu and the callbacks are static members of CanvasJutsu, shared by all places.
void EquippedJutsuSlot::Awake() {
    if (gameObject()->parent()) slotIndex = gameObject()->siblingIndex();
}

void EquippedJutsuSlot::OnEnable() {
    // Asked again on each enable, so a slot unlocked in the meantime loses its padlock the next
    // time it is shown.
    if (padlock) padlock->SetActive(GameUtility::IsJutsuSlotLocked(slotIndex));
}

void EquippedJutsuSlot::OnDisable() {
    // ToggleGlow flips the state, so a glow left on would make the next toggle switch it off.
    if (glow) glow->SetActive(false);
}

void EquippedJutsuSlot::SetData(const SOJutsu& jutsu) {
    // Stored before the icon test, so IsEmpty is right even without an icon.
    jutsu_ = jutsu;
    if (!icon) return;
    icon->sprite = jutsu.icon.reference;
    icon->preserveAspect = true;
}

// The padlock's visibility is itself the lock state; a slot without one counts as unlocked.
bool EquippedJutsuSlot::IsLocked() const { return padlock && padlock->activeSelf(); }

bool EquippedJutsuSlot::IsEmpty() const { return jutsu_.id == PlayerData::kEmptySlot; }

void EquippedJutsuSlot::ToggleGlow() {
    if (!glow) return;
    if (glow->activeSelf()) glow->SetActive(false);
    else if (!IsLocked()) glow->SetActive(true);
}

void EquippedJutsuSlot::OnClick() {
    if (IsLocked()) return;
    const bool picked = CanvasJutsu::selectedJutsu.has_value();
    // With nothing picked, an empty slot ignores the click and a filled one is unequipped. With a
    // pick, the slot takes it even if filled.
    if (IsEmpty() && !picked) return;
    if (!picked) {
        if (CanvasJutsu::Unequip) CanvasJutsu::Unequip(slotIndex, true);
        return;
    }
    // Done before the callback, so that OnPostEquip finds the new jutsu in place.
    SetData(*CanvasJutsu::selectedJutsu);
    if (CanvasJutsu::OnPostEquip) CanvasJutsu::OnPostEquip(slotIndex);
}

void EquippedJutsuSlot::Build(engine::GameObject& root) {
    using namespace ui;
    namespace pal = build::palette;
    if (!root.GetComponent<RectTransform>()) root.AddComponent<RectTransform>()->At(0, 0, 120, 120);
    auto* frame = root.AddComponent<Image>();
    frame->color = pal::kPanelLight;
    frame->cornerRadius = 16;
    // At 132 against the frame's 120, the glow shows as a rim 6 wide on each side.
    auto* glowObject = build::Panel(&root, "Glow", {0, 0, 132, 132}, {pal::kGold.r, pal::kGold.g, pal::kGold.b, 0.55f});
    glowObject->GetComponent<Image>()->cornerRadius = 20;
    glowObject->GetComponent<Image>()->raycastTarget = false;
    glowObject->SetActive(false);
    auto* iconObject = build::Node(&root, "Icon", {0, 0, 100, 100});
    auto* image = iconObject->AddComponent<Image>();
    // Glow, icon and padlock ignore raycasts so that clicks reach the root, which carries the
    // button.
    image->raycastTarget = false;
    auto* lockObject = build::Panel(&root, "Padlock", {0, 0, 120, 120}, {0, 0, 0, 0.7f});
    lockObject->GetComponent<Image>()->cornerRadius = 16;
    lockObject->GetComponent<Image>()->raycastTarget = false;
    build::Label(lockObject, "Text", {0, 0, 120, 40}, "LOCKED", 22)->color = pal::kMuted;
    lockObject->SetActive(false);
    auto* slot = root.AddComponent<EquippedJutsuSlot>();
    slot->icon = image;
    slot->glow = glowObject;
    slot->padlock = lockObject;
    root.AddComponent<Button>()->onClick.AddListener([slot] { slot->OnClick(); });
}

void EquippedJutsuSlot::RegisterTemplate() { content::Templates::Register(kTemplate, Build); }
