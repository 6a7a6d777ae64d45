// A skill object that flies from the caster's hand to the caster's target.
#pragma once

#include "engine/game_object.h"
#include "engine/transform2d.h"

// Runs once, from its first update. Main thread only.
class Move : public engine::Behaviour {
public:
    bool destroyOnFinish = false;
    // The point flown to; replaced by the target's when the move starts.
    engine::Vec2 to;
    engine::Vec2 startOffset;
    engine::Vec2 offset;
    // Seconds, on the battle's time scale.
    float dur = 0.5f;

    bool finished() const { return finished_; }

protected:
    void Start() override;

private:
    bool finished_ = false;
};
