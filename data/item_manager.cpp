// Item lookups and the registration of the item catalogue.
#include "data/item_manager.h"

#include "data/catalogue_lookup.h"

namespace {

// Lookups scan the authored lists from the front, and the component is registered under two static
// pointers. ById serves the six typed getters and FirstOfType the two potion getters, while
// IsClothingFemale runs its own loop. No index is kept here, so a change to a list needs no other
// update.
template <class T>
std::optional<T> ById(const std::vector<T>& list, int id) {
    return catalogue_lookup::FirstCopy(list, [id](const T& item) { return item.GetId() == id; });
}

int FirstOfType(const std::vector<SOConsumable>& list, ConsumableType type) {
    for (const SOConsumable& item : list) {
        if (item.itemType == type) return item.GetId();
    }
    // No real id may be -1, since callers can tell a missing potion only by this number.
    return -1;
}

}  // namespace

void ItemManager::Awake() {
    // A refused manager stops here, so it does not go on to claim the catalogue pointer for
    // itself.
    if (!engine::RegisterInstance(Instance, this)) return;
    engine::RegisterInstance(ItemCatalogue::Instance, static_cast<ItemCatalogue*>(this));
}

void ItemManager::OnDestroy() {
    // The cast matches the one in Awake: with several base classes the ItemCatalogue part can have
    // another address than the ItemManager itself.
    engine::UnregisterInstance(ItemCatalogue::Instance, static_cast<ItemCatalogue*>(this));
    engine::UnregisterInstance(Instance, this);
}

std::optional<SOWeapon> ItemManager::GetWeapon(int id) const { return ById(weaponsInfo, id); }
std::optional<SOClothing> ItemManager::GetClothing(int id) const { return ById(clothesInfo, id); }
std::optional<SOBack> ItemManager::GetBackItem(int id) const { return ById(backsInfo, id); }
std::optional<SOHair> ItemManager::GetHair(int id) const { return ById(hairsInfo, id); }
std::optional<SOConsumable> ItemManager::GetConsumable(int id) const { return ById(consumablesInfo, id); }
std::optional<SOAccessory> ItemManager::GetAccessory(int id) const { return ById(accsInfo, id); }

int ItemManager::GetStatResetPotionId() const { return FirstOfType(consumablesInfo, ConsumableType::ResetStats); }

int ItemManager::GetElementChangePotionId() const {
    return FirstOfType(consumablesInfo, ConsumableType::ElementChange);
}

std::optional<bool> ItemManager::IsClothingFemale(int clothingId) const {
    for (const SOClothing& clothing : clothesInfo) {
        if (clothing.GetId() == clothingId) return clothing.isFemale;
    }
    return std::nullopt;
}
