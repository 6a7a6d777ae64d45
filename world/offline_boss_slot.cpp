// A boss cell of the hunting house.
#include "world/offline_boss_slot.h"

#include <algorithm>

#include "data/save_manager.h"
#include "ui/builder.h"

// Builds the clickable cell of one boss and keeps its hunted overlay in step with the played
// character's completed boss ids. Create wires the objects together and stores the boss, Start
// puts in the sprite, and OnEnable calls Refresh to work out isDisabled again. A press goes
// straight to onSelect with the index; the checkmark changes only through ShowCheckmark.
OfflineBossSlot* OfflineBossSlot::Create(engine::GameObject* grid, const SOHuntingHouseOfflineBoss& boss, int index,
                                         std::function<void(int)> onSelect) {
    using namespace ui;
    namespace pal = build::palette;
    constexpr int kColumns = 2;
    // Two columns filled row by row, 180 apart: index 3 is column 1 of row 1, so x = 90 and y =
    // -30.
    const float x = -90.0f + 180.0f * static_cast<float>(index % kColumns);
    const float y = -210.0f + 180.0f * static_cast<float>(index / kColumns);
    auto* cell = build::Panel(grid, "Boss" + std::to_string(index), {x, y, 160, 160}, pal::kPanelLight);
    cell->GetComponent<Image>()->cornerRadius = 10;
    auto* slot = cell->AddComponent<OfflineBossSlot>();
    slot->bossData = boss;
    slot->icon = build::Panel(cell, "Icon", {0, 0, 140, 140}, {1, 1, 1, 1})->GetComponent<Image>();
    slot->icon->raycastTarget = false;
    slot->icon->preserveAspect = true;
    auto* shade = build::Panel(cell, "Disabled", {0, 0, 160, 160}, {0, 0, 0, 0.65f});
    shade->GetComponent<Image>()->raycastTarget = false;
    build::Label(shade, "Text", {0, 0, 150, 50}, kHunted, 30)->color = pal::kMuted;
    slot->disabled = shade;
    slot->disabled->SetActive(false);
    auto* mark = build::Label(cell, "Checkmark", {55, -55, 44, 44}, "v", 32);
    mark->color = {0.2f, 0.85f, 0.3f, 1};
    mark->bold = true;
    slot->checkmark = mark->gameObject();
    slot->checkmark->SetActive(false);
    slot->button = cell->AddComponent<Button>();
    slot->button->onClick.AddListener([index, onSelect = std::move(onSelect)] {
        if (onSelect) onSelect(index);
    });
    return slot;
}

void OfflineBossSlot::ShowCheckmark(bool show) {
    if (checkmark) checkmark->SetActive(show);
}

void OfflineBossSlot::Refresh() {
    const PlayerData* played = Played();
    // Without a played character the boss counts as not hunted. Only the id's presence matters, so
    // an id listed twice changes nothing.
    isDisabled = played && std::find(played->completedOfflineBossIds.begin(), played->completedOfflineBossIds.end(),
                                     bossData.id) != played->completedOfflineBossIds.end();
    if (disabled) disabled->SetActive(isDisabled);
}

void OfflineBossSlot::OnEnable() { Refresh(); }

void OfflineBossSlot::Start() {
    if (icon) icon->sprite = bossData.icon.reference;
}
