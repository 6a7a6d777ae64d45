// Configuration, log, leaderboard, PvP, shop, purchase, voucher and mail operations through the
// real store.
#include <gtest/gtest.h>

#include <functional>

#include "game_world.h"
#include "data/resource_manager.h"
#include "engine/debug_log.h"

using namespace testing_support;

namespace backend_test {
namespace {

using docdb::Document;
using docdb::Map;

constexpr const char* kOwn = "user_me";

class ConfigOpsTest : public GameWorld {
protected:
    ConfigOpsTest() : GameWorld(kAccess) {}
    void SetUp() override {
        PlayAs(kOwn).name = "Aki";
        ASSERT_TRUE(store->Set("users/user_me", {{"name", "Aki"}, {"level", 4}}).ok());
    }
    std::optional<Document> Get(const std::string& path) { return store->Get(path).value.data; }
    const docdb::List& ListAt(const Document& document, const char* field) {
        static const docdb::List kEmpty;
        const docdb::List* list = docdb::FieldOrNull(document, field).if_list();
        return list ? *list : kEmpty;
    }
};

TEST_F(ConfigOpsTest, SystemConfigIsReadWholeAndBillingComesFromIt) {
    std::optional<std::optional<Document>> seen;
    access->FetchSystemConfig([&](std::optional<Document> config) { seen = config; });
    Settle();
    ASSERT_TRUE(seen);
    EXPECT_FALSE(*seen) << "a missing configuration is handed over as null";

    ASSERT_TRUE(store->Set("system/config", {{"enable_google_play_billing", true}, {"pvp_season", 3},
                                             {"maintenance", Map{{"active", false}, {"message", ""}}}}).ok());
    seen.reset();
    access->FetchSystemConfig([&](std::optional<Document> config) { seen = config; });
    std::optional<bool> billing;
    gameManager->ShowLoading();
    access->IsStoreBillingEnabled([&](bool enabled) { billing = enabled; });
    Settle();
    EXPECT_EQ(docdb::FieldOrNull(**seen, "pvp_season").ToInt32(), 3);
    EXPECT_EQ(billing, true);
}

// Every operation with an error code shows it on a failed request and calls nothing back.
TEST_F(ConfigOpsTest, FailedRequestsShowTheirErrorCodeAndCallNothingBack) {
    struct Case {
        const char* name;
        unsigned ops;
        const char* prefix;
        std::function<void(FirebaseManager&, bool&)> start;
        ErrorCode code;
    };
    const Case cases[] = {
        {"FetchSystemConfig", docdb::kOpGet, "system", [](FirebaseManager& f, bool& c) { f.FetchSystemConfig([&c](auto) { c = true; }); },
         ErrorCode::FBFS_CantGetSystemConfig},
        {"IsStoreBillingEnabled", docdb::kOpGet, "system", [](FirebaseManager& f, bool& c) { f.IsStoreBillingEnabled([&c](bool) { c = true; }); },
         ErrorCode::FBFS_CantGetSystemConfig},
        {"AddCurrencyLog", docdb::kOpMerge, "users_logs", [](FirebaseManager& f, bool& c) { f.AddCurrencyLog("i", "e", "coin", 1, [&c] { c = true; }); },
         ErrorCode::FBFS_CantUpdateUser},
        {"LoadUserLogs", docdb::kOpGet, "users_logs", [](FirebaseManager& f, bool& c) { f.LoadUserLogs([&c](auto) { c = true; }); },
         ErrorCode::FBFS_CantGetUser},
        {"LoadUserLogsOrEmpty", docdb::kOpGet, "users_logs", [](FirebaseManager& f, bool& c) { f.LoadUserLogsOrEmpty([&c](auto) { c = true; }); },
         ErrorCode::FBFS_CantGetUser},
        {"AddNinjaTowerFloor", docdb::kOpMerge, "ninja_tower", [](FirebaseManager& f, bool& c) { f.AddNinjaTowerFloor(1, 2, [&c] { c = true; }); },
         ErrorCode::FBFS_CantUpdateUser},
        {"GetNinjaTowerLeaderboard", docdb::kOpQuery, "ninja_tower", [](FirebaseManager& f, bool& c) { f.GetNinjaTowerLeaderboard(2, [&c](auto) { c = true; }, 10); },
         ErrorCode::FBFS_CantGetNinjaTowerData},
        {"LoadNinjaTowerScore", docdb::kOpGet, "ninja_tower", [](FirebaseManager& f, bool& c) { f.LoadNinjaTowerScore(kOwn, 2, [&c](int) { c = true; }); },
         ErrorCode::FBFS_CantGetNinjaTowerData},
        {"LoadRaidScore", docdb::kOpGet, "raids", [](FirebaseManager& f, bool& c) { f.LoadRaidScore("r1", [&c](int) { c = true; }); },
         ErrorCode::FBFS_CantGetBossRaidDataLeaderboard},
        {"DeletePvpDocument", docdb::kOpDelete, "pvp", [](FirebaseManager& f, bool& c) { f.DeletePvpDocument("room1", [&c] { c = true; }); },
         ErrorCode::FBFS_CantDeleteUser},
        {"LoadPvpSeasonalRewards", docdb::kOpGet, "pvp", [](FirebaseManager& f, bool& c) { f.LoadPvpSeasonalRewards([&c](auto) { c = true; }); },
         ErrorCode::FBFS_CantGetPvpRoom},
        {"LoadProductsForSale", docdb::kOpQuery, "products", [](FirebaseManager& f, bool& c) { f.LoadProductsForSale([&c](int) { c = true; }); },
         ErrorCode::FBFS_CantGetUser},
        {"DeleteProduct", docdb::kOpDelete, "products", [](FirebaseManager& f, bool& c) { f.DeleteProduct("p1", [&c] { c = true; }); },
         ErrorCode::FBFS_CantDeleteProduct},
        {"LoadPackageDeal", docdb::kOpGet, "package_deals", [](FirebaseManager& f, bool& c) { f.LoadPackageDeal("d1", [&c](auto) { c = true; }); },
         ErrorCode::FBFS_CantGetPackageDealData},
        {"LoadTpShopDocument", docdb::kOpGet, "tp_shop", [](FirebaseManager& f, bool& c) { f.LoadTpShopDocument("t1", [&c](auto) { c = true; }); },
         ErrorCode::FBFS_CantGetTpShop},
        {"RecordPurchase", docdb::kOpMerge, "users", [](FirebaseManager& f, bool& c) { f.RecordPurchase({}, [&c] { c = true; }); },
         ErrorCode::FBFS_CantUpdateUser},
        {"SendMail", docdb::kOpMerge, "users", [](FirebaseManager& f, bool& c) { f.SendMail("user_you", "t", "b", [&c] { c = true; }); },
         ErrorCode::FBFS_CantUpdateUser},
        {"RemoveMail", docdb::kOpMerge, "users", [](FirebaseManager& f, bool& c) { f.RemoveMail({{"title", "t"}}, [&c] { c = true; }); },
         ErrorCode::FBFS_CantUpdateUser},
        {"a product id that is not one path segment", 0, "", [](FirebaseManager& f, bool& c) { f.DeleteProduct("a/b", [&c] { c = true; }); },
         ErrorCode::FBFS_CantDeleteProduct},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameManager->canvasError->gameObject()->SetActive(false);
        if (c.ops) store->InjectFailure(FailNext(c.ops, c.prefix));
        bool called = false;
        c.start(*access, called);
        Settle();
        EXPECT_FALSE(called);
        EXPECT_EQ(ShownCode(), CodeOf(c.code));
        store->ClearInjectedFailures();
    }
}

TEST_F(ConfigOpsTest, LogsAppendDatedEntriesUnderTheOwnId) {
    access->AddUserLog("gacha_pull", "token_activity", -100, 400);
    access->AddUserLog("gacha_pull", "token_activity", -100, 300);
    bool logged = false;
    access->AddCurrencyLog("hlwn_2023_candy", "halloween", "candy", 12, [&] { logged = true; });
    Settle();
    EXPECT_TRUE(logged);
    Document logs = Get("users_logs/user_me").value();
    EXPECT_EQ(docdb::FieldOrNull(logs, "user_id").ToText(), kOwn);
    EXPECT_EQ(docdb::FieldOrNull(logs, "name").ToText(), "Aki");
    ASSERT_EQ(ListAt(logs, "logs").size(), 2u);
    const Map& second = *ListAt(logs, "logs")[1].if_map();
    EXPECT_EQ(docdb::FieldOrNull(second, "balance").ToInt32(), 300);
    EXPECT_EQ(docdb::FieldOrNull(second, "event").ToText(), "gacha_pull");
    ASSERT_EQ(ListAt(logs, "logs_event_halloween").size(), 1u);
    const Map& candy = *ListAt(logs, "logs_event_halloween")[0].if_map();
    EXPECT_EQ(docdb::FieldOrNull(candy, "item_id").ToText(), "hlwn_2023_candy");
    EXPECT_EQ(docdb::FieldOrNull(candy, "currency_type").ToText(), "candy");
    EXPECT_TRUE(docdb::FieldOrNull(candy, "date").if_timestamp());
    EXPECT_TRUE(engine::DebugLog::Contains("success"));

    store->InjectFailure(FailNext(docdb::kOpMerge, "users_logs"));
    access->AddUserLog("x", "token_activity", 60, 1);
    Settle();
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantUpdateUser)) << "its caller is not told, the screen is";
}

