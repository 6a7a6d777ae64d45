// The battle controller: elemental matchups, stage ends, the result by the battle's kind, and the
// ways back paying the pending mission gold and saving once.
#include <gtest/gtest.h>

#include "battle/battle_back.h"
#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
#include "battle/canvas_battle_speed.h"
#include "battle/fighter_catalogue.h"
#include "battle/player.h"
#include "battle/spawn_system.h"
#include "battle/stats_override_library.h"
#include "battle_field.h"
#include "data/wallet.h"
#include "economy/ad_manager.h"
#include "engine/device.h"
#include "game_world.h"
#include "pvp/canvas_vs.h"
#include "world/canvas_mission_complete.h"
#include "world/mission_details.h"

using namespace testing_support;

namespace {

using battle_test::Field;

// Tests the battle system at three depths. The elemental matchups call the static calculation
// directly. The Controller tests work on the bare battle field, with the starter's stage hook
// replaced by a counter, and call BattleFinish by hand. The Leaving tests use the whole game world
// and a stored user document, so that payment, saving and the clean-up at the close can be read
// back. Hooks, pending gold and mission details are static and outlive a test, which is why
// fixtures and tests set or clear them themselves.
TEST(Elements, CountersDoubleWeaknessesHalveTheRestStays) {
    struct Case {
        const char* attacker;
        const char* target;
        int damage;
        int want;
        DamageEffectivity effectivity;
    };
    // The five elements form a ring: Fire beats Wind, Wind beats Earth, Earth beats Lightning,
    // Lightning beats Water and Water beats Fire. Attacking against the ring halves with integer
    // division, which drops the remainder towards zero: 101 becomes 50 and -7 becomes -3, where
    // rounding down would give -4. Names outside the ring, including the unknown "Sand", leave the
    // damage as it was.
    const Case cases[] = {
        {"Fire", "Wind", 101, 202, DamageEffectivity::Effective},
        {"Fire", "Water", 101, 50, DamageEffectivity::Weak},
        {"Fire", "Earth", 101, 101, DamageEffectivity::None},
        {"Wind", "Earth", 10, 20, DamageEffectivity::Effective},
        {"Earth", "Lightning", 10, 20, DamageEffectivity::Effective},
        {"Lightning", "Water", 10, 20, DamageEffectivity::Effective},
        {"Water", "Fire", 10, 20, DamageEffectivity::Effective},
        {"Water", "Lightning", -7, -3, DamageEffectivity::Weak},
        {"Genjutsu", "Fire", 10, 10, DamageEffectivity::None},
        {"Taijutsu", "Wind", 10, 10, DamageEffectivity::None},
        {"None", "Wind", 10, 10, DamageEffectivity::None},
        {"Sand", "Wind", 10, 10, DamageEffectivity::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attacker) + " on " + c.target);
        const auto [damage, effectivity] = BattleSystem::CalculateElementalDamageEffectivity(c.attacker, c.target, c.damage);
        EXPECT_EQ(damage, c.want);
        EXPECT_EQ(effectivity, c.effectivity);
    }
    // An unknown element gives an empty optional, which callers must check before they use the
    // counters.
    EXPECT_FALSE(BattleSystem::GetElementalCounters("Sand").has_value());
}

// Plays the starter's part for the battle system, with the number of stages chosen by each test.
// The hook is static and captures this fixture, so TearDown must clear it before the fixture is
// gone.
class Controller : public ::testing::Test, public Field {
protected:
    void SetUp() override {
        // Answers whether another stage follows. With three stages the calls compare 1 < 3, 2 < 3
        // and 3 < 3, so the third stage end is the one that finishes the battle.
        BattleStarter::ShowNextStagePointer = [this] { return ++stageEnds < stages; };
    }
    void TearDown() override { BattleStarter::ShowNextStagePointer = nullptr; }
    int stages = 1;
    int stageEnds = 0;
};

