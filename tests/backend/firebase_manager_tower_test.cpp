// The tower's energy, floors and reward claim in the store, also from two processes at once.
#include <gtest/gtest.h>

#include "backend/tower_commands.h"
#include "game_world.h"
#include "social/leaderboard_operations.h"

using namespace testing_support;

namespace {

using docdb::Map;

class TowerAccessTest : public GameWorld {
public:
    TowerAccessTest() : GameWorld(kServices) {}
    void SetUp() override {
        Play();
        SeedUserDocument();
    }
    // The second client's component holds a plain pointer to secondStore. This class's members are
    // destroyed before the base's world, so the world is cleared here first; otherwise the
    // component would outlive the store it uses.
    ~TowerAccessTest() override { world.reset(); }
    // A second game process of the same player on its own connection to the same store file.
    FirebaseManager* SecondClient() {
        // There is room for one second store: another call in the same test would close the
        // connection that the first client still uses.
        secondStore = OpenStore(storeFile);
        auto* client = engine::GameObject::Create("SecondClient")->AddComponent<FirebaseManager>();
        // When added, the component has taken the default handle; this moves it to the second
        // connection. The fixture keeps ownership of the store.
        client->UseStore(secondStore.get());
        return client;
    }

    static constexpr int kDay = 20817;
    std::unique_ptr<docdb::SqliteStore> secondStore;
};

TEST(TowerEnergy, TheDayTurnsAtMidnightGmtPlusEightAndOtherDaysHoldTheDailyEnergy) {
    // One second before 16:00 UTC it is 23:59:59 at GMT+8, so the day number rises by one at
    // 16:00. The same day began at 16:00 UTC on the 29th.
    const int day = FirebaseManager::NinjaTowerDay(Utc(2026, 12, 30, 15, 59, 59));
    EXPECT_EQ(FirebaseManager::NinjaTowerDay(Utc(2026, 12, 30, 16, 0, 0)), day + 1);
    EXPECT_EQ(FirebaseManager::NinjaTowerDay(Utc(2026, 12, 29, 16, 0, 0)), day);
    // Stored energy counts when the stored day is the one asked for, and is then held between 0
    // and 3: 90 gives 3 and -4 gives 0. Without metadata, an energy field or a matching day the
    // answer is the full 3.
    struct Case {
        const char* what;
        docdb::Document user;
        int energy;
    } cases[] = {
        {"no metadata", {}, 3},
        {"no energy field", {{"metadata", Map{{"last_raid", 1}}}}, 3},
        {"energy of the day", {{"metadata", Map{{"ninja_tower_energy", 1}, {"ninja_tower_energy_day", day}}}}, 1},
        {"spent yesterday", {{"metadata", Map{{"ninja_tower_energy", 0}, {"ninja_tower_energy_day", day - 1}}}}, 3},
        {"energy without a day", {{"metadata", Map{{"ninja_tower_energy", 0}}}}, 3},
        {"more than a day holds", {{"metadata", Map{{"ninja_tower_energy", 90}, {"ninja_tower_energy_day", day}}}}, 3},
        {"below nothing", {{"metadata", Map{{"ninja_tower_energy", -4}, {"ninja_tower_energy_day", day}}}}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FirebaseManager::NinjaTowerEnergyOf(c.user, day), c.energy) << c.what;
}

TEST_F(TowerAccessTest, TwoProcessesSpendingTheLastEnergyTogetherTakeItOnce) {
    ASSERT_TRUE(store->Merge(UserPath(), {{"metadata", Map{{"ninja_tower_energy", 1}, {"ninja_tower_energy_day", kDay}}}}).ok());
    FirebaseManager* second = SecondClient();
    int spent = 0, empty = 0;
    // Each success adds 1 plus what is left, so a single spend that leaves 0 makes 1. Two
    // successes, or a wrong remainder, would give a number other than 1.
    access->SpendNinjaTowerEnergy(kDay, [&](int left) { spent += 1 + left; }, [&] { ++empty; });
    second->SpendNinjaTowerEnergy(kDay, [&](int left) { spent += 1 + left; }, [&] { ++empty; });
    ASSERT_TRUE(Until([&] { return spent + empty == 2; }));
    EXPECT_EQ(spent, 1) << "one attempt, with nothing left after it";
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(IntAt(UserPath(), "metadata.ninja_tower_energy"), 0);
    EXPECT_EQ(IntAt(UserPath(), "metadata.reward_rolls"), 3) << "other metadata members stay";
}

TEST_F(TowerAccessTest, AFailedSpendShowsItsErrorAndWritesNothing) {
    store->InjectFailure(FailNext(docdb::kOpTransaction, UserPath()));
    bool spent = false, failed = false;
    // Both the success and the out-of-energy callback set `spent`: a broken transaction must go to
    // the fourth callback and not be reported as having no energy.
    access->SpendNinjaTowerEnergy(kDay, [&](int) { spent = true; }, [&] { spent = true; }, [&] { failed = true; });
    ASSERT_TRUE(Until([&] { return failed; }));
    EXPECT_FALSE(spent);
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantUpdateUser));
    EXPECT_EQ(IntAt(UserPath(), "metadata.ninja_tower_energy"), -1);
}

