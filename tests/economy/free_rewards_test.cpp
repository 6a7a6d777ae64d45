// The roulette and the login calendar, played headless: what the player presses and reads,
// and what the user document holds after.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "data/catalogue_loader.h"
#include "data/player_materials.h"
#include "data/text_format.h"
#include "economy/ad_manager.h"
#include "economy/canvas_daily_reward.h"
#include "economy/canvas_free_rewards.h"
#include "engine/device.h"
#include "engine/random.h"
#include "game_world.h"

using namespace testing_support;

namespace {

// Builds the roulette and the login calendar over a seeded user document, presses their buttons
// and compares popups and labels with the stored balances and metadata. The catalogues must have
// loaded before either window is built. Later tests leave the windows aside and commit the reset,
// adoption, claim and roll commands straight to the store. The advertisement service is shared
// between tests, so it is reset before and after each one.
class FreeRewardsTest : public GameWorld {
protected:
    FreeRewardsTest() : GameWorld(kServices | kLoadingKeptUp) {
        services::RewardedAdService::Reset();
        SeedUserDocument();
        Play();
        scene = engine::GameObject::Create("Game");
        scene->AddComponent<ui::RectTransform>()->Stretch();
        scene->AddComponent<PlayerMaterials>();
        bool loaded = false;
        // Loading finishes later through the callback, so the constructor keeps the game running
        // until the flag is set.
        CatalogueLoader::CreateManagers(scene, [&] { loaded = true; });
        EXPECT_TRUE(Until([&] { return loaded; }, 60));
        roulette = CanvasFreeRewards::Build(scene);
        calendar = CanvasDailyReward::Build(scene);
    }
    ~FreeRewardsTest() override { services::RewardedAdService::Reset(); }

    void SetMetadata(docdb::Map fields) { ASSERT_TRUE(store->Merge(UserPath(), {{"metadata", std::move(fields)}}).ok()); }
    int Meta(const char* field) { return IntAt(UserPath(), std::string("metadata.") + field); }
    // Adds up the scrolls of all kinds, because which kind a reward hands out is drawn and cannot
    // be named beforehand.
    int Scrolls() {
        int held = 0;
        for (const auto& [material, count] : PlayerMaterials::Instance->GetMaterials(MaterialType::Scroll)) held += count;
        return held;
    }
    // Toggle works both ways, so the roulette must be closed when this is called. The wait lasts
    // until the close button shows as well as the panel.
    void OpenRoulette() {
        roulette->Toggle();
        ASSERT_TRUE(Until([&] { return Shown(roulette->mainPanel) && Shown(roulette->btnClose); }));
    }
    // One roll from the press to the stopped wheel.
    void RollToTheEnd() {
        ASSERT_TRUE(roulette->btnRoll->Click());
        // A popup ends the wait as well, so a refused roll does not run into the time limit;
        // callers that expect a prize check that none is up.
        ASSERT_TRUE(Until([&] { return roulette->RollButtonText() == CanvasFreeRewards::kClaimLabel || PopupShown(); }));
    }
    void OpenCalendar() {
        calendar->Toggle();
        Settle();
        Frames(2);
    }
    // Days count from 1 and the grid from 0, so day 1 is entry 0 and day 30 is entry 29.
    DaySlotReward* Slot(int day) { return calendar->grid.at(day - 1); }

