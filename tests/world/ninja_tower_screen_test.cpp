// The ninja tower as a player meets it: the season by the server's clock, energy and bought
// attempts, floor battles and their credit, the top 50's reward, leaderboards and the hall of fame.
#include <gtest/gtest.h>

#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
#include "battle/battle_system.h"
#include "battle/canvas_battle_info.h"
#include "battle/fighter_catalogue.h"
#include "battle/spawn_system.h"
#include "battle/stats_override_library.h"
#include "data/catalogue_loader.h"
#include "data/resource_manager.h"
#include "game_world.h"
#include "shell/canvas_transition.h"
#include "shell/confirmation_panel.h"
#include "social/leaderboard.h"
#include "ui/rect_transform.h"
#include "world/canvas_dialogue.h"
#include "world/canvas_mission_complete.h"
#include "world/ninja_tower_hall_of_fame.h"
#include "world/ninja_tower_screen.h"

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

using docdb::Map;

// Plays the tower against a real store, a server clock set by the tests, and live battles. The
// fixture loads the catalogues, writes a running season, and offers helpers that open the tower,
// start or leave a battle, and read back what was stored. Most tests seed the documents first,
// open the screen so that it reads them, press a button, and then compare the screen with the
// store. Failures are injected between those steps to show that nothing is granted or started
// before its write has gone through.
TEST(NinjaTowerRules, StrengthGrowsByAFloorAtATimeInSinglePrecision) {
    struct Case {
        int floors;
        float strength;
    } cases[] = {{0, 0.95f}, {1, 1.0f}, {4, 1.14999986f}, {10, 1.44999957f}};
    for (const Case& c : cases) EXPECT_EQ(NinjaTowerScreen::StrengthOf(c.floors), c.strength) << c.floors;
    // EXPECT_EQ compares floats exactly. Adding 0.05 ten times to 0.95 keeps the rounding error of
    // each addition and ends at 1.44999957f, so a rewrite with a single multiplication could
    // change the value.
    EXPECT_NE(NinjaTowerScreen::StrengthOf(10), 1.45f);
    // Time still to go is passed as a negative duration. 72 hours make the three days, and the 30
    // seconds are dropped, not rounded up.
    EXPECT_EQ(GameUtility::CountdownText(-(72h + 7h + 9min + 30s)), "03d 07h 09m");
}

// Base for the tests that need a player, a loaded catalogue and a season. The setup leaves season
// 4 running with claims allowed, and a test that needs something else calls Configure again before
// opening the tower.
class NinjaTowerTest : public GameWorld {
protected:
    NinjaTowerTest() : GameWorld(kServices | kWallet) {}

    void SetUp() override {
        // The catalogue and the overrides are static and outlive a test, so they are emptied
        // before the managers load and again in TearDown.
        FighterCatalogue::Reset();
        StatsOverrideLibrary::Reset();
        BackendConfig::probeHost = host->BaseUrl() + "/server-time";
        SetServerTime(kNow);
        SeedUserDocument();
        PlayerData& data = Play();
        // Starts the player without back items, so the reward test can tell a granted item from
        // one already owned.
        data.SetAllBackItems(std::vector<int>{});
        data.activePet.clear();
        scene = engine::GameObject::Create("Game");
        scene->AddComponent<ui::RectTransform>()->Stretch();
        bool loaded = false;
        CatalogueLoader::CreateManagers(scene, [&] { loaded = true; });
        // The callback writes to a local variable by reference, so loading has to finish before
        // SetUp returns; battles also need the loaded resources.
        ASSERT_TRUE(Until([&] { return loaded; }, 60));
        NinjaTowerScreen::RegisterTemplate();
        Configure(kNow + 72h + 7h + 9min + 30s, true);
    }
    void TearDown() override {
        FighterCatalogue::Reset();
        StatsOverrideLibrary::Reset();
        // A static that would otherwise carry one test's return screen into the next.
        CanvasMissionComplete::persistentScreen = {};
    }

