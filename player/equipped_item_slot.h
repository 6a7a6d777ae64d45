// One place of the row of consumables taken into battle.
#pragma once

#include <functional>
#include <optional>

#include "data/so_consumable.h"
#include "engine/game_object.h"
#include "ui/widgets.h"

// The screen that shows the row sets the shared Unequip, clears every place and fills them
// in order on each refresh. Main thread only.
class EquippedItemSlot : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "EquippedItemSlot";

    // Shared by every place; set by the screen that shows the row.
    static inline std::function<void(const SOConsumable&)> Unequip;

    void SetData(const SOConsumable& consumable);
    void Clear();
    // Raises Unequip with the consumable; an empty place ignores the press.
    void OnClick();

    const std::optional<SOConsumable>& Item() const { return item; }

    static EquippedItemSlot* Create(engine::GameObject* parent);
    static void RegisterTemplate();
    // The template's builder, for layouts that build a row of places in place.
    static void Build(engine::GameObject& root);

private:
    ui::Image* icon = nullptr;
    std::optional<SOConsumable> item;
};
