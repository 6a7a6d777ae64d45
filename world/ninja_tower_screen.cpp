// The tower screen: season state by the server's clock, floor attempts, the reward claim,
// leaderboards, and its layout.
#include "world/ninja_tower_screen.h"

#include <utility>

#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "battle/battle_generator.h"
#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "battle/canvas_battle_info.h"
#include "battle/to_battle.h"
#include "content/template.h"
#include "data/item_manager.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "engine/debug_log.h"
#include "engine/time.h"
#include "hub/hub_navigation.h"
#include "shell/audio_manager.h"
#include "shell/canvas_error.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "social/leaderboard.h"
#include "social/leaderboard_operations.h"
#include "ui/builder.h"
#include "world/canvas_mission_complete.h"
#include "world/mission_details.h"
#include "world/ninja_tower_hall_of_fame.h"

namespace {

// Null while there is no game manager, so callers test the result before use.
OverlayManager* Overlay() { return GameManager::Instance ? GameManager::Instance->overlayManager : nullptr; }

// Without an overlay the text is dropped silently. Nothing here waits for the player to confirm,
// so callers may show it as their last step.
void Message(const std::string& text, NoticeTone tone = NoticeTone::Info) {
    if (OverlayManager* overlay = Overlay()) overlay->ShowConfirmation(text, {}, {}, false, tone);
}

// Safe to call repeatedly: Update does so on each frame of a load. Without a game manager it does
// nothing, as does HideLoading.
void ShowLoading() {
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
}

void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

// Holds copies of the catalogue's strings, so a callback can keep the name without holding on to
// the catalogue entry.
struct RewardItem {
    std::string name;
    std::string icon;
    bool owned = false;
};

bool Holds(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The reward as the catalogue has it and whether the player owns it; none when the
// catalogue has no such item.
std::optional<RewardItem> LookUp(const TowerReward& reward, const PlayerData* data) {
    const ItemManager* items = ItemManager::Instance;
    if (!items) return std::nullopt;
    RewardItem found;
    // Generic because each kind has its own catalogue type; what they share here is `name` and
    // `icon.reference`.
    auto fill = [&found](const auto& item) {
        found.name = item.name;
        found.icon = item.icon.reference;
    };
    // A new reward kind needs a case here, one in GrantReward and a word in TowerReward::Key.
    // Without a case here, the function would return an item with an empty name instead of none.
    switch (reward.kind) {
        case TowerRewardKind::Weapon: {
            auto item = items->GetWeapon(reward.id);
            if (!item) return std::nullopt;
            fill(*item);
            // Without player data the item counts as not owned, which lets the template look up
            // the name and icon before there is a player.
            found.owned = data && Holds(data->GetAllWeapons(), reward.id);
            break;
        }
        case TowerRewardKind::BackItem: {
            auto item = items->GetBackItem(reward.id);
            if (!item) return std::nullopt;
            fill(*item);
            // The save may have no list at all for this kind; that reads as an empty list, hence
            // not owned.
            found.owned = data && Holds(data->GetAllBackItems().value_or(std::vector<int>{}), reward.id);
            break;
        }
        case TowerRewardKind::Accessory: {
            auto item = items->GetAccessory(reward.id);
            if (!item) return std::nullopt;
            fill(*item);
            found.owned = data && Holds(data->GetAllAccs().value_or(std::vector<int>{}), reward.id);
            break;
        }
    }
    return found;
}

}  // namespace

// The enum value is the index into the table, so the words must stay in the order of
// TowerRewardKind. BackItem is 1, so {BackItem, 1} gives "Back:1". The key is written into the
// claim record, so changing a word changes what later claims are recorded under.
std::string TowerReward::Key() const {
    static constexpr const char* kKinds[] = {"Weapon", "Back", "Accessory"};
    return std::string(kKinds[static_cast<int>(kind)]) + ":" + std::to_string(id);
}

// ---- Rules -----------------------------------------------------------------------------------

float NinjaTowerScreen::StrengthOf(int floorCount) {
    // No floors won gives 0.95, one about 1.0, five about 1.2. The repeated addition accumulates
    // rounding, so 0.95f + 0.05f * floorCount may differ in the last bits.
    float m = 0.95f;
    for (int i = 0; i < floorCount; ++i) m += 0.05f;
    return m;
}

// Draws from `random` in a fixed order, the two bosses first on a boss floor and then the
// background, so reordering them changes what a seeded source yields. The generator is not handed
// this source, so a seed does not pin the stages it makes.
BattleData NinjaTowerScreen::BuildFloorBattle(int floorCount, engine::Random& random) {
    BattleData battle = BattleGenerator::GenerateBattleData(NinjaRank::Jounin, 2, false);
    battle.mode = BattleMode::NinjaTower;
    const ResourceManager* resources = ResourceManager::Instance;
    // Zero is ruled out by hand because 0 % 5 is also 0. With 4 or 6 floors won there is no boss
    // stage; with 5 or 10 there is.
    if (floorCount != 0 && floorCount % kBossEvery == 0) {
        BattleStage boss;
        if (resources && !resources->specialBosses.empty()) {
            const auto& bosses = resources->specialBosses;
            // The two draws are independent, so the same boss can stand in both places.
            boss.characters.emplace_back(bosses[random.Index(bosses.size())], EastMid);
            boss.characters.emplace_back(bosses[random.Index(bosses.size())], EastTop);
        } else {
            engine::DebugLog::Error("no special bosses for the tower's boss floor");
        }
        battle.stages.push_back(std::move(boss));
    }
    // One draw serves the battle and all its stages, so the scenery stays the same from stage to
    // stage.
    const int back = kBackgrounds[random.Index(std::size(kBackgrounds))];
    battle.battleBackId = back;
    const float m = StrengthOf(floorCount);
    // Runs after the boss stage has been added, so the bosses get the floor's strength and
    // background too.
    for (BattleStage& stage : battle.stages) {
        stage.overrideBattleBackId = back;
        for (Characters& fighter : stage.characters) fighter.statsOverride = SOStatsOverride{m, m, m, m};
    }
    return battle;
}

// Gold and experience are set to zero because a floor pays nothing by itself; the tower's rewards
// come through the season claim and the leaderboard bonus.
MissionData NinjaTowerScreen::BuildFloorMission(const BattleData& battle) {
    MissionData mission;
    mission.name = kMissionName;
    mission.SetGoldReward(0);
    mission.SetXpReward(0);
    mission.battleType = BattleType::Misc;
    mission.battleData = battle;
    // Its presence keeps the result from offering stars or the double reward.
    mission.OnOfflineHuntCompleted = [] {};
    return mission;
}

// ---- The season's state -----------------------------------------------------------------------

void NinjaTowerScreen::OnEnable() {
    // Back from a floor battle by any road: a later mission elsewhere returns to the village.
    if (CanvasMissionComplete::persistentScreen.get() == gameObject()) CanvasMissionComplete::persistentScreen = {};
    LoadTowerState();
    if (AudioManager::Instance) AudioManager::Instance->PlayNinaTowerBgm();
}

// Clearing `busy_` also ends a pending attempt: the callbacks for the server time, the energy and
// the token spend test it before they go on.
void NinjaTowerScreen::OnDisable() {
    // A late answer finds the screen switched off and leaves it so.
    ++reading_;
    loading_ = false;
    busy_ = false;
}

// Watches for failures that reach no callback of this screen. It has work only while a load, an
// attempt or a claim is pending.
void NinjaTowerScreen::Update() {
    if (!loading_ && !busy_) return;
    const GameManager* manager = GameManager::Instance;
    // A failed read or write has put up the error screen: what was waited for will not come,
    // and the loading overlay must not cover the error.
    if (manager && manager->canvasError && manager->canvasError->gameObject()->activeSelf()) {
        // The overlay is taken down here for a load only; an attempt or a claim just gives up its
        // `busy_` mark, which lets the player press again.
        if (loading_) HideLoading();
        loading_ = false;
        busy_ = false;
        return;
    }
    // Repeated on each frame so that the overlay comes back if something else, such as a late
    // answer of an earlier read, has hidden it.
    if (loading_) ShowLoading();
}

// Reads in a chain, each step started from the answer of the one before: configuration, the
// player's floors, server time, then energy. The order matters, since the score is looked up by
// the season number and the energy is worked out for the server's day. A second call supersedes
// one still running.
void NinjaTowerScreen::LoadTowerState() {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    loading_ = true;
    // The number is raised and kept by the callbacks, so only the latest read's callbacks still
    // match `reading_`.
    const std::uint64_t reading = ++reading_;
    engine::Ref<NinjaTowerScreen> self = RefAs(this);
    // Gives the screen, or null once it is destroyed, switched off or reading anew. Each callback
    // asks again, because any of these can happen between two answers.
    auto current = [self, reading] { return self && reading == self->reading_ ? self.get() : nullptr; };
    access->FetchSystemConfig([current](std::optional<docdb::Document> config) {
        NinjaTowerScreen* screen = current();
        if (!screen) return;
        // A missing configuration document is treated as an empty one, so the chain goes on with
        // the fields absent.
        const docdb::Document fields = config.value_or(docdb::Document{});
        screen->seasonNumber_ = docdb::FieldOrNull(fields, "ninja_tower_season").ToInt32();
        screen->claimAllowed_ = docdb::FieldOrNull(fields, "ninja_tower_allow_claim").ToBool();
        // A season without an end is not running: it shows as over rather than open forever.
        const std::optional<GameUtility::DateTime> ends = docdb::FieldOrNull(fields, "ninja_tower_season_change").ToDateTime();
        FirebaseManager* reader = FirebaseManager::Instance;
        if (!reader) return;
        LeaderboardOperations(*reader).LoadNinjaTowerScore(FirebaseManager::OwnUserId(), screen->seasonNumber_, [current, ends](int floors) {
            NinjaTowerScreen* shown = current();
            if (!shown) return;
            shown->floorCount_ = floors;
            // The span is the server's time minus the season's end: negative while the season
            // runs, zero or more once it is over.
            ServerTime::Since(ends.value_or(GameUtility::DateTime{}), [current, ends](GameUtility::TimeSpan span) {
                NinjaTowerScreen* timed = current();
                if (!timed) return;
                // Adding the span back to the same base gives the server's present time. With an
                // end at 12:00 and a span of minus two hours, it is 10:00. Without an end, the
                // default date serves as the base and cancels out in the same way, so the day is
                // still right.
                const GameUtility::DateTime serverNow = ends.value_or(GameUtility::DateTime{}) + span;
                timed->serverDay_ = FirebaseManager::NinjaTowerDay(serverNow);
                // A zero span stands for a missing end, which ShowSeasonTime takes as over.
                timed->ShowSeasonTime(ends ? span : std::chrono::microseconds(0));
                if (timed->season) timed->season->SetText(TextFormat::Format(kSeasonFormat, timed->seasonNumber_));
                if (timed->floor) timed->floor->SetText(std::to_string(timed->floorCount_));
                // The claim depends on the configuration's switch and not on the countdown, so it
                // can be open after the season has ended.
                if (timed->btnClaimReward) timed->btnClaimReward->interactable = timed->claimAllowed_;
                // Stops Update from putting the overlay up again; ReadEnergy takes it down when
                // its own answer comes.
                timed->loading_ = false;
                timed->ReadEnergy(timed->reading_);
            });
        });
    });
}

// Last step of the load. It takes the reading number as an argument so that an answer for an
// earlier switch-on is recognised and dropped.
void NinjaTowerScreen::ReadEnergy(std::uint64_t reading) {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return HideLoading();
    engine::Ref<NinjaTowerScreen> self = RefAs(this);
    access->LoadUserDocument([self, reading](std::optional<docdb::Document> user) {
        // Comes before the staleness test, so the overlay goes even when the screen is gone. If a
        // newer load is running, Update shows it again on the next frame.
        HideLoading();
        NinjaTowerScreen* screen = self.get();
        if (!screen || reading != screen->reading_) return;
        const docdb::Document fields = user.value_or(docdb::Document{});
        // Tells a stored energy value from an assumed one: true only if the field exists in the
        // player's document.
        screen->energyKnown_ =
            docdb::FindPath(fields, std::string("metadata.") + FirebaseManager::kNinjaTowerEnergyField) != nullptr;
        // Needs `serverDay_`, set just before by LoadTowerState, because the energy left depends
        // on which tower day it is.
        screen->energy_ = FirebaseManager::NinjaTowerEnergyOf(fields, screen->serverDay_);
        screen->ShowEnergy();
    });
}

void NinjaTowerScreen::ShowEnergy() {
    if (energy) energy->SetText(TextFormat::Format(kEnergyFormat, energy_));
}

// Sets everything that depends on whether the season runs: the flag EnterFloor tests, the
// countdown text, the enter button and the ticking routine. Both the load and the countdown's end
// come through here, so these stay in step.
void NinjaTowerScreen::ShowSeasonTime(std::chrono::microseconds span) {
    span_ = span;
    // The cast drops fractions toward zero, so the last part-second counts as over: minus 1.5 s
    // becomes -1 and still runs, minus 0.4 s becomes 0 and does not.
    seasonRunning_ = std::chrono::duration_cast<std::chrono::seconds>(span).count() < 0;
    if (countdown) countdown->SetText(seasonRunning_ ? GameUtility::CountdownText(span) : kClosedText);
    if (btnEnter) btnEnter->interactable = seasonRunning_;
    // A fresh load must not leave the earlier countdown ticking beside the new one. This stops all
    // routines of the screen, so any other routine added to it would end here too.
    StopAllRoutines();
    if (seasonRunning_) StartRoutine(CountDown());
}

// The server's answer is the base; the real clock carries it on while the screen is looked
// at, so a season that ends meanwhile ends here too.
engine::Routine NinjaTowerScreen::CountDown() {
    double last = engine::Time::unscaledTime();
    while (true) {
        co_await engine::RealSeconds{1};
        const double now = engine::Time::unscaledTime();
        // Adds the time that really passed, not an assumed second, so late wake-ups do not add up
        // to a lag. A wake-up after 1.25 s moves the span by 1,250,000 microseconds.
        span_ += std::chrono::microseconds(static_cast<long long>((now - last) * 1e6));
        last = now;
        // The same truncated test as in ShowSeasonTime; if the two differed, that call could start
        // a new countdown instead of closing the season.
        if (std::chrono::duration_cast<std::chrono::seconds>(span_).count() >= 0) {
            ShowSeasonTime(span_);
            co_return;
        }
        if (countdown) countdown->SetText(GameUtility::CountdownText(span_));
    }
}

// ---- Floor attempts ---------------------------------------------------------------------------

void NinjaTowerScreen::EnterFloor() {
    // The flag is also false until the first load has finished, so no attempt can start before the
    // season's end is known.
    if (!seasonRunning_) return Message(kSeasonOver, NoticeTone::Error);
    if (busy_) return;
    // Set before the first request, so a second press during the wait spends no second energy. It
    // stays set through the energy spend and the battle's start.
    busy_ = true;
    ShowLoading();
    ShowEnergy();
    // The day is the server's at the moment of the attempt, never the device's.
    engine::Ref<NinjaTowerScreen> self = RefAs(this);
    ServerTime::Get([self](GameUtility::DateTime now) {
        // If the screen was switched off or an error came up during the wait, `busy_` is clear and
        // no energy is spent.
        if (self && self->busy_) self->SpendEnergy(FirebaseManager::NinjaTowerDay(now));
    });
}

// Ends in one of three ways: energy spent and the battle starts, none left and tokens are offered,
// or the write failed and the attempt is released.
void NinjaTowerScreen::SpendEnergy(int day) {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) {
        busy_ = false;
        return HideLoading();
    }
    // The day may have turned since the screen was loaded, so the newer one replaces it.
    serverDay_ = day;
    engine::Ref<NinjaTowerScreen> self = RefAs(this);
    access->SpendNinjaTowerEnergy(
        day,
        [self](int left) {
            NinjaTowerScreen* screen = self.get();
            if (!screen || !screen->busy_) return;
            // The store's answer, not a local subtraction, is what gets shown, so spending by
            // another process is reflected too.
            screen->energy_ = left;
            screen->energyKnown_ = true;
            screen->ShowEnergy();
            screen->StartFloorBattle();
        },
        [self] {
            HideLoading();
            NinjaTowerScreen* screen = self.get();
            if (!screen) return;
            // Must be released before the offer appears, because the purchase in AskToBuyEnergy
            // refuses to start while `busy_` is set.
            screen->busy_ = false;
            screen->energy_ = 0;
            screen->energyKnown_ = true;
            screen->ShowEnergy();
            if (OverlayManager* overlay = Overlay()) {
                overlay->ShowConfirmation(
                    kNoEnergy,
                    [self] {
                        if (self) self->AskToBuyEnergy();
                    },
                    {}, true);
            }
        },
        // The error screen says what failed; no battle starts, and the attempt may be tried again.
        [self] {
            if (self) self->busy_ = false;
        });
}