    engine::GameObject* scene = nullptr;
    CanvasFreeRewards* roulette = nullptr;
    CanvasDailyReward* calendar = nullptr;
};

TEST_F(FreeRewardsTest, ARollSpendsOneOfTheDaysRollsAndGrantsWhereTheWheelStops) {
    SetMetadata({{"reward_rolls", 5}});
    OpenRoulette();
    EXPECT_EQ(roulette->RollButtonText(), TextFormat::Format("{0} (x{1})", CanvasFreeRewards::kRollLabel, 5));
    const auto wheel = free_rewards::Wheel();
    for (int roll = 0; roll < 5; ++roll) {
        SCOPED_TRACE(roll);
        // Balances are taken anew for each roll, so the differences below belong to this roll
        // alone.
        const int tokens = Balance("token"), gold = Balance("gold"), tp = Balance("tp"), scrolls = Scrolls();
        RollToTheEnd();
        ASSERT_FALSE(PopupShown()) << Popup();
        // The roll is already spent and its prize paid when the wheel stops, before the claim is
        // pressed: after the first of five rolls the document holds 4.
        EXPECT_EQ(Meta("reward_rolls"), 4 - roll);
        const FreeRewardEntry& won = wheel[roulette->Prize()];
        EXPECT_EQ(roulette->highlightedEntry, roulette->Prize()) << "the 20th lit entry is the prize";
        EXPECT_EQ(Balance("token") - tokens, won.name == "Token" ? won.Qty : 0);
        EXPECT_EQ(Balance("gold") - gold, won.name == "Gold" ? won.Qty : 0);
        EXPECT_EQ(Balance("tp") - tp, won.name == "TP" ? won.Qty : 0);
        EXPECT_EQ(Scrolls() - scrolls, free_rewards::IsScroll(won.name) ? 2 : 0) << "two scrolls, whatever its Qty";
        // The same button now carries the claim label. This press shows what was won and brings
        // the roll label back.
        ASSERT_TRUE(roulette->btnRoll->Click());
        Frames(2);
        std::string expected;
        if (won.name == "Token") expected = TextFormat::Format(CanvasFreeRewards::kTokensFormat, "39B7FFFF", won.Qty);
        if (won.name == "Gold") expected = TextFormat::Format(CanvasFreeRewards::kGoldFormat, "FFE639FF", won.Qty);
        // This message names the amount won and also the new total, so the balance from before the
        // roll goes into it.
        if (won.name == "TP") expected = TextFormat::Format(CanvasFreeRewards::kTpFormat, won.Qty, tp + won.Qty);
        // The expected text stays empty for a scroll, whose kind is drawn. For that prize only the
        // start of the message is checked.
        if (!expected.empty()) EXPECT_EQ(Popup(), expected);
        else EXPECT_TRUE(Popup().starts_with("You got 2 ")) << Popup();
        DismissPopup();
        EXPECT_EQ(roulette->RollButtonText(), TextFormat::Format("{0} (x{1})", CanvasFreeRewards::kRollLabel, 4 - roll));
    }
    // A sixth press with no rolls left is refused, and the count stays at 0 instead of going
    // negative.
    ASSERT_TRUE(roulette->btnRoll->Click());
    EXPECT_TRUE(NoticeIs(RewardRoll::kNoRolls));
    EXPECT_EQ(Meta("reward_rolls"), 0);
}

TEST_F(FreeRewardsTest, TheWheelSlowsDownOverTwentySteps) {
    SetMetadata({{"reward_rolls", 1}});
    OpenRoulette();
    ASSERT_TRUE(roulette->btnRoll->Click());
    // Timing starts once the first entry is lit, so the time taken to commit the roll is not
    // counted.
    ASSERT_TRUE(Until([&] { return roulette->Rolling() && roulette->highlightedEntry >= 0; }));
    // 0.1 s before each of steps 1 to 16, then 0.15, 0.225, 0.3375 and 0.50625 s.
    Advance(1.5);
    // The first 16 steps take 1.6 s and the last four, each waiting half as long again as the one
    // before, bring the whole turn to 2.81875 s. A wheel that had not slowed down would be close
    // to its end here.
    EXPECT_TRUE(roulette->Rolling()) << "still turning after 1.5 s";
    ASSERT_TRUE(Until([&] { return !roulette->Rolling(); }));
    EXPECT_EQ(roulette->RollButtonText(), CanvasFreeRewards::kClaimLabel);
}

// A VIP rolls without an advertisement; a closed and reopened window after the stop has its
// prize already (it came with the roll) and shows the roll label again.
TEST_F(FreeRewardsTest, AVipRollsWithoutAnAdvertAndReopeningAfterTheStopKeepsTheGrant) {
    SetMetadata({{"reward_rolls", 2}});
    saves->data->rank = "Genin";
    // The player counts as a VIP because the save's rank is among the game manager's VIP cards.
    gameManager->vipCards = {"Genin"};
    auto& ads = dynamic_cast<services::LocalRewardedAds&>(services::RewardedAdService::Installed());
    OpenRoulette();
    RollToTheEnd();
    EXPECT_EQ(ads.shown(), 0);
    EXPECT_EQ(Meta("reward_rolls"), 1);
    // Closes the window without pressing the claim, so reopening has to start from a clean state.
    roulette->Toggle();
    OpenRoulette();
    EXPECT_EQ(roulette->RollButtonText(), TextFormat::Format("{0} (x{1})", CanvasFreeRewards::kRollLabel, 1));
    // -1 means that no prize is waiting, so the next press starts a new roll and cannot claim the
    // old prize again.
    EXPECT_EQ(roulette->Prize(), -1);
}

TEST_F(FreeRewardsTest, AWatchedAdvertAfterTheWindowClosedStillSpendsAndGrantsOnce) {
    SetMetadata({{"reward_rolls", 3}});
    OpenRoulette();
    ASSERT_NE(AdManager::Instance, nullptr);
    engine::Ref<CanvasFreeRewards> ref = roulette->RefAs(roulette);
    roulette->Close();
    // Stands in for the advertisement's own report, arriving after the window was closed.
    CanvasFreeRewards::AdWatched(ref);
    ASSERT_TRUE(Until([&] { return Meta("reward_rolls") == 2; }));
    Settle();
    // The extra frames give a second spend time to show itself; it would bring the count from 2
    // down to 1.
    Frames(30);
    EXPECT_EQ(Meta("reward_rolls"), 2) << "once";
}

TEST_F(FreeRewardsTest, TheCalendarClaimsTheNextDayOnceAndRefusesTheOthers) {
    OpenCalendar();
    // With nothing claimed yet, day 1 is the only one open, and the pulse marks it.
    for (int day = 1; day <= 30; ++day) EXPECT_EQ(Slot(day)->Pulsing(), day == 1) << day;
    ASSERT_TRUE(ButtonAt(calendar->mainPanel, "Grid/Day2")->Click());
    EXPECT_TRUE(NoticeIs(DailyLoginClaim::kLater));
    DismissPopup();
    const int tokens = Balance("token");
    ASSERT_TRUE(ButtonAt(calendar->mainPanel, "Grid/Day1")->Click());
    const int five = free_rewards::TokenAmount(free_rewards::Calendar()[0]);
    EXPECT_TRUE(NoticeIs(TextFormat::Format(DaySlotReward::kGotTokens, five)));
    DismissPopup();
    EXPECT_EQ(Balance("token"), tokens + five);
    // The claimed flag is stored as a boolean and reads as 1 through the integer helper.
    EXPECT_EQ(Meta(daily_reset::kLoginClaimedField), 1);
    EXPECT_TRUE(saves->data->isDailyRewardClaimed);
    Settle();
    Frames(2);
    EXPECT_TRUE(Shown(Slot(1)->checkMark));
    // Before the claim, day 2 was refused as too early. Now it gives the same answer as day 1, so
    // today's claim takes precedence over the day's place in the calendar.
    for (int day : {1, 2}) {
        SCOPED_TRACE(day);
        ASSERT_TRUE(ButtonAt(calendar->mainPanel, "Grid/Day" + std::to_string(day))->Click());
        EXPECT_TRUE(NoticeIs(DailyLoginClaim::kAlreadyClaimed)) << "every slot carries today's claim";
        DismissPopup();
    }
    EXPECT_EQ(Balance("token"), tokens + five);
}

// Days 1 to 3 done (p = 2, claimed): three check marks, no pulse. Each kind grants its own.
TEST_F(FreeRewardsTest, EachSlotKindGrantsItsRewardOnItsDay) {
    const auto days = free_rewards::Calendar();
    // The third kind has no amount check of its own; it goes through the shared ones for the
    // popup, the check marks and the pulse.
    for (DailyRewardKind kind : {DailyRewardKind::RandomGold, DailyRewardKind::RandomScroll, DailyRewardKind::Foo5}) {
        SCOPED_TRACE(std::string(free_rewards::KindName(kind)));
        int day = 1;
        while (days[day - 1] != kind) ++day;
        // The stored field counts the days before the current one, so making day 7 claimable means
        // storing 6 with the claim still open.
        SetMetadata({{daily_reset::kLoginDayField, day - 1}, {daily_reset::kLoginClaimedField, false}});
        OpenCalendar();
        ASSERT_TRUE(Slot(day)->Pulsing());
        const int gold = Balance("gold"), scrolls = Scrolls();
        ASSERT_TRUE(ButtonAt(calendar->mainPanel, "Grid/Day" + std::to_string(day))->Click());
        ASSERT_TRUE(Until([&] { return PopupShown(); }));
        const std::string shown = Popup();
        DismissPopup();
        if (kind == DailyRewardKind::RandomGold) {
            // The amount is drawn, so the bounds are checked first, both ends included, and the
            // popup must then name the amount that was really paid.
            EXPECT_GE(Balance("gold") - gold, 1000);
            EXPECT_LE(Balance("gold") - gold, 3499);
            EXPECT_EQ(shown, TextFormat::Format(DaySlotReward::kGotGold, Balance("gold") - gold));
        }
        if (kind == DailyRewardKind::RandomScroll) {
            EXPECT_EQ(Scrolls() - scrolls, 3);
            EXPECT_TRUE(shown.starts_with("You got a 3 ")) << shown;
        }
        Settle();
        Frames(2);
        // After the claim, the marks run up to and including this day, and no slot pulses because
        // the next day has to wait for the reset.
        for (int k = 1; k <= 30; ++k) {
            EXPECT_EQ(Shown(Slot(k)->checkMark), k <= day) << k;
            EXPECT_FALSE(Slot(k)->Pulsing()) << k;
        }
        // Closes the calendar, so that the toggle at the start of the next kind opens it and reads
        // the new metadata.
        calendar->Toggle();
    }
}

}  // namespace

