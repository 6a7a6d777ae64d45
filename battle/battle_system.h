// The battle controller: the record in force, whose turn it is, stage ends, results, the way back.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/battle_state.h"
#include "battle/character.h"
#include "data/battle_data.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "world/mission_data.h"

class ATBSystem;
struct BattleModeHooks;
class CanvasBattleInfo;
class CanvasBattleItemSelect;
class CanvasBattleSpeed;
class CanvasExpeditionReward;
class Player;
class SpawnSystem;
class TargetSystem;

// One instance on the battle screen, registered as Instance while it exists. It holds the
// battle's parts together (scheduler, target system, field, speed control and info label),
// decides what a won stage leads to, shows the result the battle's kind asks for and takes the
// player back. Main thread only.
class BattleSystem : public engine::Behaviour {
public:
    static inline BattleSystem* Instance = nullptr;
    // Runs once when the last stage of a battle is won, then is cleared; set by the feature
    // that started the battle.
    static inline std::function<void()> OnBattleFinish;
    // Runs once when the battle screen closes, won, lost or left, before the way back saves
    // the player's data, then is cleared; set by the feature that started the battle to put
    // back what it changed for that battle alone.
    static inline std::function<void()> OnBattleClosed;

    // Hands the mission of the battle being started (before or right after its start) to the
    // battle screen's controller; nothing happens without one.
    static void SetMission(const MissionData& mission);

    // What the end of a battle showed, by the battle's kind.
    enum class Result { None, Expedition, VillageRaid, GuildWar, VillageInvasion, Mission };

    std::string rewardIdMissionComplete = "mission_complete_double";
    // Every chance roll of the battle draws from here; a test hands in a seeded source.
    engine::Random* random = &engine::Random::Shared();
    // Picks that change only what is shown (a flickering picture, a quick-time token's colour)
    // draw from here, so showing more or less of a battle never shifts its chance rolls.
    engine::Random* cosmeticRandom = &SharedCosmeticRandom();
    // The running battle's cosmetic source; the program's own while no battle runs.
    static engine::Random& CosmeticRandom();
    static engine::Random& SharedCosmeticRandom();
    // The fighter whose turn it is (whose meter filled last): rebounds and drains go to it.
    Character* currentTurn = nullptr;
    Character* WhosTurn() const { return currentTurn; }
    void SetWhosTurn(Character* fighter) { currentTurn = fighter; }
    SpawnSystem* spawnSystem = nullptr;
    ATBSystem* atbSystem = nullptr;
    TargetSystem* targetSystem = nullptr;
    CanvasBattleSpeed* canvasBattleSpeed = nullptr;
    CanvasBattleInfo* canvasBattleInfo = nullptr;
    // The battle item picker; the command menu's Items opens it with Toggle.
    CanvasBattleItemSelect* canvasBattleItemSelect = nullptr;
    // The reward choice an expedition opens after each of its stages.
    CanvasExpeditionReward* canvasExpeditionReward = nullptr;
    std::vector<Character*> fighters;
    // The weather over the background (the rain object), shown for a Rain record.
    engine::GameObject* rainEffect = nullptr;
    int hurtSparksSpawned = 0;
    int dodgeEffectsSpawned = 0;
    Result shownResult = Result::None;
    // The kills a village invasion reported last.
    int invasionKills = 0;
    // The result of the last jutsu quick-time event (set as well when no event is shown).
    bool isJutsuTokenPerfect = false;
    // Fallen player fighters whose talents revive them, in the order they fell.
    std::vector<Player*> revivalQueue;

    // This battle's own state; the rest of the game asks BattleQuestions::Running().
    BattleState& state() { return state_; }
    const BattleState& state() const { return state_; }
    // A new battle is shown: its state starts afresh from the record, keeping only the mission
    // handed in for it.
    void Begin(const BattleData& record);

    // Takes the stage's new fighters (the player's side stays from stage to stage), puts them
    // on their places and enables the controller.
    void Enable(const std::vector<Character*>& created);
    void CheckBattleBackEffect();
    void SpawnHurtSparks(Character* at);
    void SpawnDodgeEffect(Character* at);
    // Forgets every fighter (the battle screen hides).
    void Clear();

    // A stage was won (2 s after its last enemy fell): the next stage, or the battle's end.
    void BattleFinish();
    // Leave the finished battle for the village (or the guild, the tower): pays the pending
    // mission gold, clears the field, hides the battle and saves. Only the first call after a
    // battle acts, so a result panel and a defeat reaching it together pay and save once.
    void BackToVillage();
    // Leave for the guild map; pending mission gold is not paid here. Once per battle, too.
    void BackToExploration();
    // Queues a fallen player fighter for revival, raises its talent's revival visual 0.75 s
    // later and stops the meters until the revival is done.
    void RevivePlayer(Player* fallen);
    // Performs the queued revivals (the revival visual's animation calls it).
    void RevivePlayer();
    bool leftBattle() const { return left_; }
    // How many saves the ways back have asked for since the controller was made.
    int saveRequests() const { return saveRequests_; }

    // (the element it counters, the element that counters it); none for an unknown name.
    static std::optional<std::pair<std::string_view, std::string_view>> GetElementalCounters(std::string_view element);
    static std::pair<int, DamageEffectivity> CalculateElementalDamageEffectivity(std::string_view attackerElement,
                                                                                 std::string_view targetElement,
                                                                                 int damage);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The hooks of the running battle's kind.
    BattleModeHooks Hooks() const;
    void FinishBattle();
    void ShowResult();
    // The part both ways back share: status restored, the field emptied.
    bool BeginLeaving();
    void WriteStatusAndSave();
    BattleState state_;
    bool left_ = true;
    int saveRequests_ = 0;
};
