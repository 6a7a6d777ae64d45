// The item cell: filling, the equipped test and the sale for half the price in gold.
#include "player/item_slot.h"

#include "content/template.h"
#include "data/save_manager.h"
#include "data/so_accessory.h"
#include "data/so_back.h"
#include "data/so_gear.h"
#include "data/so_hair.h"
#include "data/so_weapon.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

// Removes the first copy of the id from the owned list of the item's kind.
void RemoveOwned(PlayerData& data, const SOItemBase& item) {
    // The item's concrete type picks the owned list, and the first match returns. An item of none
    // of these five types leaves the data unchanged.
    if (dynamic_cast<const SOWeapon*>(&item)) return data.SetOwnedWeapon(item.id, false);
    if (dynamic_cast<const SOClothing*>(&item)) return data.SetOwnedClothing(item.id, false);
    if (dynamic_cast<const SOBack*>(&item)) return data.SetOwnedBackItem(item.id, false);
    if (dynamic_cast<const SOAccessory*>(&item)) return data.SetOwnedAccessory(item.id, false);
    if (dynamic_cast<const SOHair*>(&item)) return data.SetOwnedHair(item.id, false);
}

}  // namespace

void ItemSlot::SetData(Entry item) {
    Slot<SOItemBase>::SetData(item);
    // A null entry stops after the base call, so the icon and texts keep what they showed before.
    if (!item) return;
    if (icon) icon->sprite = item->icon.reference;
    if (name) name->text = item->name;
    if (desc) desc->text = item->desc;
}

void ItemSlot::SetData(Entry item, const std::string& slotCategory, bool isEquipped) {
    // This must run before the description is set below: it writes the plain desc, which the
    // tooltip text then replaces.
    SetData(item);
    if (icon) icon->preserveAspect = true;
    category = slotCategory;
    if (item) {
        gameObject()->SetName(item->name);
        if (desc) desc->text = item->GetTooltipText();
    }
    if (equipped) equipped->SetActive(isEquipped);
    // The button shows on an equipped item too; Sell is what refuses that case.
    if (btnSell) btnSell->gameObject()->SetActive(true);
}

bool ItemSlot::EquippedShown() const { return equipped && equipped->activeSelf(); }

void ItemSlot::OnClick() {
    if (OnSlotClick && data) OnSlotClick(data, category);
}

// The type decides which worn id is compared, so a weapon is not reported as equipped because a
// clothing item shares its id. With no played character nothing counts as equipped.
bool ItemSlot::IsEquipped(const SOItemBase& item) {
    const PlayerData* data = Played();
    if (!data) return false;
    if (dynamic_cast<const SOWeapon*>(&item)) return item.id == data->weaponId;
    if (dynamic_cast<const SOClothing*>(&item)) return item.id == data->clothingId;
    if (dynamic_cast<const SOBack*>(&item)) return item.id == data->backId;
    if (dynamic_cast<const SOAccessory*>(&item)) return item.id == data->accId;
    return false;
}

// Checks run from the item itself to the character, and nothing changes until the player confirms.
// After that the order is: remove the item, save, add the gold, then report and refresh. Each
// later step starts from the callback of the one before it.
void ItemSlot::Sell() {
    if (!data) return;
    Entry item = data;
    if (item->isPriceToken) return Notice("This item cannot be sold.", NoticeTone::Error);
    if (IsEquipped(*item)) return Notice("You're currently equipping this item.", NoticeTone::Error);
    // Integer division rounds down: a price of 25 sells for 12, and a price of 1 for 0.
    sellPrice = item->price / 2;
    // The callbacks capture this local copy, so the gold paid matches the amount in the question
    // even if the cell is refilled or destroyed meanwhile.
    const int price = sellPrice;
    OverlayManager* overlay = OverlayManager::Instance;
    if (!overlay) return;
    auto self = RefAs(this);
    overlay->ShowConfirmation(TextFormat::Format("Sell {0} for {1} gold?", item->name, price), [self, item, price] {
        // The character and the save manager are looked up again because the answer comes later,
        // when either may be gone; in that case nothing is removed or paid.
        PlayerData* played = Played();
        SaveManager* saves = SaveManager::Instance;
        if (!played || !saves) return;
        RemoveOwned(*played, *item);
        // The gold waits for the save's callback, so it is added only after the removal has been
        // handed to SaveGame.
        saves->SaveGame([self, item, price] {
            CanvasFunds* wallet = CanvasFunds::Instance;
            if (!wallet) return;
            wallet->AddGold(price, [self, item, price] {
                if (GameManager::Instance) GameManager::Instance->HideLoading();
                Notice(TextFormat::Format("You have sold {0} for {1} gold.", item->name, price), NoticeTone::Success);
                // The cell may have been destroyed while the sale ran. The notice needs only the
                // captured item and price, but the refresh handler lives in the cell, so the weak
                // reference is tested first.
                if (self && self->RefreshWindow) self->RefreshWindow();
            });
        });
    });
}

ItemSlot* ItemSlot::Create(engine::GameObject* parent, const std::string& templateName) {
    // Both templates are registered together on first need. A name that is neither of them is
    // still not found afterwards.
    if (!content::Templates::Find(templateName)) RegisterTemplates();
    engine::GameObject* root = content::Instantiate(templateName, parent);
    return root ? root->GetComponent<ItemSlot>() : nullptr;
}

void ItemSlot::BuildCell(engine::GameObject& root, bool withSell) {
    using namespace ui;
    namespace pal = build::palette;
    SlotCellParts parts = BuildSlotCell(root, {700, 170});
    // The badge and the Sell button take the card's right-hand column; the texts keep left of it.
    constexpr float kColumn = 170;
    for (ui::Text* text : {parts.name, parts.desc}) {
        auto* rect = text ? text->GetComponent<RectTransform>() : nullptr;
        if (!rect) continue;
        // Narrowing by the column and moving the centre left by half of it keeps the left edge in
        // place. A text 500 wide centred at 0 spans -250 to 250; it becomes 330 wide centred at
        // -85, spanning -250 to 80.
        rect->size.x -= kColumn;
        rect->position.x -= kColumn / 2;
    }
    auto* slot = root.AddComponent<ItemSlot>();
    ui::Button* press = parts.button;
    // The button is taken out of the parts before Bind, so the press is wired here instead, to the
    // OnClick that also passes the category.
    parts.button = nullptr;
    slot->Bind(parts);
    if (press) press->onClick.AddListener([slot] { slot->OnClick(); });
    // Offsets place centres: badge and button sit inside the card's corners.
    auto* mark = build::Panel(&root, "Equipped", {-91, 36, 150, 40}, {0.2f, 0.62f, 0.3f, 1}, {1, 0});
    // The badge lies over the card, so its image must let presses through to the card's button.
    mark->GetComponent<Image>()->raycastTarget = false;
    build::Label(mark, "Text", {0, 0, 150, 40}, "Equipped", 24);
    mark->SetActive(false);
    slot->equipped = mark;
    if (withSell) {
        auto* sell = build::TextButton(&root, "BtnSell", {-76, -42, 120, 52}, "Sell", pal::kButton, 26, {1, 1});
        sell->onClick.AddListener([slot] { slot->Sell(); });
        // Hidden until the three-argument SetData shows it, so an unfilled cell offers no sale.
        sell->gameObject()->SetActive(false);
        slot->btnSell = sell;
    }
}

void ItemSlot::RegisterTemplates() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) { BuildCell(root, true); });
    // Cells of this template have no sell button; btnSell stays null, which SetData tests for.
    content::Templates::Register(kRemoveTemplate, [](engine::GameObject& root) { BuildCell(root, false); });
}
