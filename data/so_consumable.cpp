// Names of the consumable types as authored.
#include "data/so_consumable.h"

#include <array>

namespace {
// A name's position must equal its enumerator's number, because both functions below convert by
// index: ElementChange is 3 and its name sits at index 3.
constexpr std::array<std::string_view, kConsumableTypeCount> kNames = {
    "HpUp", "CpUp", "ResetStats", "ElementChange", "MixedEffect", "PetFood"};
}  // namespace

std::string_view ConsumableTypeName(ConsumableType type) {
    int number = static_cast<int>(type);
    return number >= 0 && number < kConsumableTypeCount ? kNames[static_cast<std::size_t>(number)] : std::string_view();
}

// The match is exact and case-sensitive, so "hpup" or an empty text gives none.
std::optional<ConsumableType> ParseConsumableType(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<ConsumableType>(i);
    }
    return std::nullopt;
}
