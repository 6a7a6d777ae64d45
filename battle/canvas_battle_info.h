// The battle info label: one line that the boss, the tower and the expedition set.
#pragma once

#include <string>

#include "engine/game_object.h"
#include "ui/text.h"

// On the battle screen. Main thread only.
class CanvasBattleInfo : public engine::Behaviour {
public:
    ui::Text* info = nullptr;

    // Shows the text on the label and shows the label.
    void SetInfo(const std::string& text);

protected:
    void OnDisable() override;
};
