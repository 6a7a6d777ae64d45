// A scene helper that switches a list of objects off whenever it is switched on.
#pragma once

#include <vector>

#include "engine/game_object.h"

// The objects are not owned; one destroyed meanwhile is skipped. Main thread only.
class Deactivator : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> gameObjects;
    // Also closes the village's free-rewards and daily-reward windows.
    bool deactivateVillageDailyRewards = false;

protected:
    void OnEnable() override;
};
