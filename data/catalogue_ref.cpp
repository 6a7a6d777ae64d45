// Kind names and reward codes of catalogue references.
#include "data/catalogue_ref.h"

#include <array>

namespace {
// The order must match the CatalogueKind enumerators, as the functions below convert between
// position and kind: index 4 is Accessory.
constexpr std::array<std::string_view, 9> kNames = {"Weapon",     "Clothing", "Back", "Hair",    "Accessory",
                                                    "Consumable", "Jutsu",    "Pet",  "Material"};
}  // namespace

std::string_view CatalogueKindName(CatalogueKind kind) {
    // A negative value turns into a huge unsigned number, so one upper bound test catches every
    // value outside the table and gives an empty name.
    auto number = static_cast<std::size_t>(kind);
    return number < kNames.size() ? kNames[number] : std::string_view();
}

std::optional<CatalogueKind> ParseCatalogueKind(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<CatalogueKind>(i);
    }
    return std::nullopt;
}

// Works by exclusion: a new kind with a text id must be added here, or it counts as an item.
bool IsItemKind(CatalogueKind kind) {
    return kind != CatalogueKind::Jutsu && kind != CatalogueKind::Pet && kind != CatalogueKind::Material;
}

std::string CatalogueRef::RewardCode() const {
    std::string number = std::to_string(itemId);
    switch (kind) {
        case CatalogueKind::Weapon: return "wpn-" + number;
        case CatalogueKind::Clothing: return "clothing-" + number;
        case CatalogueKind::Back: return "back-" + number;
        case CatalogueKind::Hair: return "hair-" + number;
        case CatalogueKind::Accessory: return "acsy-" + number;
        case CatalogueKind::Consumable: return "consumable-" + number;
        case CatalogueKind::Jutsu:
        case CatalogueKind::Pet:
        case CatalogueKind::Material: return key;
    }
    // Reached only when `kind` holds a value outside the enumeration.
    return key;
}
