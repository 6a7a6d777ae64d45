// Real game processes on one shared store: each the headless game with its own data folder
// (so its own device id) playing a scripted live match (app/pvp_script.h).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct GameRun {
    int exit = -1;  // -1: it did not end in time and was killed
    std::string output;
    // Its lines that start with "pvp ", without that mark.
    std::vector<std::string> Said() const;
};

// Starts one game per script at once on the store `storeSpec` names (a SharedStore's spec),
// each in a folder of its own under `dir`, and waits for all of them (`limitSeconds` of real
// time, then the rest are killed).
std::vector<GameRun> RunGames(const std::string& storeSpec, const std::filesystem::path& dir,
                              const std::vector<std::string>& scripts, double limitSeconds = 120);

}  // namespace testing_support
