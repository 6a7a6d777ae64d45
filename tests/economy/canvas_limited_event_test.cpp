// The limited event window opened from the village and used as a player: the balance, the
// reward shop, the day's reward and the boss hunt's gates.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "backend/backend_config.h"
#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
#include "battle/battle_system.h"
#include "battle/spawn_system.h"
#include "world/canvas_dialogue.h"
#include "world/canvas_mission_complete.h"
#include "world/event_screen.h"
#include "world/offline_boss_slot.h"
#include "economy/canvas_limited_event.h"
#include "economy/limited_event_button.h"
#include "game_world.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/reward_preview.h"
#include "world/village_screen.h"

using namespace testing_support;

namespace {

// Builds the stored configuration that gives the event an end date, then drives the event windows
// through clicks and checks labels, popups, save and user document. A test enters through the
// village with Open or through the event board with OnBoard; both prepare save and document first
// and return null if no window appears. Battles started from the board are played out with
// BattleUp and WinAndContinue. The screen to return to after a battle is static state, so it is
// cleared after each test.
docdb::Document EventConfig(int endYear) {
    const auto end = docdb::Timestamp::FromDateTime(std::chrono::sys_days{std::chrono::year{endYear} / 1 / 1});
    return {{"limited_event", docdb::Map{{CanvasLimitedEvent::kEventId, docdb::Map{{"end_date", end}}}}}};
}

class LimitedEventScreens : public GameWorld {
protected:
    LimitedEventScreens() : GameWorld(kServices | kWallet) {
        BackendConfig::probeHost = host->BaseUrl() + "/server-time";
        InstallCatalogues();
    }

