// A catalogue entry given as a reward: an item of any kind, a jutsu, a pet or a material.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "data/catalogue_ref.h"
#include "data/so_accessory.h"
#include "data/so_back.h"
#include "data/so_consumable.h"
#include "data/so_gear.h"
#include "data/so_hair.h"
#include "data/so_jutsu.h"
#include "data/so_material.h"
#include "data/so_pet.h"
#include "data/so_weapon.h"

// Holds its own copy, as the catalogue managers hand out copies.
class RewardEntry {
public:
    using Value = std::variant<SOWeapon, SOClothing, SOGear, SOBack, SOHair, SOAccessory, SOConsumable, SOJutsu, SOPet,
                               SOMaterial>;

    template <class T>
        requires std::is_constructible_v<Value, T>
    RewardEntry(T entry) : value(std::move(entry)) {}

    Value value;

    template <class T>
    const T* As() const {
        return std::get_if<T>(&value);
    }
    // The entry as an item of any kind; null for a jutsu, pet or material.
    const SOItemBase* Item() const;

    // The referenced entry from the catalogue managers; none when the manager of its kind is
    // missing or has no such entry.
    static std::optional<RewardEntry> Find(const CatalogueRef& ref);
};
