// The battle controller: set-up hand-off, stage ends, results by kind and the ways back.
#include "battle/battle_system.h"

#include "battle/canvas_battle_player_menu.h"

#include <algorithm>
#include <array>

#include "backend/firebase_manager.h"
#include "battle/atb_system.h"
#include "battle/battle_mode_hooks.h"
#include "battle/battle_questions.h"
#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
#include "battle/canvas_battle_info.h"
#include "battle/canvas_battle_player_menu.h"
#include "battle/canvas_battle_speed.h"
#include "battle/player.h"
#include "battle/spawn_system.h"
#include "battle/target_system.h"
#include "data/save_manager.h"
#include "engine/debug_log.h"
#include "hub/canvas_player_status.h"
#include "hub/hub_navigation.h"
#include "shell/audio_manager.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"

namespace {
// One row per attack element: the element it beats and the element that beats it. Rows mirror each
// other: Fire names Wind as its prey, so Wind names Fire as its bane. A change to one row needs
// the matching change in the other.
struct Counter {
    std::string_view element, counters, counteredBy;
};
// "X" matches no element: taijutsu, genjutsu and element-less attacks are never effective nor weak.
constexpr std::array kCounters{
    Counter{"Fire", "Wind", "Water"},      Counter{"Wind", "Earth", "Fire"},  Counter{"Earth", "Lightning", "Wind"},
    Counter{"Lightning", "Water", "Earth"}, Counter{"Water", "Fire", "Lightning"}, Counter{"Taijutsu", "X", "X"},
    Counter{"Genjutsu", "X", "X"},         Counter{"None", "X", "X"},
};
}  // namespace

void BattleSystem::Awake() { engine::RegisterInstance(Instance, this); }

engine::Random& BattleSystem::SharedCosmeticRandom() {
    // Built on the first call, so the member default that takes its address can run at any time
    // and still find a finished object.
    static engine::Random cosmetic;
    return cosmetic;
}

engine::Random& BattleSystem::CosmeticRandom() {
    // Falls back to the shared source when no controller is registered or its pointer is null, so
    // callers always get a usable reference.
    return Instance && Instance->cosmeticRandom ? *Instance->cosmeticRandom : SharedCosmeticRandom();
}

void BattleSystem::OnDestroy() {
    engine::UnregisterInstance(Instance, this);
    state_.running = false;
}

void BattleSystem::SetMission(const MissionData& mission) {
    if (Instance) Instance->state_.mission = mission;
}

void BattleSystem::Begin(const BattleData& record) {
    // The new state is built before the assignment, so the mission handed in earlier moves across
    // while the stage, the last jutsu and both flags return to their defaults. The record must be
    // set here before Hooks() can answer for the right kind.
    state_ = BattleState(record, std::move(state_.mission));
    // Both devices of a live match keep one clock: the speed of an earlier battle stops here.
    if (canvasBattleSpeed && state_.Is(BattleMode::OnlinePvp)) canvasBattleSpeed->Show(false);
}

void BattleSystem::OnEnable() {
    currentTurn = nullptr;
    if (auto opened = Hooks().opened) opened(*this);
}

BattleModeHooks BattleSystem::Hooks() const {
    // With no record the Mission hooks answer. Single hooks may be empty, which is why callers
    // test one before running it.
    return BattleModeHooks::For(state_.record ? state_.record->mode : BattleMode::Mission);
}

