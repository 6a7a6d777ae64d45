// The mission result screen.
#include "world/canvas_mission_complete.h"

#include <algorithm>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "backend/user_change_command.h"
#include "battle/battle_system.h"
#include "battle/fighter_catalogue.h"
#include "battle/spawn_system.h"
#include "data/material_manager.h"
#include "data/material_stock_codec.h"
#include "data/ninja_rank.h"
#include "data/pet_records_codec.h"
#include "data/save_manager.h"
#include "data/wallet.h"
#include "economy/ad_manager.h"
#include "engine/debug_log.h"
#include "hub/canvas_player_status.h"
#include "hub/hub_navigation.h"
#include "player/canvas_level_up.h"
#include "shell/audio_manager.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/item_details_popup.h"
#include "social/leaderboard_operations.h"
#include "ui/builder.h"
#include "world/mission_catalogue.h"
#include "world/ninja_tower_screen.h"
#include "world/world_commands.h"

namespace {

// The stars text with the mission's entry raised to the difficulty; none when it would not
// change or the stored text is unreadable (a damaged text is left as it is).
std::optional<std::string> RaisedStars(const std::string& text, const std::string& mission, int difficulty) {
    // An ordered object keeps the entries in the order they were read, so raising one mission
    // leaves the rest of the stored text in place and a new mission goes to the end.
    nlohmann::ordered_json stars = nlohmann::ordered_json::object();
    // An empty text means no stars yet and starts from the empty object. Passed to the parser it
    // would count as unreadable, and a first star could never be stored.
    if (!text.empty()) {
        // With exceptions turned off, bad input comes back as a discarded value, which the next
        // check turns into "no change".
        stars = nlohmann::ordered_json::parse(text, nullptr, false);
        if (stars.is_discarded() || !stars.is_object()) {
            engine::DebugLog::Warning("mission stars are unreadable and were left unchanged: " + text);
            return std::nullopt;
        }
    }
    const auto it = stars.find(mission);
    // Stars only rise: with 2 stored, a win at difficulty 2 or 1 returns none and a win at 3
    // stores 3. An entry that is not an integer does not count as a result and is replaced.
    if (it != stars.end() && it->is_number_integer() && it->get<int>() >= difficulty) return std::nullopt;
    stars[mission] = difficulty;
    return stars.dump();
}

}  // namespace

void CanvasMissionComplete::Awake() { engine::RegisterInstance(Instance, this); }

void CanvasMissionComplete::OnDestroy() { engine::UnregisterInstance(Instance, this); }

void CanvasMissionComplete::Show() { gameObject()->SetActive(true); }

void CanvasMissionComplete::Hide() { gameObject()->SetActive(false); }

// Plan compares the level with this cap before it adds XP. A rank text that matches none of the
// three named ranks gets 20, the lowest cap.
int CanvasMissionComplete::LevelCap(const std::string& rank) {
    const auto parsed = ParseNinjaRank(rank);
    if (parsed == NinjaRank::Chunin) return 40;
    if (parsed == NinjaRank::Jounin) return 60;
    if (parsed == NinjaRank::SpecialJounin) return 80;
    return 20;
}

// Starts a new result and must run before Show: opening the screen rolls the drops from
// missionData, and a later SetData would throw that roll away. Resetting the stage and the flags
// is what lets the new result be doubled, granted and credited once more.
void CanvasMissionComplete::SetData(const MissionData& mission) {
    missionData = mission;
    stage_ = Stage::Shown;
    doubled_ = false;
    eventDropsGranted_ = false;
    floorCredited_ = false;
    materialRewards.clear();
    if (rewardGrid) {
        // Destroyed cells stay in the child list until the frame ends, so the count holds still
        // and the index reaches each one.
        for (std::size_t i = 0; i < rewardGrid->childCount(); ++i) engine::Destroy(rewardGrid->child(i));
    }
    if (missionName) missionName->text = mission.name;
    ShowRewards();
    if (btnDoubleXpGold) btnDoubleXpGold->gameObject()->SetActive(mission.IsStoryResult());
    if (btnBackToVillage) btnBackToVillage->interactable = true;
}