TEST_F(ConfigOpsTest, UserLogsReadAsNullOrAsTheEmptyMarker) {
    std::optional<std::optional<Document>> plain, orEmpty;
    access->LoadUserLogs([&](std::optional<Document> d) { plain = d; });
    access->LoadUserLogsOrEmpty([&](std::optional<Document> d) { orEmpty = d; });
    Settle();
    ASSERT_TRUE(plain && orEmpty);
    EXPECT_FALSE(*plain);
    EXPECT_EQ(**orEmpty, (Document{{"empty", true}}));
}

TEST_F(ConfigOpsTest, TowerFloorsGrowAndTheLeaderboardListsHighestFirst) {
    access->AddNinjaTowerFloor(3, 7);
    Settle();
    EXPECT_EQ(docdb::FieldOrNull(*Get("ninja_tower/7/leaderboard/user_me"), "floor"), docdb::Value(3))
        << "the first floor creates the entry";
    access->AddNinjaTowerFloor(2, 7);
    Settle();
    ASSERT_TRUE(store->Set("ninja_tower/7/leaderboard/user_b", {{"floor", 9}, {"name", "Ren"}}).ok());
    ASSERT_TRUE(store->Set("ninja_tower/7/leaderboard/user_c", {{"floor", 1}, {"name", "Kai"}}).ok());
    FirebaseManager::NamedNumbers board;
    access->GetNinjaTowerLeaderboard(7, [&](FirebaseManager::NamedNumbers b) { board = std::move(b); }, 2);
    std::optional<int> mine, nobody, raid;
    access->LoadNinjaTowerScore(kOwn, 7, [&](int f) { mine = f; });
    access->LoadNinjaTowerScore("user_zz", 7, [&](int f) { nobody = f; });
    access->LoadRaidScore("raid_1", [&](int s) { raid = s; });
    Settle();
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].at("user_b"), std::make_pair(std::string("Ren"), 9));
    EXPECT_EQ(board[1].at("user_me"), std::make_pair(std::string("Aki"), 5));
    EXPECT_EQ(mine, 5);
    EXPECT_EQ(nobody, 0);
    EXPECT_EQ(raid, 0);
    ASSERT_TRUE(store->Set("raids/raid_1/leaderboard/user_me", {{"score", 4200}}).ok());
    access->LoadRaidScore("raid_1", [&](int s) { raid = s; });
    Settle();
    EXPECT_EQ(raid, 4200);
}

