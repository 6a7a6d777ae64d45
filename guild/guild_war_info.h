// The guild war schedule: the current season and when its war begins and ends.
#pragma once

#include <optional>
#include <string>

#include "docdb/value.h"
#include "engine/game_object.h"

// One registered instance, set when its object is created unless one is registered already.
// The schedule is filled from the system configuration ("guild_season", "guild_war_begins",
// "guild_war_ends") by the screens that load it. Main thread only.
class GuildWarInfo : public engine::Behaviour {
public:
    static inline GuildWarInfo* Instance = nullptr;

    int curSeason = 0;
    // The guild attacked in the current guild war; empty outside one.
    std::string targetGuildId;
    // The paid attack whose battle is under way, settled once when it ends; empty otherwise.
    std::string attackId;
    std::optional<docdb::Timestamp> warBegins;
    std::optional<docdb::Timestamp> warEnds;

    // The current season of the registered schedule; 0 when there is none.
    static int CurrentSeason() { return Instance ? Instance->curSeason : 0; }

protected:
    void Awake() override;
    void OnDestroy() override;
};
