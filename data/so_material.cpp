// Names and stock categories of the material types.
#include "data/so_material.h"

#include <array>

namespace {
// Ordered by enumerator number, as the lookups in both directions go by index: Part is 2 and is
// the third name.
constexpr std::array<std::string_view, kMaterialTypeCount> kNames = {"Scroll", "Magatama", "Part", "Event"};
}  // namespace

std::string_view MaterialTypeName(MaterialType type) {
    int number = static_cast<int>(type);
    return number >= 0 && number < kMaterialTypeCount ? kNames[static_cast<std::size_t>(number)] : std::string_view();
}

std::optional<MaterialType> ParseMaterialType(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<MaterialType>(i);
    }
    return std::nullopt;
}

// A number outside the enumeration has an empty name and therefore an empty key; Magatama becomes
// "magatama".
std::string MaterialTypeKey(MaterialType type) {
    std::string key(MaterialTypeName(type));
    for (char& c : key) {
        // Only the letters A to Z are changed, so the result does not depend on the locale.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}
