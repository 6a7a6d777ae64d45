// Configuration and log operations through the real store.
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

// Drives configuration, log and account list operations against a real document store and checks
// what is read back from it. Each test starts requests through the shared access object, calls
// Settle so the callbacks can run, and then looks at captured variables, stored documents or the
// code on the error screen. Results are captured by reference, so a test has to settle before
// those locals go out of scope. The player's data and the stored user document are set up with the
// same name before each test.
constexpr const char* kOwn = "user_me";

class ConfigOpsTest : public GameWorld {
protected:
    ConfigOpsTest() : GameWorld(kAccess) {}
    void SetUp() override {
        // The name set here on the player's own data is the one the log test later expects inside
        // the users_logs document.
        PlayAs(kOwn).name = "Aki";
        ASSERT_TRUE(store->Set("users/user_me", {{"name", "Aki"}, {"level", 4}}).ok());
    }
    std::optional<Document> Get(const std::string& path) { return store->Get(path).value.data; }
    // The reference points into the given document, so the document must outlive it; a temporary
    // must not be passed. A field that is missing or is not a list yields one shared empty list,
    // so a size check fails cleanly instead of dereferencing null.
    const docdb::List& ListAt(const Document& document, const char* field) {
        static const docdb::List kEmpty;
        const docdb::List* list = docdb::FieldOrNull(document, field).if_list();
        return list ? *list : kEmpty;
    }
};

TEST_F(ConfigOpsTest, SystemConfigIsReadWholeAndBillingComesFromIt) {
    // Two optionals keep two answers apart: the outer one is set once the callback has run, the
    // inner one is empty when no configuration document exists.
    std::optional<std::optional<Document>> seen;
    access->FetchSystemConfig([&](std::optional<Document> config) { seen = config; });
    Settle();
    ASSERT_TRUE(seen);
    EXPECT_FALSE(*seen) << "a missing configuration is handed over as null";

    ASSERT_TRUE(store->Set("system/config", {{"enable_google_play_billing", true}, {"pvp_season", 3},
                                             {"maintenance", Map{{"active", false}, {"message", ""}}}}).ok());
    // Cleared so that the null from the first fetch cannot be mistaken for the answer to the
    // second.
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The error screen outlives a loop round, so it is hidden first; otherwise a code left by
        // the previous case could satisfy this one.
        gameManager->canvasError->gameObject()->SetActive(false);
        if (c.ops) store->InjectFailure(FailNext(c.ops, c.prefix));
        bool called = false;
        c.start(*access, called);
        Settle();
        EXPECT_FALSE(called);
        EXPECT_EQ(ShownCode(), CodeOf(c.code));
        // Removes an injected failure that was not used up, so it cannot hit the next case.
        store->ClearInjectedFailures();
    }
}

TEST_F(ConfigOpsTest, LogsAppendDatedEntriesUnderTheOwnId) {
    access->AddUserLog("gacha_pull", "token_activity", -100, 400);
    access->AddUserLog("gacha_pull", "token_activity", -100, 300);
    bool logged = false;
    // The second argument selects the list: "halloween" lands in logs_event_halloween, while
    // AddUserLog entries go to the plain logs list of the same document.
    access->AddCurrencyLog("hlwn_2023_candy", "halloween", "candy", 12, [&] { logged = true; });
    Settle();
    EXPECT_TRUE(logged);
    Document logs = Get("users_logs/user_me").value();
    EXPECT_EQ(docdb::FieldOrNull(logs, "user_id").ToText(), kOwn);
    EXPECT_EQ(docdb::FieldOrNull(logs, "name").ToText(), "Aki");
    ASSERT_EQ(ListAt(logs, "logs").size(), 2u);
    // Entries keep the order of the calls, so index 1 is the second pull, with balance 300 rather
    // than 400.
    const Map& second = *ListAt(logs, "logs")[1].if_map();
    EXPECT_EQ(docdb::FieldOrNull(second, "balance").ToInt32(), 300);
    EXPECT_EQ(docdb::FieldOrNull(second, "event").ToText(), "gacha_pull");
    ASSERT_EQ(ListAt(logs, "logs_event_halloween").size(), 1u);
    const Map& candy = *ListAt(logs, "logs_event_halloween")[0].if_map();
    EXPECT_EQ(docdb::FieldOrNull(candy, "item_id").ToText(), "hlwn_2023_candy");
    EXPECT_EQ(docdb::FieldOrNull(candy, "currency_type").ToText(), "candy");
    EXPECT_TRUE(docdb::FieldOrNull(candy, "date").if_timestamp());
    EXPECT_TRUE(engine::DebugLog::Contains("success"));

    // AddUserLog takes no callback, so the error screen is the one place where this test can
    // observe the failed merge.
    store->InjectFailure(FailNext(docdb::kOpMerge, "users_logs"));
    access->AddUserLog("x", "token_activity", 60, 1);
    Settle();
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantUpdateUser)) << "its caller is not told, the screen is";
}

TEST_F(ConfigOpsTest, UserLogsReadAsNullOrAsTheEmptyMarker) {
    // Both calls read the same absent document. The plain one passes on null, the other a document
    // holding just the empty flag, so its caller can dereference without a null check.
    std::optional<std::optional<Document>> plain, orEmpty;
    access->LoadUserLogs([&](std::optional<Document> d) { plain = d; });
    access->LoadUserLogsOrEmpty([&](std::optional<Document> d) { orEmpty = d; });
    Settle();
    ASSERT_TRUE(plain && orEmpty);
    EXPECT_FALSE(*plain);
    EXPECT_EQ(**orEmpty, (Document{{"empty", true}}));
}

TEST_F(ConfigOpsTest, TheResourceManagerTakesTheAccountListsFromTheBackendAtStart) {
    ASSERT_TRUE(store->Set("blacklist/email", {{"list", docdb::List{"@barred.example"}}}).ok());
    auto* resources = engine::GameObject::Create("Catalogues")->AddComponent<ResourceManager>();
    // A value set beforehand shows that the backend's answer replaces the list, even when that
    // answer is empty.
    resources->whiteListCharacterIds = {"authored"};
    Frames(1);  // Start runs before the first update
    Settle();
    Settle();
    EXPECT_EQ(resources->blackListEmails, std::vector<std::string>{"@barred.example"});
    EXPECT_TRUE(resources->whiteListCharacterIds.empty()) << "a missing whitelist document reads as empty";
    // True despite the empty list: a missing document still counts as an answer from the backend.
    EXPECT_TRUE(resources->HasBackendWhiteListCharacterIds());
}

}  // namespace
}  // namespace backend_test