    // Replaces the whole config document, so passing no end time really leaves the field out, even
    // after an earlier call wrote one.
    void Configure(std::optional<GameUtility::DateTime> ends, bool allowClaim) {
        docdb::Document config{{"ninja_tower_season", kSeason}, {"ninja_tower_allow_claim", allowClaim}};
        if (ends) config["ninja_tower_season_change"] = docdb::Timestamp::FromDateTime(*ends);
        ASSERT_TRUE(store->Set(FirebaseManager::kSystemConfigPath, config).ok());
    }
    // Energy is stored together with the day it belongs to. An offset of -1 makes it yesterday's,
    // which the tower must treat as a fresh day.
    void SetEnergy(int energy, int dayOffset = 0) {
        ASSERT_TRUE(store->Merge(UserPath(), {{"metadata", Map{{"ninja_tower_energy", energy},
                                                               {"ninja_tower_energy_day", Today() + dayOffset}}}})
                        .ok());
    }
    // Taken from the fixed kNow, so it does not follow a test that moves the clock.
    static int Today() { return FirebaseManager::NinjaTowerDay(kNow); }
    // Writes one leaderboard entry under its season; ranking the same id again replaces the entry.
    void Rank(const std::string& id, const std::string& name, int floor, int season = kSeason) {
        ASSERT_TRUE(store->Set("ninja_tower/" + std::to_string(season) + "/leaderboard/" + id,
                               {{"floor", floor}, {"user_id", id}, {"name", name}})
                        .ok());
    }
    bool Idle() const { return !gameManager->canvasTransition->IsBusy(); }
    // Accepts null, so it can be polled while the screen does not exist yet. Shown alone is not
    // enough: the reads, the overlay and the transition must all be over before a press means
    // anything.
    bool Ready(NinjaTowerScreen* tower) const {
        return tower && Shown(tower) && !tower->Loading() && !LoadingShown() && Idle();
    }
    // Opened as the village's button opens it, settled.
    NinjaTowerScreen* Open() {
        // An old tower is destroyed first, so each opening builds a new screen from what the store
        // holds now.
        if (navigation->ninjaTowerScreen) {
            engine::Destroy(navigation->ninjaTowerScreen->gameObject());
            Frames(1);
        }
        navigation->ToNinjaTowerScreen();
        EXPECT_TRUE(Until([&] { return Ready(navigation->ninjaTowerScreen); }, 60));
        Settle();
        Frames(2);
        return navigation->ninjaTowerScreen;
    }
    bool BattleUp() const {
        BattleScreen* screen = navigation->battleScreen;
        return Shown(screen) && screen->battleStarter->setupDone() && Idle();
    }
    // Presses Enter; true when a floor battle started.
    bool Attempt(NinjaTowerScreen* tower) {
        if (!tower->btnEnter->Click()) return false;
        // Also waits for a popup or an error, so a refusal ends the wait at once and does not run
        // into the timeout. The second BattleUp then tells which of them it was.
        return Until([&] { return BattleUp() || PopupShown() || ErrorShown(); }, 60) && BattleUp();
    }
    // Leaves the battle lost: back to the tower without a floor.
    void Retreat(NinjaTowerScreen* tower) {
        // Leaves without a win and waits for the same tower to be ready again, so its next reads
        // see the finished battle.
        BattleSystem::Instance->BackToVillage();
        ASSERT_TRUE(Until([&] { return Ready(tower) && !Shown(navigation->battleScreen); }, 60));
        Settle();
    }
    int StoredEnergy() { return IntAt(UserPath(), "metadata.ninja_tower_energy"); }
    // Gives -1 when the player has no entry for the season, which is how a test tells an
    // uncredited floor.
    int StoredFloor() { return IntAt(std::string("ninja_tower/") + std::to_string(kSeason) + "/leaderboard/" + kUserId, "floor"); }
    // Joins the texts on display, so a comparison covers order, rank, name and score at once: "1
    // Mei 30".
    std::vector<std::string> Rows(Leaderboard* board) {
        std::vector<std::string> rows;
        for (LeaderboardEntry* row : board->Rows())
            rows.push_back(row->rank->text + " " + row->playerName->text + " " + row->score->text);
        return rows;
    }
    void WinTheBattle() {
        BattleScreen* screen = navigation->battleScreen;
        // Each pass clears one stage: every available enemy is struck for its full health, then
        // either the result or the pointer to the next stage appears. The limit of twenty passes
        // keeps a stuck battle from hanging the run, and the final check reports it.
        for (int guard = 0; guard < 20 && !Shown(screen->canvasMissionComplete); ++guard) {
            while (Character* enemy = screen->spawnSystem->GetAvailableEnemy()) enemy->CutHp(enemy->MaxHp());
            Until([&] { return Shown(screen->canvasMissionComplete) || screen->battleStarter->canvasNextStagePointer->activeSelf(); },
                  20);
            if (screen->battleStarter->canvasNextStagePointer->activeSelf()) {
                ButtonAt(screen->battleStarter->canvasNextStagePointer, "BtnGo")->Click();
                // Waits for enemies as well as for the setup, or the next pass would find nobody
                // to strike.
                Until([&] { return screen->battleStarter->setupDone() && screen->spawnSystem->GetEnemyCount() > 0; }, 30);
            }
        }
        ASSERT_TRUE(Shown(screen->canvasMissionComplete));
    }

