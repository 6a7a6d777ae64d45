// The battle controller: set-up hand-off, stage ends, results by kind and the ways back.
#include "battle/battle_system.h"

#include "battle/canvas_battle_player_menu.h"

#include <algorithm>
#include <array>

#include "backend/firebase_manager.h"
#include "battle/atb_system.h"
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
#include "data/text_format.h"
#include "data/wallet.h"
#include "economy/ad_manager.h"
#include "engine/debug_log.h"
#include "guild/guild_screen.h"
#include "guild/guild_status.h"
#include "hub/canvas_player_status.h"
#include "hub/hub_navigation.h"
#include "shell/audio_manager.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "world/canvas_dialogue.h"
#include "world/canvas_expedition.h"
#include "world/canvas_expedition_reward.h"
#include "world/canvas_mission_complete.h"
#include "world/mission_details.h"
#include "world/village_screen.h"

namespace {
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
    static engine::Random cosmetic;
    return cosmetic;
}

engine::Random& BattleSystem::CosmeticRandom() {
    return Instance && Instance->cosmeticRandom ? *Instance->cosmeticRandom : SharedCosmeticRandom();
}

void BattleSystem::OnDestroy() {
    engine::UnregisterInstance(Instance, this);
    if (BattleQuestions::RunningBattle == (battleData ? &*battleData : nullptr)) BattleQuestions::RunningBattle = nullptr;
}

void BattleSystem::OnEnable() {
    currentTurn = nullptr;
    if (AdManager::Instance) {
        AdManager::Instance->StartRoutine(
            AdManager::Instance->CreateRewardAdRequest(rewardIdMissionComplete, &CanvasMissionComplete::DoubleXpAndGold));
    }
}

void BattleSystem::OnDisable() {
    // Recruited allies fight in one battle only; the difficulty and the finish belong to it.
    if (SaveManager::Instance && SaveManager::Instance->data) SaveManager::Instance->data->recruits.clear();
    if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->UpdateTeamCount();
    OnBattleFinish = nullptr;
    MissionDetails::missionDetailsValue.reset();
    Player::OnPlayerDeath = nullptr;
    Player::OnRun.clear();
    lastCastedJutsu = nullptr;
    revivalQueue.clear();

    missionData.reset();
    CanvasExpedition::currentStage = 0;
    if (targetSystem) targetSystem->Toggle(false);
    if (rainEffect) rainEffect->SetActive(false);
    GameUtility::ClearDivisionBelowSpecialJounin();
}

void BattleSystem::Enable(const std::vector<Character*>& created) {
    // Fighters destroyed since the last stage (the fallen) leave the list.
    std::erase_if(fighters, [](Character* c) { return !c || !c->gameObject() || c->gameObject()->destroyPending(); });
    for (Character* c : created) {
        if (c && std::find(fighters.begin(), fighters.end(), c) == fighters.end()) fighters.push_back(c);
    }
    BattleQuestions::RunningBattle = battleData ? &*battleData : nullptr;
    left_ = false;
    if (spawnSystem) spawnSystem->Spawn(created);
    // The command menu takes the player's jutsu and talents once per battle, at its first stage.
    if (BattleStarter::currentStage == 0 && CanvasBattlePlayerMenu::Instance) CanvasBattlePlayerMenu::Instance->SetUpForBattle();
    if (battleData && battleData->Is(BattleMode::Expedition)) {
        // Taken from the stage being set up, so a stage set up again does not count twice.
        CanvasExpedition::currentStage = BattleStarter::currentStage + 1;
        if (canvasBattleInfo) {
            canvasBattleInfo->SetInfo(
                TextFormat::Format("Area: {0}/{1}", CanvasExpedition::currentStage, CanvasExpedition::stages));
        }
    }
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
    if (BattleQuestions::RunningBattle == (battleData ? &*battleData : nullptr)) BattleQuestions::RunningBattle = nullptr;
}

// ---- Elements -------------------------------------------------------------------------------

std::optional<std::pair<std::string_view, std::string_view>> BattleSystem::GetElementalCounters(std::string_view element) {
    for (const Counter& c : kCounters) {
        if (c.element == element) return std::pair{c.counters, c.counteredBy};
    }
    return std::nullopt;
}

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
    const bool next = BattleStarter::ShowNextStagePointer ? BattleStarter::ShowNextStagePointer() : false;
    if (battleData && battleData->Is(BattleMode::Expedition) && canvasExpeditionReward) canvasExpeditionReward->ShowRewards(next);
    if (atbSystem) {
        atbSystem->ResetMeterFills();
        atbSystem->Pause();
    }
    currentTurn = nullptr;
    if (next) return;
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return FinishBattle();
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
    // A mission's closing lines come before its result.
    const bool closing = missionData && missionData->dialogue && !missionData->dialogue->postDialogues.empty();
    if (!closing || !CanvasDialogue::Instance) return ShowResult();
    auto self = RefAs(this);
    CanvasDialogue::Instance->Show(*missionData->dialogue, false, [self] {
        if (self) self->ShowResult();
    });
}

