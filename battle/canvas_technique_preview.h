// The technique preview: the name and icon of the technique the player's fighter just used.
#pragma once

#include <string>

#include "engine/game_object.h"
#include "ui/geometry.h"

namespace ui {
class Image;
class Text;
}

// On the battle screen, registered as Instance while it exists. Each Show starts its own
// timer; the first timer to end hides the panel. Main thread only.
class CanvasTechniquePreview : public engine::Behaviour {
public:
    static inline CanvasTechniquePreview* Instance = nullptr;

    float deleyBeforeDisableSec = 1;
    ui::Text* techniqueName = nullptr;
    engine::GameObject* panel = nullptr;
    ui::Image* icon = nullptr;

    void Show(const std::string& name, const std::string& iconSprite);

    static CanvasTechniquePreview* Build(engine::GameObject* parent);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine HideAfterDelay();
    // The name text's resting offset, taken when the panel is made.
    ui::Vec2 restingPosition_;
    bool restingTaken_ = false;
};