    static constexpr int kSeason = 4;
    // The default season ends about 79 hours later, on 2 January, so its countdown runs over the
    // turn of the year.
    static inline const GameUtility::DateTime kNow = Utc(2026, 12, 30, 15, 0, 0);
    engine::GameObject* scene = nullptr;
};

// The season and the claim are switched separately. A season without an end time counts as over
// and its Enter button is dead, yet the claim button still follows the flag in the config.
TEST_F(NinjaTowerTest, TheSeasonIsReadByTheServersClockNotTheDevices) {
    Rank(kUserId, "Aki", 7);
    struct Case {
        const char* what;
        std::optional<GameUtility::DateTime> ends;
        bool claim;
        bool running;
        const char* countdown;
    } cases[] = {
        {"three days ahead", kNow + 72h + 7h + 9min + 30s, true, true, "03d 07h 09m"},
        {"ended a second ago", kNow - 1s, false, false, "00d 00h 00m"},
        {"no end at all", std::nullopt, true, false, "00d 00h 00m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Configure(c.ends, c.claim);
        NinjaTowerScreen* tower = Open();
        ASSERT_NE(tower, nullptr);
        EXPECT_EQ(tower->season->text, "Season 4");
        EXPECT_EQ(tower->floor->text, "7");
        EXPECT_EQ(tower->countdown->text, c.countdown);
        EXPECT_EQ(tower->SeasonRunning(), c.running);
        EXPECT_EQ(tower->btnEnter->interactable, c.running);
        EXPECT_EQ(tower->btnClaimReward->interactable, c.claim);
        EXPECT_EQ(tower->GetSeason(), kSeason);
        if (!c.running) {
            // Called directly because the button no longer takes a press; the method itself must
            // refuse as well.
            tower->EnterFloor();
            EXPECT_TRUE(NoticeIs(NinjaTowerScreen::kSeasonOver));
            DismissPopup();
        }
    }
}

// The tower makes two reads, and each reports a code of its own. Whichever fails, the loading
// state has to end, or the player would be stuck behind the overlay.
TEST_F(NinjaTowerTest, AFailedReadShowsItsCodeAndLiftsTheLoadingOverlay) {
    struct Case {
        const char* prefix;
        ErrorCode code;
    } cases[] = {{FirebaseManager::kSystemConfigPath, ErrorCode::FBFS_CantGetSystemConfig},
                 {"ninja_tower/4/leaderboard", ErrorCode::FBFS_CantGetNinjaTowerData}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        store->InjectFailure(FailNext(docdb::kOpGet, c.prefix));
        navigation->ToNinjaTowerScreen();
        ASSERT_TRUE(Until([&] { return ErrorShown() && Idle(); }, 60));
        Frames(3);
        EXPECT_EQ(ShownCode(), CodeOf(c.code));
        EXPECT_FALSE(LoadingShown());
        EXPECT_FALSE(navigation->ninjaTowerScreen->Loading());
        gameManager->canvasError->gameObject()->SetActive(false);
        // The next row needs a new screen that reads again, and therefore meets its own failure.
        engine::Destroy(navigation->ninjaTowerScreen->gameObject());
        Frames(2);
    }
}

TEST_F(NinjaTowerTest, ASeasonEndingWhileTheScreenIsOpenEndsThere) {
    Configure(kNow + 90s, true);
    NinjaTowerScreen* tower = Open();
    ASSERT_TRUE(tower->SeasonRunning());
    EXPECT_EQ(tower->countdown->text, "00d 00h 01m");
    // One second past the 90 the season had left. Nothing is written or reopened, so the open
    // screen has to notice the end by its own countdown.
    Advance(91);
    EXPECT_FALSE(tower->SeasonRunning());
    EXPECT_FALSE(tower->btnEnter->interactable);
    EXPECT_EQ(tower->countdown->text, NinjaTowerScreen::kClosedText);
}

// Stored energy counts only on its own day: yesterday's 0 shows as 3/3 and the attempt stores 2,
// while today's 0 stays 0 and brings up the offer to buy.
TEST_F(NinjaTowerTest, EachAttemptSpendsTheDaysEnergyAndTheLastOneAsksForTokens) {
    struct Case {
        const char* what;
        std::optional<std::pair<int, int>> stored;  // energy, days from today
        const char* shown;
        bool battle;
        int after;
    } cases[] = {
        {"nothing stored yet", std::nullopt, "Energy: 3/3", true, 2},
        {"one left today", std::pair{1, 0}, "Energy: 1/3", true, 0},
        {"none left yesterday", std::pair{0, -1}, "Energy: 3/3", true, 2},
        {"none left today", std::pair{0, 0}, "Energy: 0/3", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous row stored, so the row without a seed truly starts with no
        // energy field.
        ASSERT_TRUE(store->Update(UserPath(), {{"metadata.ninja_tower_energy", docdb::DeleteField()}}).ok());
        if (c.stored) SetEnergy(c.stored->first, c.stored->second);
        NinjaTowerScreen* tower = Open();
        EXPECT_EQ(tower->energy->text, c.shown);
        EXPECT_EQ(Attempt(tower), c.battle);
        EXPECT_EQ(StoredEnergy(), c.after);
        // For yesterday's energy this shows that the attempt moved the stored day on; without it
        // the next opening would refill the energy again.
        EXPECT_EQ(IntAt(UserPath(), "metadata.ninja_tower_energy_day"), Today());
        if (c.battle) {
            EXPECT_EQ(BattleSystem::Instance->state().mission->name, NinjaTowerScreen::kMissionName);
            EXPECT_TRUE(BattleSystem::Instance->state().record->Is(BattleMode::NinjaTower));
            // The player has no leaderboard entry here, which counts as floor 0.
            EXPECT_EQ(BattleSystem::Instance->canvasBattleInfo->info->text, "Floor: 0");
            Retreat(tower);
            EXPECT_EQ(StoredFloor(), -1) << "a lost floor is not credited";
            // The way back to the tower is used up by the return; if it stayed set, the next
            // ordinary mission would end in the tower.
            EXPECT_FALSE(CanvasMissionComplete::persistentScreen) << "a later mission returns to the village";
        } else {
            EXPECT_EQ(Popup(), NinjaTowerScreen::kNoEnergy);
            DismissPopup();
        }
    }
}

TEST_F(NinjaTowerTest, ABoughtAttemptIsPaidFirstAndLeavesTheStoredEnergyAlone) {
    struct Case {
        int tokens;
        bool battle;
        int after;
    } cases[] = {{100, true, 25}, {74, false, 74}};
    // An attempt costs 75 tokens: 100 leaves 25, while 74 is refused and stays untouched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tokens);
        SetEnergy(0);
        SetBalance("token", c.tokens);
        NinjaTowerScreen* tower = Open();
        ASSERT_TRUE(tower->btnEnter->Click());
        ASSERT_TRUE(NoticeIs(NinjaTowerScreen::kNoEnergy));
        ASSERT_TRUE(PressYes());
        ASSERT_TRUE(NoticeIs(NinjaTowerScreen::kBuyEnergy));
        ASSERT_TRUE(PressYes());
        // Both endings finish the wait, and the next line decides which one was due.
        EXPECT_TRUE(Until([&] { return BattleUp() || Popup() == NinjaTowerScreen::kInsufficientTokens; }, 60));
        EXPECT_EQ(BattleUp(), c.battle);
        Settle();
        EXPECT_EQ(Balance("token"), c.after);
        // The bought attempt neither refills the energy nor takes it below zero.
        EXPECT_EQ(StoredEnergy(), 0);
        if (c.battle) Retreat(tower);
        DismissPopup();
    }
}

TEST_F(NinjaTowerTest, AFailedEnergyWriteShowsItsErrorAndStartsNothing) {
    SetEnergy(2);
    NinjaTowerScreen* tower = Open();
    // Armed after the opening, so the energy spend is what meets the failure. Energy is written
    // before the battle starts, and a failed write therefore leaves the 2 in place and no mission
    // set.
    store->InjectFailure(FailNext(docdb::kOpTransaction, UserPath()));
    EXPECT_FALSE(Attempt(tower));
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantUpdateUser));
    EXPECT_EQ(StoredEnergy(), 2);
    EXPECT_FALSE(BattleSystem::Instance->state().mission);
}

