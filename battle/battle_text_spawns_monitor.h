// Releases one fighter's floating texts one at a time, so two never show at the same moment.
#pragma once

#include <deque>

#include "battle/canvas_damage.h"

// Sits at the fighter's pointer. The interval runs on scaled time, so texts follow the
// battle speed; after a quiet spell the next text shows at once. Main thread only.
class BattleTextSpawnsMonitor : public engine::Behaviour {
public:
    std::deque<engine::Ref<CanvasDamage>> queue;
    float interval = 0.2f;
    // Seconds since the last release; starts full so the first text needs no wait.
    float elapsed = 0.2f;

    void Enqueue(CanvasDamage* text);
    // How many texts this monitor has shown.
    int released() const { return released_; }

protected:
    void Update() override;

private:
    int released_ = 0;
};
