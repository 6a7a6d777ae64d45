// One entry of the battle item picker.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "data/so_consumable.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "ui/text.h"
#include "ui/widgets.h"

// The picker fills its entries in order each time it opens. Using an entry starts the
// fighter's item animation with the entry's flying item; the item is taken from the save
// only when its effect applies (see Item), so a battle left mid-animation keeps it.
// Main thread only.
class BattleItemSelect : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "BattleItemSelect";

    // Shared by all entries: raised after an entry was used (the picker's Toggle).
    static inline std::function<void()> onSelect;
    // Shared by all entries: the template of the item object the fighter's animation places;
    // empty for none. The fighter clears it when it places the item.
    static inline std::string selectedItem;

    engine::GameObject* mainPanel = nullptr;
    ui::Image* icon = nullptr;
    ui::Text* name = nullptr;
    ui::Text* desc = nullptr;
    std::optional<SOConsumable> consumable;

    void SetData(const SOConsumable& item);
    void ClearData();
    void Select();

    static void Build(engine::GameObject& root);

protected:
    void OnEnable() override;

private:
    engine::Routine ShowWhenFilled();
};
