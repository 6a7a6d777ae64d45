// The battle item picker.
#include "battle/canvas_battle_item_select.h"

#include <algorithm>

#include "battle/battle_item_select.h"
#include "battle/player.h"
#include "content/template.h"
#include "data/item_manager.h"
#include "ui/builder.h"

// Offers the fighter's equipped consumables and passes the chosen one on through static callbacks.
// Awake connects them: a choice in an entry toggles the picker, and the fighter reads and clears
// the chosen id through Player::screens. OnEnable refills the entries, so a change to the
// equipment shows at the next opening. OnDestroy takes the callbacks down again.
void CanvasBattleItemSelect::Awake() {
    auto self = RefAs(this);
    BattleItemSelect::onSelect = [self] {
        if (self) self->Toggle();
    };
    // The fighter's item animation asks the picker for the chosen item and clears it.
    Player::screens.selectedItem = [] { return BattleItemSelect::selectedItem; };
    Player::screens.clearSelectedItem = [] { BattleItemSelect::selectedItem.clear(); };
}

void CanvasBattleItemSelect::OnDestroy() {
    BattleItemSelect::onSelect = nullptr;
    // The chosen id is static and outlives the picker, so it is cleared here to keep it out of the
    // next battle.
    BattleItemSelect::selectedItem.clear();
    Player::screens.selectedItem = nullptr;
    Player::screens.clearSelectedItem = nullptr;
}

void CanvasBattleItemSelect::OnEnable() {
    // Cleared ahead of the early return and the refill, so entries without an item this time do
    // not show one from the last opening.
    ClearAllEntries();
    const Player* fighter = Player::Instance;
    const ItemManager* items = ItemManager::Instance;
    if (!fighter || !items || !itemSlotContainer) return;
    // The shorter of the two lists sets the count: three items fill three entries and leave the
    // others empty, and items beyond the last entry are not shown.
    const std::size_t count = std::min(fighter->equippedItems.size(), itemSlotContainer->childCount());
    for (std::size_t i = 0; i < count; ++i) {
        auto* entry = itemSlotContainer->child(i)->GetComponent<BattleItemSelect>();
        if (!entry) continue;
        // An id the catalogue lacks leaves its entry empty; the id stays in the save.
        if (auto consumable = items->GetConsumable(fighter->equippedItems[i])) entry->SetData(*consumable);
    }
}

void CanvasBattleItemSelect::ClearAllEntries() {
    if (!itemSlotContainer) return;
    for (std::size_t i = 0; i < itemSlotContainer->childCount(); ++i) {
        if (auto* entry = itemSlotContainer->child(i)->GetComponent<BattleItemSelect>()) entry->ClearData();
    }
}

void CanvasBattleItemSelect::Toggle() { gameObject()->SetActive(!gameObject()->activeSelf()); }

void CanvasBattleItemSelect::Back() {
    // Toggle closes the picker after a choice without touching the menu; Back brings the menu
    // back, because nothing was chosen and the turn is still to be played.
    gameObject()->SetActive(false);
    if (Player::screens.toggleMenu) Player::screens.toggleMenu(true);
}

CanvasBattleItemSelect* CanvasBattleItemSelect::Create(engine::GameObject* parent) {
    auto* picker = content::InstantiateAs<CanvasBattleItemSelect>(kTemplate, parent, &RegisterTemplate);
    if (picker) picker->gameObject()->SetActive(false);
    return picker;
}

void CanvasBattleItemSelect::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->At(0, 0, 1240, 820);
        auto* frame = root.AddComponent<Image>();
        frame->color = pal::kPanel;
        frame->cornerRadius = 24;
        auto* picker = root.AddComponent<CanvasBattleItemSelect>();
        build::Label(&root, "Title", {0, 60, 900, 70}, "Items", 48, TextAlign::MiddleCenter, {0.5f, 0})->color =
            pal::kGold;
        build::TextButton(&root, "BtnBack", {-80, 60, 130, 80}, "Back", pal::kAccent, 32, {1, 0})
            ->onClick.AddListener([picker] { picker->Back(); });
        auto* container = build::Node(&root, "ItemSlotContainer", {0, 60, 1180, 660});
        for (int i = 0; i < kEntryCount; ++i) {
            auto* entry = engine::GameObject::Create("BattleItemSelect" + std::to_string(i + 1), container);
            // Even entries go left and odd ones right, five rows in all. Entry 3 lands at x 295
            // and y -130, entry 9 at x 295 and y 260.
            entry->AddComponent<RectTransform>()->At(i % 2 == 0 ? -295.0f : 295.0f,
                                                     -260.0f + 130.0f * static_cast<float>(i / 2), 560, 120);
            BattleItemSelect::Build(*entry);
        }
        picker->itemSlotContainer = container;
    });
}
