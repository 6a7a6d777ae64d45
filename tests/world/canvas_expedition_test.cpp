// The expedition as a player walks it: the office's rank gate and 18-hour wait on the server's
// clock, the start, a stage won and its reward taken and doubled, the result and the way back,
// and an expedition left by quitting the game, with every grant written once.
#include <gtest/gtest.h>

#include <chrono>

#include "battle/battle_generator.h"
#include "battle/battle_questions.h"
#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
#include "battle/battle_system.h"
#include "battle/canvas_battle_info.h"
#include "battle/fighter_catalogue.h"
#include "battle/spawn_system.h"
#include "battle/stats_override_library.h"
#include "data/catalogue_loader.h"
#include "data/player_materials.h"
#include "data/resource_manager.h"
#include "data/text_format.h"
#include "engine/random.h"
#include "game_world.h"
#include "hub/main_hub.h"
#include "shell/canvas_transition.h"
#include "ui/rect_transform.h"
#include "world/canvas_expedition.h"
#include "world/canvas_expedition_reward.h"
#include "world/canvas_node_map.h"
#include "world/expedition_ledger.h"
#include "world/village_screen.h"

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// Drives a whole expedition through the real screens: OpenOffice and Choose lead to the
// confirmation, Start to the first stage, WinStage to the three reward cards and GoOn to the next
// stage. The helpers rely on that order, because each waits for the state the next one needs. Time
// comes from the test server's clock, and rewards and starts are checked in the stored user
// document as well as on screen.
class ExpeditionRoad : public GameWorld {
protected:
    ExpeditionRoad() : GameWorld(kServices | kWallet) {}

    void SetUp() override {
        // Both libraries keep static state that outlives a test, so they are emptied before and
        // after each one.
        FighterCatalogue::Reset();
        StatsOverrideLibrary::Reset();
        // The game asks this address for the time. Together with the next line it makes the
        // 18-hour wait depend on a clock the test controls and not on the machine's.
        BackendConfig::probeHost = host->BaseUrl() + "/server-time";
        SetServerTime(now);
        SeedUserDocument();
        PlayerData& data = Play();
        data.level = 5;
        data.rank = "Genin";
        data.activePet.clear();
        scene = engine::GameObject::Create("Game");
        scene->AddComponent<ui::RectTransform>()->Stretch();
        bool loaded = false;
        // The game keeps the material stock beside the catalogues.
        scene->AddComponent<PlayerMaterials>();
        // Loading finishes later through the callback, so the hub is created only after the wait
        // below has seen loaded turn true.
        CatalogueLoader::CreateManagers(scene, [&] { loaded = true; });
        ASSERT_TRUE(Until([&] { return loaded; }, 60));
        hub = MainHub::Create(scene);
        // Reward cards draw from this generator with its fixed seed, so each run of a test deals
        // the same cards.
        ExpeditionReward::random = &seeded;
        Frames(2);
    }
    void TearDown() override {
        FighterCatalogue::Reset();
        StatsOverrideLibrary::Reset();
        // The last-stage test shortens the static route to 2. Without this reset the tests that
        // count 10 stages would depend on the order they run in.
        CanvasExpedition::stages = 10;
    }