Document Complete(bool banned, int level = 12) {
    return {{"gear", Map{}}, {"stats", Map{}}, {"element", "Fire"}, {"rank", "Genin"},
            {"jutsus", docdb::List{}}, {"is_banned", banned}, {"level", level}};
}

TEST_F(ConfigOpsTest, OfflineOpponentsAreCompleteUnbannedOthersNotWhitelisted) {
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
    access->FindUsersByLevel(12, [&](std::vector<std::string> ids) { found = ids; }, [&] { ++failed; });
    access->FindUsersByLevel(99, [&](std::vector<std::string> ids) { found = ids; }, [&] { ++failed; });
    Settle();
    EXPECT_FALSE(found);
    EXPECT_EQ(failed, 2) << "only the player, banned, incomplete or whitelisted: none; no match at all: none";

    ASSERT_TRUE(store->Set("users/user_b", Complete(false)).ok());
    ASSERT_TRUE(store->Set("users/user_a", Complete(false)).ok());
    access->FindUsersByLevel(12, [&](std::vector<std::string> ids) { found = ids; }, [&] { ++failed; });
    Settle();
    EXPECT_EQ(found, (std::vector<std::string>{"user_a", "user_b"}));
    EXPECT_FALSE(ErrorShown());
}

TEST_F(ConfigOpsTest, ProductsPackageDealsAndTheTpShop) {
    ASSERT_TRUE(store->Set("products/p1", {{"type", "token"}, {"value", 50}, {"is_for_sale", true}}).ok());
    ASSERT_TRUE(store->Set("products/p2", {{"type", "gold"}, {"value", "9000"}, {"is_for_sale", false}}).ok());
    ASSERT_TRUE(store->Set("package_deals/d1", {{"name", "Starter"}}).ok());
    std::optional<int> forSale;
    std::optional<std::pair<std::string, std::string>> info;
    int missing = 0;
    std::optional<std::optional<Document>> deal, shop;
    access->LoadProductsForSale([&](int n) { forSale = n; });
    access->LoadProductInfo("p1", [&](std::string t, std::string v) { info.emplace(t, v); }, [&] { ++missing; });
    access->LoadProductInfo("p9", [&](std::string, std::string) {}, [&] { ++missing; });
    access->LoadPackageDeal("d1", [&](std::optional<Document> d) { deal = d; });
    access->LoadTpShopDocument("t1", [&](std::optional<Document> d) { shop = d; });
    Settle();
    EXPECT_EQ(forSale, 1);
    EXPECT_EQ(info, std::make_pair(std::string("token"), std::string("50")));
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(docdb::FieldOrNull(**deal, "name").ToText(), "Starter");
    EXPECT_FALSE(*shop);

    bool deleted = false;
    access->DeleteProduct("p1", [&] { deleted = true; });
    Settle();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(Get("products/p1"));
}