TEST_F(Controller, OnlyTheLastStageFinishesTheBattle) {
    stages = 3;
    system->state().record = BattleData{};
    int finished = 0;
    BattleSystem::OnBattleFinish = [&] { ++finished; };
    system->Enable({});
    auto* fighter = Fighter("A", "EnemyNPC", EastMid, 10);
    spawn->Spawn({fighter});
    atb->StartAllAtbMeters();
    // Gives the fighter the turn so that the first stage end has something to take away.
    system->SetWhosTurn(fighter);
    for (int stage = 1; stage <= 3; ++stage) {
        SCOPED_TRACE(stage);
        system->BattleFinish();
        // The meters stop and the turn is dropped at each stage end, not just at the last, so no
        // fighter can act between stages.
        EXPECT_TRUE(atb->isPausedx);
        EXPECT_EQ(system->WhosTurn(), nullptr);
        // The callback and the result wait for the third call; until then the result must stay
        // None.
        EXPECT_EQ(finished, stage == 3 ? 1 : 0);
        EXPECT_EQ(system->shownResult, stage == 3 ? BattleSystem::Result::Mission : BattleSystem::Result::None);
    }
    EXPECT_FALSE(BattleSystem::OnBattleFinish) << "cleared once it ran";
}

TEST_F(Controller, TheResultMatchesTheBattlesKind) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. The first case
        // changes nothing, so it also fixes that a default record counts as a mission.
        void (*mark)(BattleData&);
        BattleSystem::Result want;
    };
    const Case cases[] = {
        {"a mission", [](BattleData&) {}, BattleSystem::Result::Mission},
        {"guild bandits", [](BattleData& b) { b.mode = BattleMode::GuildBandits; }, BattleSystem::Result::Mission},
        {"an expedition", [](BattleData& b) { b.mode = BattleMode::Expedition; }, BattleSystem::Result::Expedition},
        {"a village raid", [](BattleData& b) { b.mode = BattleMode::VillageRaid; }, BattleSystem::Result::VillageRaid},
        {"a guild war", [](BattleData& b) { b.mode = BattleMode::GuildWar; }, BattleSystem::Result::GuildWar},
        {"a village invasion", [](BattleData& b) { b.mode = BattleMode::VillageInvasion; }, BattleSystem::Result::VillageInvasion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BattleData record;
        c.mark(record);
        system->state().record = record;
        // The same system serves all cases. Without this reset the guild bandits would pass on the
        // Mission result left by the case before.
        system->shownResult = BattleSystem::Result::None;
        stageEnds = 0;
        system->BattleFinish();
        EXPECT_EQ(system->shownResult, c.want);
    }
}

TEST_F(Controller, AVillageInvasionCountsTheEnemiesOfEveryStage) {
    BattleData record;
    record.mode = BattleMode::VillageInvasion;
    // Three of the four fighters in the first stage stand in the east and one in the second does,
    // which gives 3 + 1 = 4 kills; the one in the west is not counted. No fighter is spawned and
    // the hook reports a single stage, so the number must come from the record and not from falls
    // during play.
    record.stages.push_back({-1, {Characters({}, WestMid), Characters({}, EastMid), Characters({}, EastTop), Characters({}, EastBot)}});
    record.stages.push_back({-1, {Characters({}, EastMid)}});
    system->state().record = record;
    system->Enable({});
    system->BattleFinish();
    EXPECT_EQ(system->invasionKills, 4);
    // With no confirmation panel to tap, the way back follows at once.
    EXPECT_TRUE(system->leftBattle());
}

// Leaves battles in a full game with a signed-in user whose document starts at 1000 gold, so a
// payment can be checked as a written result.
class Leaving : public GameWorld {
protected:
    Leaving() : GameWorld(kAccess) {}
    static constexpr const char* kUser = "user_leaving";
    static constexpr const char* kPath = "users/user_leaving";
    void SetUp() override {
        PlayAs(kUser).name = "Aki";
        ASSERT_TRUE(store->Set(kPath, {{"name", "Aki"}, {"device_id", engine::Device::Identifier()}, {"is_banned", false},
                                       {"token", 0}, {"gold", 1000}}).ok());
        CanvasFunds::Create(nullptr);
        system = navigation->battleScreen->battleSystem;
        ASSERT_NE(system, nullptr);
        // The pending gold is static, so it is zeroed before and after each test to keep one
        // test's reward out of the next payment.
        CanvasMissionComplete::totalGoldReward = 0;
    }
    void TearDown() override {
        CanvasMissionComplete::totalGoldReward = 0;
    }
    // Reads the gold from the store and not from the game's memory, so it changes only once a
    // payment has really been written.
    int Gold() { return docdb::FieldOrNull(*store->Get(kPath).value.data, "gold").ToInt32(); }
    // Settles several times so that work started by one finished step gets its own chance to
    // finish. Six is a number of rounds, not a time.
    void SettleChain() {
        for (int i = 0; i < 6; ++i) Settle();
    }
    BattleSystem* system = nullptr;
};

