// The village raid result panel that the battle screen shows when such a battle ends.
#pragma once

#include "engine/game_object.h"

namespace ui {
class Text;
}  // namespace ui

// Sits on the battle screen's panel object, hidden until Show. Main thread only.
class CanvasVillageRaidComplete : public engine::Behaviour {
public:
    ui::Text* villageName = nullptr;
    ui::Text* provisions = nullptr;

    // The last searched village's name and the raid's pay, as the won raid's command paid it.
    void Show();
    void Hide();
    // Behind the transition, from the battle back to the guild's map.
    void BackToMap();
    // The labels and the way back on the panel the battle screen built.
    void Build();
};