TEST_F(ConfigOpsTest, PurchasesAreRecordedInTheUserDocument) {
    FirebaseManager::BoughtProduct product{"com.example.tokens_100", 1.125, "100 Tokens", "tx-1", "{\"receipt\":1}"};
    int done = 0;
    access->RecordPurchase(product, [&] { ++done; });
    access->RecordPurchasedBundle(product, [&] { ++done; });
    access->RecordPurchasedPackageDeal("deal_starter", [&] { ++done; });
    Settle();
    EXPECT_EQ(done, 3);
    Document user = Get("users/user_me").value();
    ASSERT_EQ(ListAt(user, "purchases").size(), 1u);
    const Map& purchase = *ListAt(user, "purchases")[0].if_map();
    EXPECT_EQ(docdb::FieldOrNull(purchase, "purchase_id").ToText(), "com.example.tokens_100");
    EXPECT_EQ(docdb::FieldOrNull(purchase, "cost_local"), docdb::Value(1.12)) << "two decimals, ties to even, a double";
    EXPECT_EQ(docdb::FieldOrNull(purchase, "item").ToText(), "100 Tokens");
    EXPECT_EQ(docdb::FieldOrNull(purchase, "transaction_id").ToText(), "tx-1");
    EXPECT_EQ(docdb::FieldOrNull(purchase, "receipt").ToText(), "{\"receipt\":1}");
    EXPECT_EQ(ListAt(user, "purchased_bundles"), (docdb::List{"com.example.tokens_100"}));
    EXPECT_EQ(ListAt(user, "purchased_package_deals"), (docdb::List{"deal_starter"}));
    EXPECT_EQ(docdb::FieldOrNull(user, "level").ToInt32(), 4) << "merged, nothing else touched";
}

