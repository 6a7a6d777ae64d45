// The end of a guild war battle: its one settlement, from a win or from the player's fall.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct GuildWarBattle {
    static constexpr const char* kFell = "You fell from the war.\nGot {0} war points.";

    // The defenders the battle has defeated: its AI fighters of the other side that are down.
    static std::vector<std::string> DefeatedDefenders();
    // Settles the attack under way (GuildWarInfo::attackId) once: `done` gets the points it
    // paid, or none for a battle settled already, none under way or a failed write.
    static void Settle(bool won, std::function<void(std::optional<int> points)> done);
    // The player's fall in a war battle: settled, told, then `onDone` continues the defeat.
    static void Fell(std::function<void()> onDone);
};