// Asks for confirmation, reads the token balance, spends the price and goes straight to the battle
// without touching `energy_`.
void NinjaTowerScreen::AskToBuyEnergy() {
    OverlayManager* overlay = Overlay();
    if (!overlay) return;
    engine::Ref<NinjaTowerScreen> self = RefAs(this);
    overlay->ShowConfirmation(kBuyEnergy, [self] {
        FirebaseManager* access = FirebaseManager::Instance;
        // Checked when the player confirms, not when the question is shown, since another attempt
        // or a claim may have begun while it was open.
        if (!self || !access || self->busy_) return;
        self->busy_ = true;
        ShowLoading();
        access->LoadUserDocument([self](std::optional<docdb::Document> user) {
            NinjaTowerScreen* screen = self.get();
            if (!screen) return HideLoading();
            // The balance comes from a fresh read of the player's document; without a document it
            // counts as zero and the purchase is refused.
            const int tokens = user ? docdb::FieldOrNull(*user, "token").ToInt32() : 0;
            // The price itself is enough: 75 tokens pass, 74 do not.
            if (tokens < kEnergyPrice || !CanvasFunds::Instance) {
                screen->busy_ = false;
                Message(kInsufficientTokens, NoticeTone::Error);
                return HideLoading();
            }
            // The bought energy is used at once; the stored energy stays as it is. A refused
            // or failed spend calls nothing back, so no battle starts unpaid.
            CanvasFunds::Instance->AddTokens(
                -kEnergyPrice,
                [self] {
                    if (self && self->busy_) self->StartFloorBattle();
                },
                kTokenReason);
        });
    });
}

