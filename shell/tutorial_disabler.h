// Switches an object off when it is created, so a scene can start with a tutorial hidden.
#pragma once

#include "engine/game_object.h"

class TutorialDisabler : public engine::Behaviour {
public:
    engine::GameObject* gameObjectToDisable = nullptr;

protected:
    void Awake() override {
        if (gameObjectToDisable) gameObjectToDisable->SetActive(false);
    }
};
