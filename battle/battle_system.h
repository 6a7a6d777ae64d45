// The battle controller as the set-up and the fighters reach it: the record, the fighters, the turn.
#pragma once

#include <optional>
#include <vector>

#include "data/battle_data.h"
#include "engine/game_object.h"
#include "engine/random.h"

class Character;
class SpawnSystem;

// One instance on the battle screen, registered as Instance while it exists. The turn order,
// meters and the end of a battle grow here with the scheduler and the controller; for now it
// holds the record being fought, the fighters the set-up created and the acting fighter.
// Main thread only.
class BattleSystem : public engine::Behaviour {
public:
    static inline BattleSystem* Instance = nullptr;
    // The record of the running battle (a copy; see BattleStarter), none outside a battle.
    static inline std::optional<BattleData> battleData;

    // Every chance roll of the battle draws from here; a test hands in a seeded source.
    engine::Random* random = &engine::Random::Shared();
    // The fighter whose turn it is: rebounds go to it.
    Character* currentTurn = nullptr;
    SpawnSystem* spawnSystem = nullptr;
    std::vector<Character*> fighters;
    // The weather over the background (the rain object), shown for a Rain record.
    engine::GameObject* rainEffect = nullptr;
    int hurtSparksSpawned = 0;
    int dodgeEffectsSpawned = 0;

    // Takes the stage's new fighters (the player's side stays from stage to stage), puts them
    // on their places and enables the controller.
    void Enable(const std::vector<Character*>& created);
    void CheckBattleBackEffect();
    void SpawnHurtSparks(Character* at);
    void SpawnDodgeEffect(Character* at);
    // Forgets every fighter (the battle screen hides).
    void Clear();

protected:
    void Awake() override;
    void OnDestroy() override;
};
