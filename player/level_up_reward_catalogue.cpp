// Reading the level rewards.
#include "player/level_up_reward_catalogue.h"

#include <set>

#include <nlohmann/json.hpp>

#include "data/content_file.h"

namespace {

// A static inside the function is built on the first call, so the cache does not depend on the
// initialisation order of other files. Empty means not loaded.
std::optional<std::vector<LevelUpRewardCatalogue::Level>>& Cached() {
    static std::optional<std::vector<LevelUpRewardCatalogue::Level>> data;
    return data;
}

}  // namespace

std::optional<std::vector<LevelUpRewardCatalogue::Level>> LevelUpRewardCatalogue::Parse(const std::string& text,
                                                                                        std::string& error) {
    // The false turns parse exceptions off; bad syntax gives a discarded value, tested first
    // below. The object and contains tests must precede doc["levels"], since a const lookup of a
    // missing key is undefined.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
        error = std::string(kReference) + ": expected an object with a \"levels\" list";
        return std::nullopt;
    }
    std::vector<Level> levels;
    std::set<int> seen;
    for (std::size_t i = 0; i < doc["levels"].size(); ++i) {
        const auto& e = doc["levels"][i];
        const std::string at = std::string(kReference) + ": levels[" + std::to_string(i) + "]";
        Level level;
        try {
            // A missing level or a value of the wrong type throws and ends in the catch; absent
            // gold counts as 0 and absent rewards as an empty list.
            level.level = e.at("level").get<int>();
            level.gold = e.value("gold", 0);
            for (const auto& code : e.value("rewards", nlohmann::json::array())) level.codes.push_back(code.get<std::string>());
        } catch (const std::exception&) {
            error = at + " needs a level, its gold and a list of reward codes";
            return std::nullopt;
        }
        // The insert fails on a repeat: levels 2, 3, 2 are refused at levels[2]. The entries may
        // come in any order and keep it.
        if (level.level < 2 || level.gold < 0 || !seen.insert(level.level).second) {
            error = at + ": a level above 1, once, and gold not negative";
            return std::nullopt;
        }
        levels.push_back(std::move(level));
    }
    return levels;
}

const std::vector<LevelUpRewardCatalogue::Level>* LevelUpRewardCatalogue::Get() {
    return LoadContentOnce(Cached(), kReference, "level rewards", &LevelUpRewardCatalogue::Parse);
}

void LevelUpRewardCatalogue::Reset() { Cached().reset(); }