    bool Idle() const { return !gameManager->canvasTransition->IsBusy(); }
    // Enters the village only if it is not open yet, so a test can call it again later. Since it
    // returns a value it cannot use the ASSERT macros; failures are recorded with EXPECT and
    // reported as null, which callers must check.
    CanvasExpedition* OpenOffice() {
        if (!navigation->villageScreen) {
            EXPECT_TRUE(hub->btnVillage->Click());
            EXPECT_TRUE(Until([&] { return navigation->villageScreen && Idle(); }, 60));
        }
        VillageScreen* village = navigation->villageScreen;
        if (!village) return nullptr;
        if (!ButtonAt(village->gameObject(), "Menu/Page0/BtnExpedition")->Click()) return nullptr;
        auto* office = dynamic_cast<CanvasExpedition*>(village->Interior(CanvasExpedition::kTemplate));
        EXPECT_NE(office, nullptr) << "the building opens the expedition office";
        if (!office) return nullptr;
        // Waits for the opening slide to end, so that the next press meets a panel at rest.
        EXPECT_TRUE(Until([&] { return office->IsOpen() && !office->IsSliding(); }, 5));
        return office;
    }
    // Presses the rank's button and waits for the confirmation or a popup.
    void Choose(CanvasExpedition* office, const std::string& rank) {
        ASSERT_TRUE(ButtonAt(office->menu, rank)->Click());
        // A refused rank answers with a popup and an accepted one with the confirmation, so either
        // ends the wait. The caller decides which one was right.
        ASSERT_TRUE(UntilReal([&] { return Shown(office->confirmation) || PopupShown(); }));
        Settle();
    }
    // Writes the stamp of a start that lies the given time before now, the fixture's fixed
    // instant. It does not follow the server clock when a test moves that on.
    void LastStartAgo(GameUtility::TimeSpan ago) {
        ASSERT_TRUE(store->Merge(UserPath(), {{"metadata", docdb::Map{{"last_expedition",
                                                                       docdb::Timestamp::FromDateTime(now - ago)}}}})
                        .ok());
    }
    // Gives a default DateTime when the stamp is missing or is not a timestamp, so a comparison
    // with a real time fails instead of crashing.
    GameUtility::DateTime LastStart() {
        const docdb::Document user = UserDoc();
        const docdb::Value* last = docdb::FindPath(user, "metadata.last_expedition");
        return last && last->if_timestamp() ? last->if_timestamp()->ToDateTime() : GameUtility::DateTime{};
    }
    // Starts the chosen rank's expedition and waits for its first stage.
    BattleScreen* Start(CanvasExpedition* office) {
        EXPECT_TRUE(office->btnStart->Click());
        // The second press is deliberate, and its result is ignored: a start already under way
        // must not be made twice.
        office->btnStart->Click();
        BattleScreen* screen = navigation->battleScreen;
        // All three conditions are needed: the screen can be visible while the stage is still
        // being set up or the transition still covers it.
        EXPECT_TRUE(UntilReal([&] { return Shown(screen) && screen->battleStarter->setupDone() && Idle(); }, 120));
        return screen;
    }
    CanvasExpeditionReward* Reward() { return navigation->battleScreen->battleSystem->canvasExpeditionReward; }
    // Wins the stage on the field and waits for its three cards.
    void WinStage() {
        BattleScreen* screen = navigation->battleScreen;
        // The enemies must be on the field before they are beaten. With none there yet, the loop
        // below would end at once and the stage would never be won.
        ASSERT_TRUE(Until([&] { return screen->spawnSystem->GetEnemyCount() > 0; }, 30));
        while (Character* enemy = screen->spawnSystem->GetAvailableEnemy()) enemy->CutHp(enemy->MaxHp());
        // The cards also have to be fully dealt, since the tests press them right after this.
        ASSERT_TRUE(UntilReal([&] { return Shown(Reward()->chooseReward) && !Reward()->Dealing(); }, 60));
    }
    // Returns null when no card of that kind was dealt. The grant test checks for one of each
    // kind.
    ExpeditionReward* Card(ExpeditionReward::ExpeditionRewardType type) {
        for (engine::GameObject* card : Reward()->Cards()) {
            auto* reward = card->GetComponent<ExpeditionReward>();
            if (reward && reward->rewardType == type) return reward;
        }
        return nullptr;
    }
    // The pointer to the next stage must already be active, so the caller has to finish or decline
    // the reward first. After the press it waits for the new stage's enemies, which WinStage
    // needs.
    void GoOn() {
        BattleScreen* screen = navigation->battleScreen;
        ASSERT_TRUE(screen->battleStarter->canvasNextStagePointer->activeSelf());
        ButtonAt(screen->battleStarter->canvasNextStagePointer, "BtnGo")->Click();
        ASSERT_TRUE(Until([&] { return screen->battleStarter->setupDone() && screen->spawnSystem->GetEnemyCount() > 0; }, 30));
    }

    // One fixed instant serves as the server's time and as the base of the stored stamps, so the
    // expected waits are exact differences.
    const GameUtility::DateTime now = Utc(2026, 3, 2, 12);
    engine::GameObject* scene = nullptr;
    MainHub* hub = nullptr;
    engine::Random seeded{11};
};