void CanvasMissionComplete::ShowRewards() {
    // XP and gold come from the value shared with the mission details, the same object that
    // DoubleXpAndGold changes and Plan reads, so the numbers shown are the numbers granted.
    // Without a value both show 0.
    const auto& value = MissionDetails::missionDetailsValue;
    if (xpReward) xpReward->text = value ? std::to_string(value->GetXpReward()) : "0";
    if (goldReward) goldReward->text = value ? std::to_string(value->GetGoldReward()) : "0";
    // TP is the mission's own, with or without a chosen difficulty (a TP training has none).
    if (tpReward) tpReward->text = missionData ? std::to_string(missionData->GetTpReward()) : "0";
}

void CanvasMissionComplete::OnEnable() {
    if (AudioManager::Instance) AudioManager::Instance->PlayResultBgm();
    // The roll comes before OnShow, so a listener already finds materialRewards filled.
    if (missionData) LoadMaterialRewards();
    if (OnShow) OnShow();
}

// Both callbacks last for one opening. Apply therefore has to hand over the TP balance while the
// screen is still active; after Hide the callback would be gone.
void CanvasMissionComplete::OnDisable() {
    OnShow = nullptr;
    OnTpMissionComplete = nullptr;
    if (xpReward) xpReward->text = "0";
    if (goldReward) goldReward->text = "0";
}

// ---- Drops ----------------------------------------------------------------------------------

void CanvasMissionComplete::LoadMaterialRewards() {
    const BattleData& battle = missionData->battleData;
    // These modes roll nothing, so materialRewards stays as SetData left it, empty, and Plan has
    // no drops to add.
    if (battle.Is(BattleMode::NinjaTower) || battle.Is(BattleMode::OfflinePvp) || battle.Is(BattleMode::VillageInvasion)) return;
    // Rolled afresh each time the screen opens: the list and its cells start empty.
    materialRewards.clear();
    if (rewardGrid) {
        for (std::size_t i = 0; i < rewardGrid->childCount(); ++i) engine::Destroy(rewardGrid->child(i));
    }
    std::vector<SOMaterial> dropped;
    // Stages in order, fighters in order: each enemy's own drop table, rolled as the enemy
    // rolls it. The tables are read from the authored fighters rather than by building each
    // fighter again, so a fighter that cannot be found is logged and skipped instead of
    // holding the screen under its overlay.
    for (const BattleStage& stage : battle.stages) {
        for (const Characters& fighter : stage.characters) {
            const FighterDefinition* definition = FighterCatalogue::Find(fighter.assetRef.reference);
            if (!definition) {
                engine::DebugLog::Error(std::string(kDropLoadFailure) + "no fighter " + fighter.assetRef.reference);
                continue;
            }
            // Fighters of another kind give neither materials nor event drops, even when their
            // definition carries a drop table.
            if (definition->kind != "EnemyNPC" && definition->kind != "EnemyNPCRaidBoss") continue;
            for (SOMaterial& material : RollMaterialDrops(definition->drops, *random)) {
                // An id the material manager does not know is left out here, before it can get a
                // cell or reach the stock text that Plan writes.
                if (MaterialManager::Instance && !MaterialManager::Instance->GetMaterial(material.id)) {
                    engine::DebugLog::Error(std::string(kDropLoadFailure) + "no material " + material.id);
                    continue;
                }
                dropped.push_back(std::move(material));
            }
            if (!definition->metadata.empty()) AddEventDrops(definition->metadata);
        }
    }
    // Set after the whole loop, not at the first event drop: two event monsters in one battle must
    // both pay during the first roll. From then on a new roll still shows event cells but grants
    // no currency.
    eventDropsGranted_ = true;
    for (const SOMaterial& material : dropped) {
        AddRewardCell(material);
        // The grid shows one cell per drop, while the list counts by id: drops A, B, A give three
        // cells and the entries A with 2 and B with 1. Plan adds those counts to the stock.
        auto it = std::find_if(materialRewards.begin(), materialRewards.end(),
                               [&](const auto& pair) { return pair.first.id == material.id; });
        if (it == materialRewards.end()) materialRewards.emplace_back(material, 1);
        else ++it->second;
    }
}

