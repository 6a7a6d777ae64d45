// PvP's opponents, rooms and seasonal rewards through the real store.
#include <gtest/gtest.h>

#include <functional>

#include "data/resource_manager.h"
#include "game_world.h"
#include "pvp/pvp_operations.h"

using namespace testing_support;

namespace pvp_test {
namespace {

using docdb::Document;
using docdb::Map;

constexpr const char* kOwn = "user_me";

class PvpOpsTest : public GameWorld {
protected:
    PvpOpsTest() : GameWorld(kAccess) {}
    void SetUp() override {
        PlayAs(kOwn).name = "Aki";
        ASSERT_TRUE(store->Set("users/user_me", {{"name", "Aki"}, {"level", 4}}).ok());
    }
    PvpOperations Ops() { return PvpOperations(*access); }
    std::optional<Document> Get(const std::string& path) { return store->Get(path).value.data; }
    const docdb::List& ListAt(const Document& document, const char* field) {
        static const docdb::List kEmpty;
        const docdb::List* list = docdb::FieldOrNull(document, field).if_list();
        return list ? *list : kEmpty;
    }
};

TEST_F(PvpOpsTest, FailedRequestsShowTheirErrorCodeAndCallNothingBack) {
    struct Case {
        const char* name;
        unsigned ops;
        const char* prefix;
        std::function<void(PvpOperations&, bool&)> start;
        ErrorCode code;
    };
    const Case cases[] = {
        {"DeletePvpDocument", docdb::kOpTransaction, "pvp", [](PvpOperations& f, bool& c) { f.DeletePvpDocument("room1", [&c] { c = true; }); },
         ErrorCode::FBFS_CantDeleteUser},
        {"LoadPvpSeasonalRewards", docdb::kOpGet, "pvp", [](PvpOperations& f, bool& c) { f.LoadPvpSeasonalRewards([&c](auto) { c = true; }); },
         ErrorCode::FBFS_CantGetPvpRoom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameManager->canvasError->gameObject()->SetActive(false);
        if (c.ops) store->InjectFailure(FailNext(c.ops, c.prefix));
        bool called = false;
        PvpOperations ops = Ops();
        c.start(ops, called);
        Settle();
        EXPECT_FALSE(called);
        EXPECT_EQ(ShownCode(), CodeOf(c.code));
        store->ClearInjectedFailures();
    }
}

Document Complete(bool banned, int level = 12) {
    return {{"gear", Map{}}, {"stats", Map{}}, {"element", "Fire"}, {"rank", "Genin"},
            {"jutsus", docdb::List{}}, {"is_banned", banned}, {"level", level}};
}

TEST_F(PvpOpsTest, OfflineOpponentsAreCompleteUnbannedOthersNotWhitelisted) {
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
    Ops().FindUsersByLevel(12, [&](std::vector<std::string> ids) { found = ids; }, [&] { ++failed; });
    Ops().FindUsersByLevel(99, [&](std::vector<std::string> ids) { found = ids; }, [&] { ++failed; });
    Settle();
    EXPECT_FALSE(found);
    EXPECT_EQ(failed, 2) << "only the player, banned, incomplete or whitelisted: none; no match at all: none";

    ASSERT_TRUE(store->Set("users/user_b", Complete(false)).ok());
    ASSERT_TRUE(store->Set("users/user_a", Complete(false)).ok());
    Ops().FindUsersByLevel(12, [&](std::vector<std::string> ids) { found = ids; }, [&] { ++failed; });
    Settle();
    EXPECT_EQ(found, (std::vector<std::string>{"user_a", "user_b"}));
    EXPECT_FALSE(ErrorShown());
}

TEST_F(PvpOpsTest, PvpRoomsAreListedAndDeleted) {
    ASSERT_TRUE(store->Set("pvp/room1", {{"host", "a"}}).ok());
    ASSERT_TRUE(store->Set("pvp/seasonal_rewards", {{"season", 2}}).ok());
    std::vector<std::string> ids;
    std::optional<std::optional<Document>> rewards;
    Ops().GetPvpPlayers([&](const std::vector<docdb::Snapshot>& found) {
        for (const auto& s : found) ids.push_back(s.id);
    });
    Ops().LoadPvpSeasonalRewards([&](std::optional<Document> d) { rewards = d; });
    Settle();
    EXPECT_EQ(ids, (std::vector<std::string>{"room1", "seasonal_rewards"}));
    EXPECT_EQ(docdb::FieldOrNull(**rewards, "season").ToInt32(), 2);
    bool deleted = false;
    Ops().DeletePvpDocument("room1", [&] { deleted = true; });
    Settle();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(Get("pvp/room1"));
}

}  // namespace
}  // namespace pvp_test