TEST_F(ExpeditionRoad, TheOfficeOpensOnlyTheOwnRankAndCountsTheWaitOnTheServersClock) {
    // No lastStartAgo means a player who never started. The limit is inclusive: after exactly 18
    // hours the attempt is back. After 17 h 30 min half an hour remains, and the label is expected
    // to read 29 minutes.
    struct Case {
        const char* name;
        const char* playerRank;
        const char* button;
        std::optional<GameUtility::TimeSpan> lastStartAgo;
        const char* popup;  // empty: the confirmation opens
        const char* attacks;
        const char* timeLeft;
    } cases[] = {
        {"a first expedition", "Genin", "Genin", std::nullopt, "", "1/1", ""},
        {"17 h 30 min after the last start", "Genin", "Genin", 17h + 30min, "", "0/1", "0h : 29m"},
        {"exactly 18 h after it", "Genin", "Genin", 18h, "", "1/1", ""},
        {"a rank not reached", "Chunin", "SpecialJounin", std::nullopt, "You haven't reached the Special Jounin rank yet.", "", ""},
        {"a rank below the own", "Jounin", "Chunin", std::nullopt, "You are overqualified for Chunin expedition.", "", ""},
    };
    CanvasExpedition* office = OpenOffice();
    ASSERT_NE(office, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the whole metadata map, so that the stamp of the previous case cannot decide this
        // one.
        ASSERT_TRUE(store->Update(UserPath(), {{"metadata", docdb::DeleteField()}}).ok());
        if (c.lastStartAgo) LastStartAgo(*c.lastStartAgo);
        Played()->rank = c.playerRank;
        // Leaves the confirmation a previous case may have opened. Otherwise Choose would find it
        // still shown and stop waiting before the new press had its effect.
        office->Back();
        Choose(office, c.button);
        // An empty text marks a case that ends at the confirmation; the others end here, after the
        // refusal has been checked.
        if (c.popup[0]) {
            EXPECT_TRUE(NoticeIs(c.popup)) << Popup();
            EXPECT_FALSE(Shown(office->confirmation));
            DismissPopup();
            Frames(1);
            continue;
        }
        EXPECT_FALSE(PopupShown()) << Popup();
        EXPECT_EQ(office->attacksLeftLabel->text, c.attacks);
        EXPECT_EQ(office->expeditionTitle->text, std::string(c.button) + " Expedition");
        // Only the cases with a Genin player get past the refusals above, so this one picture fits
        // them all.
        EXPECT_EQ(office->rankIcon->sprite, CanvasExpedition::RankPicture(NinjaRank::Genin));
        // With 10 stages the map has 11 nodes, as the starting point is a node too.
        EXPECT_EQ(office->nodeMap->Nodes().size(), static_cast<std::size_t>(CanvasExpedition::stages + 1))
            << "the route shows its start and every area";
        if (!c.lastStartAgo) {
            // A day is longer than the 18 hours, so the stamp written at the first visit leaves
            // the attempt free at once and the label reads 1/1.
            EXPECT_EQ(LastStart(), now - 24h) << "a first visit counts as a start a day ago";
        }
        if (c.timeLeft[0]) {
            EXPECT_EQ(office->timeLeftText, c.timeLeft);
            // The button takes the press even while the wait runs; the refusal is the notice, and
            // Starting must be false afterwards.
            ASSERT_TRUE(office->btnStart->Click());
            EXPECT_TRUE(NoticeIs(std::string("You can only go into expedition once every 18 hours.\nTime Left <color=yellow>") +
                                 c.timeLeft + "</color>"))
                << Popup();
            DismissPopup();
            Frames(1);
            EXPECT_FALSE(office->Starting());
        }
    }
}

TEST_F(ExpeditionRoad, EveryRankHasAStagePoolOfKnownEnemies) {
    FighterCatalogue::EnsureLoaded();
    // Find is used below on each enemy of the pools, so the fighter catalogue must have finished
    // loading first.
    ASSERT_TRUE(Until([] { return FighterCatalogue::Settled(); }, 30));
    for (NinjaRank rank : {NinjaRank::Genin, NinjaRank::Chunin, NinjaRank::Jounin, NinjaRank::SpecialJounin,
                           NinjaRank::NinjaTutor}) {
        SCOPED_TRACE(std::string(ToString(rank)));
        const auto pool = ResourceManager::Instance->GetEnemyList(rank);
        ASSERT_TRUE(pool && !pool->empty());
        // An enemy named in a pool but unknown to the catalogue would surface only when a stage
        // happens to draw it, so the whole pool is checked here.
        for (const AssetRef& enemy : *pool) EXPECT_NE(FighterCatalogue::Find(enemy.reference), nullptr) << enemy.reference;
        const BattleData record = BattleGenerator::GenerateBattleData(rank, CanvasExpedition::stages, true);
        ASSERT_EQ(record.stages.size(), 10u);
        for (std::size_t i = 0; i < record.stages.size(); ++i) {
            // The first stage carries one extra character. It may hold 3 or 4 in all and the later
            // ones 2 or 3, which leaves 2 or 3 fighters in each.
            const std::size_t fighters = record.stages[i].characters.size() - (i == 0 ? 1 : 0);
            EXPECT_TRUE(fighters == 2 || fighters == 3) << "stage " << i;
        }
    }
}