void CanvasMissionComplete::AddRewardCell(const SOMaterial& material) {
    if (!rewardGrid) return;
    using namespace ui;
    // Cells of an earlier roll may still wait for the end of the frame to go.
    std::size_t index = 0;
    // The position counts the cells that will remain. With three old cells waiting to go and two
    // new ones in place, the next cell gets index 2, not 5.
    for (std::size_t i = 0; i < rewardGrid->childCount(); ++i) index += rewardGrid->child(i)->destroyPending() ? 0 : 1;
    // Eight cells to a row, 120 apart both ways. Index 9 is column 1 of row 1: x is -420 + 120 =
    // -300 and y is 60 * 1 * 2 = 120. The integer division of the index picks the row.
    auto* cell = build::Panel(rewardGrid, "Reward" + std::to_string(index),
                              {-420.0f + 120.0f * static_cast<float>(index % 8), 60.0f * static_cast<float>(index / 8) * 2, 100, 100},
                              build::palette::kPanelLight);
    auto* icon = build::Node(cell, "Icon", {0, 0, 84, 84})->AddComponent<Image>();
    icon->sprite = material.icon.reference;
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    ItemDetails details;
    details.icon = material.icon.reference;
    details.name = material.name;
    details.desc = material.desc;
    if (GameManager::Instance) GameManager::Instance->SetAsReward(cell, details);
}

// Called once for each enemy with metadata, during the roll. The event currency is paid from here
// and not through the reward plan, so it does not wait for the reward write. When both flags are
// set, event_monster wins and the limited event is not looked at.
void CanvasMissionComplete::AddEventDrops(const std::string& metadata) {
    const nlohmann::json meta = nlohmann::json::parse(metadata, nullptr, false);
    // Text that does not parse gives a discarded value, which is not an object either, so this one
    // check covers both cases.
    if (!meta.is_object()) {
        engine::DebugLog::Error("an enemy's metadata is not a JSON object; its event drops are left out");
        return;
    }
    // The metadata is const, and indexing a const JSON object with a missing key is undefined, so
    // each of these readers asks contains first. A missing or wrongly typed field reads as false,
    // as empty text or as 0.
    auto flag = [&meta](const char* key) { return meta.contains(key) && meta[key].is_boolean() && meta[key].get<bool>(); };
    auto text = [&meta](const char* key) {
        return meta.contains(key) && meta[key].is_string() ? meta[key].get<std::string>() : std::string();
    };
    // A range authored backwards or out of type gives nothing rather than a negative grant.
    auto amount = [&meta, this](const char* low, const char* high) {
        if (!meta.contains(low) || !meta.contains(high) || !meta[low].is_number_integer() || !meta[high].is_number_integer())
            return 0;
        const int min = meta[low].get<int>(), max = meta[high].get<int>();
        // A range from 5 down to 2, or one that starts at -1, gives 0, and the callers then leave
        // without a cell or a grant.
        return min < 0 || max < min ? 0 : random->Range(min, max);
    };
    SOMaterial cell;
    if (flag("event_monster")) {
        const std::string id = text("event_currency_id");
        const int count = amount("event_currency_value_min", "event_currency_value_max");
        // Checked before the cell is built, so the grid never shows an event currency that has no
        // id or a count of 0.
        if (id.empty() || count <= 0) return;
        cell.name = text("event_currency_name");
        if (auto sprite = GameUtility::GetEventCurrencySprite(id)) cell.icon = *sprite;
        cell.desc = std::to_string(count) + "x " + cell.name;
        AddRewardCell(cell);
        if (!eventDropsGranted_ && FirebaseManager::Instance) FirebaseManager::Instance->AddCurrency(id, count);
    } else if (flag("limited_event_monster")) {
        const std::string event = text("event_name");
        const int count = amount("event_coin_min", "event_coin_max");
        if (event.empty() || count <= 0) return;
        cell.name = "Event Coin";
        if (auto sprite = GameUtility::GetEventCurrencySprite("event_coin")) cell.icon = *sprite;
        cell.desc = std::to_string(count) + "x Event Coin";
        AddRewardCell(cell);
        if (!eventDropsGranted_ && FirebaseManager::Instance) FirebaseManager::Instance->AddLimitedEventCoin(event, count);
    }
}