TEST_F(Leaving, PendingGoldIsPaidAndTheGameSavedOnceThoughTheWayBackIsTakenTwice) {
    system->state().record = BattleData{};
    system->Enable({});
    CanvasMissionComplete::totalGoldReward = 350;
    // Saves are compared with this starting count, since earlier set-up may already have requested
    // some.
    const int saves = system->saveRequests();
    // The first way out wins and the later two calls do nothing. The stored gold goes from 1000 to
    // 1350, where a second payment of 350 would have shown as 1700, and one save is requested.
    system->BackToVillage();
    system->BackToVillage();
    system->BackToExploration();
    SettleChain();
    EXPECT_EQ(Gold(), 1350);
    EXPECT_EQ(CanvasMissionComplete::totalGoldReward, 0);
    EXPECT_EQ(system->saveRequests(), saves + 1);

    // The next battle may leave again; the guild map does not pay pending gold.
    system->Enable({});
    CanvasMissionComplete::totalGoldReward = 100;
    // The order is turned round: the guild map is taken first, so the following BackToVillage is
    // ignored and cannot pay either. The 100 stays pending and the gold stays at 1350, yet leaving
    // still requests a save, the second in this test.
    system->BackToExploration();
    system->BackToVillage();
    SettleChain();
    EXPECT_EQ(Gold(), 1350);
    EXPECT_EQ(CanvasMissionComplete::totalGoldReward, 100);
    EXPECT_EQ(system->saveRequests(), saves + 2);
}

// The whole stage on the battle screen: set-up, the versus intro starting the meters, turns, the
// last enemy's fall, the mission result and its button back to the village.
TEST_F(Leaving, AStageRunsFromTheIntroToTheResultAndBack) {
    // The fighter and override catalogues are shared by the whole test program. They are reset
    // here and again at the end, so that this test neither inherits entries nor leaves its own
    // behind.
    FighterCatalogue::Reset();
    StatsOverrideLibrary::Reset();
    BattleScreen* screen = navigation->battleScreen;
    screen->battleBack->backRefs = {{"pictures/launcher_bg.png"}};
    BattleData record;
    // The player's fighter stands in the west and one enemy in the east, so the enemy count of 1
    // below confirms that sides are told apart.
    record.stages.push_back({-1, {Characters(AssetRef{"objects/player/main"}, WestMid),
                                  Characters(AssetRef{"objects/enemies/genin_0"}, EastMid)}});
    navigation->StartBattle(record);
    ASSERT_TRUE(Until([&] { return screen->battleStarter->setupDone(); }, 30));
    ASSERT_EQ(screen->spawnSystem->GetEnemyCount(), 1);
    screen->ShowCanvasVs();
    ASSERT_TRUE(Until([&] { return system->WhosTurn() != nullptr; }, 10)) << "the intro starts the meters";
    // The meters stand still while a fighter holds the turn; the next wait ends when they run
    // again.
    EXPECT_TRUE(system->atbSystem->isPausedx);
    ASSERT_TRUE(Until([&] { return !system->atbSystem->isPausedx; }, 5)) << "the turn passes and the meters resume";

    Character* enemy = screen->spawnSystem->GetAvailableEnemy();
    ASSERT_NE(enemy, nullptr);
    // Cutting the full maximum brings the enemy down whatever HP the turn before has left it.
    enemy->CutHp(enemy->MaxHp());
    // The spawn system is already finishing in the same call, while the result panel appears some
    // frames later. Code that looks for enemies must allow for this gap.
    EXPECT_TRUE(screen->spawnSystem->finishing());
    ASSERT_TRUE(Until([&] { return screen->canvasMissionComplete->gameObject()->activeSelf(); }, 10));
    EXPECT_EQ(system->shownResult, BattleSystem::Result::Mission);

    auto* button = screen->canvasMissionComplete->gameObject()->FindChild("BtnContinue")->GetComponent<ui::Button>();
    ASSERT_TRUE(button->Click());
    // The reward is written first; the way back follows under the transition.
    ASSERT_TRUE(Until([&] { return !screen->gameObject()->activeSelf(); }, 30));
    EXPECT_TRUE(system->leftBattle());
    Settle();
    FighterCatalogue::Reset();
    StatsOverrideLibrary::Reset();
}