TEST_F(ConfigOpsTest, VoucherCodesMatchExactly) {
    struct Check {
        bool found = false;
        std::optional<Document> entry;
        bool called = false;
    };
    auto check = [&](const std::string& code) {
        auto result = std::make_shared<Check>();
        access->CheckVoucherCode(code, [result](bool found, std::optional<Document> entry) {
            *result = {found, std::move(entry), true};
        });
        return result;
    };
    auto noList = check("SPRING");
    Settle();
    EXPECT_TRUE(noList->called) << "a missing list answers as an unknown code";
    EXPECT_FALSE(noList->found);

    ASSERT_TRUE(store->Set("vouchers/voucher_list", {{"SPRING", Map{{"token", 20}}}}).ok());
    auto exact = check("SPRING");
    auto lower = check("spring");
    Settle();
    EXPECT_TRUE(exact->found);
    EXPECT_EQ(docdb::FieldOrNull(*exact->entry, "token").ToInt32(), 20);
    EXPECT_FALSE(lower->found);
    EXPECT_FALSE(lower->entry);
}

TEST_F(ConfigOpsTest, MailArrivesAndOnlyAnExactCopyIsRemoved) {
    ASSERT_TRUE(store->Set("users/user_you", {{"name", "Ren"}}).ok());
    bool sent = false;
    access->SendMail("user_me", "Welcome", "A gift", [&] { sent = true; });
    access->SendMail("user_you", "Hello", "Hi", {});
    Settle();
    EXPECT_TRUE(sent);
    const Map mail{{"title", "Welcome"}, {"body", "A gift"}};
    EXPECT_EQ(ListAt(*Get("users/user_me"), "mailbox"), (docdb::List{mail}));
    EXPECT_EQ(ListAt(*Get("users/user_you"), "mailbox").size(), 1u);

    bool removed = false;
    access->RemoveMail({{"title", "Welcome"}, {"body", "A gift!"}}, [&] { removed = true; });
    Settle();
    EXPECT_TRUE(removed) << "a map that differs removes nothing and still succeeds";
    EXPECT_EQ(ListAt(*Get("users/user_me"), "mailbox").size(), 1u);
    access->RemoveMail(mail, {});
    Settle();
    EXPECT_TRUE(ListAt(*Get("users/user_me"), "mailbox").empty());
}

TEST_F(ConfigOpsTest, PvpRoomsAreListedAndDeleted) {
    ASSERT_TRUE(store->Set("pvp/room1", {{"host", "a"}}).ok());
    ASSERT_TRUE(store->Set("pvp/seasonal_rewards", {{"season", 2}}).ok());
    std::vector<std::string> ids;
    std::optional<std::optional<Document>> rewards;
    access->GetPvpPlayers([&](const std::vector<docdb::Snapshot>& found) {
        for (const auto& s : found) ids.push_back(s.id);
    });
    access->LoadPvpSeasonalRewards([&](std::optional<Document> d) { rewards = d; });
    Settle();
    EXPECT_EQ(ids, (std::vector<std::string>{"room1", "seasonal_rewards"}));
    EXPECT_EQ(docdb::FieldOrNull(**rewards, "season").ToInt32(), 2);
    bool deleted = false;
    access->DeletePvpDocument("room1", [&] { deleted = true; });
    Settle();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(Get("pvp/room1"));
}

TEST_F(ConfigOpsTest, TheResourceManagerTakesTheAccountListsFromTheBackendAtStart) {
    ASSERT_TRUE(store->Set("blacklist/email", {{"list", docdb::List{"@barred.example"}}}).ok());
    auto* resources = engine::GameObject::Create("Catalogues")->AddComponent<ResourceManager>();
    resources->whiteListCharacterIds = {"authored"};
    Frames(1);  // Start runs before the first update
    Settle();
    Settle();
    EXPECT_EQ(resources->blackListEmails, std::vector<std::string>{"@barred.example"});
    EXPECT_TRUE(resources->whiteListCharacterIds.empty()) << "a missing whitelist document reads as empty";
    EXPECT_TRUE(resources->HasBackendWhiteListCharacterIds());
}

}  // namespace
}  // namespace backend_test