// ---- The double offer -----------------------------------------------------------------------

void CanvasMissionComplete::ShowRewardAd() {
    // The same conditions as in DoubleXpAndGold, tested early so that no advertisement is shown
    // for a result that can no longer be doubled.
    if (stage_ != Stage::Shown || doubled_) return;
    if (AdManager::Instance) AdManager::Instance->ShowRewardAd();
}

// Static, so the advertisement side needs no pointer to the screen. The checks are made again here
// because the result may have moved on to Granting, or the screen may be gone, by the time the
// reward arrives.
void CanvasMissionComplete::DoubleXpAndGold() {
    CanvasMissionComplete* screen = Instance;
    // Once per result, and never after the reward has been written.
    if (!screen || screen->doubled_ || screen->stage_ != Stage::Shown || !MissionDetails::missionDetailsValue) return;
    screen->doubled_ = true;
    MissionDetailsValue& value = *MissionDetails::missionDetailsValue;
    // The shared value itself is doubled: 150 gold becomes 300, and Plan later reads 300 with no
    // factor of its own. TP belongs to the mission and is not doubled.
    value.SetGoldReward(value.GetGoldReward() * 2);
    value.SetXpReward(value.GetXpReward() * 2);
    screen->ShowRewards();
    if (screen->btnDoubleXpGold) screen->btnDoubleXpGold->gameObject()->SetActive(false);
}

// ---- Granting -------------------------------------------------------------------------------

MissionRewardPlan CanvasMissionComplete::Plan(const PlayerData& data, int level, int xp, int statPts,
                                              const MissionData& mission, const std::optional<MissionDetailsValue>& value,
                                              const std::vector<std::pair<SOMaterial, int>>& materials,
                                              std::optional<int> petLevel) {
    // Works only on its arguments and writes nothing, so a failed write can be followed by a fresh
    // plan. Level, XP and points start at their present values and stay there when no XP is
    // gained.
    MissionRewardPlan plan;
    plan.level = level;
    plan.xp = xp;
    plan.statPts = statPts;
    plan.tp = std::max(0, mission.GetTpReward());
    // Gold, stars, character XP and pet XP all need a battle of type Mission and a details value.
    // TP and materials do not depend on it.
    const bool story = mission.battleType == BattleType::Mission;
    const BattleData& battle = mission.battleData;
    if (story && value) plan.gold = std::max(0, value->GetGoldReward());
    if (story && mission.IsStoryResult() && value) {
        plan.jsonMissionStars = RaisedStars(data.jsonMissionStars, mission.name, value->difficulty);
    }
    // A village invasion is not named here, but its list is empty because LoadMaterialRewards
    // leaves before rolling.
    if (!battle.Is(BattleMode::NinjaTower) && !battle.Is(BattleMode::OfflinePvp) && !materials.empty()) {
        // When the stored stock cannot be read, jsonMaterials stays unset and the stored text is
        // not overwritten; the rest of the plan goes on.
        if (std::optional<MaterialStock> stock = MaterialStock::Read(data.jsonMaterials)) {
            for (const auto& [material, count] : materials) stock->Add(MaterialTypeKey(material.type), material.id, count);
            plan.jsonMaterials = stock->Write();
        } else {
            engine::DebugLog::Error("the material stock is damaged; the drops were not added");
        }
    }
    if (story && value) {
        const int gained = std::max(0, value->GetXpReward());
        // At the cap the XP is dropped, not saved up: a Chunin at level 40 keeps the same XP, and
        // xpGained stays 0.
        if (level < LevelCap(data.rank)) {
            plan.xpGained = gained;
            plan.xp = xp + gained;
            const int required = GameUtility::XpForLevel(level);
            // Taking a level requirement of 100 as an example, 80 XP plus 50 makes 130: the level
            // rises by one, five stat points are added and 30 XP is left. There is no loop, so a
            // remainder large enough for another level stays as XP.
            if (plan.xp >= required) {
                plan.levelUp = level + 1;
                plan.requiredXp = required;
                plan.level = level + 1;
                plan.statPts = statPts + 5;
                plan.xp -= required;
            }
        }
        // Outside the cap check above, so a pet still gains when the player is at the cap. It
        // needs an active pet, a pet that was in the battle, and a pet level of at most 79.
        if (!data.activePet.empty() && petLevel && *petLevel <= kPetMaxLevel && gained > 0) {
            if (std::optional<PetRecords> pets = PetRecords::Read(data.jsonPets)) {
                const PetRecords::Record* record = pets->Find(data.activePet);
                if (record && record->size() >= 2) {
                    // Added in 64 bits and held at the largest int: a pet 10 below that limit that
                    // gains 50 stops at the limit instead of overflowing. The record's first
                    // number is written back unchanged.
                    const int total = static_cast<int>(
                        std::min<std::int64_t>(std::int64_t{(*record)[1]} + gained, std::numeric_limits<int>::max()));
                    pets->Set(data.activePet, (*record)[0], total);
                    plan.jsonPets = pets->Write();
                }
            }
        }
    }
    return plan;
}

