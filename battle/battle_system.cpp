// The battle controller's set-up side.
#include "battle/battle_system.h"

#include <algorithm>

#include "battle/character.h"
#include "battle/spawn_system.h"
#include "shell/game_utility.h"

void BattleSystem::Awake() { engine::RegisterInstance(Instance, this); }

void BattleSystem::OnDestroy() {
    engine::UnregisterInstance(Instance, this);
    if (GameUtility::RunningBattle == (battleData ? &*battleData : nullptr)) GameUtility::RunningBattle = nullptr;
}

void BattleSystem::Enable(const std::vector<Character*>& created) {
    // Fighters destroyed since the last stage (the fallen) leave the list.
    std::erase_if(fighters, [](Character* c) { return !c || !c->gameObject() || c->gameObject()->destroyPending(); });
    for (Character* c : created) {
        if (c && std::find(fighters.begin(), fighters.end(), c) == fighters.end()) fighters.push_back(c);
    }
    GameUtility::RunningBattle = battleData ? &*battleData : nullptr;
    if (spawnSystem) spawnSystem->Place(created);
    SetEnabled(true);
}

void BattleSystem::CheckBattleBackEffect() {
    const bool rain = battleData && battleData->effect == BattleBackEffect::Rain;
    if (rainEffect) rainEffect->SetActive(rain);
}

void BattleSystem::SpawnHurtSparks(Character*) { ++hurtSparksSpawned; }

void BattleSystem::SpawnDodgeEffect(Character*) { ++dodgeEffectsSpawned; }

void BattleSystem::Clear() {
    fighters.clear();
    currentTurn = nullptr;
    if (GameUtility::RunningBattle == (battleData ? &*battleData : nullptr)) GameUtility::RunningBattle = nullptr;
}
