// The offline hunt window: the boss grid and drops, the daily hunt, the paid rematch and the
// level gate, and the hunt's mission record.
#include <gtest/gtest.h>

#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "data/content_catalogue.h"
#include "data/material_manager.h"
#include "game_world.h"
#include "shell/canvas_transition.h"
#include "shell/reward_preview.h"
#include "world/mission_details.h"
#include "ui/text.h"
#include "world/offline_boss_slot.h"
#include "world/offline_hunt.h"

using namespace testing_support;

namespace {

// Builds a boss whose reward band spans levels 10 to 30. A level 20 player stands exactly halfway,
// which is where the 2000 gold and 200 XP expected further down come from. The same fighter path
// serves as the boss's asset and as the one character of its battle stage, so a path that cannot
// load makes the boss itself fail to load.
SOHuntingHouseOfflineBoss Boss(const std::string& id, const std::string& fighter, int levelRequirement) {
    SOHuntingHouseOfflineBoss boss;
    boss.id = id;
    boss.assetRef = {fighter};
    boss.mName = id + " name";
    boss.desc = id + " desc";
    boss.levelRequirement = levelRequirement;
    boss.levelMin = 10;
    boss.levelMax = 30;
    boss.goldLow = 1000;
    boss.goldHigh = 3000;
    boss.xpLow = 100;
    boss.xpHigh = 300;
    boss.battleData.stages.push_back({});
    boss.battleData.stages[0].characters.push_back(Characters({fighter}, 3));
    return boss;
}

// Fixture with a level 20 player who has already hunted boss_hunted, and a window of four bosses,
// one for each situation the tests need. Tests go through Open and Select, which wait for the
// loading cover to go, because the window's contents are read straight afterwards.
class OfflineHuntTest : public GameWorld {
protected:
    OfflineHuntTest() : GameWorld(kServices | kWallet) {
        PlayerData& played = Play();
        played.level = 20;
        played.completedOfflineBossIds = {"boss_hunted"};
        SeedUserDocument();
        auto* catalogues = engine::GameObject::Create("Catalogues");
        SOMaterial scroll;
        scroll.id = "scroll_water";
        scroll.name = "Water Scroll";
        scroll.icon = {"pictures/catalogue/materials/scroll_water.png"};
        // The catalogue holds a single material. Cells of other drops are still expected to show,
        // so a cell's visibility does not depend on finding its material here.
        catalogues->AddComponent<MaterialManager>()->materials = {scroll};
        parent = engine::GameObject::Create("House");
        // The order matters, since Select takes an index: 0 can be hunted freely, 1 was hunted
        // already, 2 needs level 25 against the player's 20, and 3 has a fighter that does not
        // load. The last one requires level 1, so the level gate cannot be what stops it.
        hunt = OfflineHunt::Create(parent, "OfflineHunt", "Offline Hunt",
                                   {Boss("boss_free", "objects/bosses/marsh_wyrm", 10),
                                    Boss("boss_hunted", "objects/bosses/crimson_oni", 10),
                                    Boss("boss_high", "objects/bosses/elder_golem", 25),
                                    Boss("boss_missing", "objects/bosses/none", 1)});
    }
    void Open() {
        // Toggle flips the window, so Open has to be called while it is closed.
        hunt->Toggle();
        ASSERT_TRUE(Until([&] { return !LoadingShown(); }, 30));
    }
    void Select(int index) {
        hunt->SelectMonster(index);
        ASSERT_TRUE(Until([&] { return !LoadingShown(); }, 30));
    }
    // One flag per grid cell, in grid order, so a comparison also pins the number of cells.
    std::vector<bool> DropsShown() const {
        std::vector<bool> shown;
        for (std::size_t i = 0; i < hunt->dropsGrid->childCount(); ++i) shown.push_back(hunt->dropsGrid->child(i)->activeSelf());
        return shown;
    }
    // Waits for the battle screen instead of just looking; a false answer costs the whole wait.
    bool BattleStarted() { return Until([&] { return Shown(navigation->battleScreen); }, 30); }

    engine::GameObject* parent = nullptr;
    OfflineHunt* hunt = nullptr;
};

}  // namespace