void CanvasMissionComplete::BackToVillage() {
    // One grant per result: the button is pressed once, however often it is pressed.
    if (stage_ != Stage::Shown || !missionData) return;
    // Leaves before the stage changes, so without player data the button can still be pressed
    // again.
    PlayerData* data = Played();
    if (!data) return;
    // Must be set before Grant, which can fail at once: its failure path gives the button back
    // only while the stage is Granting.
    stage_ = Stage::Granting;
    if (btnBackToVillage) btnBackToVillage->interactable = false;
    if (btnDoubleXpGold) btnDoubleXpGold->gameObject()->SetActive(false);
    // The live status of the battle is preferred to the saved fields for level, XP and points; the
    // save stands in when there is no status bar.
    const PlayerStatus* status = CanvasPlayerStatus::Instance ? CanvasPlayerStatus::Instance->playerStatus.get() : nullptr;
    std::optional<int> petLevel;
    // The pet that fought beside the player, when one did.
    if (!data->activePet.empty() && SpawnSystem::Instance) {
        // The first entry that is not null supplies the level. With none, petLevel stays empty and
        // Plan leaves the pet's record alone.
        for (const Character* pet : SpawnSystem::Instance->pets) {
            if (pet) {
                petLevel = pet->level;
                break;
            }
        }
    }
    const MissionRewardPlan plan = Plan(*data, status ? status->level : data->level, status ? status->xp : data->xp,
                                        status ? status->statPts : data->statPts, *missionData,
                                        MissionDetails::missionDetailsValue, materialRewards, petLevel);
    Grant(plan);
}

