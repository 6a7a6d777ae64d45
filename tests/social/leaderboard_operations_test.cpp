// The ninja tower's and the raids' leaderboards through the real store.
#include <gtest/gtest.h>

#include <functional>

#include "operations_world.h"
#include "social/leaderboard_operations.h"

using namespace testing_support;

namespace social_test {
namespace {

using docdb::Document;
using docdb::Map;

// The signed-in player's id. AddNinjaTowerFloor and LoadRaidScore take no user id and work on this
// player's entry.
constexpr const char* kOwn = "user_me";

using LeaderboardOpsTest = OperationsWorld<LeaderboardOperations>;

TEST_F(LeaderboardOpsTest, FailedRequestsShowTheirErrorCodeAndCallNothingBack) {
    // Each row names a method, the store operation and collection that are to fail, the call
    // itself and the error code to show. The callback sets the flag, so a callback that runs
    // despite the failure is noticed. The tower's two reads share one code; the raid's has its
    // own.
    ExpectFailuresShowTheirCode({
        {"AddNinjaTowerFloor", docdb::kOpTransaction, "ninja_tower", [](LeaderboardOperations& f, bool& c) { f.AddNinjaTowerFloor(1, 2, [&c] { c = true; }); },
         ErrorCode::FBFS_CantUpdateUser},
        {"GetNinjaTowerLeaderboard", docdb::kOpQuery, "ninja_tower", [](LeaderboardOperations& f, bool& c) { f.GetNinjaTowerLeaderboard(2, [&c](auto) { c = true; }, 10); },
         ErrorCode::FBFS_CantGetNinjaTowerData},
        {"LoadNinjaTowerScore", docdb::kOpGet, "ninja_tower", [](LeaderboardOperations& f, bool& c) { f.LoadNinjaTowerScore(kOwn, 2, [&c](int) { c = true; }); },
         ErrorCode::FBFS_CantGetNinjaTowerData},
        {"LoadRaidScore", docdb::kOpGet, "raids", [](LeaderboardOperations& f, bool& c) { f.LoadRaidScore("r1", [&c](int) { c = true; }); },
         ErrorCode::FBFS_CantGetBossRaidDataLeaderboard},
    });
}

TEST_F(LeaderboardOpsTest, TowerFloorsGrowAndTheLeaderboardListsHighestFirst) {
    // The first argument is the number of floors to add, the second the tower's document, here
    // ninja_tower/7.
    MakeOps().AddNinjaTowerFloor(3, 7);
    Settle();
    EXPECT_EQ(docdb::FieldOrNull(*Get("ninja_tower/7/leaderboard/user_me"), "floor"), docdb::Value(3))
        << "the first floor creates the entry";
    // Adds to the stored value and does not replace it: 3 + 2 makes the 5 expected further down.
    MakeOps().AddNinjaTowerFloor(2, 7);
    Settle();
    // With the player at 5, these entries put one above and one below, so a limit of 2 has to
    // leave out user_c with its floor 1.
    ASSERT_TRUE(store->Set("ninja_tower/7/leaderboard/user_b", {{"floor", 9}, {"name", "Ren"}}).ok());
    ASSERT_TRUE(store->Set("ninja_tower/7/leaderboard/user_c", {{"floor", 1}, {"name", "Kai"}}).ok());
    FirebaseManager::NamedNumbers board;
    MakeOps().GetNinjaTowerLeaderboard(7, [&](FirebaseManager::NamedNumbers b) { board = std::move(b); }, 2);
    // Optional, so that a callback that never ran stays apart from one that delivered 0. The
    // callbacks write to these locals by reference, and Settle has to finish the requests before
    // they are read.
    std::optional<int> mine, nobody, raid;
    MakeOps().LoadNinjaTowerScore(kOwn, 7, [&](int f) { mine = f; });
    MakeOps().LoadNinjaTowerScore("user_zz", 7, [&](int f) { nobody = f; });
    MakeOps().LoadRaidScore("raid_1", [&](int s) { raid = s; });
    Settle();
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].at("user_b"), std::make_pair(std::string("Ren"), 9));
    // The test never wrote this name: it was stored along with the floors when they were added.
    EXPECT_EQ(board[1].at("user_me"), std::make_pair(std::string("Aki"), 5));
    EXPECT_EQ(mine, 5);
    // A missing entry counts as 0 and still calls back; it is not treated as an error.
    EXPECT_EQ(nobody, 0);
    EXPECT_EQ(raid, 0);
    // The raid id is all LoadRaidScore is given, so it must find the score under the player's own
    // id.
    ASSERT_TRUE(store->Set("raids/raid_1/leaderboard/user_me", {{"score", 4200}}).ok());
    MakeOps().LoadRaidScore("raid_1", [&](int s) { raid = s; });
    Settle();
    EXPECT_EQ(raid, 4200);
}

}  // namespace
}  // namespace social_test
