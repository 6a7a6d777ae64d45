// The end of a guild war battle: its one settlement, from a win or from the player's fall.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class BattleSystem;

struct GuildWarBattle {
    static constexpr const char* kFell = "You fell from the war.\nGot {0} war points.";

    // Keeps the defenders the stage set up, each with its stored character's id: the
    // battle's own list may hold fighters destroyed since.
    static void Track(BattleSystem& system);
    // The defenders the battle has defeated: those tracked that are down or gone.
    static std::vector<std::string> DefeatedDefenders();
    // Settles the attack under way (GuildWarInfo::attackId) once: `done` gets the points it
    // paid, or none for a battle settled already, none under way or a failed write.
    static void Settle(bool won, std::function<void(std::optional<int> points)> done);
    // The player's fall in a war battle: settled, told, then `onDone` continues the defeat.
    static void Fell(std::function<void()> onDone);
};
