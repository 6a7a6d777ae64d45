// The pets screen's row.
#include "progression/pet_slot.h"

#include <cmath>

#include "data/save_manager.h"
#include "engine/time.h"
#include "ui/builder.h"

// Builds a pet row, fills it from a pet and its record, and animates its outline while it is
// selected. SetData and StopAnim use the widgets without null tests, so a row has to come from
// Create. A press runs through Click, which reports the stored pet and then starts the pulse;
// Update moves the outline's alpha until StopAnim(true) ends it.
PetSlot* PetSlot::Create(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* row = build::Panel(parent, kName, {0, 0, 560, 130}, pal::kPanelLight, {0, 0});
    row->GetComponent<Image>()->cornerRadius = 14;
    auto* slot = row->AddComponent<PetSlot>();
    slot->outline = build::Fill(row, "Outline", -4);
    auto* glow = slot->outline->AddComponent<Image>();
    glow->color = pal::kGold;
    glow->color.a = 0.35f;
    glow->cornerRadius = 16;
    glow->raycastTarget = false;
    slot->outline->SetActive(false);
    slot->petIcon = build::Panel(row, "Icon", {70, 65, 100, 100}, {1, 1, 1, 1}, {0, 0})->GetComponent<Image>();
    slot->petIcon->preserveAspect = true;
    slot->petIcon->raycastTarget = false;
    slot->petName = build::Label(row, "PetName", {320, 34, 380, 40}, "", 28, TextAlign::MiddleLeft, {0, 0});
    slot->petName->color = pal::kGold;
    slot->petName->raycastTarget = false;
    slot->petDesc = build::Label(row, "PetDesc", {320, 88, 380, 60}, "", 18, TextAlign::UpperLeft, {0, 0});
    slot->petDesc->raycastTarget = false;
    slot->checkmark = build::Panel(row, "Checkmark", {-40, 34, 44, 44}, pal::kAccent, {1, 0});
    build::Label(slot->checkmark, "Text", {0, 0, 44, 44}, "B", 26)->raycastTarget = false;
    slot->checkmark->GetComponent<Image>()->raycastTarget = false;
    slot->checkmark->SetActive(false);
    auto* press = row->AddComponent<Button>();
    // The listener tests this reference before use, so a press that outlives the row does nothing.
    engine::Ref<PetSlot> self = slot->RefAs(slot);
    press->onClick.AddListener([self] {
        if (PetSlot* open = self.get()) open->Click();
    });
    return slot;
}

void PetSlot::SetData(const SOPet& pet, const std::vector<int>& properties) {
    pet_ = pet;
    // Rows are told apart by the pet; every row's name still holds the row marker.
    gameObject()->SetName(std::string(kName) + "_" + pet.Id());
    unlockedSkillIndex_ = properties.size() > 0 ? properties[0] : 0;
    totalXp_ = properties.size() > 1 ? properties[1] : 0;
    petIcon->sprite = pet.icon.reference;
    petName->text = pet.petName;
    petDesc->text = pet.desc;
    const PlayerData* player = Played();
    // With no active pet the mark is not touched and stays as Create left it, hidden.
    if (player && !player->activePet.empty()) checkmark->SetActive(player->activePet == pet.Id());
}

void PetSlot::Click() {
    if (OnClick) OnClick(pet_, unlockedSkillIndex_, totalXp_);
    // False starts the pulse. It comes after OnClick so that a handler which stops the pulse of
    // all rows, this one included, still leaves this one selected.
    StopAnim(false);
}

void PetSlot::StopAnim(bool stop) {
    pulsing_ = !stop;
    // Starting from zero lets each selection begin at the same point of the wave, alpha 0.25.
    pulseTime_ = 0;
    outline->SetActive(!stop);
}

bool PetSlot::Pulsing() const { return pulsing_; }

void PetSlot::Update() {
    if (!pulsing_) return;
    // Unscaled time keeps the pulse going while game time is slowed or stopped.
    pulseTime_ += engine::Time::unscaledDeltaTime();
    if (auto* glow = outline->GetComponent<ui::Image>()) {
        // Alpha swings between 0.05 and 0.45, once in about 1.57 seconds (2 pi / 4). At 0.39
        // seconds the sine is close to 1 and the glow is at its strongest.
        glow->color.a = 0.25f + 0.2f * static_cast<float>(std::sin(pulseTime_ * 4.0));
    }
}

void PetSlot::OnDisable() {
    // The test keeps a row that is no longer in the world from being destroyed from here.
    if (gameObject()->inWorld()) engine::Destroy(gameObject());
}