TEST_F(NinjaTowerTest, AWonFloorCountsOnceAndTheFifthBringsTheBosses) {
    Rank(kUserId, "Aki", 4);
    NinjaTowerScreen* tower = Open();
    ASSERT_TRUE(Attempt(tower));
    EXPECT_EQ(BattleSystem::Instance->state().record->stages.size(), 2u);
    WinTheBattle();
    CanvasMissionComplete* result = navigation->battleScreen->canvasMissionComplete;
    ASSERT_TRUE(result->btnBackToVillage->Click());
    // Asks for the return a second time after the button already did. The floor must still go from
    // 4 to 5 and not to 6.
    result->BackToVillage();
    ASSERT_TRUE(Until([&] { return Ready(tower) && !Shown(navigation->battleScreen); }, 60));
    Settle();
    Frames(2);
    EXPECT_EQ(StoredFloor(), 5);
    EXPECT_EQ(tower->floor->text, "5") << "the screen reads the credit it just made";

    // A fixed seed makes the drawn fighters and backgrounds the same in every run.
    engine::Random seeded{11};
    const ResourceManager* resources = ResourceManager::Instance;
    struct Case {
        int floors;
        std::size_t stages;
    } cases[] = {{0, 2}, {4, 2}, {5, 3}, {10, 3}, {11, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floors);
        // With 5 or 10 floors cleared the battle gains a third stage for the bosses. Zero is a
        // multiple of five too but keeps two stages, as do 4 and 11.
        const BattleData battle = NinjaTowerScreen::BuildFloorBattle(c.floors, seeded);
        ASSERT_EQ(battle.stages.size(), c.stages);
        EXPECT_TRUE(battle.Is(BattleMode::NinjaTower));
        EXPECT_GE(battle.battleBackId, 34);
        EXPECT_LE(battle.battleBackId, 39);
        // The number is used as an index into battleBacks, so the range 34 to 39 must also exist
        // in the loaded resources.
        EXPECT_LT(static_cast<std::size_t>(battle.battleBackId), resources->battleBacks.size()) << "a picture of its own";
        const float m = NinjaTowerScreen::StrengthOf(c.floors);
        for (const BattleStage& stage : battle.stages) {
            EXPECT_EQ(stage.overrideBattleBackId, battle.battleBackId);
            for (const Characters& fighter : stage.characters) {
                ASSERT_TRUE(fighter.statsOverride);
                // All four multipliers are the strength for the floors cleared, compared exactly;
                // after ten floors each is 1.44999957f.
                EXPECT_EQ(*fighter.statsOverride, (SOStatsOverride{m, m, m, m}));
            }
        }
        if (c.stages == 3) {
            // The bosses come last, as a pair on fixed positions drawn from specialBosses.
            const BattleStage& boss = battle.stages.back();
            ASSERT_EQ(boss.characters.size(), 2u);
            EXPECT_EQ(boss.characters[0].position, EastMid);
            EXPECT_EQ(boss.characters[1].position, EastTop);
            for (const Characters& fighter : boss.characters) {
                EXPECT_NE(std::find(resources->specialBosses.begin(), resources->specialBosses.end(), fighter.assetRef),
                          resources->specialBosses.end());
            }
        }
    }
}

