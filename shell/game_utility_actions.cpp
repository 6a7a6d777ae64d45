// The game utility's actions: random draws, the division rule and the store page.
#include "data/save_manager.h"
#include "engine/device.h"
#include "shell/game_utility.h"
#include "shell/sfx_auto_volume.h"
#include "shell/window_pop_in.h"

engine::Random& GameUtility::Random() { return engine::Random::Shared(); }

bool GameUtility::RollPercent(double chance) {
    const int draw = Random().Range(0, 100);
    return chance * 100.0 > draw;
}

bool GameUtility::RollChance(double chance) { return Random().Value() <= chance; }

void GameUtility::OpenStorePage() {
    engine::Device::OpenURL("market://details?id=" + std::string(ApplicationId));
}

void GameUtility::ClearDivisionBelowSpecialJounin() {
    SaveManager* manager = SaveManager::Instance;
    if (!manager || !manager->data) return;
    std::optional<NinjaRank> rank = ParseNinjaRank(manager->data->rank);
    if (rank == NinjaRank::Genin || rank == NinjaRank::Chunin || rank == NinjaRank::Jounin) {
        manager->data->division.clear();
    }
}

void GameUtility::PopIn(engine::GameObject* object, std::function<void()> onDone) {
    if (!object) return;
    PopInWindow(object, std::move(onDone));
}

void GameUtility::ApplySfxVolume(engine::AudioSource* source) { SfxAutoVolume::ApplySfxVolume(source); }