namespace {

// The daily reset's write advances the calendar only past a claimed day, and starts a new
// cycle after day 30; the day's rolls come back with it.
TEST_F(FreeRewardsTest, TheDailyResetAdvancesTheLoginDayOnlyAfterItsClaim) {
    struct Case {
        int day;
        bool claimed;
        int nextDay;
    };
    // The stored day runs from 0 to 29. A claimed 28 moves to 29, the last day, and a claimed 29
    // returns to 0, while an unclaimed 5 stays, so a missed day is not lost.
    const Case cases[] = {{0, false, 0}, {0, true, 1}, {5, false, 5}, {28, true, 29}, {29, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.day << (c.claimed ? " claimed" : ""));
        ASSERT_TRUE(store->Set(UserPath(), {{"metadata", docdb::Map{{"reward_rolls", 0},
                                                                     {daily_reset::kLoginDayField, c.day},
                                                                     {daily_reset::kLoginClaimedField, c.claimed}}}})
                        .ok());
        const CommandResult answer = CommandPath::CommitNow(*store, DailyResetClaim(UserPath(), std::nullopt, docdb::Timestamp::Now().ToDateTime()));
        ASSERT_TRUE(daily_reset::Written(answer)) << answer.reason;
        EXPECT_EQ(Meta(daily_reset::kLoginDayField), c.nextDay);
        // The claim is cleared whether or not the day moved on, which opens the current day for
        // claiming.
        EXPECT_EQ(Meta(daily_reset::kLoginClaimedField), 0);
        EXPECT_EQ(Meta("reward_rolls"), 5);
    }
}

// A save's day is carried into a document that counts none yet, and only then; a claimed day
// stays claimed through it, so the next slot waits for the reset.
TEST_F(FreeRewardsTest, ASavesLoginDayIsCarriedOverOnceAndKeepsItsClaim) {
    // Each case pairs what the document stores with what the save says, followed by whether the
    // save is adopted and the day and claim expected afterwards. A stored day of 3 wins over the
    // save's 9, and a stored claim alone is enough to keep the save's day out.
    struct Case {
        const char* what;
        docdb::Map stored;
        int saveDay;
        bool saveClaimed;
        bool adopted;
        int day;
        bool claimed;
    };
    const Case cases[] = {
        {"a claimed day of an old save", {}, 6, true, true, 6, true},
        {"an unclaimed day of an old save", {}, 12, false, true, 12, false},
        {"a document counting its own days", {{daily_reset::kLoginDayField, 3}, {daily_reset::kLoginClaimedField, false}}, 9, true,
         false, 3, false},
        {"a document with today's claim only", {{daily_reset::kLoginClaimedField, true}}, 9, false, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        docdb::Map metadata = c.stored;
        metadata["reward_rolls"] = 5;
        // Set replaces the whole document, so the day left by one case cannot reach the next,
        // which may depend on having none.
        ASSERT_TRUE(store->Set(UserPath(), {{"device_id", engine::Device::Identifier()}, {"metadata", metadata}}).ok());
        const CommandResult answer = CommandPath::CommitNow(*store, DailyLoginAdopt(UserPath(), c.saveDay, c.saveClaimed));
        // The command counts as done even when it adopts nothing; the result field tells the two
        // outcomes apart.
        ASSERT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
        EXPECT_EQ(docdb::FieldOrNull(answer.result, DailyLoginAdopt::kAdoptedField).ToBool(), c.adopted);
        // A document without a day reads as a negative number, which is raised to 0 for the
        // comparison.
        EXPECT_EQ(std::max(Meta(daily_reset::kLoginDayField), 0), c.day);
        EXPECT_EQ(Meta(daily_reset::kLoginClaimedField) == 1, c.claimed);
        // The claim that follows shows the effect: day 6 already claimed refuses day 7, while day
        // 12 unclaimed lets day 13 through.
        const CommandResult next = CommandPath::CommitNow(*store, DailyLoginClaim(UserPath(), c.day + 1, 1));
        EXPECT_EQ(next.status, c.claimed ? CommandResult::Status::Refused : CommandResult::Status::Done) << next.reason;
    }
}

// The roll's and the gold's draws are the command's: a seed draws the same on every retry,
// and seeds together reach every entry of the wheel and both ends of the gold's range.
TEST_F(FreeRewardsTest, ASeedDrawsTheSamePrizeOnEveryRetryAndSeedsReachTheWholeWheel) {
    const auto wheel = free_rewards::Wheel();
    std::set<int> prizes;
    // The bounds start at the opposite ends, so the first draw replaces them both.
    int low = free_rewards::kGoldHigh, high = free_rewards::kGoldLow;
    for (std::uint64_t seed = 0; seed < 400; ++seed) {
        // Two generators with the same seed must agree on the prize. The gold below gets a fresh
        // one, so the draws before it do not shift its result.
        engine::Random first(seed), again(seed);
        const int prize = free_rewards::DrawPrize(wheel, first);
        ASSERT_EQ(free_rewards::DrawPrize(wheel, again), prize);
        prizes.insert(prize);
        engine::Random gold(seed);
        const int amount = free_rewards::DrawGold(gold);
        low = std::min(low, amount);
        high = std::max(high, amount);
    }
    EXPECT_EQ(prizes.size(), wheel.size());
    EXPECT_GE(*prizes.begin(), 0);
    EXPECT_GE(low, free_rewards::kGoldLow);
    EXPECT_LE(high, free_rewards::kGoldHigh);
    // Reaching within 100 of each end shows that the draws spread over the whole range. The seeds
    // are fixed, so the outcome does not vary between runs.
    EXPECT_LT(low, free_rewards::kGoldLow + 100);
    EXPECT_GT(high, free_rewards::kGoldHigh - 100);
    // One command object is committed three times, as a retry would do, so the prize has to come
    // from the seed it carries.
    const RewardRoll roll(UserPath(), 42);
    std::set<int> committed;
    for (int retry = 0; retry < 3; ++retry) {
        // Puts the count back to 5, so each commit finds the same number of rolls.
        ASSERT_TRUE(store->Merge(UserPath(), {{"metadata", docdb::Map{{"reward_rolls", 5}}}}).ok());
        const CommandResult answer = CommandPath::CommitNow(*store, roll);
        ASSERT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
        committed.insert(docdb::FieldOrNull(answer.result, RewardRoll::kPrizeField).ToInt32());
    }
    EXPECT_EQ(committed.size(), 1u) << "a retry draws the same roll";
}

}  // namespace