void CanvasMissionComplete::Grant(const MissionRewardPlan& plan) {
    FirebaseManager* access = FirebaseManager::Instance;
    // The answer can arrive after the screen is destroyed, so the callbacks hold a reference they
    // can test instead of a bare pointer.
    auto self = RefAs(this);
    // The one way back from a failed grant. The stage check keeps a late call from reopening a
    // result that is no longer waiting.
    auto failed = [self] {
        if (!self || self->stage_ != Stage::Granting) return;
        // Nothing was written, so nothing is granted; the player may try again.
        self->stage_ = Stage::Shown;
        if (self->btnBackToVillage) self->btnBackToVillage->interactable = true;
    };
    if (!access) {
        engine::DebugLog::Error("no access layer to write the mission reward");
        return failed();
    }
    MissionResultReward::Grant grant;
    grant.gold = plan.gold;
    grant.tp = plan.tp;
    grant.level = plan.level;
    grant.xp = plan.xp;
    grant.statPts = plan.statPts;
    grant.materials = plan.jsonMaterials;
    grant.missionStars = plan.jsonMissionStars;
    grant.pets = plan.jsonPets;
    if (missionData && missionData->IsStoryResult()) grant.mission = missionData->name;
    // The difficulty sent is held within 1 to 3: a 0 goes out as 1 and a 5 as 3. Without a details
    // value the field keeps its default.
    if (MissionDetails::missionDetailsValue) grant.difficulty = std::clamp(MissionDetails::missionDetailsValue->difficulty, 1, 3);
    grant.doubled = doubled_;
    if (missionData) grant.tpTraining = missionData->tpTraining;
    // Shown only after the check for the access layer, whose early return would otherwise leave
    // the overlay up. The answer hides it first, before looking at the status.
    if (GameManager::Instance) GameManager::Instance->ShowLoading(kLoadingText);
    // Shared, because the answer's callback keeps the command to name it in a failure report.
    auto command = std::make_shared<const MissionResultReward>(
        FirebaseManager::OwnUserId(), std::move(grant), missionData ? missionData->OnRewardWrite : MissionData::RewardWrite{});
    CommandPath::Post(command, [self, plan, failed, command](const CommandResult& answer) {
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        // A refusal is reported as an aborted write and then falls into the check below, which
        // runs the same failure path as any other answer that is not Done.
        if (answer.status == CommandResult::Status::Refused) {
            // The mission's own reward only adds; a refusal is a feature's rule taking more than
            // the balance holds, which the player can only take again, as after a failed write.
            CommandPath::ReportFailure(*command, {docdb::Status::Aborted, answer.reason});
        }
        if (answer.status != CommandResult::Status::Done) return failed();
        if (!self || self->stage_ != Stage::Granting) return;
        const docdb::Document written = UserChangeCommand::WrittenBalances(answer.result);
        const docdb::Value* tp = docdb::FindField(written, "tp");
        const docdb::Value* gold = docdb::FindField(written, "gold");
        // -1 stands for a balance the answer does not carry; Apply skips negative balances, so the
        // old display stays instead of showing a wrong amount.
        self->Apply(plan, tp ? tp->ToInt32() : -1, gold ? gold->ToInt32() : -1);
    });
}

// Runs after the write is confirmed and brings memory in line with it, using the very plan that
// was written. The balances come from the store's answer, not from sums made here.
void CanvasMissionComplete::Apply(const MissionRewardPlan& plan, int tpBalance, int goldBalance) {
    stage_ = Stage::Granted;
    AudioManager::Cue(Sfx::Reward);
    PlayerData* data = Played();
    if (data) {
        data->level = plan.level;
        data->xp = plan.xp;
        data->statPts = plan.statPts;
        // An unset text means the plan did not change it, so the one in memory stays.
        if (plan.jsonMaterials) data->jsonMaterials = *plan.jsonMaterials;
        if (plan.jsonMissionStars) data->jsonMissionStars = *plan.jsonMissionStars;
        if (plan.jsonPets) data->jsonPets = *plan.jsonPets;
    }
    if (CanvasPlayerStatus* bar = CanvasPlayerStatus::Instance) {
        // The status needs the same values as the save data: BackToVillage reads it first, and a
        // stale one would make the next plan start from the old level and XP.
        if (PlayerStatus* status = bar->playerStatus.get()) {
            status->level = plan.level;
            status->xp = plan.xp;
            status->statPts = plan.statPts;
        }
        bar->SetXp(plan.xp);
        bar->SetLevel(plan.level);
    }
    if (goldBalance >= 0 && CanvasFunds::Instance) CanvasFunds::Instance->SetGoldText(goldBalance);
    if (tpBalance >= 0 && OnTpMissionComplete) OnTpMissionComplete(tpBalance);
    if (missionData) {
        // Each callback is taken out of the mission before it is called, so it runs once even if
        // it leads back here.
        if (auto challenge = std::exchange(missionData->OnChallengeCompleted, nullptr)) challenge();
        if (auto hunt = std::exchange(missionData->OnOfflineHuntCompleted, nullptr)) hunt();
    }
    if (plan.levelUp) {
        // Set before the level-up screen opens, so that gold from its panel gathers in
        // totalGoldReward until a return path pays it.
        LevelUpRewardsPanel::addMissionGold = [](int gold) { totalGoldReward += gold; };
        if (canvasLevelUp) canvasLevelUp->Show(*plan.levelUp, plan.xp);
    }
    StartRoutine(ReturnRoutine());
}

