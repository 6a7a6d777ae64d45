// The catalogue of equipment and consumables: authored lists and lookups by id.
#pragma once

#include <optional>
#include <vector>

#include "data/item_catalogue.h"
#include "data/so_accessory.h"
#include "data/so_back.h"
#include "data/so_consumable.h"
#include "data/so_gear.h"
#include "data/so_hair.h"
#include "data/so_weapon.h"
#include "engine/game_object.h"

// The authored lists, as the catalogue files fill them.
struct ItemLists {
    std::vector<SOWeapon> weaponsInfo;
    std::vector<SOClothing> clothesInfo;
    std::vector<SOBack> backsInfo;
    std::vector<SOHair> hairsInfo;
    std::vector<SOConsumable> consumablesInfo;
    std::vector<SOAccessory> accsInfo;
};

// A component of the main scene's catalogue object. It registers itself as `Instance` (and
// as the item catalogue the game utility asks) when created, unless a live one is registered
// already. Lookups hand out copies of the first matching entry in list order, so callers may
// change what they get. Main thread only.
class ItemManager : public engine::Behaviour, public ItemCatalogue, public ItemLists {
public:
    static inline ItemManager* Instance = nullptr;

    std::optional<SOWeapon> GetWeapon(int id) const;
    std::optional<SOClothing> GetClothing(int id) const;
    std::optional<SOBack> GetBackItem(int id) const;
    std::optional<SOHair> GetHair(int id) const;
    std::optional<SOConsumable> GetConsumable(int id) const;
    std::optional<SOAccessory> GetAccessory(int id) const;

    // The id of the first consumable of that type, or -1.
    int GetStatResetPotionId() const;
    int GetElementChangePotionId() const;

    std::optional<bool> IsClothingFemale(int clothingId) const override;

protected:
    void Awake() override;
    void OnDestroy() override;
};
