// A reference from one catalogue entry to another: an item of a kind by its int id, or a
// jutsu, pet or material by its text id.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class CatalogueKind : int { Weapon, Clothing, Back, Hair, Accessory, Consumable, Jutsu, Pet, Material };

// "Weapon", "Clothing", ...: the names authored files use.
std::string_view CatalogueKindName(CatalogueKind kind);
std::optional<CatalogueKind> ParseCatalogueKind(std::string_view name);
// Items are keyed by an int id, the other kinds by a text id.
bool IsItemKind(CatalogueKind kind);

struct CatalogueRef {
    CatalogueKind kind = CatalogueKind::Weapon;
    // The id of an item kind.
    int itemId = 0;
    // The id of a jutsu, pet or material.
    std::string key;

    // The reward code of the entry: "wpn-3", "clothing-5", ... for items, the id itself for
    // jutsu, pets and materials.
    std::string RewardCode() const;

    friend bool operator==(const CatalogueRef&, const CatalogueRef&) = default;
};