// The attempt stays under way until the screen goes behind the curtain, so a press in between
// starts no second battle.
void NinjaTowerScreen::StartFloorBattle() {
    // A source handed in through `random` wins; otherwise the game's shared one is used.
    engine::Random& source = random ? *random : GameUtility::Random();
    // `floorCount_` is the number of floors already won, so it sets the strength and decides on a
    // boss stage for the floor about to be fought.
    const MissionData mission = BuildFloorMission(BuildFloorBattle(floorCount_, source));
    MissionDetails::missionDetailsValue = MissionDetailsValue(mission, 1);
    // Leaves this screen for the mission result to switch on again; OnEnable and OnDestroy take
    // the entry back.
    CanvasMissionComplete::persistentScreen = gameObject()->ref();
    // Copied now because the callback runs later and must not depend on the screen still existing.
    const int floorShown = floorCount_;
    engine::Ref<NinjaTowerScreen> self = RefAs(this);
    // Holds its own copy of the mission, so the battle starts even if the screen is destroyed
    // during the transition.
    auto covered = [self, mission, floorShown] {
        HubNavigation* navigation = HubNavigation::Instance;
        if (navigation) navigation->StartBattle(mission.battleData);
        BattleSystem::SetMission(mission);
        if (BattleSystem::Instance && BattleSystem::Instance->canvasBattleInfo)
            BattleSystem::Instance->canvasBattleInfo->SetInfo(TextFormat::Format(kFloorInfoFormat, floorShown));
        // Switching off runs OnDisable, which is what finally clears `busy_` and ends the attempt.
        if (self) self->gameObject()->SetActive(false);
    };
    HideLoading();
    ToBattle::BehindTransition(std::move(covered));
}

