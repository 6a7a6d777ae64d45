// The versus intro: prepares a live match's turn order, shows the fighters' callouts, waits for
// the enemies to stand on the field, then hands over to the battle.
#pragma once

#include "engine/game_object.h"

// On the battle screen, hidden until Show. Main thread only.
class CanvasVs : public engine::Behaviour {
public:
    static constexpr const char* kWaitingText = "Waiting for enemies...";
    // Longest real-time wait for an enemy; after it the intro gives up, so a stage whose
    // enemies all failed to load never leaves the overlay up.
    static constexpr double kEnemyWaitSeconds = 10;
    // A live opponent's fighter is built from the other player's document, read over the
    // network; a match whose opponent never stands on the field is aborted after this.
    static constexpr double kLiveEnemyWaitSeconds = 30;

    // Shows the panel; in a live match prepares the turn order; every player fighter speaks
    // its callout; then the intro ends (StartAllAtbMeters).
    void Show();
    // The intro's end: waits for an enemy, then a live match reports the end of its intro to
    // the room and any other battle starts the meters.
    void StartAllAtbMeters();
    // The live match's agilities and turn order from the local player and the opponent; false
    // when either fighter is not on the field yet. Done once per intro.
    bool SetupLiveTurnOrder();
    bool waiting() const { return waiting_; }

protected:
    void OnDisable() override { waiting_ = false; }

private:
    engine::Routine WaitForEnemiesThenStart();
    bool waiting_ = false;
    bool turnOrderReady_ = false;
};
