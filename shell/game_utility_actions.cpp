// The game utility's actions: random draws, the division rule and the store page.
#include "data/save_manager.h"
#include "engine/device.h"
#include "shell/game_utility.h"

std::mt19937& GameUtility::Random() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

bool GameUtility::RollPercent(double chance) {
    int draw = std::uniform_int_distribution<int>(0, 100)(Random());
    return chance * 100.0 > draw;
}

bool GameUtility::RollChance(double chance) {
    double draw = std::uniform_real_distribution<double>(0.0, 1.0)(Random());
    return draw <= chance;
}

void GameUtility::OpenStorePage() {
    engine::Device::OpenURL("market://details?id=" + std::string(ApplicationId));
}

void GameUtility::ClearDivisionBelowSpecialJounin() {
    SaveManager* manager = SaveManager::Instance;
    if (!manager || !manager->data) return;
    std::optional<NinjaRank> rank = ParseRank(manager->data->rank);
    if (rank == NinjaRank::Genin || rank == NinjaRank::Chunin || rank == NinjaRank::Jounin) {
        manager->data->division.clear();
    }
}