// ---- The way back ---------------------------------------------------------------------------

engine::Routine CanvasMissionComplete::ReturnRoutine() {
    CanvasLevelUp* levelUp = canvasLevelUp;
    // The way back waits until the level-up screen is closed. Without a level-up that screen is
    // not active, and the condition already holds.
    co_await engine::Until{[levelUp] { return !levelUp || !levelUp->gameObject()->activeSelf(); }};
    GameManager* manager = GameManager::Instance;
    engine::GameObject* persistent = persistentScreen.get();
    const bool guild = persistent && persistent->name().find("GuildScreen") != std::string::npos;
    const bool dungeon = missionData && missionData->battleData.Is(BattleMode::GuildDungeon);
    auto self = RefAs(this);
    // The order of the cases matters. A dungeon fought from the guild screen goes back to
    // exploration, other guild battles to the guild screen, and the rest through the covering
    // transition. With no transition the return happens directly.
    if (guild && dungeon && manager && manager->canvasTransition) {
        manager->canvasTransition->Show(
            [self] {
                if (BattleSystem::Instance) BattleSystem::Instance->BackToExploration();
                if (self) self->Hide();
            },
            {}, {}, kSlideSeconds, kHoldSeconds);
    } else if (HubNavigation* navigation = HubNavigation::Instance; guild && navigation) {
        navigation->ToGuildScreen([self] {
            if (self) self->CleanUpBattle();
        });
    } else if (manager && manager->canvasTransition) {
        // This transition waits for an event; ReturnToPersistentScreen reports it through
        // isEventDone once the battle is cleared.
        manager->canvasTransition->ShowAndWaitForEvent(
            [self] {
                if (self) self->FinishReturn();
            },
            {},
            [] {
                if (HubNavigation::Instance) HubNavigation::Instance->ShowLevelUpTutorial();
            },
            kSlideSeconds, kHoldSeconds);
    } else {
        FinishReturn();
    }
    // Dropped at the end so that its XP and gold cannot carry into a later result. Plan has
    // already used it, and the callbacks above do not read it.
    MissionDetails::missionDetailsValue.reset();
}

void CanvasMissionComplete::FinishReturn() {
    // A set persistent screen takes precedence over the village, and its battle is cleaned up here
    // rather than by the battle system.
    if (persistentScreen) {
        ReturnToPersistentScreen();
    } else if (BattleSystem::Instance) {
        BattleSystem::Instance->BackToVillage();
    }
    Hide();
}

void CanvasMissionComplete::ReturnToPersistentScreen() {
    if (totalGoldReward > 0) {
        // Emptied as it is read, so a second return cannot pay the same gold again.
        const int gold = std::exchange(totalGoldReward, 0);
        if (CanvasFunds::Instance) CanvasFunds::Instance->AddGold(gold);
    }
    CreditTowerFloor();
    CleanUpBattle();
    GameManager* manager = GameManager::Instance;
    if (manager && manager->canvasTransition) manager->canvasTransition->isEventDone = true;
    if (AudioManager::Instance) AudioManager::Instance->PlayVillageBgm();
    // Comes after the floor credit and the clean-up, so the screen opens on a finished battle. The
    // reference is then cleared, and the next result goes to the village unless a screen is set
    // again.
    if (engine::GameObject* screen = persistentScreen.get()) screen->SetActive(true);
    persistentScreen = {};
}