void BattleSystem::OnDisable() {
    // Recruited allies fight in one battle only; the difficulty and the finish belong to it.
    if (SaveManager::Instance && SaveManager::Instance->data) SaveManager::Instance->data->recruits.clear();
    if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->UpdateTeamCount();
    // A battle that was lost or left never reached FinishBattle, so its callback is dropped here
    // rather than passed on to the next battle.
    OnBattleFinish = nullptr;
    // The static is emptied before the call, so the callback runs once and anything it stores
    // there for a later battle survives.
    if (auto closedByStarter = std::exchange(OnBattleClosed, nullptr)) closedByStarter();
    if (auto closed = Hooks().closed) closed(*this);
    Player::OnPlayerDeath = nullptr;
    Player::OnRun.clear();
    state_.lastCastJutsu = {};
    revivalQueue.clear();

    // The mission goes after the closed hook, which may still read it. The record stays, because
    // Hooks() goes on choosing by its mode.
    state_.mission.reset();
    if (targetSystem) targetSystem->Toggle(false);
    if (rainEffect) rainEffect->SetActive(false);
    GameUtility::ClearDivisionBelowSpecialJounin();
}

void BattleSystem::Enable(const std::vector<Character*>& created) {
    // Fighters destroyed since the last stage (the fallen) leave the list.
    std::erase_if(fighters, [](Character* c) { return !c || !c->gameObject() || c->gameObject()->destroyPending(); });
    for (Character* c : created) {
        // Nulls and fighters already listed are passed over, so a player's fighter handed in again
        // for stage two keeps its single entry.
        if (c && std::find(fighters.begin(), fighters.end(), c) == fighters.end()) fighters.push_back(c);
    }
    state_.running = state_.record.has_value();
    // Rearms the ways back. The flag starts out true, so before a first stage both of them do
    // nothing.
    left_ = false;
    if (spawnSystem) spawnSystem->Spawn(created);
    // The command menu takes the player's jutsu and talents once per battle, at its first stage.
    if (state_.stage == 0 && CanvasBattlePlayerMenu::Instance) CanvasBattlePlayerMenu::Instance->SetUpForBattle();
    if (auto started = Hooks().stageStarted) started(*this);
    SetEnabled(true);
}

void BattleSystem::CheckBattleBackEffect() {
    const bool rain = state_.record && state_.record->effect == BattleBackEffect::Rain;
    // No record means no rain, so the call also switches off what an earlier battle left on.
    if (rainEffect) rainEffect->SetActive(rain);
}

void BattleSystem::SpawnHurtSparks(Character*) { ++hurtSparksSpawned; }

void BattleSystem::SpawnDodgeEffect(Character*) { ++dodgeEffectsSpawned; }

// Drops the pointers without destroying the fighters, and leaves the record and the mission in
// place.
void BattleSystem::Clear() {
    fighters.clear();
    currentTurn = nullptr;
    state_.running = false;
}

// ---- Elements -------------------------------------------------------------------------------

std::optional<std::pair<std::string_view, std::string_view>> BattleSystem::GetElementalCounters(std::string_view element) {
    for (const Counter& c : kCounters) {
        if (c.element == element) return std::pair{c.counters, c.counteredBy};
    }
    return std::nullopt;
}

// Fire against Wind turns 50 into 100; Fire against Water turns 25 into 12, since the halving
// drops the fraction. An unknown attacker element finds no row and leaves the damage as it is.
std::pair<int, DamageEffectivity> BattleSystem::CalculateElementalDamageEffectivity(std::string_view attackerElement,
                                                                                     std::string_view targetElement,
                                                                                     int damage) {
    const auto counters = GetElementalCounters(attackerElement);
    if (counters && counters->first == targetElement) return {damage * 2, DamageEffectivity::Effective};
    if (counters && counters->second == targetElement) return {damage / 2, DamageEffectivity::Weak};
    return {damage, DamageEffectivity::None};
}

// ---- The end of a stage and of the battle ---------------------------------------------------

