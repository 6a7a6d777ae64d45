// The reward preview cell and the one description of a reward both windows show.
#include "economy/gacha_reward_slot_preview.h"

#include <charconv>

#include "data/content_catalogue.h"
#include "data/item_manager.h"
#include "data/jutsu_manager.h"
#include "data/resource_manager.h"
#include "data/text_format.h"
#include "shell/game_utility.h"
#include "ui/builder.h"

namespace {

// Builds the cell that previews one gacha reward and works out the icon, name and text that
// describe it. Describe branches first on whether the reward is permanent: an amount takes a misc
// sprite and a formatted name, a permanent good is looked up by kind in the item, jutsu or content
// catalogue. A missing manager, an unknown id or a missing sprite yields empty fields rather than
// an error. SetData runs Describe for the current character, appends the drop rate and hands the
// result to the icon and the tap preview that Create put on the cell.
std::string MiscSprite(int index) {
    const ResourceManager* resources = ResourceManager::Instance;
    if (!resources || resources->miscSprites.size() <= static_cast<std::size_t>(index)) return {};
    return resources->miscSprites[index].reference;
}

ItemDetails Details(std::string icon, std::string name, std::string desc) {
    ItemDetails details;
    details.icon = std::move(icon);
    details.name = std::move(name);
    details.desc = std::move(desc);
    return details;
}

// Shared by the item kinds, whose lookups differ in type but offer the same members. An empty
// lookup becomes details with an empty name, which SetData takes as nothing to show.
template <class Item>
ItemDetails OfItem(const std::optional<Item>& item) {
    if (!item) return {};
    return Details(item->icon.reference, item->name, item->GetTooltipText());
}

}  // namespace

std::string GachaRewardSlotPreview::AmountName(const SOGachaReward& reward) {
    if (reward.permanent) return {};
    switch (reward.type) {
        case GachaRewardType::Token: return TextFormat::Format("{0} Tokens", reward.GetIntValue());
        case GachaRewardType::Gold: return TextFormat::Format("{0} Gold", reward.GetIntValue());
        case GachaRewardType::Tp: return TextFormat::Format("{0} TP", reward.GetIntValue());
        case GachaRewardType::Permanent: return {};
    }
    return {};
}

std::string GachaRewardSlotPreview::DropRateLine(float probability) {
    // The digits are not null-terminated, so the string is built from the range up to `end`.
    // Without a precision, to_chars writes the shortest exact form: 0.25 gives "25" and 0.125
    // gives "12.5".
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, probability * 100).ptr;
    return TextFormat::Format(kDropRate, kDropRateColor, std::string(digits, end));
}

ItemDetails GachaRewardSlotPreview::Describe(const SOGachaReward& reward, bool female) {
    if (!reward.permanent) {
        // Whatever is neither Token nor Gold takes the TP sprite here. A Permanent type without a
        // reference also comes this way, but AmountName leaves its name empty.
        const int sprite = reward.type == GachaRewardType::Token ? kTokenSprite
                           : reward.type == GachaRewardType::Gold ? kGoldSprite
                                                                  : kTpSprite;
        const std::string name = AmountName(reward);
        return Details(MiscSprite(sprite), name, name);
    }
    const CatalogueRef& ref = *reward.permanent;
    const ItemManager* items = ItemManager::Instance;
    switch (ref.kind) {
        case CatalogueKind::Weapon: return items ? OfItem(items->GetWeapon(ref.itemId)) : ItemDetails{};
        case CatalogueKind::Back: return items ? OfItem(items->GetBackItem(ref.itemId)) : ItemDetails{};
        case CatalogueKind::Accessory: return items ? OfItem(items->GetAccessory(ref.itemId)) : ItemDetails{};
        case CatalogueKind::Hair: return items ? OfItem(items->GetHair(ref.itemId)) : ItemDetails{};
        case CatalogueKind::Consumable: return items ? OfItem(items->GetConsumable(ref.itemId)) : ItemDetails{};
        case CatalogueKind::Clothing:
            // A femaleClothingId of 0 means there is no separate piece, so a female character then
            // gets the same clothing as a male one.
            return items ? OfItem(items->GetClothing(female && reward.femaleClothingId ? reward.femaleClothingId : ref.itemId))
                         : ItemDetails{};
        case CatalogueKind::Jutsu: {
            const JutsuManager* jutsu = JutsuManager::Instance;
            const std::optional<SOJutsu> found = jutsu ? jutsu->GetJutsuById(ref.key) : std::nullopt;
            return found ? Details(found->icon.reference, found->name, found->desc) : ItemDetails{};
        }
        case CatalogueKind::Pet: {
            const ContentCatalogue* content = ContentCatalogue::Instance;
            const std::optional<SOPet> pet = content ? content->GetPet(ref.key) : std::nullopt;
            return pet ? Details(pet->icon.reference, pet->petName, pet->desc) : ItemDetails{};
        }
        case CatalogueKind::Material: return {};
    }
    return {};
}

GachaRewardSlotPreview* GachaRewardSlotPreview::Create(engine::GameObject* parent, const std::string& name, float x,
                                                       float y) {
    using namespace ui;
    namespace pal = build::palette;
    auto* cell = build::Panel(parent, name, {x, y, 120, 120}, pal::kPanelLight);
    cell->GetComponent<Image>()->cornerRadius = 14;
    cell->AddComponent<Button>();
    auto* slot = cell->AddComponent<GachaRewardSlotPreview>();
    slot->icon = build::Node(cell, "Icon", {0, 0, 96, 96})->AddComponent<Image>();
    slot->icon->preserveAspect = true;
    slot->star = build::Label(cell, "Star", {-14, 14, 48, 48}, "*", 34, TextAlign::MiddleCenter, {1, 0})->gameObject();
    slot->star->GetComponent<Text>()->color = pal::kGold;
    // The star stays hidden until SetData has seen whether the reward is rare.
    slot->star->SetActive(false);
    slot->rewardPreview = cell->AddComponent<RewardPreview>();
    return slot;
}

void GachaRewardSlotPreview::SetData(const SOGachaReward& reward) {
    if (star) star->SetActive(reward.isRare);
    probability = reward.probability;
    ItemDetails details = Describe(reward, GameUtility::IsFemale());
    // An empty name marks a reward that could not be described. The icon and the tap details keep
    // what they had, while the star and `probability` have already been updated.
    if (details.name.empty()) return;
    if (icon) icon->sprite = details.icon;
    // The rate is added here and not in Describe, so other callers of Describe get the plain
    // description.
    details.desc += DropRateLine(probability);
    // Covers a slot that was not built by Create and so has no preview assigned yet.
    if (!rewardPreview) rewardPreview = gameObject()->GetComponent<RewardPreview>();
    if (rewardPreview) rewardPreview->SetData(std::move(details));
}