// ---- The season's reward ----------------------------------------------------------------------

void NinjaTowerScreen::ClaimSeasonReward() {
    // The checks run from cheap to costly: catalogue and save first, then the leaderboard, then
    // the claim record. The item is handed over by GrantReward after the record is written.
    if (busy_) return;
    ShowLoading();
    const std::optional<RewardItem> item = LookUp(reward, Played());
    if (!item) {
        engine::DebugLog::Error("the tower's reward " + reward.Key() + " is not in the catalogue");
        return HideLoading();
    }
    // A local check that spares the requests when the save already holds the item. The store's
    // record still has the final say, for a save that does not show an earlier claim.
    if (item->owned) {
        HideLoading();
        return Message(kAlreadyClaimed, NoticeTone::Error);
    }
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return HideLoading();
    busy_ = true;
    engine::Ref<NinjaTowerScreen> self = RefAs(this);
    // Kept for both requests, so the ranking checked and the claim recorded belong to the same
    // season even if the screen loads another in between.
    const int claimed = seasonNumber_;
    LeaderboardOperations(*access).GetNinjaTowerLeaderboard(
        claimed,
        [self, claimed](FirebaseManager::NamedNumbers entries) {
            NinjaTowerScreen* screen = self.get();
            if (!screen) return HideLoading();
            const std::string own = FirebaseManager::OwnUserId();
            bool ranked = false;
            // The request is limited to the top 50, so finding the player's id in any entry is the
            // whole rank test; the position does not matter.
            for (const auto& entry : entries) ranked = ranked || entry.contains(own);
            if (!ranked) {
                screen->busy_ = false;
                Message(kNotTopFifty, NoticeTone::Error);
                return HideLoading();
            }
            FirebaseManager* writer = FirebaseManager::Instance;
            if (!writer) return HideLoading();
            // The callback gets false when the claim was already on record. Its success path tests
            // neither `busy_` nor `reading_`, so a recorded claim is still granted if the screen
            // was merely switched off meanwhile.
            writer->ClaimNinjaTowerReward(claimed, screen->reward.Key(), [self](bool recorded) {
                NinjaTowerScreen* claimer = self.get();
                if (!claimer) return HideLoading();
                if (!recorded) {
                    claimer->busy_ = false;
                    HideLoading();
                    return Message(kAlreadyClaimed, NoticeTone::Error);
                }
                claimer->GrantReward();
            },
            [self] {
                if (self) self->busy_ = false;
            });
        },
        kClaimRanks);
}