TEST_F(NinjaTowerTest, TheRewardGoesToTheTopFiftyOnceAndOnlyAfterItsClaimIsOnRecord) {
    const std::string claim = std::string("ninja_tower/4/claims/") + kUserId;
    // The rivals hold floors 100 to 149, so the player's 99 ranks 51st, just outside the reward.
    for (int i = 0; i < 50; ++i) Rank("user_Rival" + std::to_string(i), "Rival", 100 + i);
    Rank(kUserId, "Aki", 99);
    NinjaTowerScreen* tower = Open();
    EXPECT_EQ(tower->rewardName->text, "Kite of the Gale");
    // A missing list counts as an empty one.
    auto owned = [] { return Played()->GetAllBackItems().value_or(std::vector<int>{}); };

    ASSERT_TRUE(tower->btnClaimReward->Click());
    EXPECT_TRUE(NoticeIs(NinjaTowerScreen::kNotTopFifty)) << "ranked 51st";
    EXPECT_EQ(overlay->confirmationPanel->tone(), NoticeTone::Error) << "a refusal looks like one";
    DismissPopup();
    EXPECT_TRUE(owned().empty());
    EXPECT_TRUE(Missing(claim));

    // Floor 120 is inside the top fifty, with 29 rivals above it and one level. The tower stays
    // open, so the press has to look the rank up again and not use the one read at opening.
    Rank(kUserId, "Aki", 120);
    store->InjectFailure(FailNext(docdb::kOpTransaction, claim));
    ASSERT_TRUE(tower->btnClaimReward->Click());
    EXPECT_TRUE(Until([&] { return ErrorShown(); }));
    EXPECT_TRUE(owned().empty()) << "a failed claim grants nothing";
    gameManager->canvasError->gameObject()->SetActive(false);
    Frames(2);

    // The same press works after the failure, so the failed claim left no record behind that would
    // block it.
    ASSERT_TRUE(tower->btnClaimReward->Click());
    EXPECT_TRUE(NoticeIs("You got Kite of the Gale!"));
    DismissPopup();
    EXPECT_EQ(owned(), std::vector<int>{1});
    // The record names the item by kind and id, matching the 1 that was added to the back items.
    EXPECT_EQ(docdb::FieldOrNull(Fields(claim), "item").ToText(), "Back:1");

    ASSERT_TRUE(tower->btnClaimReward->Click());
    EXPECT_TRUE(NoticeIs(NinjaTowerScreen::kAlreadyClaimed));
    DismissPopup();

    // Another process of the player claimed it; this one's save never saw the item.
    Played()->SetAllBackItems(std::vector<int>{});
    // The player no longer owns the item locally, so only the claim record in the store can refuse
    // here. Going by ownership would hand the reward out twice.
    ASSERT_TRUE(tower->btnClaimReward->Click());
    EXPECT_TRUE(NoticeIs(NinjaTowerScreen::kAlreadyClaimed));
    EXPECT_TRUE(owned().empty());
}