    // The player at `level` with the event's coins, the event ending in `endYear`.
    CanvasLimitedEvent* Open(int level, int coins, int endYear = 2099) {
        // The end date must be stored before the village opens, because the button decides from it
        // whether to wake.
        EXPECT_TRUE(store->Set("system/config", EventConfig(endYear)).ok());
        PlayerData& data = Play();
        data.level = level;
        data.completedOfflineBossIds.clear();
        SeedUserDocument();
        const std::string event = LimitedEventCatalogue::Find(CanvasLimitedEvent::kEventId)->eventName;
        // Gold and tokens start at 0, so a later reading is exactly what the test earned. The
        // coins are stored with the name of their event, taken from the catalogue.
        EXPECT_TRUE(store->Merge(UserPath(), {{"gold", 0}, {"token", 0},
                                              {"metadata", docdb::Map{{"limited_event_coin", docdb::Map{{"event_name", event}, {"amount", coins}}},
                                                                      {"is_limited_event_daily_reward_claimed", false}}}})
                        .ok());
        VillageScreen* village = OpenVillage();
        if (!village) return nullptr;
        // TurnPage takes a step and not a page number: from page 1 the step is 2, from page 3 it
        // is 0.
        village->TurnPage(3 - village->curPage);
        ui::Button* button = ButtonAt(village->menuPages[3], "BtnLimitedEvent");
        // The button wakes once the end date has been read against the server's clock.
        EXPECT_EQ(UntilReal([&] { return button->interactable; }), endYear > 2027);
        // A button still asleep has no window to open, so callers get null and must check for it.
        if (!button->interactable) return nullptr;
        engine::GameObject* left = button->gameObject()->FindChild("TimeLeft");
        EXPECT_TRUE(left && left->GetComponent<ui::Text>()->text != LimitedEventButton::kOver);
        EXPECT_TRUE(button->gameObject()->child(0)->activeSelf()) << "the running event's marker";
        EXPECT_TRUE(button->Click());
        engine::GameObject* window = nullptr;
        // The window pointer is assigned inside the wait, which ends once the window exists and
        // the loading cover is gone.
        EXPECT_TRUE(UntilReal([&] {
            window = village->gameObject()->FindChild(CanvasLimitedEvent::kTemplate);
            return window && !LoadingShown();
        }));
        Settle();
        return window ? window->GetComponent<CanvasLimitedEvent>() : nullptr;
    }
    // Reads a field of the stored user document by its dotted path. A missing field gives -1,
    // which keeps it apart from a balance of 0.
    std::int64_t At(const char* field) {
        const docdb::Document user = UserDoc();
        const docdb::Value* value = docdb::FindPath(user, field);
        return value ? value->ToInt64() : -1;
    }
    // The event board with every event running, a door pressed: the window it opens, settled.
    template <class Window>
    Window* OnBoard(const char* door, int level) {
        const auto end = docdb::Timestamp::FromDateTime(std::chrono::sys_days{std::chrono::year{2099} / 1 / 1});
        docdb::Map events;
        // Each event in the catalogue gets the same far end date, so no door on the board is shut
        // because its event has ended.
        for (const LimitedEventTerms& event : *LimitedEventCatalogue::Get()) events[event.id] = docdb::Map{{"end_date", end}};
        EXPECT_TRUE(store->Set("system/config", {{"limited_event", events}, {EventScreen::kConfigField, end}}).ok());
        PlayerData& data = Play();
        data.level = level;
        data.completedOfflineBossIds.clear();
        SeedUserDocument();
        // The level goes into the document as well as the save, so the two agree whichever one a
        // window or command reads.
        EXPECT_TRUE(store->Merge(UserPath(), {{"level", level}, {"token", 0}}).ok());
        navigation->ToEventScreen();
        EXPECT_TRUE(UntilReal([&] { return navigation->eventScreen && GameWorld::Shown(navigation->eventScreen) && !LoadingShown(); }));
        Settle();
        if (!navigation->eventScreen) return nullptr;
        // Kept for the test, which later checks whether the board is hidden or back on screen.
        board = navigation->eventScreen;
        EXPECT_TRUE(ButtonAt(board->gameObject(), door)->Click());
        engine::GameObject* window = nullptr;
        EXPECT_TRUE(UntilReal([&] { return (window = board->gameObject()->FindChild(Window::kTemplate)) != nullptr; }));
        Settle();
        return window ? window->GetComponent<Window>() : nullptr;
    }
    // True once the battle can be played: the screen is visible, its setup is done and the
    // transition has finished. The screen is tested first because it may be null.
    bool BattleUp() {
        BattleScreen* screen = navigation->battleScreen;
        return screen && GameWorld::Shown(screen) && screen->battleStarter->setupDone() && !gameManager->canvasTransition->IsBusy();
    }
    // Every enemy of every stage falls; the result is then pressed on.
    void WinAndContinue() {
        BattleScreen* screen = navigation->battleScreen;
        // The guard ends the loop after 20 passes if the result never appears. Each pass strikes
        // every available enemy for its full health, then deals with what the cleared stage leads
        // to.
        for (int guard = 0; guard < 20 && !GameWorld::Shown(screen->canvasMissionComplete); ++guard) {
            while (Character* enemy = screen->spawnSystem->GetAvailableEnemy()) enemy->CutHp(enemy->MaxHp());
            // A cleared stage ends in one of two ways, the mission result or the pointer to the
            // next stage, and the wait accepts whichever comes first.
            Until([&] { return GameWorld::Shown(screen->canvasMissionComplete) || screen->battleStarter->canvasNextStagePointer->activeSelf(); },
                  20);
            if (screen->battleStarter->canvasNextStagePointer->activeSelf()) {
                // Pressing on is followed by a wait for at least one enemy, so that the next pass
                // has something to defeat.
                ButtonAt(screen->battleStarter->canvasNextStagePointer, "BtnGo")->Click();
                Until([&] { return screen->battleStarter->setupDone() && screen->spawnSystem->GetEnemyCount() > 0; }, 30);
            }
        }
        ASSERT_TRUE(GameWorld::Shown(screen->canvasMissionComplete));
        ASSERT_TRUE(screen->canvasMissionComplete->btnBackToVillage->Click());
        ASSERT_TRUE(Until([&] { return !GameWorld::Shown(screen) && !gameManager->canvasTransition->IsBusy() && !LoadingShown(); }, 60));
        Settle();
    }
    // The static screen would outlive the test that set it. A test that stops in mid-battle could
    // otherwise hand its board to the next one.
    void TearDown() override { CanvasMissionComplete::persistentScreen = {}; }

