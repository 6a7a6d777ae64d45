// The versus intro: waits for the enemies to stand on the field, then hands over to the battle.
#pragma once

#include "engine/game_object.h"

// On the battle screen, hidden until Show. Main thread only.
class CanvasVs : public engine::Behaviour {
public:
    static constexpr const char* kWaitingText = "Waiting for enemies...";
    // Longest real-time wait for an enemy; after it the intro gives up, so a stage whose
    // enemies all failed to load never leaves the overlay up.
    static constexpr double kEnemyWaitSeconds = 10;

    // Shows the panel and starts the wait.
    void Show();
    bool waiting() const { return waiting_; }

protected:
    void OnDisable() override { waiting_ = false; }

private:
    engine::Routine WaitForEnemies();
    bool waiting_ = false;
};
