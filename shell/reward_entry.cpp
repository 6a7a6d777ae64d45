// Reward entries and their catalogue lookup.
#include "shell/reward_entry.h"

#include "data/content_catalogue.h"
#include "data/item_manager.h"
#include "data/jutsu_manager.h"
#include "data/material_manager.h"
#include "data/player_data.h"

// Gives one view of the reward variant and fills it from the catalogue managers. Item visits
// whichever alternative is held and returns its item base, or null for a kind without one. Find
// picks the manager by the reference's kind and wraps what it returns, so a missing manager and an
// unknown id look the same to the caller.
const SOItemBase* RewardEntry::Item() const {
    return std::visit(
        [](const auto& entry) -> const SOItemBase* {
            // Decided at compile time, since the address of a type without the item base would not
            // convert. The pointer leads into this RewardEntry and is good only while that lives
            // and keeps its value.
            if constexpr (std::is_base_of_v<SOItemBase, std::decay_t<decltype(entry)>>) {
                return &entry;
            } else {
                return nullptr;
            }
        },
        value);
}

namespace {
template <class T>
std::optional<RewardEntry> Wrap(std::optional<T> found) {
    if (!found) return std::nullopt;
    return RewardEntry(std::move(*found));
}
}  // namespace

std::optional<RewardEntry> RewardEntry::Find(const CatalogueRef& ref) {
    const ItemManager* items = ItemManager::Instance;
    switch (ref.kind) {
        // The item kinds are looked up by itemId and ignore key; jutsu, pets and materials do the
        // reverse.
        case CatalogueKind::Weapon: return items ? Wrap(items->GetWeapon(ref.itemId)) : std::nullopt;
        case CatalogueKind::Clothing: return items ? Wrap(items->GetClothing(ref.itemId)) : std::nullopt;
        case CatalogueKind::Back: return items ? Wrap(items->GetBackItem(ref.itemId)) : std::nullopt;
        case CatalogueKind::Hair: return items ? Wrap(items->GetHair(ref.itemId)) : std::nullopt;
        case CatalogueKind::Accessory: return items ? Wrap(items->GetAccessory(ref.itemId)) : std::nullopt;
        case CatalogueKind::Consumable: return items ? Wrap(items->GetConsumable(ref.itemId)) : std::nullopt;
        case CatalogueKind::Jutsu: {
            // The slot placeholders are not jutsu a player can be given.
            if (ref.key == PlayerData::kEmptySlot || ref.key == PlayerData::kLockedSlot || !JutsuManager::Instance) return std::nullopt;
            return Wrap(JutsuManager::Instance->GetJutsuById(ref.key));
        }
        case CatalogueKind::Pet:
            return ContentCatalogue::Instance ? Wrap(ContentCatalogue::Instance->GetPet(ref.key)) : std::nullopt;
        case CatalogueKind::Material:
            return MaterialManager::Instance ? Wrap(MaterialManager::Instance->GetMaterial(ref.key)) : std::nullopt;
    }
    return std::nullopt;
}
