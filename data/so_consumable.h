// Consumable entries: potions, element and stat changers, pet food.
#pragma once

#include <optional>
#include <string_view>

#include "data/so_item_base.h"

enum class ConsumableType : int { HpUp = 0, CpUp = 1, ResetStats = 2, ElementChange = 3, MixedEffect = 4, PetFood = 5 };

inline constexpr int kConsumableTypeCount = 6;

std::string_view ConsumableTypeName(ConsumableType type);
std::optional<ConsumableType> ParseConsumableType(std::string_view name);

class SOConsumable : public SOItemBase {
public:
    // The object the battle's item selection passes on as the chosen item.
    AssetRef itemObject;
    ConsumableType itemType = ConsumableType::HpUp;
    // The amount the battle applies.
    int value = 0;

    bool operator==(const SOConsumable&) const = default;
};
