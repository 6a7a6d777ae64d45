// Material entries: scrolls, magatama stones, parts and event items.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/asset_ref.h"

enum class MaterialType : int { Scroll = 0, Magatama = 1, Part = 2, Event = 3 };

inline constexpr int kMaterialTypeCount = 4;

// The member name ("Scroll"); the empty text for a number that names no type.
std::string_view MaterialTypeName(MaterialType type);
std::optional<MaterialType> ParseMaterialType(std::string_view name);
// The category the player's stock files the type under: the member name in lower case.
std::string MaterialTypeKey(MaterialType type);

struct SOMaterial {
    // The key in the player's material stock.
    std::string id;
    std::string name;
    MaterialType type = MaterialType::Scroll;
    AssetRef icon;
    std::string desc;

    friend bool operator==(const SOMaterial&, const SOMaterial&) = default;
};