// The world server's claim holds what the screen checked before posting: the season the
// config opens for claims, and the place the server found on its leaderboard.
TEST_F(TowerAccessTest, TheServersClaimIsForTheOpenSeasonsTopFiftyOnly) {
    using Status = CommandResult::Status;
    // The claim is for season 2 in each row, and each refused row breaks one condition: claims
    // closed, another season, no config, no rank, or an earlier claim.
    struct Case {
        const char* what;
        std::optional<docdb::Document> config;
        bool ranked;
        bool claimedBefore;
        Status status;
        std::string reason;
    } cases[] = {
        {"the open season's top 50", docdb::Document{{"ninja_tower_season", 2}, {"ninja_tower_allow_claim", true}}, true,
         false, Status::Done, ""},
        {"claims closed", docdb::Document{{"ninja_tower_season", 2}, {"ninja_tower_allow_claim", false}}, true, false,
         Status::Refused, TowerRewardClaim::kNotOpen},
        {"another season open", docdb::Document{{"ninja_tower_season", 3}, {"ninja_tower_allow_claim", true}}, true, false,
         Status::Refused, TowerRewardClaim::kNotOpen},
        {"no config", std::nullopt, true, false, Status::Refused, TowerRewardClaim::kNotOpen},
        {"off the top 50", docdb::Document{{"ninja_tower_season", 2}, {"ninja_tower_allow_claim", true}}, false, false,
         Status::Refused, TowerRewardClaim::kNotRanked},
        {"claimed already", docdb::Document{{"ninja_tower_season", 2}, {"ninja_tower_allow_claim", true}}, true, true,
         Status::Refused, TowerRewardClaim::kClaimed},
    };
    const std::string claimPath = "ninja_tower/2/claims/" + FirebaseManager::OwnUserId();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one store, so each sets both documents anew. Without that, the record
        // made by the first row would turn the later ones into repeated claims. Delete has to
        // succeed on a missing document too.
        ASSERT_TRUE((c.config ? store->Set("system/config", *c.config) : store->Delete("system/config")).ok());
        ASSERT_TRUE((c.claimedBefore ? store->Set(claimPath, {{"item", "Back:1"}}) : store->Delete(claimPath)).ok());
        const auto claim =
            std::make_shared<const TowerRewardClaim>(2, FirebaseManager::OwnUserId(), "Back:1", TowerRewardClaim::Earned{c.ranked});
        std::optional<CommandResult> answer;
        CommandPath::Commit(*store, claim, [&](const CommandResult& r) { answer = r; });
        ASSERT_TRUE(UntilReal([&] { return answer.has_value(); }));
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(answer->reason, c.reason);
        // A record may be there because the row put it there or because the claim was done, so a
        // refusal must not leave a new one.
        EXPECT_EQ(store->Get(claimPath).value.exists(), c.claimedBefore || c.status == Status::Done);
    }
}

TEST_F(TowerAccessTest, TheRewardIsClaimedOnceAlsoFromTwoProcesses) {
    FirebaseManager* second = SecondClient();
    std::vector<bool> answers;
    access->ClaimNinjaTowerReward(2, "Back:1", [&](bool recorded) { answers.push_back(recorded); });
    second->ClaimNinjaTowerReward(2, "Back:1", [&](bool recorded) { answers.push_back(recorded); });
    ASSERT_TRUE(Until([&] { return answers.size() == 2; }));
    // Which process wins is open, so the test asks that the two answers differ and not which one
    // is true.
    EXPECT_NE(answers[0], answers[1]) << "exactly one of them recorded it";
    EXPECT_EQ(docdb::FieldOrNull(Fields(std::string("ninja_tower/2/claims/") + kUserId), "item").ToText(), "Back:1");
    bool again = true;
    access->ClaimNinjaTowerReward(3, "Back:1", [&](bool recorded) { again = recorded; });
    Settle();
    EXPECT_TRUE(again) << "each season's reward is its own";
}

TEST_F(TowerAccessTest, FloorsWonInTwoProcessesAllCount) {
    FirebaseManager* second = SecondClient();
    int done = 0;
    for (int i = 0; i < 3; ++i) {
        // Two processes times three turns of one floor give 6; a total computed from an outdated
        // read would end lower. The LeaderboardOperations object is a temporary that ends with the
        // statement, so a request still running cannot lean on it.
        LeaderboardOperations(*access).AddNinjaTowerFloor(1, 2, [&] { ++done; });
        LeaderboardOperations(*second).AddNinjaTowerFloor(1, 2, [&] { ++done; });
    }
    ASSERT_TRUE(Until([&] { return done == 6; }));
    EXPECT_EQ(IntAt(std::string("ninja_tower/2/leaderboard/") + kUserId, "floor"), 6);
}

}  // namespace