TEST_F(ExpeditionRoad, AStageRewardIsGrantedOnceAndDoubledOnceWhateverIsPressed) {
    CanvasExpedition* office = OpenOffice();
    ASSERT_NE(office, nullptr);
    Choose(office, "Genin");
    // Read before the start, so that the later sums also show that starting changes no gold.
    const int gold = Balance("gold");
    BattleScreen* screen = Start(office);
    ASSERT_TRUE(BattleSystem::Instance->state().record);
    EXPECT_TRUE(BattleSystem::Instance->state().record->Is(BattleMode::Expedition));
    EXPECT_EQ(BattleSystem::Instance->state().record->stages.size(), 10u);
    // The server's clock has not been moved, so the stamp must equal now exactly and not the stamp
    // of a day ago from the first visit.
    EXPECT_EQ(LastStart(), now) << "the start is stamped with the server's time";
    EXPECT_EQ(screen->battleSystem->canvasBattleInfo->info->text, "Area: 1/10");

    WinStage();
    ASSERT_EQ(Reward()->Cards().size(), 3u);
    for (auto type : {ExpeditionReward::ExpeditionRewardType::Gold, ExpeditionReward::ExpeditionRewardType::Token,
                      ExpeditionReward::ExpeditionRewardType::Scroll}) {
        ASSERT_NE(Card(type), nullptr) << "one card of each kind";
    }
    ExpeditionReward* goldCard = Card(ExpeditionReward::ExpeditionRewardType::Gold);
    // Noted before the press, so the expected sums do not depend on what happens to the card once
    // it is taken.
    const int amount = goldCard->quantity;
    // Two presses on the gold card and one on the token card in the same frame.
    ASSERT_TRUE(goldCard->button->Click());
    // This press and the next come before the first claim has been answered. The balance below may
    // grow by the gold card's amount once, and the notice must name gold.
    goldCard->button->Click();
    Card(ExpeditionReward::ExpeditionRewardType::Token)->button->Click();
    ASSERT_TRUE(NoticeIs(TextFormat::Format("You got {0} gold.", amount)));
    EXPECT_EQ(Balance("gold"), gold + amount);
    EXPECT_FALSE(Shown(Reward()->chooseReward));

    // Closing the notice of the grant brings the offer to double it; the yes after that grants the
    // same amount a second time. A card of 50 gold raises the balance by 50 and then to 100 in
    // all.
    ASSERT_TRUE(PressYes());
    ASSERT_TRUE(NoticeIs(CanvasExpeditionReward::kDoubleQuestion));
    ASSERT_TRUE(PressYes());
    ASSERT_TRUE(NoticeIs(TextFormat::Format("You got {0} gold.", amount)));
    EXPECT_EQ(Balance("gold"), gold + 2 * amount);
    ASSERT_TRUE(PressYes());
    Settle();
    EXPECT_FALSE(PopupShown()) << "the doubled grant's button asks nothing more: " << Popup();
    // The advertisement's endings reached again grant nothing more.
    Reward()->DoubleReward();
    Reward()->FinishChoice();
    // Lets a grant that was wrongly queued reach the store before the balance is read.
    for (int i = 0; i < 3; ++i) Settle();
    EXPECT_EQ(Balance("gold"), gold + 2 * amount);
    EXPECT_EQ(Reward()->totals.size(), 1u);
    // The totals hold the card's amount once although the balance rose by twice as much, so the
    // two must not be compared directly after a doubling.
    EXPECT_EQ(Reward()->totals.begin()->second, amount) << "the totals are not doubled";
    EXPECT_EQ(Balance("token"), Balances().at("token").ToInt32());
    GoOn();
    EXPECT_EQ(screen->battleSystem->canvasBattleInfo->info->text, "Area: 2/10");
}