// The claim is on record: only now does the item join the save.
void NinjaTowerScreen::GrantReward() {
    busy_ = false;
    PlayerData* data = Played();
    // Looked up again because the requests took time; the item supplies the name for the message.
    const std::optional<RewardItem> item = LookUp(reward, data);
    if (!data || !item) return HideLoading();
    // Marks the item in the list that LookUp reads for the same kind, so a later claim finds it
    // owned.
    switch (reward.kind) {
        case TowerRewardKind::Weapon: data->SetOwnedWeapon(reward.id, true); break;
        case TowerRewardKind::BackItem: data->SetOwnedBackItem(reward.id, true); break;
        case TowerRewardKind::Accessory: data->SetOwnedAccessory(reward.id, true); break;
    }
    const std::string got = "You got " + item->name + "!";
    // Runs once the save is done, so the player is told of the item after it has been stored. The
    // overlay goes first to leave the message uncovered.
    auto shown = [got] {
        HideLoading();
        Message(got, NoticeTone::Success);
    };
    if (SaveManager::Instance) {
        SaveManager::Instance->SaveGame(shown);
    } else {
        // With no save manager nothing would call this back, and the overlay would stay up.
        shown();
    }
}

// ---- Leaderboards and help --------------------------------------------------------------------

void NinjaTowerScreen::ShowSeasonLeaderboard(int seasonNumber) {
    // Serves both the current season and the hall of fame's choice. It leaves `busy_` alone, so
    // looking at a ranking does not block an attempt or a claim.
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    ShowLoading();
    engine::Ref<NinjaTowerScreen> self = RefAs(this);
    LeaderboardOperations(*access).GetNinjaTowerLeaderboard(
        seasonNumber,
        [self](FirebaseManager::NamedNumbers entries) {
            HideLoading();
            NinjaTowerScreen* screen = self.get();
            if (!screen || !screen->leaderboard) return;
            std::vector<std::pair<std::string, int>> pairs;
            // Flattens the entries in the order they came and drops the player ids, leaving the
            // name and score pairs the board shows.
            for (const auto& entry : entries) {
                for (const auto& [id, score] : entry) pairs.push_back(score);
            }
            screen->leaderboard->gameObject()->SetActive(true);
            screen->leaderboard->Show(pairs);
        },
        kClaimRanks);
}

