// The guild gate: before its battles it makes the result screen lead back to the guild.
#pragma once

#include "engine/game_object.h"

// Main thread only.
class CanvasGuildGate : public engine::Behaviour {
public:
    // The screen the mission result returns to after a guild battle: the guild screen's
    // object, whose name contains "GuildScreen". Set before the gate starts a battle.
    static inline engine::GameObject* persistentScreenForBattles = nullptr;
};