    EventScreen* board = nullptr;

    // Waits for a popup, confirms it and returns its text, or returns an empty string if none
    // comes. It hides the inherited Shown for unqualified calls in this class, which is why
    // visibility checks here are written GameWorld::Shown.
    std::string Shown() {
        if (!UntilReal([&] { return PopupShown(); })) return {};
        const std::string text = Popup();
        EXPECT_TRUE(Answer(true));
        Settle();
        return text;
    }
};

TEST_F(LimitedEventScreens, TheBossLabelClampsTheLevelAndTheBalanceIsThisEventsCoins) {
    // The shown level is held between 5 and 80: level 3 reads 5, level 95 reads 80, and 30 passes
    // unchanged. The leading newline is part of the match, so the level must begin its own line.
    const struct {
        int level;
        const char* label;
    } cases[] = {{3, "\nLv. 5"}, {30, "\nLv. 30"}, {95, "\nLv. 80"}};
    CanvasLimitedEvent* window = Open(3, 12);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->eventCurrency->text, "12");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Each showing reads the level again.
        Played()->level = c.level;
        // Hiding and showing the window also moves the wallet: its sorting order drops to 1 while
        // the window is away and returns to 3 when it is back.
        window->gameObject()->SetActive(false);
        EXPECT_EQ(wallet->SortingOrder(), 1);
        window->gameObject()->SetActive(true);
        EXPECT_EQ(wallet->SortingOrder(), 3);
        Settle();
        EXPECT_NE(window->bossName->text.find(c.label), std::string::npos) << window->bossName->text;
    }
}

TEST_F(LimitedEventScreens, TheDaysRewardIsShownOnceAndRefusedAfter) {
    CanvasLimitedEvent* window = Open(20, 0);
    ASSERT_NE(window, nullptr);
    // Counted before the claim because the save may already hold pieces; the reward must add
    // exactly one.
    const std::size_t pieces = Played()->StoredItemCount();
    ASSERT_TRUE(window->btnDailyReward->Click());
    ASSERT_TRUE(UntilReal([&] { return window->dailyRewardPanel->activeSelf() && !LoadingShown(); }));
    EXPECT_EQ(window->goldAmount->text, "1500 gold");
    EXPECT_EQ(window->tokenAmount->text, "5 tokens");
    EXPECT_EQ(At("gold"), LimitedEventDailyReward::kGold);
    EXPECT_EQ(Played()->StoredItemCount(), pieces + 1);
    // A second claim on the same day must answer with the refusal and pay nothing. The stored gold
    // started at 0, so a repeated payment would read twice kGold.
    ASSERT_TRUE(window->btnDailyReward->Click());
    EXPECT_EQ(Shown(), LimitedEventDailyReward::kClaimed);
    EXPECT_EQ(At("gold"), LimitedEventDailyReward::kGold);
}

