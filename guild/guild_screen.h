// The guild hub screen: for now the placeholder the hub navigation opens.
#pragma once

#include "hub/hub_screen.h"

// Created from its content reference by the game manager (`GameManager::guildScreen`); a new
// one replaces the old. Main thread only.
class GuildScreen : public HubScreen {
public:
    static constexpr const char* kTemplate = "GuildScreen";

    // Shown: plays the guild music and reads the own user document for the player's guild.
    void Show(bool shown, bool backFromBattle);

    static void RegisterTemplate();
};
