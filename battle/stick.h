// A skill object that stays on a body point of the fighter whose turn it is.
#pragma once

#include "battle/skill_base.h"

class Character;

// Follows its anchor every frame until disabled. Main thread only.
class Stick : public engine::Behaviour {
public:
    engine::Vec2 offset;
    StickPoint stickTo = StickPoint::RightHand;
    bool forceIdentityRotation = false;
    bool destroyOnDisable = false;
    // The fighter stuck to; set when enabled.
    Character* player = nullptr;

protected:
    void OnEnable() override;
    void Start() override { Follow(); }
    void Update() override;
    void OnDisable() override;

private:
    void Follow();
};