// Needs no game world: HuntMission is static and works from the boss and the player's level alone.
TEST(OfflineHuntMission, RewardsFollowTheLevelBandWhenItIsConfigured) {
    struct Case {
        int level;
        bool configured;
        int gold;
        int xp;
    };
    // Level 20 is (20 - 10) / (30 - 10) = half of the band, giving 1000 + 2000 / 2 = 2000 gold and
    // 100 + 200 / 2 = 200 XP. Levels 5 and 40 lie outside the band and get its low and high ends
    // rather than values beyond them.
    const Case cases[] = {
        {20, true, 2000, 200}, {5, true, 1000, 100}, {40, true, 3000, 300}, {20, false, 0, 777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SOHuntingHouseOfflineBoss boss = Boss("b", "objects/bosses/marsh_wyrm", 1);
        boss.mName = "Marsh Wyrm";
        boss.xp = 777;
        // Removing one bound is enough to switch the band off for both rewards. The XP bounds are
        // still set, yet the XP falls back to the boss's flat 777 and the gold to 0.
        if (!c.configured) boss.goldHigh.reset();
        const MissionData mission = OfflineHunt::HuntMission(boss, c.level);
        EXPECT_EQ(mission.name, "Marsh Wyrm Hunt");
        EXPECT_EQ(mission.GetGoldReward(), c.gold);
        EXPECT_EQ(mission.GetXpReward(), c.xp);
        EXPECT_EQ(mission.battleType, BattleType::Mission);
        EXPECT_EQ(mission.battleData, boss.battleData);
        // A hunt's result earns no stars and offers no doubling.
        EXPECT_FALSE(mission.IsStoryResult());
    }
}

TEST_F(OfflineHuntTest, OpeningSelectsTheFirstBossAndShowsOnlyItsDrops) {
    Open();
    const std::vector<OfflineBossSlot*> slots = hunt->Slots();
    // Fatal on a mismatch, because the slots are indexed below.
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(hunt->selectedSlot, slots[0]);
    EXPECT_TRUE(slots[0]->checkmark->activeSelf());
    EXPECT_FALSE(slots[0]->checkmark->GetComponent<ui::Text>()->IsOverflowing()) << "the mark stands inside its corner";
    EXPECT_EQ(hunt->monsterName->text, "boss_free name");
    EXPECT_EQ(hunt->levelReq->text, "10");
    // The marsh wyrm drops three materials; the other cells stay off.
    EXPECT_EQ(DropsShown(), (std::vector<bool>{true, true, true, false, false}));
    auto* first = hunt->dropsGrid->child(0)->GetComponent<RewardPreview>();
    ASSERT_TRUE(first->itemDetails);
    EXPECT_EQ(first->itemDetails->name, "Water Scroll");
    // The icon is drawn by the cell's first child, while the preview component sits on the cell
    // itself.
    EXPECT_EQ(hunt->dropsGrid->child(0)->child(0)->GetComponent<ui::Image>()->sprite,
              "pictures/catalogue/materials/scroll_water.png");
    EXPECT_TRUE(hunt->btnFight->interactable);
    // Only the boss hunted today carries the overlay.
    EXPECT_EQ(std::vector<bool>({slots[0]->isDisabled, slots[1]->isDisabled, slots[2]->isDisabled}),
              (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(slots[1]->disabled->activeSelf());

    // A boss under the overlay can still be selected, which the paid rematch relies on. Its five
    // drops also show that cells switched off for the previous boss come back on.
    Select(1);
    EXPECT_FALSE(slots[0]->checkmark->activeSelf());
    EXPECT_EQ(DropsShown(), (std::vector<bool>{true, true, true, true, true}));

    // After the daily reset the next opening frees the boss.
    Played()->completedOfflineBossIds.clear();
    // Closes the window first; without this, Open would close it instead of opening it, and the
    // overlays are expected to follow the cleared list at an opening.
    hunt->Toggle();
    Open();
    EXPECT_FALSE(slots[1]->isDisabled);
    EXPECT_FALSE(slots[1]->disabled->activeSelf());
}

TEST_F(OfflineHuntTest, ABossWhoseFighterCannotLoadLeavesTheFightButtonUnusable) {
    Open();
    // Cleared after opening, so the error found below must come from selecting this boss.
    engine::DebugLog::ClearRecent();
    Select(3);
    EXPECT_TRUE(engine::DebugLog::Contains("failed to load offline boss asset: ", engine::LogLevel::Error));
    EXPECT_FALSE(hunt->btnFight->interactable);
    EXPECT_FALSE(LoadingShown());
}

TEST_F(OfflineHuntTest, AFreeHuntMarksTheBossAndSavesBeforeTheBattle) {
    Open();
    // The save's number is taken before the fight, so a larger one afterwards proves that a new
    // save was written, not merely that an old one exists.
    const std::int64_t before = SavedGame().first;
    hunt->Fight();
    ASSERT_TRUE(BattleStarted());
    EXPECT_GT(SavedGame().first, before);
    EXPECT_NE(SavedGame().second.find("boss_free"), std::string::npos);
    // The new id is appended after the one already there.
    EXPECT_EQ(Played()->completedOfflineBossIds, (std::vector<std::string>{"boss_hunted", "boss_free"}));
    // Fatal when empty, since the mission is dereferenced next.
    ASSERT_TRUE(BattleSystem::Instance->state().mission);
    EXPECT_EQ(BattleSystem::Instance->state().mission->name, "boss_free name Hunt");
    EXPECT_EQ(BattleSystem::Instance->state().mission->GetGoldReward(), 2000);
    ASSERT_TRUE(MissionDetails::missionDetailsValue);
    EXPECT_EQ(MissionDetails::missionDetailsValue->difficulty, 1);
    EXPECT_FALSE(Shown(hunt));
    EXPECT_EQ(Balance("token"), 20);
}

TEST_F(OfflineHuntTest, ABossAboveThePlayersLevelIsRefused) {
    Open();
    // Selecting a boss above the player's level is allowed; the refusal comes from Fight.
    Select(2);
    hunt->Fight();
    EXPECT_TRUE(NoticeIs("Level required: 25"));
    // No transition has begun, and the list below is unchanged, so a refused attempt does not use
    // up the day's hunt.
    EXPECT_FALSE(gameManager->canvasTransition->IsBusy());
    EXPECT_EQ(Played()->completedOfflineBossIds, (std::vector<std::string>{"boss_hunted"}));
}

TEST_F(OfflineHuntTest, ARematchStartsOnlyOnceItsTokensAreTaken) {
    struct Case {
        const char* name;
        int tokens;
        bool failWrite;
        bool fights;
        int tokensAfter;
    };
    // The paying case stands last because it leaves the hunt for the battle screen; the earlier
    // ones need the window still open on the boss selected before the loop. The failing write has
    // 80 tokens, more than the price of 50, so a shortage cannot explain its outcome.
    const Case cases[] = {
        {"49 tokens are refused", 49, false, false, 49},
        {"a failed write takes nothing", 80, true, false, 80},
        {"50 tokens pay for it", 50, false, true, 0},
    };
    Open();
    Select(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetBalance("token", c.tokens);
        // Emptied for each case, so that a mission present at the end was set by this case.
        BattleSystem::Instance->state().mission.reset();
        if (c.failWrite) store->InjectFailure(FailNext(docdb::kOpTransaction, UserPath()));
        hunt->Fight();
        // The question appears even with 49 tokens; the shortage is reported after the player says
        // yes.
        ASSERT_TRUE(Until([&] { return Popup() == OfflineHunt::kRematchQuestion; }, 30));
        ASSERT_TRUE(PressYes());
        if (c.fights) {
            ASSERT_TRUE(BattleStarted());
            EXPECT_EQ(BattleSystem::Instance->state().mission->name, "boss_hunted name Hunt");
        } else if (c.failWrite) {
            ASSERT_TRUE(Until([&] { return ErrorShown(); }, 60));
            // Hidden by hand, or the error screen would still be up in the next case.
            gameManager->canvasError->gameObject()->SetActive(false);
        } else {
            EXPECT_TRUE(NoticeIs(OfflineHunt::kInsufficientTokens));
            DismissPopup();
        }
        Settle();
        // Long enough for a transition that had started to reach the battle.
        Advance(4);
        EXPECT_EQ(Balance("token"), c.tokensAfter);
        EXPECT_EQ(Shown(navigation->battleScreen), c.fights);
        EXPECT_EQ(BattleSystem::Instance->state().mission.has_value(), c.fights);
        // A rematch does not list the boss a second time.
        EXPECT_EQ(Played()->completedOfflineBossIds, (std::vector<std::string>{"boss_hunted"}));
    }
}
