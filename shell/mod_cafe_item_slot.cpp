// Showcase cells.
#include "shell/mod_cafe_item_slot.h"

#include "data/logger.h"
#include "shell/game_manager.h"
#include "shell/item_details_popup.h"

// On each enable, turns the cell's entry into item details and registers the cell with the game
// manager as a reward. The details carry no actions, so the popup shows no action buttons for
// them.
void ModCafeItemSlot::OnEnable() {
    if (!item) {
        Logger::Write("No item data set for mod cafe item " + gameObject()->name());
        gameObject()->SetActive(false);
        return;
    }
    ItemDetails details;
    if (auto* jutsu = item->As<SOJutsu>()) {
        details.icon = jutsu->icon.reference;
        details.name = jutsu->name;
        details.desc = jutsu->GetTooltipText();
    } else if (const SOItemBase* entry = item->Item()) {
        details.icon = entry->icon.reference;
        details.name = entry->name;
        details.desc = entry->GetTooltipText();
    } else {
        // An entry of neither kind stays visible but is not registered.
        return;
    }
    if (GameManager::Instance) GameManager::Instance->SetAsReward(gameObject(), details);
}
