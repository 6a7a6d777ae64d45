// The ninja tower's entry panel in the village: the way into the season's tower screen.
#pragma once

#include "ui/widgets.h"
#include "world/canvas_village_interior.h"

// A village interior whose panel pops in when it opens; GoToNinjaTower loads the tower screen
// behind the screen transition through the game manager, which closes the village once the
// screen is there and logs a failed load, leaving the village as it was. Main thread only.
class CanvasNinjaTower : public CanvasVillageInterior {
public:
    static constexpr const char* kTemplate = "CanvasNinjaTower";
    static constexpr const char* kTitle = "Ninja Tower";

    engine::GameObject* main = nullptr;
    ui::Button* btnGo = nullptr;

    void GoToNinjaTower();

    static void RegisterTemplate();

protected:
    void OnEnable() override;
};