TEST_F(ExpeditionRoad, AFailedWriteLeavesTheCardsToBeTakenAgain) {
    CanvasExpedition* office = OpenOffice();
    ASSERT_NE(office, nullptr);
    Choose(office, "Genin");
    Start(office);
    WinStage();
    const int tokens = Balance("token");
    ExpeditionReward* card = Card(ExpeditionReward::ExpeditionRewardType::Token);
    const int amount = card->quantity;
    // Only the next transaction on the user document fails, so the same card can succeed on the
    // second press.
    store->InjectFailure(FailNext(docdb::kOpTransaction, UserPath()));
    ASSERT_TRUE(card->button->Click());
    ASSERT_TRUE(NoticeIs(ExpeditionReward::kClaimFailed));
    EXPECT_EQ(Balance("token"), tokens);
    EXPECT_TRUE(Shown(Reward()->chooseReward)) << "the cards stay on the table";
    // A reward enters the totals only once its write has succeeded; otherwise the result would
    // list tokens the player never got.
    EXPECT_TRUE(Reward()->totals.empty());
    DismissPopup();
    // The same card object is pressed again, which shows that the failed claim neither used it up
    // nor left it locked.
    ASSERT_TRUE(card->button->Click());
    ASSERT_TRUE(NoticeIs(TextFormat::Format("You got {0} token.", amount)));
    EXPECT_EQ(Balance("token"), tokens + amount);
}

TEST_F(ExpeditionRoad, TheScrollCardAddsTwoOfOneScrollToTheMaterials) {
    // Sums all scrolls, since the test does not know which one the card will give. Only the
    // difference before and after is checked.
    auto scrolls = [] {
        int held = 0;
        for (const auto& [material, count] : PlayerMaterials::Instance->GetMaterials(MaterialType::Scroll)) held += count;
        return held;
    };
    CanvasExpedition* office = OpenOffice();
    ASSERT_NE(office, nullptr);
    Choose(office, "Genin");
    Start(office);
    WinStage();
    const int before = scrolls();
    ASSERT_TRUE(Card(ExpeditionReward::ExpeditionRewardType::Scroll)->button->Click());
    // A match of rfind at position 0 is a test for the beginning of the text. The name of the
    // scroll follows it and is left open.
    ASSERT_TRUE(Until([&] { return Popup().rfind("You got 2x ", 0) == 0; }, 30)) << Popup();
    EXPECT_EQ(scrolls(), before + 2) << Played()->jsonMaterials;
    // The document counts the claims made for stage 1: 1 after the card, 2 after the doubling.
    // This count shows that both grants went through the ledger.
    EXPECT_EQ(IntAt(UserPath(), "expedition_run.claims.1"), 1);
    ASSERT_TRUE(PressYes());
    ASSERT_TRUE(Answer(true)) << "the advertisement is watched";
    ASSERT_TRUE(Until([&] { return Popup().rfind("You got 2x ", 0) == 0; }, 30)) << Popup();
    EXPECT_EQ(scrolls(), before + 4) << "the doubled grant is a scroll again, two of it";
    EXPECT_EQ(IntAt(UserPath(), "expedition_run.claims.1"), 2);
}