TEST_F(LimitedEventScreens, AShopGoodBoughtIsMarkedAndAConsumableStaysOnSale) {
    CanvasLimitedEvent* window = Open(20, 100);
    ASSERT_NE(window, nullptr);
    const std::vector<EventRewardSlot*> slots = window->eventRewardsPanel->Slots();
    ASSERT_EQ(slots.size(), window->event.rewards.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const LimitedEventReward& reward = window->event.rewards[i];
        SCOPED_TRACE(reward.Key());
        const auto* preview = slots[i]->gameObject()->GetComponent<RewardPreview>();
        ASSERT_TRUE(preview && preview->itemDetails) << "every sample good is in the catalogues";
        // The purchase needs a good that 100 coins can pay for and that sells once. Goods before
        // it are skipped after their preview check, and the break below stops after one purchase.
        if (reward.price > 100 || !reward.OnceOnly()) continue;
        const std::int64_t before = At("metadata.limited_event_coin.amount");
        // Runs the first action of the item details directly, in place of a press on their button.
        preview->itemDetails->action1();
        EXPECT_NE(Shown().find("You got "), std::string::npos);
        // The list may be empty for a moment while it is filled again, so the wait also asks for
        // slots before one is indexed.
        ASSERT_TRUE(UntilReal([&] { return !LoadingShown() && !window->eventRewardsPanel->Slots().empty(); }));
        Settle();
        EXPECT_EQ(At("metadata.limited_event_coin.amount"), before - reward.price);
        // The slot is fetched anew by its index, because the pointers gathered before the purchase
        // may belong to a list that has been replaced.
        EventRewardSlot* bought = window->eventRewardsPanel->Slots()[i];
        EXPECT_TRUE(bought->isOwned);
        EXPECT_TRUE(bought->checkMark->activeSelf());
        EXPECT_FALSE(bought->offered);
        // The label must follow the stored balance: from 100 coins, a price of 40 would leave both
        // at 60.
        EXPECT_EQ(window->eventCurrency->text, std::to_string(before - reward.price));
        break;
    }
    for (EventRewardSlot* slot : window->eventRewardsPanel->Slots()) {
        const auto* preview = slot->gameObject()->GetComponent<RewardPreview>();
        // Consumables are recognised by the note in their description. They must still be offered
        // after the purchase above.
        if (preview->itemDetails->desc.find(EventRewardSlot::kConsumableNote) != std::string::npos) {
            EXPECT_TRUE(slot->offered);
        }
    }
}

TEST_F(LimitedEventScreens, AFightIsGatedByLevelAndAFoughtBossOffersItsPaidRefight) {
    CanvasLimitedEvent* window = Open(5, 0);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->btnFight->Click());
    EXPECT_EQ(Shown(), "Level required: " + std::to_string(window->bossData->levelRequirement));
    // A fight refused for its level must not count as fought, or the boss would next ask for a
    // paid refight.
    EXPECT_TRUE(Played()->completedOfflineBossIds.empty());

    Played()->level = 40;
    ASSERT_TRUE(store->Merge(UserPath(), {{"level", 40}}).ok());
    // Marks the boss as fought without playing a battle, which turns the next press into the
    // refight offer.
    Played()->completedOfflineBossIds = {window->bossData->id};
    ASSERT_TRUE(window->btnFight->Click());
    ASSERT_TRUE(UntilReal([&] { return PopupShown(); }));
    EXPECT_EQ(Popup(), "Boss has been defeated.\nFight again? (150 tokens)");
    // Accepting the offer with 0 tokens against a price of 150 leads to a second popup, the
    // refusal, and the balance stays at 0.
    ASSERT_TRUE(Answer(true));
    EXPECT_EQ(Shown(), LimitedEventFight::kInsufficientTokens);
    EXPECT_EQ(At("token"), 0);
}