// A won floor counts once per result, on the season the tower screen shows; the increment
// runs in the store, so floors won from two processes all count. It is queued before the
// tower screen's own read, which therefore sees it.
void CanvasMissionComplete::CreditTowerFloor() {
    // The flag is tested last and set in the same step, so other modes leave it alone and a second
    // call for the same tower result stops here.
    if (!missionData || !missionData->battleData.Is(BattleMode::NinjaTower) || std::exchange(floorCredited_, true)) return;
    HubNavigation* navigation = HubNavigation::Instance;
    FirebaseManager* access = FirebaseManager::Instance;
    if (!navigation || !navigation->ninjaTowerScreen || !access) {
        engine::DebugLog::Error("a won tower floor without its tower screen is not counted");
        return;
    }
    LeaderboardOperations(*access).AddNinjaTowerFloor(1, navigation->ninjaTowerScreen->GetSeason());
}

void CanvasMissionComplete::CleanUpBattle() {
    if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->Restore();
    if (SpawnSystem* spawn = SpawnSystem::Instance) {
        spawn->RemoveAllCharacters();
        spawn->RemoveAllPets();
    }
    if (HubNavigation::Instance) HubNavigation::Instance->HideBattleScreen();
    Hide();
    // The live status goes into the player data before SaveGame; in the other order the save would
    // miss it.
    if (CanvasPlayerStatus::Instance && CanvasPlayerStatus::Instance->playerStatus)
        CanvasPlayerStatus::Instance->playerStatus->ApplyToPlayerData();
    if (SaveManager::Instance) SaveManager::Instance->SaveGame();
}

// ---- Layout ---------------------------------------------------------------------------------

CanvasMissionComplete* CanvasMissionComplete::Create(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Panel(parent, "CanvasMissionComplete", {0, 0, 1100, 760}, pal::kPanel);
    auto* screen = root->AddComponent<CanvasMissionComplete>();
    build::Label(root, "Title", {0, 60, 1000, 80}, "Mission Complete", 60, TextAlign::MiddleCenter, {0.5f, 0})->color =
        pal::kGold;
    screen->missionName = build::Label(root, "MissionName", {0, 130, 1000, 56}, "", 40, TextAlign::MiddleCenter, {0.5f, 0});
    // Builds a caption with its value below and returns the value's label, which ShowRewards fills
    // in later.
    auto row = [root](const char* name, float x, const char* caption) {
        build::Label(root, std::string(name) + "Caption", {x, 210, 300, 44}, caption, 30, TextAlign::MiddleCenter, {0.5f, 0})
            ->color = pal::kMuted;
        return build::Label(root, name, {x, 262, 300, 60}, "0", 44, TextAlign::MiddleCenter, {0.5f, 0});
    };
    screen->xpReward = row("XpReward", -330, "XP");
    screen->goldReward = row("GoldReward", 0, "Gold");
    screen->goldReward->color = pal::kGold;
    screen->tpReward = row("TpReward", 330, "TP");
    build::Label(root, "DropsCaption", {0, 340, 1000, 44}, "Drops", 30, TextAlign::MiddleCenter, {0.5f, 0})->color = pal::kMuted;
    screen->rewardGrid = build::Node(root, "RewardGrid", {0, 420, 1000, 120}, {0.5f, 0});
    screen->btnDoubleXpGold =
        build::TextButton(root, "BtnDoubleXpGold", {-220, -70, 380, 90}, "Double XP & Gold", pal::kButton, 32, {0.5f, 1});
    // The listener may hold the bare pointer: the button is a child of the object that carries the
    // screen.
    screen->btnDoubleXpGold->onClick.AddListener([screen] { screen->ShowRewardAd(); });
    screen->btnBackToVillage =
        build::TextButton(root, "BtnContinue", {220, -70, 380, 90}, "Continue", pal::kAccent, 38, {0.5f, 1});
    screen->btnBackToVillage->onClick.AddListener([screen] { screen->BackToVillage(); });
    // Built hidden; SetData fills the panel and Show opens it.
    root->SetActive(false);
    // Placed under the parent and not under this panel, so the two are shown and hidden
    // independently, as ReturnRoutine needs when it watches one from the other.
    screen->canvasLevelUp = CanvasLevelUp::Create(parent);
    return screen;
}
