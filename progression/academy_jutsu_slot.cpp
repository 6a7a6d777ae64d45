// The academy's jutsu cell.
#include "progression/academy_jutsu_slot.h"

#include "data/material_manager.h"
#include "data/resource_manager.h"
#include "data/text_format.h"
#include "ui/builder.h"

namespace Academy {

namespace {

// The fixed places of the misc sprites this cell uses.
constexpr std::size_t kTokenSprite = 1;
constexpr std::size_t kGoldSprite = 4;
constexpr std::size_t kCrystalSprite = 18;
constexpr std::size_t kPeltSprite = 19;

// Gives an empty text when the resources are absent or the index lies past the end of the list.
// SetData relies on that to hide the picture instead of reading out of range.
std::string MiscSprite(std::size_t index) {
    if (!ResourceManager::Instance || index >= ResourceManager::Instance->miscSprites.size()) return {};
    return ResourceManager::Instance->miscSprites[index].reference;
}

}  // namespace

// Builds the cell with empty texts; SetData and SetCustomData must follow before it shows
// anything, and OnClick is left for the list to set.
JutsuSlot* JutsuSlot::Create(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* cell = build::Panel(parent, "JutsuSlot", {0, 0, 700, 200}, pal::kPanelLight, {0, 0});
    cell->GetComponent<Image>()->cornerRadius = 14;
    auto* slot = cell->AddComponent<JutsuSlot>();
    auto* press = cell->AddComponent<Button>();
    engine::Ref<JutsuSlot> self = slot->RefAs(slot);
    // The press goes through a checked reference, so a listener that outlives the cell's component
    // does nothing.
    press->onClick.AddListener([self] {
        if (JutsuSlot* open = self.get()) open->Click();
    });
    auto picture = [&](const std::string& name, Rect r) {
        auto* image = build::Panel(cell, name, r, {1, 1, 1, 1}, {0, 0})->GetComponent<Image>();
        image->preserveAspect = true;
        // Pictures and texts lie over the cell's button. They are taken out of hit testing so that
        // a press anywhere on the cell reaches it.
        image->raycastTarget = false;
        return image;
    };
    auto label = [&](const std::string& name, Rect r, float size, TextAlign align) {
        Text* text = build::Label(cell, name, r, "", size, align, {0, 0});
        text->raycastTarget = false;
        return text;
    };
    slot->icon = picture("Icon", {75, 70, 110, 110});
    slot->level = label("Level", {75, 150, 130, 30}, 22, TextAlign::MiddleCenter);
    slot->jutsuName = label("JutsuName", {390, 28, 460, 40}, 28, TextAlign::MiddleLeft);
    slot->jutsuName->color = pal::kGold;
    slot->jutsuDesc = label("JutsuDesc", {390, 72, 460, 44}, 18, TextAlign::UpperLeft);
    slot->damage = label("Damage", {230, 126, 140, 28}, 20, TextAlign::MiddleLeft);
    slot->chakra = label("Chakra", {370, 126, 120, 28}, 20, TextAlign::MiddleLeft);
    slot->cooldown = label("Cooldown", {500, 126, 120, 28}, 20, TextAlign::MiddleLeft);
    slot->scrollIcon = picture("ScrollIcon", {180, 170, 34, 34});
    slot->scrollsCost = label("ScrollsCost", {240, 170, 70, 30}, 22, TextAlign::MiddleLeft);
    slot->currencyIcon = picture("CurrencyIcon", {520, 170, 34, 34});
    // One image serves all three fields, so a change made through gold or token also changes
    // currencyIcon.
    slot->gold = slot->currencyIcon;
    slot->token = slot->currencyIcon;
    slot->paymentCost = label("PaymentCost", {610, 170, 130, 30}, 22, TextAlign::MiddleLeft);
    slot->owned = build::Panel(cell, "Owned", {-70, 34, 110, 40}, pal::kAccent, {1, 0});
    build::Label(slot->owned, "Text", {0, 0, 110, 40}, "Owned", 20)->raycastTarget = false;
    slot->owned->GetComponent<Image>()->raycastTarget = false;
    slot->owned->SetActive(false);
    return slot;
}

// Fills the cell from the definition and keeps a copy of it, which Click later hands to the
// listener. The gold or token look is set first and a custom currency then overrides it.
void JutsuSlot::SetData(const SOJutsu& jutsu) {
    jutsu_ = jutsu;
    gameObject()->SetName(jutsu.name);
    icon->sprite = jutsu.icon.reference;
    jutsuName->text = jutsu.name;
    jutsuDesc->text = jutsu.desc;
    level->text = "Lv. " + std::to_string(jutsu.levelRequirement);
    cooldown->text = "CD " + std::to_string(jutsu.coolDown);
    chakra->text = "CP " + std::to_string(jutsu.cpCost);
    // A jutsu with damage from 10 to 15 reads "10~15".
    damage->text = TextFormat::Format("{0}~{1}", jutsu.minDamage, jutsu.maxDamage);
    scrollsCost->text = std::to_string(jutsu.scrollsCost);
    paymentCost->text = std::to_string(jutsu.GetPrice());
    paymentCost->color = jutsu.isPriceToken ? kTokenPrice : kGoldPrice;
    currencyIcon->sprite = MiscSprite(jutsu.isPriceToken ? kTokenSprite : kGoldSprite);
    // Empty means that the jutsu names no currency of its own; both branches below are then
    // skipped and the gold or token look stays.
    customCurrency = jutsu.GetCurrency().value_or("");
    if (customCurrency == "crystal" || customCurrency == "ginkotsu_pristine_pelt") {
        // No picture of the currency in the resources: the price stands alone.
        paymentCost->color = kCustomPrice;
        currencyIcon->sprite = MiscSprite(customCurrency == "crystal" ? kCrystalSprite : kPeltSprite);
    } else if (!customCurrency.empty()) {
        // A material that stands as the price: its own picture.
        paymentCost->color = kCustomPrice;
        // Other currency names are looked up as material ids, so a new material can serve as a
        // price without a change here.
        std::optional<SOMaterial> material =
            MaterialManager::Instance ? MaterialManager::Instance->GetMaterial(customCurrency) : std::nullopt;
        if (material) currencyIcon->sprite = material->icon.reference;
    }
    // An image without a sprite is switched off instead of left blank. With 15 misc sprites, for
    // example, index 18 gives an empty text and the crystal picture is hidden. The switch works
    // both ways, so the cell can be filled again.
    currencyIcon->gameObject()->SetActive(!currencyIcon->sprite.empty());
}

// Kept apart from SetData because neither value is in the jutsu's definition: the menu finds the
// scroll picture by element and asks whether the character owns the jutsu.
void JutsuSlot::SetCustomData(const std::string& scrollSprite, bool isOwned) {
    scrollIcon->sprite = scrollSprite;
    owned->SetActive(isOwned);
}

void JutsuSlot::Click() {
    // A cell whose listener was not set ignores the press.
    if (OnClick) OnClick(jutsu_);
}

}  // namespace Academy