// The boss-only window: its title, its level gate, its dialogue before the fight, a mission that
// pays the boss's scaled rewards, and its door to the event's shop.
TEST_F(LimitedEventScreens, TheBossWindowTalksBeforeItsHuntAndOpensTheEventShop) {
    auto* window = OnBoard<CanvasLimitedEventBoss>("BtnEventBoss", 5);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->bossData && window->dialogue);
    EXPECT_EQ(window->title->text, CanvasLimitedEventBoss::kTitle);
    // A copy, so the comparisons made after the battle has started do not depend on the window
    // still holding its data.
    const SOHuntingHouseOfflineBoss boss = *window->bossData;

    // The shop opens at level 5, although the same level is refused for the fight further down.
    ASSERT_TRUE(window->btnShop->Click());
    ASSERT_TRUE(UntilReal([&] { return board->gameObject()->FindChild(CanvasLimitedEvent::kTemplate) && !LoadingShown(); }));
    Settle();
    board->gameObject()->FindChild(CanvasLimitedEvent::kTemplate)->GetComponent<CanvasLimitedEvent>()->Close();
    Frames(2);

    ASSERT_TRUE(window->btnFight->Click());
    EXPECT_EQ(Shown(), "Level required: " + std::to_string(boss.levelRequirement));

    Played()->level = 40;
    ASSERT_TRUE(store->Merge(UserPath(), {{"level", 40}}).ok());
    ASSERT_TRUE(window->btnFight->Click());
    ASSERT_TRUE(UntilReal([&] { return CanvasDialogue::Instance && CanvasDialogue::Instance->Running(); }));
    EXPECT_FALSE(GameWorld::Shown(navigation->battleScreen)) << "the battle waits for the dialogue";
    // The boss is recorded as soon as the hunt is accepted, before the dialogue ends and before
    // any result is known.
    EXPECT_EQ(Played()->completedOfflineBossIds, std::vector<std::string>{boss.id});
    // Skipping ends the dialogue, and with it the wait that held the battle back.
    CanvasDialogue::Instance->Skip();
    ASSERT_TRUE(Until([&] { return BattleUp(); }, 60));
    const MissionData& mission = *BattleSystem::Instance->state().mission;
    EXPECT_EQ(mission.name, boss.mName + " Hunt");
    // Both rewards are worked out for the player's raised level, 40, and not for the level 5 the
    // window was opened with.
    EXPECT_EQ(mission.GetGoldReward(), boss.GetGoldForLevel(40));
    EXPECT_EQ(mission.GetXpReward(), boss.GetXpForLevel(40));
    EXPECT_FALSE(GameWorld::Shown(board)) << "the board goes behind the curtain";
}

// A multi-boss event of a named currency brings the player back to the event board, where its
// window still stands with the boss fought today marked; a retreat, or an event of the event
// coin, to the village.
TEST_F(LimitedEventScreens, AMultiBossBattleWonReturnsToTheBoardUnlessItsCurrencyLeadsHome) {
    auto* window = OnBoard<CanvasLimitedEventMultipleEnemies>("BtnStoneTrials", 40);
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->ReturnsToVillage());
    // This slot is looked up once and read again after the battle, which works because the window
    // stays alive behind it.
    auto* slot = window->monsterSelectionGrid->child(0)->GetComponent<OfflineBossSlot>();
    window->BossClick(0);
    ASSERT_TRUE(UntilReal([&] { return PopupShown(); }));
    EXPECT_EQ(Popup(), "Would you like to fight " + slot->bossData.mName + "?");
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(Until([&] { return BattleUp(); }, 60));
    // While the battle runs, the static reference names the board as the screen to bring back. It
    // must be empty again once the board has returned.
    EXPECT_EQ(CanvasMissionComplete::persistentScreen.get(), board->gameObject());
    WinAndContinue();
    EXPECT_TRUE(GameWorld::Shown(board));
    EXPECT_TRUE(GameWorld::Shown(window)) << "the window is where the player left it";
    EXPECT_TRUE(slot->isDisabled);
    // The win goes straight back to the board, so no village may have been created on the way.
    EXPECT_EQ(navigation->villageScreen, nullptr);
    EXPECT_FALSE(CanvasMissionComplete::persistentScreen);

    // A retreat leads to the village, and a later result there does not bring the board back.
    window->BossClick(1);
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(Until([&] { return BattleUp(); }, 60));
    // Leaving through BackToVillage skips the mission result, so the reference to the board has to
    // be dropped on this path too.
    BattleSystem::Instance->BackToVillage();
    ASSERT_TRUE(UntilReal([&] { return navigation->villageScreen && !GameWorld::Shown(navigation->battleScreen); }));
    Settle();
    EXPECT_FALSE(CanvasMissionComplete::persistentScreen);

    const struct {
        const char* currency;
        bool home;
    } cases[] = {{LimitedEventTerms::kEventCoin, true}, {CanvasLimitedEventMultipleEnemies::kVillageCurrency, true},
                 {"stone_trials_shard", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.currency);
        // The answer is worked out from the event's currency at the time of the call, so changing
        // the field on the open window is enough. The event coin and the village currency lead
        // home; another name, such as the shard, does not.
        window->event.currency = c.currency;
        EXPECT_EQ(window->ReturnsToVillage(), c.home);
    }
}

}  // namespace