TEST_F(Leaving, ClosingTheBattleForgetsWhatBelongedToIt) {
    SaveManager::Instance->data->recruits = {"user_a", "ene_b"};
    SaveManager::Instance->data->rank = "Chunin";
    SaveManager::Instance->data->division = "Sensory";
    MissionDetails::missionDetailsValue = MissionDetailsValue(MissionData{}, 2);
    BattleSystem::OnBattleFinish = [] {};
    Player::OnPlayerDeath = [](std::function<void()>) {};
    Player::OnRun.push_back([] {});
    engine::GameObject* screen = navigation->battleScreen->gameObject();
    // The screen is switched on first, so that switching it off is a real change of state and
    // triggers the close.
    screen->SetActive(true);
    screen->SetActive(false);
    EXPECT_TRUE(SaveManager::Instance->data->recruits.empty()) << "recruited allies fight in one battle only";
    EXPECT_EQ(SaveManager::Instance->data->division, "");
    EXPECT_FALSE(MissionDetails::missionDetailsValue.has_value());
    EXPECT_FALSE(BattleSystem::OnBattleFinish);
    EXPECT_FALSE(Player::OnPlayerDeath) << "the fall and run handlers belong to the battle";
    EXPECT_TRUE(Player::OnRun.empty());
}

// The starter's close hook runs once, at the close, before the battle's own clean-up.
TEST_F(Leaving, TheStarterHearsTheCloseOnceBeforeTheCleanUp) {
    SaveManager::Instance->data->rank = "Jounin";
    SaveManager::Instance->data->division = "Medical";
    std::vector<std::string> seen;
    // Records the division as it stands when the hook runs. "Medical" proves that the hook came
    // before the clean-up, which would have left an empty string.
    BattleSystem::OnBattleClosed = [&] { seen.push_back(SaveManager::Instance->data->division); };
    engine::GameObject* screen = navigation->battleScreen->gameObject();
    // The second round closes the screen again; a hook that was not cleared would add a second
    // entry to the list.
    for (int round = 0; round < 2; ++round) {
        screen->SetActive(true);
        screen->SetActive(false);
    }
    EXPECT_EQ(seen, std::vector<std::string>{"Medical"}) << "once, while the battle's division still stood";
    EXPECT_FALSE(BattleSystem::OnBattleClosed);
}

TEST_F(Leaving, ABattleRequestsTheAdvertisementThatDoublesTheMissionReward) {
    AdManager* ads = AdManager::Instance;
    ASSERT_NE(ads, nullptr) << "the game manager keeps the advertisements";
    navigation->battleScreen->gameObject()->SetActive(true);
    // Switching the battle screen on is enough to request the advertisement, and the matching id
    // ties it to the mission reward.
    EXPECT_EQ(ads->rewardId, system->rewardIdMissionComplete);
    MissionData mission;
    // Both rewards end at four times these figures, 60 to 240 and 25 to 100: a factor of 2 from
    // the value built below and another 2 from the advertisement.
    mission.SetGoldReward(60);
    mission.SetXpReward(25);
    MissionDetails::missionDetailsValue = MissionDetailsValue(mission, 2);
    navigation->battleScreen->canvasMissionComplete->SetData(mission);
    // The reward is checked straight after this call with no frames pumped, so it has to be
    // granted within the call.
    ads->ShowRewardAd();
    ASSERT_TRUE(MissionDetails::missionDetailsValue);
    EXPECT_EQ(MissionDetails::missionDetailsValue->GetGoldReward(), 240);
    EXPECT_EQ(MissionDetails::missionDetailsValue->GetXpReward(), 100);
    navigation->battleScreen->gameObject()->SetActive(false);
}

}  // namespace
