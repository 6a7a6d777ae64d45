// The bobbing pointer over the selected target.
#pragma once

#include "engine/game_object.h"

// Moves its object up and down by bobHeight, a quarter second each way, until destroyed.
// The tweens follow the battle speed. Main thread only.
class TargetPointer : public engine::Behaviour {
public:
    static constexpr double kLegSeconds = 0.25;
    float bobHeight = 1.5f;

    // Builds a pointer object under the parent.
    static TargetPointer* Create(engine::GameObject* parent);

protected:
    void Start() override { Bob(); }

private:
    void Bob();
};
