// A skill object that appears on a battle place: the target's, the caster's own or the far middle.
#pragma once

#include "engine/game_object.h"
#include "engine/transform2d.h"

// Places once, from its first update; without a caster the object stays where it was made.
// Main thread only.
class Spawn : public engine::Behaviour {
public:
    engine::Vec2 offset;
    bool spawnToSelf = false;
    bool forceMidSpawn = false;

protected:
    void Start() override;
};