TEST_F(NinjaTowerTest, LeaderboardsShowOtherPlayersNamesAsPlainTextAndTheHallOfFamePicksTheSeason) {
    Rank("user_RivalA", "<color=#FF0000>Ryo</color>", 12);
    Rank("user_RivalB", "Mei", 30);
    Rank("user_RivalC", "Old Sage", 3, 1);
    NinjaTowerScreen* tower = Open();
    ASSERT_TRUE(tower->btnLeaderboard->Click());
    ASSERT_TRUE(Until([&] { return Shown(tower->leaderboard) && !LoadingShown(); }));
    Frames(1);
    // Sorted by floor, highest first. Old Sage is missing because that entry belongs to season 1.
    EXPECT_EQ(Rows(tower->leaderboard), (std::vector<std::string>{"1 Mei 30", "2 <color=#FF0000>Ryo</color> 12"}));
    // With rich text on, a player could colour or resize a name on everybody's board; off, the
    // tags are shown as typed.
    for (LeaderboardEntry* row : tower->leaderboard->Rows()) EXPECT_FALSE(row->playerName->richText);
    // Closed so that the later wait for the leaderboard cannot be met by this first showing.
    tower->leaderboard->Close();

    NinjaTowerHallOfFame* fame = tower->hallOfFame;
    ASSERT_TRUE(ButtonAt(tower->gameObject(), "RewardCard/BtnHallOfFame")->Click());
    ASSERT_TRUE(Until([&] { return Shown(fame) && !LoadingShown(); }));
    Settle();
    EXPECT_EQ(fame->LatestSeason(), kSeason);
    struct Step {
        int step;
        int selected;
        bool prev;
        bool next;
    } steps[] = {{-1, 1, false, true}, {1, 2, true, true}, {1, 3, true, true}, {1, 4, true, false}, {1, 4, true, false},
                 {-1, 3, true, true}, {-1, 2, true, true}, {-1, 1, false, true}};
    // A step past either end stays where it is: the fifth step asks for a season after 4 and
    // remains there. The arrow that would lead outside the range is hidden, so season 1 shows only
    // next and season 4 only prev.
    for (const Step& s : steps) {
        fame->SelectSeason(s.step);
        EXPECT_EQ(fame->SelectedSeason(), s.selected);
        EXPECT_EQ(fame->season->text, std::to_string(s.selected));
        EXPECT_EQ(fame->btnPrev->activeSelf(), s.prev);
        EXPECT_EQ(fame->btnNext->activeSelf(), s.next);
    }
    ASSERT_TRUE(ButtonAt(fame->gameObject(), "Window/BtnShow")->Click());
    ASSERT_TRUE(Until([&] { return Shown(tower->leaderboard) && !LoadingShown(); }));
    Frames(1);
    EXPECT_FALSE(Shown(fame));
    // Season 1 was selected last, so its single entry shows that the hall passes its own choice on
    // and not the running season.
    EXPECT_EQ(Rows(tower->leaderboard), (std::vector<std::string>{"1 Old Sage 3"}));
}

TEST_F(NinjaTowerTest, AHallOfFameOfOneSeasonStaysOnIt) {
    // Merge changes only the season number and keeps the end time and the claim flag from the
    // setup.
    ASSERT_TRUE(store->Merge(FirebaseManager::kSystemConfigPath, {{"ninja_tower_season", 1}}).ok());
    NinjaTowerScreen* tower = Open();
    NinjaTowerHallOfFame* fame = tower->hallOfFame;
    tower->ShowHallOfFame();
    ASSERT_TRUE(Until([&] { return !LoadingShown(); }));
    Settle();
    EXPECT_TRUE(fame->btnNext->activeSelf());
    // The step is what settles the arrows: next still shows after the opening, and asking for
    // season 2 leaves the selection on 1 with both arrows hidden.
    fame->SelectSeason(1);
    EXPECT_EQ(fame->SelectedSeason(), 1);
    EXPECT_FALSE(fame->btnNext->activeSelf());
    EXPECT_FALSE(fame->btnPrev->activeSelf());
}

}  // namespace
