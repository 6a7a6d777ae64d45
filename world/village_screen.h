// The village hub screen: for now the part the shell and the player's screens reach.
#pragma once

#include "engine/game_object.h"

class PlayerStill;

// Created from its content reference by the game manager's hub navigation, which keeps it
// as `GameManager::villageScreen` while it exists. Main thread only.
class VillageScreen : public engine::Behaviour {
public:
    // The dressed standing figure of the player, or none; owned by its own object.
    PlayerStill* playerStill = nullptr;
    // The badge on the profile button.
    engine::GameObject* profileNotification = nullptr;

    // The profile badge shows exactly when the played character has unspent stat points.
    void CheckNotifications();
};