void BattleSystem::BattleFinish() {
    if (canvasBattleSpeed) canvasBattleSpeed->Show(false);
    // With no pointer callback installed the battle counts as finished.
    const bool next = BattleStarter::ShowNextStagePointer ? BattleStarter::ShowNextStagePointer() : false;
    // The hook runs for a stage with a successor as well as for the last one, and learns from the
    // flag which it was.
    if (auto won = Hooks().stageWon) won(*this, next);
    if (atbSystem) {
        atbSystem->ResetMeterFills();
        atbSystem->Pause();
    }
    currentTurn = nullptr;
    // Between stages the controller stops here; the finish callback, the closing hook and the
    // result belong to the last stage.
    if (next) return;
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return FinishBattle();
    // The device check answers later, when the controller may be gone, so the callback holds a
    // weak reference.
    auto self = RefAs(this);
    // A device that no longer holds the account stops here; the access layer tells the player.
    access->VerifyDeviceId([self] {
        if (!self) return;
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        self->FinishBattle();
    });
}

void BattleSystem::FinishBattle() {
    if (auto finish = std::exchange(OnBattleFinish, nullptr)) finish();
    auto closing = Hooks().closing;
    if (!closing) return ShowResult();
    auto self = RefAs(this);
    // The result waits for the closing hook to call back; until it does, no result is shown.
    closing(*this, [self] {
        if (self) self->ShowResult();
    });
}

void BattleSystem::ShowResult() {
    const BattleModeHooks hooks = Hooks();
    // Set before the reward or the panel runs, so both can already read which result applies.
    shownResult = hooks.result.value_or(Result::Mission);
    auto panel = hooks.resultPanel;
    if (!hooks.reward) {
        if (panel) panel(*this);
        return;
    }
    auto self = RefAs(this);
    // The panel is captured by value because the local hooks are gone if the reward answers after
    // this method returns.
    hooks.reward(*this, [self, panel] {
        if (self && panel) panel(*self.get());
    });
}

// ---- The ways back ----------------------------------------------------------------------------

bool BattleSystem::BeginLeaving() {
    if (left_) return false;
    left_ = true;
    if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->Restore();
    // The controller's own spawn system comes first and the global one is the fallback.
    SpawnSystem* spawn = spawnSystem ? spawnSystem : SpawnSystem::Instance;
    if (spawn) {
        spawn->RemoveAllCharacters();
        spawn->RemoveAllPets();
    }
    return true;
}

void BattleSystem::WriteStatusAndSave() {
    // The status goes into the player data before the save below, which would otherwise write the
    // values from before the battle.
    if (CanvasPlayerStatus::Instance && CanvasPlayerStatus::Instance->playerStatus)
        CanvasPlayerStatus::Instance->playerStatus->ApplyToPlayerData();
    ++saveRequests_;
    if (SaveManager::Instance) SaveManager::Instance->SaveGame();
}

void BattleSystem::BackToVillage() {
    // Tested ahead of the leaving hook because BeginLeaving raises the flag only afterwards;
    // without this a second call would run the hook again.
    if (left_) return;
    const BattleModeHooks hooks = Hooks();
    if (hooks.leaving) hooks.leaving();
    BeginLeaving();
    HubNavigation* navigation = HubNavigation::Instance;
    if (navigation && navigation->mtVizoduScreen) {
        engine::Destroy(navigation->mtVizoduScreen);
        // The pointer is cleared with the object, so a later return does not destroy it twice.
        navigation->mtVizoduScreen = nullptr;
    }
    if (navigation) {
        if (hooks.wayBack) hooks.wayBack(*navigation);
        navigation->HideBattleScreen();
    }
    WriteStatusAndSave();
}

void BattleSystem::BackToExploration() {
    if (left_) return;
    GameManager* manager = GameManager::Instance;
    HubNavigation* navigation = HubNavigation::Instance;
    // The map hook runs while the fighters are still on the field; BeginLeaving removes them next.
    if (auto toMap = Hooks().wayToMap; toMap && navigation) toMap(*navigation);
    BeginLeaving();
    if (manager && navigation) {
        navigation->HideBattleScreen();
        navigation->ShowGuildScreen(true, true);
        // Marks the event as done for a transition that waits on one, as the command menu's
        // retreat starts.
        if (manager->canvasTransition) manager->canvasTransition->isEventDone = true;
    }
    WriteStatusAndSave();
}
