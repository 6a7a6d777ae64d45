// One boss cell of an offline hunt's grid: its icon, the selection mark and the hunted overlay.
#pragma once

#include <functional>

#include "data/so_hunting_house_offline_boss.h"
#include "engine/game_object.h"
#include "ui/widgets.h"

// The hunted state is read from the save each time the cell is switched on, so a daily reset
// frees the boss the next time its window opens. Main thread only.
class OfflineBossSlot : public engine::Behaviour {
public:
    static constexpr const char* kHunted = "Hunted";

    SOHuntingHouseOfflineBoss bossData;
    ui::Image* icon = nullptr;
    engine::GameObject* checkmark = nullptr;
    engine::GameObject* disabled = nullptr;
    ui::Button* button = nullptr;
    // The boss has been hunted since the last daily reset.
    bool isDisabled = false;

    // A cell under the grid for the boss; its button hands the cell's index to onSelect.
    static OfflineBossSlot* Create(engine::GameObject* grid, const SOHuntingHouseOfflineBoss& boss, int index,
                                   std::function<void(int)> onSelect);

    void ShowCheckmark(bool show);
    // Reads the hunted state from the played character.
    void Refresh();

protected:
    void OnEnable() override;
    void Start() override;
};