TEST_F(ExpeditionRoad, TheLastStageEndsWithTheTotalsAndOneWayBack) {
    // Set before the office opens, so that the expedition started from it has two stages and the
    // second is already the last.
    CanvasExpedition::stages = 2;
    CanvasExpedition* office = OpenOffice();
    ASSERT_NE(office, nullptr);
    Choose(office, "Genin");
    const int tokens = Balance("token");
    Start(office);
    int taken = 0;
    for (int stage = 1; stage <= 2; ++stage) {
        SCOPED_TRACE(stage);
        WinStage();
        ExpeditionReward* card = Card(ExpeditionReward::ExpeditionRewardType::Token);
        // Adds up what the cards promise, to be compared with both the result's line and the
        // balance.
        taken += card->quantity;
        ASSERT_TRUE(card->button->Click());
        ASSERT_TRUE(NoticeIs(TextFormat::Format("You got {0} token.", card->quantity)));
        ASSERT_TRUE(PressYes());
        // Declining the doubling keeps the balance equal to the totals, which the sums below rely
        // on.
        ASSERT_TRUE(Answer(false)) << "no advertisement";
        Settle();
        // After stage 2 there is no way on; the result opens instead of the pointer.
        if (stage == 1) GoOn();
    }
    ExpeditionResult* result = Reward()->expeditionResult;
    ASSERT_TRUE(Until([&] { return Shown(result); }, 10));
    // Both stages gave tokens, so they share one line with the sum: cards of 3 and 4 would read
    // x7.
    ASSERT_EQ(result->Lines().size(), 1u) << "one line per reward picture";
    EXPECT_EQ(result->Lines()[0]->label->text, TextFormat::Format("x{0}", taken));
    EXPECT_EQ(Balance("token"), tokens + taken);

    // Two presses and a direct call ask for the way back three times. Only the first may act,
    // which the single save request below confirms.
    ASSERT_TRUE(result->btnBackToVillage->Click());
    result->btnBackToVillage->Click();
    result->BackToVillage();
    ASSERT_TRUE(UntilReal([&] { return navigation->villageScreen && !Shown(navigation->battleScreen) && Idle(); }, 60));
    EXPECT_EQ(BattleSystem::Instance->saveRequests(), 1) << "the way back is taken once";
    // The totals are emptied on the way back, so the next expedition does not begin with this
    // one's rewards.
    EXPECT_TRUE(Reward()->totals.empty());
    EXPECT_FALSE(BattleQuestions::Running()) << "no stage of the expedition is left once back in the village";
    EXPECT_EQ(Balance("token"), tokens + taken);
}

// Quitting in the middle ends the expedition: the attempt stays spent, what was granted stays,
// and nothing of the left run is granted again when the game comes back.
TEST_F(ExpeditionRoad, AnExpeditionLeftByQuittingEndsAndGrantsNothingTwice) {
    CanvasExpedition* office = OpenOffice();
    ASSERT_NE(office, nullptr);
    Choose(office, "Genin");
    const int gold = Balance("gold");
    Start(office);
    WinStage();
    ExpeditionReward* card = Card(ExpeditionReward::ExpeditionRewardType::Gold);
    const int amount = card->quantity;
    ASSERT_TRUE(card->button->Click());
    // The notice shows that the grant has been written. The game is left after this point, with
    // the doubling not yet answered.
    ASSERT_TRUE(NoticeIs(TextFormat::Format("You got {0} gold.", amount)));

    // The game is closed on the popup and started again: the battle and the run's memory are gone.
    DismissPopup();
    navigation->battleScreen->Hide();
    // Hiding the screen ends the battle, and clearing this static drops what a closed process
    // would have forgotten. From here on only the stored document knows about the run.
    CanvasExpeditionReward::runStarted.reset();
    Frames(2);
    // Two hours after the start 16 of the 18 remain, and the label is expected to read 15h : 59m.
    // The attempt is still spent although the run was never finished.
    AdvanceServerTime(std::chrono::hours(2));
    Played()->rank = "Genin";
    office = OpenOffice();
    ASSERT_NE(office, nullptr);
    Choose(office, "Genin");
    EXPECT_EQ(office->attacksLeftLabel->text, "0/1");
    EXPECT_EQ(office->timeLeftText, "15h : 59m");
    ASSERT_TRUE(office->btnStart->Click());
    EXPECT_TRUE(NoticeIs("You can only go into expedition once every 18 hours.\nTime Left <color=yellow>15h : 59m</color>"));
    DismissPopup();

    // The left run's card claimed again (a late tap, a second process) writes nothing.
    std::optional<CommandResult::Status> again;
    // Builds a claim by hand that carries the left run's start time and the gold already taken,
    // and commits it past the screens. The refusal must therefore come from what the document
    // holds, since no button or card is there to block it.
    CommandPath::Commit(*store,
                        std::make_shared<const ExpeditionClaim>(UserPath(), now, 1, 0, ExpeditionClaim::Balances{{"gold", amount}}),
                        [&](const CommandResult& r) { again = r.status; });
    // The status is optional so that a missing answer is told apart from any status the commit can
    // return.
    ASSERT_TRUE(UntilReal([&] { return again.has_value(); }));
    EXPECT_EQ(*again, CommandResult::Status::Refused);
    for (int i = 0; i < 3; ++i) Settle();
    EXPECT_EQ(Balance("gold"), gold + amount);
    // The server clock now stands two hours later, so an unchanged stamp shows that neither the
    // refused start nor the refused claim wrote a new one.
    EXPECT_EQ(LastStart(), now);
}

}  // namespace