void NinjaTowerScreen::ShowCurrentLeaderboard() { ShowSeasonLeaderboard(seasonNumber_); }

void NinjaTowerScreen::ShowHallOfFame() {
    if (hallOfFame) hallOfFame->gameObject()->SetActive(true);
}

void NinjaTowerScreen::ShowBonusHelp() { Message(kBonusHelp); }

void NinjaTowerScreen::ShowEnergyHelp() { Message(kEnergyHelp); }

void NinjaTowerScreen::BackToVillage() {
    if (HubNavigation::Instance) HubNavigation::Instance->BackFromHubScreen(gameObject(), openedFromVillage);
}

// The manager forgets a tower that goes by any road, so no pointer outlives it.
void NinjaTowerScreen::OnDestroy() {
    // The comparison leaves another tower's registration untouched if one has already taken this
    // one's place.
    if (HubNavigation::Instance && HubNavigation::Instance->ninjaTowerScreen == this)
        HubNavigation::Instance->ninjaTowerScreen = nullptr;
    // Likewise gives up the return entry only if it is this screen's, so a mission result is not
    // left pointing at a destroyed tower.
    if (CanvasMissionComplete::persistentScreen.get() == gameObject()) CanvasMissionComplete::persistentScreen = {};
    HubScreen::OnDestroy();
}

