// The guild hub screen: for now the placeholder the hub navigation opens.
#pragma once

#include <string>
#include <vector>

#include "hub/hub_screen.h"

class CanvasGuildStorage;
class CanvasOnigiriProvisions;
class GuildActivityPanel;

// Created from its content reference by the hub's navigation (`HubNavigation::guildScreen`); a new
// one replaces the old. Main thread only.
class GuildScreen : public HubScreen {
public:
    static constexpr const char* kTemplate = "GuildScreen";

    // Shown: plays the guild music and reads the own user document for the player's guild.
    void Show(bool shown, bool backFromBattle);
    // Leaves the gate for the guild map: shows the screen and the player status bar.
    void ToMap();
    // One activity line for bandits defeated by the player, appended to the guild's log.
    void AddGuildActivityBanditsDefeated();

    static constexpr const char* kBanditsDefeatedActivity = "defeated the bandits";
    // The lines recorded during this run, newest last.
    std::vector<std::string> activityLines;

    // The panels the screen opens from its buttons; built with it.
    GuildActivityPanel* activityPanel = nullptr;
    CanvasGuildStorage* storagePanel = nullptr;
    CanvasOnigiriProvisions* onigiriBar = nullptr;
    void OpenActivityLog();
    void OpenStorage();

    static void RegisterTemplate();
};