void BattleSystem::ShowResult() {
    BattleScreen* screen = HubNavigation::Instance ? HubNavigation::Instance->battleScreen : nullptr;
    const BattleData record = battleData ? *battleData : BattleData{};
    if (record.Is(BattleMode::Expedition)) {
        shownResult = Result::Expedition;
        // The reward panel is already open.
        const SaveManager* saves = SaveManager::Instance;
        const std::string name = saves && saves->data ? saves->data->name : "";
        if (GameManager::Instance)
            GameManager::Instance->PostSystemChatMessage(name + " returned from an expedition and completed all stages!");
    } else if (record.Is(BattleMode::VillageRaid)) {
        shownResult = Result::VillageRaid;
        if (screen) screen->ShowVillageRaidComplete();
    } else if (record.Is(BattleMode::GuildWar)) {
        shownResult = Result::GuildWar;
        if (screen) screen->ShowGuildWarComplete();
    } else if (record.Is(BattleMode::VillageInvasion)) {
        shownResult = Result::VillageInvasion;
        ReportInvasionKills();
    } else {
        shownResult = Result::Mission;
        if (record.Is(BattleMode::GuildBandits)) DefeatBandits();
        if (screen) screen->ShowMissionComplete();
    }
}

void BattleSystem::ReportInvasionKills() {
    GameManager* manager = GameManager::Instance;
    if (manager) manager->ShowLoading("");
    invasionKills = battleData ? battleData->CountEnemies() : 0;
    const int kills = invasionKills;
    auto self = RefAs(this);
    auto announce = [self, kills] {
        if (!self) return;
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        if (AudioManager::Instance) AudioManager::Instance->PlayWinSfx();
        auto back = [self] {
            if (!self) return;
            CanvasTransition* transition = GameManager::Instance ? GameManager::Instance->canvasTransition : nullptr;
            auto covered = [self] {
                if (self) self->BackToVillage();
            };
            if (transition) {
                transition->ShowAndWaitForEvent(covered, {}, {}, 0.75, 2);
            } else {
                covered();
            }
        };
        if (OverlayManager::Instance) {
            OverlayManager::Instance->ShowConfirmation("Total kills: " + std::to_string(kills), back, {}, true);
        } else {
            back();
        }
    };
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return announce();
    access->UpdateInvasionEnemies(-kills, [kills, announce] {
        if (FirebaseManager::Instance) {
            FirebaseManager::Instance->AddVillageInvasionKills(kills, announce);
        } else {
            announce();
        }
    });
}

void BattleSystem::DefeatBandits() {
    const int amount = random->Range(4, 7);
    if (FirebaseManager::Instance) FirebaseManager::Instance->AddGuildBanditStamina(-amount, GuildStatus::GuildId);
    if (HubNavigation::Instance && HubNavigation::Instance->guildScreen)
        HubNavigation::Instance->guildScreen->AddGuildActivityBanditsDefeated();
}

// ---- The ways back ----------------------------------------------------------------------------

bool BattleSystem::BeginLeaving() {
    if (left_) return false;
    left_ = true;
    if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->Restore();
    SpawnSystem* spawn = spawnSystem ? spawnSystem : SpawnSystem::Instance;
    if (spawn) {
        spawn->RemoveAllCharacters();
        spawn->RemoveAllPets();
    }
    return true;
}

void BattleSystem::WriteStatusAndSave() {
    if (CanvasPlayerStatus::Instance && CanvasPlayerStatus::Instance->playerStatus)
        CanvasPlayerStatus::Instance->playerStatus->ApplyToPlayerData();
    ++saveRequests_;
    if (SaveManager::Instance) SaveManager::Instance->SaveGame();
}

void BattleSystem::BackToVillage() {
    if (left_) return;
    if (CanvasMissionComplete::totalGoldReward > 0) {
        const int gold = std::exchange(CanvasMissionComplete::totalGoldReward, 0);
        if (CanvasFunds::Instance) CanvasFunds::Instance->AddGold(gold);
    }
    BeginLeaving();
    const BattleData record = battleData ? *battleData : BattleData{};
    GameManager* manager = GameManager::Instance;
    HubNavigation* navigation = HubNavigation::Instance;
    if (navigation && navigation->mtVizoduScreen) {
        engine::Destroy(navigation->mtVizoduScreen);
        navigation->mtVizoduScreen = nullptr;
    }
    if (manager && navigation) {
        auto markDone = [manager] {
            if (manager->canvasTransition) manager->canvasTransition->isEventDone = true;
        };
        if (record.Is(BattleMode::OfflinePvp)) {
            if (navigation->villageScreen) navigation->villageScreen->gameObject()->SetActive(true);
            else navigation->ToggleVillageScreen();
            markDone();
        } else if (record.Is(BattleMode::GuildWar)) {
            navigation->ShowGuildScreen(true, false);
            markDone();
        } else if (record.Is(BattleMode::NinjaTower)) {
            navigation->ShowNinjaTowerScreen();
        } else {
            navigation->ToggleVillageScreen();
        }
        navigation->HideBattleScreen();
    }
    WriteStatusAndSave();
}

void BattleSystem::BackToExploration() {
    if (left_) return;
    GameManager* manager = GameManager::Instance;
    HubNavigation* navigation = HubNavigation::Instance;
    if (navigation && navigation->guildScreen) navigation->guildScreen->ToMap();
    BeginLeaving();
    if (manager && navigation) {
        navigation->HideBattleScreen();
        navigation->ShowGuildScreen(true, true);
        if (manager->canvasTransition) manager->canvasTransition->isEventDone = true;
    }
    WriteStatusAndSave();
}