// ---- Layout -----------------------------------------------------------------------------------

void NinjaTowerScreen::RegisterTemplate() {
    // The builder below creates a leaderboard from its template, so that one has to be registered
    // as well.
    Leaderboard::RegisterTemplate();
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        HubScreen::BuildPlaceholder(root, "Ninja Tower");
        auto* screen = root.AddComponent<NinjaTowerScreen>();
        // Set before the reward's name and icon are looked up further down.
        screen->reward = kSeasonReward;
        // The listeners hold this reference instead of a plain pointer, so a call after the screen
        // is destroyed does nothing.
        engine::Ref<NinjaTowerScreen> self = screen->RefAs(screen);
        // Ties a button to a method of the screen without arguments; the method pointer is
        // resolved on the live screen at each click.
        auto bind = [self](Button* button, void (NinjaTowerScreen::*action)()) {
            button->onClick.AddListener([self, action] {
                if (NinjaTowerScreen* open = self.get()) (open->*action)();
            });
        };
        if (engine::GameObject* back = root.FindChild("BtnBack")) {
            auto* button = back->GetComponent<Button>();
            // Clears whatever the placeholder attached, so a press runs BackToVillage alone.
            button->onClick.RemoveAllListeners();
            bind(button, &NinjaTowerScreen::BackToVillage);
        }

        // The season card: number, time left and the bonus help.
        auto* card = build::Panel(&root, "SeasonCard", {-420, 330, 900, 260}, pal::kPanel, {0.5f, 0});
        card->GetComponent<Image>()->cornerRadius = 18;
        screen->season = build::Label(card, "Season", {0, -70, 800, 80}, "Season 0", 52);
        screen->season->color = pal::kGold;
        screen->season->bold = true;
        build::Label(card, "EndsCaption", {-190, 30, 380, 60}, "Season ends in", 32, TextAlign::MiddleLeft)->color =
            pal::kMuted;
        // Starts with the closed text, in keeping with `seasonRunning_` being false until the
        // first load answers.
        screen->countdown = build::Label(card, "Countdown", {150, 30, 300, 60}, kClosedText, 38);
        auto* bonus = build::TextButton(card, "BtnBonusHelp", {-50, 30, 64, 64}, "?", pal::kButton, 34, {1, 0.5f});
        bind(bonus, &NinjaTowerScreen::ShowBonusHelp);
        build::Label(card, "BonusNote", {0, 100, 800, 44}, "Top 10 earn a gold bonus", 28)->color = pal::kMuted;

        // The climb card: the floors won, the energy and the way in.
        auto* climb = build::Panel(&root, "ClimbCard", {-420, 690, 900, 400}, pal::kPanel, {0.5f, 0});
        climb->GetComponent<Image>()->cornerRadius = 18;
        build::Label(climb, "FloorCaption", {0, -150, 400, 50}, "Floors climbed", 32)->color = pal::kMuted;
        screen->floor = build::Label(climb, "Floor", {0, -75, 400, 110}, "0", 72);
        screen->floor->bold = true;
        screen->energy = build::Label(climb, "Energy", {-40, 20, 420, 60}, "Energy: 3/3", 38);
        auto* energyHelp = build::TextButton(climb, "BtnEnergyHelp", {220, 20, 64, 64}, "?", pal::kButton, 34);
        bind(energyHelp, &NinjaTowerScreen::ShowEnergyHelp);
        screen->btnEnter = build::TextButton(climb, "BtnEnter", {0, 125, 460, 110}, "Enter Floor", pal::kAccent, 44);
        bind(screen->btnEnter, &NinjaTowerScreen::EnterFloor);
        // Stays off until ShowSeasonTime finds the season running.
        screen->btnEnter->interactable = false;

        // The reward card: the season's item and its claim, the leaderboards.
        auto* prize = build::Panel(&root, "RewardCard", {480, 510, 760, 620}, pal::kPanel, {0.5f, 0});
        prize->GetComponent<Image>()->cornerRadius = 18;
        build::Label(prize, "RewardCaption", {0, -250, 700, 50}, "Season reward for the top 50", 32)->color = pal::kMuted;
        auto* frame = build::Panel(prize, "RewardFrame", {0, -115, 200, 200}, pal::kPanelLight);
        frame->GetComponent<Image>()->cornerRadius = 16;
        screen->rewardIcon = build::Node(frame, "Icon", {0, 0, 170, 170})->AddComponent<Image>();
        screen->rewardName = build::Label(prize, "RewardName", {0, 20, 700, 56}, "", 36);
        screen->rewardName->color = pal::kGold;
        screen->btnClaimReward = build::TextButton(prize, "BtnClaimReward", {0, 110, 420, 90}, "Claim Reward", pal::kButton, 36);
        bind(screen->btnClaimReward, &NinjaTowerScreen::ClaimSeasonReward);
        // Stays off until LoadTowerState has read whether claims are allowed.
        screen->btnClaimReward->interactable = false;
        screen->btnLeaderboard = build::TextButton(prize, "BtnLeaderboard", {-175, 225, 330, 90}, "Leaderboard", pal::kButton, 34);
        bind(screen->btnLeaderboard, &NinjaTowerScreen::ShowCurrentLeaderboard);
        auto* fame = build::TextButton(prize, "BtnHallOfFame", {175, 225, 330, 90}, "Hall of Fame", pal::kButton, 34);
        bind(fame, &NinjaTowerScreen::ShowHallOfFame);

        screen->hallOfFame = NinjaTowerHallOfFame::Create(&root);
        // The window knows nothing of the store; it passes the chosen season here, and the screen
        // fetches and shows the ranking.
        screen->hallOfFame->OnShowLeaderboard = [self](int chosen) {
            if (NinjaTowerScreen* open = self.get()) open->ShowSeasonLeaderboard(chosen);
        };
        if (engine::GameObject* board = content::Instantiate(Leaderboard::kTemplate, &root)) {
            // Hidden until ShowSeasonLeaderboard has entries to put in it.
            board->SetActive(false);
            screen->leaderboard = board->GetComponent<Leaderboard>();
        }
        // Only the name and icon are wanted, so no player is passed. If the catalogue lacks the
        // item, the card keeps its blank name.
        if (const std::optional<RewardItem> item = LookUp(screen->reward, nullptr)) {
            screen->rewardName->SetText(item->name);
            screen->rewardIcon->sprite = item->icon;
        }
        // Shown by the manager once it holds the screen.
        root.SetActive(false);
    });
}
