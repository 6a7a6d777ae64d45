// The way to Mt. Vizodu from the village: the entry panel that loads the mountain's screen.
#pragma once

#include "engine/game_object.h"

// Pops its panel in when shown; GoToMtVizodu covers the screen, loads the mountain's screen
// from the game manager's reference and closes the village behind the curtain. A failed load
// is logged and the village stays. Main thread only.
class CanvasMountVizodu : public engine::Behaviour {
public:
    static constexpr const char* kLoadFailure = "failed to load Mt. Vizodu screen asset: ";

    engine::GameObject* main = nullptr;

    void GoToMtVizodu();

protected:
    void OnEnable() override;
};
