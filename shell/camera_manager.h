// Holds the default camera position for the screens that move the view and put it back.
#pragma once

#include "engine/game_object.h"
#include "ui/geometry.h"

// Registered as `Instance` in Awake unless one is registered already. Main thread only.
class CameraManager : public engine::Behaviour {
public:
    static inline CameraManager* Instance = nullptr;

    // Canvas coordinates of the view's centre when nothing has moved it.
    ui::Vec2 camDefault{ui::kReferenceWidth / 2, ui::kReferenceHeight / 2};

protected:
    void Awake() override { engine::RegisterInstance(Instance, this); }
    void OnDestroy() override { engine::UnregisterInstance(Instance, this); }
};
