// PvP's opponents, rooms and seasonal rewards through the real store.
#include <gtest/gtest.h>

#include <functional>

#include "data/resource_manager.h"
#include "operations_world.h"
#include "pvp/pvp_operations.h"

using namespace testing_support;

namespace pvp_test {
namespace {

using docdb::Document;
using docdb::Map;

using PvpOpsTest = OperationsWorld<PvpOperations>;

// Runs the PvP operations against the store and checks which of their callbacks fire: on failing
// requests, on a search for opponents by level, and on listing, reading and deleting documents of
// the pvp collection. Each test seeds its documents, starts the operations through MakeOps and
// calls Settle, so that the pending answers have arrived before anything is checked. In the
// failure table the flag is set only by the success callback, next to the error code expected for
// that request.
TEST_F(PvpOpsTest, FailedRequestsShowTheirErrorCodeAndCallNothingBack) {
    ExpectFailuresShowTheirCode({
        {"DeletePvpDocument", docdb::kOpTransaction, "pvp", [](PvpOperations& f, bool& c) { f.DeletePvpDocument("room1", [&c] { c = true; }); },
         ErrorCode::FBFS_CantDeleteUser},
        {"LoadPvpSeasonalRewards", docdb::kOpGet, "pvp", [](PvpOperations& f, bool& c) { f.LoadPvpSeasonalRewards([&c](auto) { c = true; }); },
         ErrorCode::FBFS_CantGetPvpRoom},
    });
}

// Builds a user the search accepts when banned is false. Variants erase one field or change one
// argument; the default level 12 is the level searched for, so a user of level 13 falls outside
// it.
Document Complete(bool banned, int level = 12) {
    return {{"gear", Map{}}, {"stats", Map{}}, {"element", "Fire"}, {"rank", "Genin"},
            {"jutsus", docdb::List{}}, {"is_banned", banned}, {"level", level}};
}

TEST_F(PvpOpsTest, OfflineOpponentsAreCompleteUnbannedOthersNotWhitelisted) {
    // user_white gets a complete and unbanned document below, so this list is the only thing that
    // keeps it out of the result.
    ASSERT_TRUE(store->Set("blacklist/whitelist", {{"list", docdb::List{"user_white"}}}).ok());
    engine::GameObject::Create("Catalogues")->AddComponent<ResourceManager>();
    Frames(1);
    Settle();
    Document incomplete = Complete(false);
    incomplete.erase("jutsus");
    Document noBanFlag = Complete(false);
    noBanFlag.erase("is_banned");
    ASSERT_TRUE(store->Set("users/user_me", Complete(false)).ok());
    ASSERT_TRUE(store->Set("users/user_banned", Complete(true)).ok());
    ASSERT_TRUE(store->Set("users/user_incomplete", incomplete).ok());
    ASSERT_TRUE(store->Set("users/user_noflag", noBanFlag).ok());
    ASSERT_TRUE(store->Set("users/user_white", Complete(false)).ok());
    ASSERT_TRUE(store->Set("users/user_other_level", Complete(false, 13)).ok());

    int failed = 0;
    std::optional<std::vector<std::string>> found;
    // Level 12 has candidates that are all filtered out, while level 99 matches no document. Both
    // end in the failure callback, so failed reaches 2 and found stays unset.
    MakeOps().FindUsersByLevel(12, [&](std::vector<std::string> ids) { found = ids; }, [&] { ++failed; });
    MakeOps().FindUsersByLevel(99, [&](std::vector<std::string> ids) { found = ids; }, [&] { ++failed; });
    Settle();
    EXPECT_FALSE(found);
    EXPECT_EQ(failed, 2) << "only the player, banned, incomplete or whitelisted: none; no match at all: none";

    // The excluded users are still stored, so this search has to filter them out again. user_b is
    // written before user_a, yet the ids are expected in the order a, b.
    ASSERT_TRUE(store->Set("users/user_b", Complete(false)).ok());
    ASSERT_TRUE(store->Set("users/user_a", Complete(false)).ok());
    MakeOps().FindUsersByLevel(12, [&](std::vector<std::string> ids) { found = ids; }, [&] { ++failed; });
    Settle();
    EXPECT_EQ(found, (std::vector<std::string>{"user_a", "user_b"}));
    EXPECT_FALSE(ErrorShown());
}

TEST_F(PvpOpsTest, PvpRoomsAreListedAndDeleted) {
    ASSERT_TRUE(store->Set("pvp/room1", {{"host", "a"}}).ok());
    ASSERT_TRUE(store->Set("pvp/seasonal_rewards", {{"season", 2}}).ok());
    std::vector<std::string> ids;
    // The outer optional tells whether the callback ran, the inner one whether it was given a
    // document; the check below unwraps both.
    std::optional<std::optional<Document>> rewards;
    MakeOps().GetPvpPlayers([&](const std::vector<docdb::Snapshot>& found) {
        for (const auto& s : found) ids.push_back(s.id);
    });
    MakeOps().LoadPvpSeasonalRewards([&](std::optional<Document> d) { rewards = d; });
    Settle();
    // The listing returns every document of the collection, so the seasonal rewards appear beside
    // the room.
    EXPECT_EQ(ids, (std::vector<std::string>{"room1", "seasonal_rewards"}));
    EXPECT_EQ(docdb::FieldOrNull(**rewards, "season").ToInt32(), 2);
    // Only a side of the room removes it.
    bool deleted = false;
    // The room's host is "a". For "b" the callback must stay silent and the document must remain,
    // and the same call for "a" then removes it.
    MakeOps().DeletePvpDocument("room1", [&] { deleted = true; }, "b");
    Settle();
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(Get("pvp/room1"));
    MakeOps().DeletePvpDocument("room1", [&] { deleted = true; }, "a");
    Settle();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(Get("pvp/room1"));
}

}  // namespace
}  // namespace pvp_test
