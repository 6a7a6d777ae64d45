// The shared world server's policy on a real store: the access table rule by rule, the own
// user document's fields, sign-in and identity, acting as a character, and the account's
// character commands run as the server runs them.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backend/access_rules.h"
#include "backend/account_commands.h"
#include "backend/world_policy.h"
#include "docdb/sqlite_store.h"
#include "engine/debug_log.h"
#include "services/identity_token.h"
#include "test_world.h"

namespace {

using docdb::Document;
using docdb::Query;
using docdb::Status;
using docdb::Write;
using docdb::WriteKind;

// Runs the policy on a SQLite store in a temporary directory, filled anew for each test with two
// accounts, their characters and three PvP rooms. Requests are plain values made by small helpers;
// the fixture passes each to the policy's read, query or write check, and tables of cases compare
// the verdicts. Sign-in and the account commands do change the store, and their tests read the
// documents back. Time is a member of the fixture that the policy's clock reads, so a test can
// move it by hand.
constexpr const char* kSecret = "a world secret of some length";
constexpr const char* kAki = "aki@example.com";
constexpr const char* kRen = "ren@example.com";

// The default caller: Aki's account, acting as u_aki. Account and character are separate, and the
// character may be empty for an account that does not act as one yet.
const services::StoreCaller kCaller{kAki, "u_aki", "127.0.0.1"};

// The op says which member is judged: path for a read, query for a query, write for a write. The
// path is filled for all three, because the rule is looked up by it.
struct Request {
    enum class Op { Read, Query, Write } op = Op::Read;
    std::string path;
    Query query;
    Write write;
};

Request Read(std::string path) { return {Request::Op::Read, std::move(path), {}, {}}; }
// A braced list is evaluated from left to right, so the collection is copied into the path before
// the query is moved from.
Request Ask(Query query) { return {Request::Op::Query, query.collection, std::move(query), {}}; }
// The path goes into both the request and the write, so it is copied and only the data is moved.
// The default field is for cases that do not turn on the fields.
Request Writing(WriteKind kind, std::string path, Document data = {{"x", 1}}) {
    return {Request::Op::Write, path, {}, Write{kind, path, std::move(data)}};
}
Request Merge(std::string path, Document data = {{"x", 1}}) { return Writing(WriteKind::Merge, std::move(path), std::move(data)); }

class WorldPolicyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recent log lines are shared by the whole process, and the sign-in test searches them
        // for the password, so lines from earlier tests must go first.
        engine::DebugLog::ClearRecent();
        docdb::SqliteOptions options;
        options.file = dir_.path() / "world.sqlite";
        auto opened = docdb::SqliteStore::Open(options);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null store.
        ASSERT_TRUE(opened.ok()) << opened.message;
        store_ = std::move(opened.value);
        WorldPolicy::Options policyOptions;
        // Reads the member on each call, so a test that moves now_ moves the policy's time with
        // it.
        policyOptions.clock = [this] { return now_; };
        // Few rounds keep the hashing in the sign-in test quick. The account_password command
        // refuses a hash of as few rounds, as its test below shows.
        policyOptions.passwordIterations = 1000;
        policy_.emplace(*store_, kSecret, policyOptions);
        // Written straight to the store, past the policy. The players are in different guilds, so
        // guild rules have a member and an outsider. The rooms cover the three cases of the room
        // rule: the caller is in it, the guest's seat is free, or both seats belong to others.
        for (const auto& [path, doc] : std::vector<std::pair<std::string, Document>>{
                 {"users/u_aki", {{"name", "Aki"}, {"guild", "g1"}, {"gold", 10}}},
                 {"users/u_ren", {{"name", "Ren"}, {"guild", "g2"}}},
                 {"user_accounts/aki@example.com", {{"user_ids", docdb::List{"u_aki"}}}},
                 {"user_accounts/ren@example.com", {{"user_ids", docdb::List{"u_ren"}}}},
                 {"pvp/r_mine", {{"host", "u_aki"}, {"guest", "u_ren"}}},
                 {"pvp/r_open", {{"host", "u_ren"}, {"guest", ""}}},
                 {"pvp/r_full", {{"host", "u_ren"}, {"guest", "u_kai"}}},
             })
            ASSERT_TRUE(store_->Set(path, doc).ok());
    }

    // Asks for the verdict only and does not carry the request out, so the rows of a table do not
    // affect one another.
    docdb::Outcome Ask(const Request& r, const services::StoreCaller& caller = kCaller) {
        switch (r.op) {
            case Request::Op::Read: return policy_->MayRead(caller, r.path);
            case Request::Op::Query: return policy_->MayQuery(caller, r.query);
            case Request::Op::Write: return policy_->MayWrite(caller, r.write);
        }
        return {};
    }

    // A failed read and an absent document both give nullopt.
    std::optional<Document> Doc(const std::string& path) {
        auto got = store_->Get(path);
        return got.ok() && got.value.exists() ? std::optional<Document>(*got.value.data) : std::nullopt;
    }

    // Members are destroyed in reverse order, so the order here matters: first the policy, which
    // refers to the store and the clock's time, then the store, and last the directory that holds
    // its file.
    testing_support::TempDir dir_;
    std::unique_ptr<docdb::SqliteStore> store_;
    // Starts at the real time and then stands still until a test moves it.
    std::chrono::system_clock::time_point now_ = std::chrono::system_clock::now();
    std::optional<WorldPolicy> policy_;
};

// One row per rule of the table: a request it serves (none for a rule that serves nothing)
// and one it refuses, both matched by that rule.
struct RuleCase {
    // Compared as text with the pattern of the rule that matched, so it must be spelled exactly as
    // in the access table.
    std::string_view pattern;
    std::optional<Request> permitted;
    Request refused;
};

// The verdicts assume the default caller and the documents from SetUp: g1 is the caller's guild
// and r_full a room of two others. Some paths fit two patterns: pvp/config also fits pvp/{room},
// and the row demands that the fixed name wins.
const RuleCase kRuleCases[] = {
    {"users/{user}", Read("users/u_ren"), Merge("users/u_ren", {{"name", "Aki"}})},
    {"users_logs/{user}", Merge("users_logs/u_aki", {{"log", 1}}), Read("users_logs/u_ren")},
    {"user_accounts/{account}", Read("user_accounts/aki@example.com"),
     Merge("user_accounts/aki@example.com", {{"user_ids", docdb::List{"u_aki", "u_ren"}}})},
    {"guilds/{guild}", Ask(Query("guilds").WhereEqual("name", "Leaf")), Merge("guilds/g1", {{"funds", 1}})},
    {"guilds/{guild}/{collection}/{id}", Read("guilds/g1/notes/n1"), Read("guilds/g2/notes/n1")},
    {"guild_names/{name}", Read("guild_names/4c656166"), Merge("guild_names/4c656166", {{"guild_id", "g9"}})},
    {"guild_secrets/{guild}", std::nullopt, Read("guild_secrets/g1")},
    {"guild_dungeons/{dungeon}", Ask(Query("guild_dungeons")), Merge("guild_dungeons/d1", {{"monsters", 0}})},
    {"guild_dungeons/{dungeon}/leaderboard/{entry}", Ask(Query("guild_dungeons/d1/leaderboard").OrderBy("monsters_slain")),
     Merge("guild_dungeons/d1/leaderboard/g1", {{"monsters_slain", 99}})},
    {"battle_events/{event}", Read("battle_events/invasion"), Merge("battle_events/invasion", {{"enemies", 0}})},
    {"battle_events/{event}/leaderboard/{entry}", Ask(Query("battle_events/invasion/leaderboard")),
     Merge("battle_events/invasion/leaderboard/u_aki", {{"kills", 99}})},
    {"battle_events/{event}/rewards/{reward}", Ask(Query("battle_events/invasion/rewards").OrderBy("cost")),
     Merge("battle_events/invasion/rewards/token-50", {{"cost", 0}})},
    {"battle_events/{event}/battles/{user}", Read("battle_events/invasion/battles/u_aki"),
     Merge("battle_events/invasion/battles/u_aki", {{"enemies", 6}})},
    {"pvp/config", Read("pvp/config"), Merge("pvp/config", {{"season", 9}})},
    {"pvp/seasonal_rewards", Read("pvp/seasonal_rewards"), Merge("pvp/seasonal_rewards", {{"season", 9}})},
    {"pvp/lobby_chat", Read("pvp/lobby_chat"), Merge("pvp/lobby_chat", {{"chat_log", docdb::List{}}})},
    {"pvp/test", Read("pvp/test"), Writing(WriteKind::Delete, "pvp/test")},
    {"pvp/{room}", Read("pvp/r_mine"), Read("pvp/r_full")},
    {"raids/{raid}", Read("raids/kyuubi"), Merge("raids/kyuubi", {{"hp", 0}})},
    {"raids/{raid}/leaderboard/{user}", Ask(Query("raids/kyuubi/leaderboard").OrderBy("damage")),
     Merge("raids/kyuubi/leaderboard/u_aki", {{"damage", 999999}})},
    {"raids/{raid}/rewards/{tier}", Read("raids/kyuubi/rewards/top10"), Merge("raids/kyuubi/rewards/top10", {{"item", "x"}})},
    {"raids/{raid}/settlements/{battle}", std::nullopt, Read("raids/kyuubi/settlements/b1")},
    {"ninja_tower/{tower}/leaderboard/{user}", Ask(Query("ninja_tower/1/leaderboard").OrderBy("floor")),
     Merge("ninja_tower/1/leaderboard/u_aki", {{"floor", 99}})},
    {"ninja_tower/{tower}/claims/{user}", Read("ninja_tower/1/claims/u_aki"),
     Writing(WriteKind::Set, "ninja_tower/1/claims/u_aki", {{"item", "x"}})},
    {"system/config", Read("system/config"), Merge("system/config", {{"maintenance", false}})},
    {"system/global_chat", Read("system/global_chat"), Merge("system/global_chat", {{"chat_log", docdb::List{}}})},
    {"ban_list/{entry}", Ask(Query("ban_list").WhereEqual("device_unique_id", "dev1").Limit(1)), Ask(Query("ban_list"))},
    {"blacklist/email", Read("blacklist/email"), Merge("blacklist/email", {{"list", docdb::List{}}})},
    {"blacklist/whitelist", Read("blacklist/whitelist"), Merge("blacklist/whitelist", {{"list", docdb::List{"me"}}})},
    {"products/{product}", Read("products/p1"), Ask(Query("products").WhereEqual("is_for_sale", true))},
    {"system/products_for_sale", Read("system/products_for_sale"), Merge("system/products_for_sale", {{"count", 99}})},
    {"tp_shop/{item}", Read("tp_shop/t1"), Merge("tp_shop/t1", {{"price", 0}})},
    {"package_deals/{deal}", Read("package_deals/d1"), Merge("package_deals/d1", {{"price", 0}})},
    {"vouchers/voucher_list", std::nullopt, Read("vouchers/voucher_list")},
    {"guild_war_attacks/{attack}", std::nullopt, Merge("guild_war_attacks/a1", {{"settled", false}})},
    {"purchase_receipts/{transaction}", std::nullopt, Read("purchase_receipts/local-00ff")},
};

std::string_view PatternOf(const Request& r) {
    // A query names a collection such as guilds, a read or write a document such as guilds/g1, so
    // each has its own lookup.
    const auto match = r.op == Request::Op::Query ? AccessRules::ForCollection(r.path) : AccessRules::ForDocument(r.path);
    // The text for no match equals no pattern in the cases, so a request without a rule fails the
    // comparison readably.
    return match ? match->rule->pattern : std::string_view("(none)");
}

TEST_F(WorldPolicyTest, EveryRuleServesItsPermittedRequestAndRefusesTheOther) {
    std::set<std::string_view> covered;
    for (const RuleCase& c : kRuleCases) {
        SCOPED_TRACE(std::string(c.pattern));
        covered.insert(c.pattern);
        if (c.permitted) {
            // Without this check a row could pass on the verdict of some other rule and leave its
            // own untested.
            EXPECT_EQ(PatternOf(*c.permitted), c.pattern);
            const docdb::Outcome permitted = Ask(*c.permitted);
            EXPECT_TRUE(permitted.ok()) << permitted.message;
        }
        EXPECT_EQ(PatternOf(c.refused), c.pattern);
        EXPECT_EQ(Ask(c.refused).status, Status::PermissionDenied);
    }
    // The other direction: a rule in the access table without a row above fails here by name.
    for (const AccessRule& rule : AccessRules::Table()) EXPECT_TRUE(covered.count(rule.pattern)) << rule.pattern;
}

// What no rule names, and what a rule's owner, guild or room test turns on.
TEST_F(WorldPolicyTest, UnknownPathsAndOtherCallersAreRefused) {
    // Signed in but acting as no character: even the log of a character on this account stays
    // closed to it.
    const services::StoreCaller noCharacter{kAki, "", "127.0.0.1"};
    const services::StoreCaller ren{kRen, "u_ren", "127.0.0.1"};
    // Inside a test body the plain name Ask finds the fixture's member, so rows that build a query
    // write ::Ask. The ban list rows vary one thing at a time: the own e-mail with a limit of 1
    // passes, another's e-mail or a limit of 2 does not. Searching players by e-mail or ordering
    // them by device is refused because the result itself would tell what redaction removes.
    const struct {
        const char* what;
        Request request;
        services::StoreCaller caller;
        bool permitted;
    } cases[] = {
        {"an unknown collection", Read("secrets/s1"), kCaller, false},
        {"an unknown query", ::Ask(Query("secrets")), kCaller, false},
        {"an unknown write", Merge("secrets/s1"), kCaller, false},
        {"a deeper path than any rule", Read("users/u_aki/private/p1"), kCaller, false},
        {"an open room", Read("pvp/r_open"), kCaller, true},
        {"a room not made yet", Read("pvp/r_new"), kCaller, true},
        {"the own log before acting as a character", Read("users_logs/u_aki"), noCharacter, false},
        {"another account's document", Read("user_accounts/aki@example.com"), ren, false},
        {"a guild's notes to its member", Read("guilds/g2/notes/n1"), ren, true},
        {"a guild's passcode hash to its own member", Read("guild_secrets/g2"), ren, false},
        {"the ban list of the own e-mail", ::Ask(Query("ban_list").WhereEqual("email", kAki).Limit(1)), kCaller, true},
        {"the ban list of another e-mail", ::Ask(Query("ban_list").WhereEqual("email", kRen).Limit(1)), kCaller, false},
        {"the ban list past one entry", ::Ask(Query("ban_list").WhereEqual("device_unique_id", "d").Limit(2)), kCaller, false},
        {"a query of the fixed system documents", ::Ask(Query("system")), kCaller, false},
        {"players found by an e-mail", ::Ask(Query("users").WhereEqual("email", kRen).Limit(1)), kCaller, false},
        {"players ordered by device", ::Ask(Query("users").OrderBy("device_id.id")), kCaller, false},
        {"players found by name", ::Ask(Query("users").WhereEqual("name", "Ren").Limit(1)), kCaller, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const docdb::Outcome outcome = Ask(c.request, c.caller);
        if (c.permitted) EXPECT_TRUE(outcome.ok()) << outcome.message;
        else EXPECT_EQ(outcome.status, Status::PermissionDenied);
    }
}

// Another player's user document is sent without what identifies them outside the game.
TEST_F(WorldPolicyTest, OnlyTheOwnerIsSentTheSignInAddressAndTheDevice) {
    const Document stored = {{"name", "Ren"}, {"email", kRen}, {"device_id", "dev-ren"}, {"level", 3}};
    const struct {
        const char* what;
        std::string path;
        services::StoreCaller caller;
        // The keys expected to remain, in alphabetical order, as walking the document yields them.
        std::vector<std::string> fields;
    } cases[] = {
        {"another player", "users/u_ren", kCaller, {"level", "name"}},
        {"the owner", "users/u_ren", {kRen, "u_ren", "127.0.0.1"}, {"device_id", "email", "level", "name"}},
        {"the owner's account not yet acting", "users/u_ren", {kRen, "", "127.0.0.1"}, {"level", "name"}},
        {"a document without such fields", "guilds/g1", kCaller, {"device_id", "email", "level", "name"}},
    };
    // Ownership goes by the acting character: Ren's account without one gets the same fields as a
    // stranger. What is removed depends on the path as well, since guilds/g1 keeps fields of the
    // same names.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The id is what follows the first slash: users/u_ren gives u_ren.
        docdb::Snapshot snapshot{c.path, c.path.substr(c.path.find('/') + 1), docdb::SharedDocument(stored), 7};
        // A second holder of the same document, so an edit in place would show up in it.
        const docdb::Snapshot before = snapshot;
        policy_->Redact(c.caller, snapshot);
        std::vector<std::string> fields;
        for (const auto& [key, value] : *snapshot.data) fields.push_back(key);
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(*before.data, stored) << "a snapshot shared with another listener stays whole";
        EXPECT_EQ(snapshot.version, 7);
    }
    // A deleted document comes as a snapshot without data, which must pass through and stay
    // absent.
    docdb::Snapshot gone{"users/u_ren", "u_ren", std::nullopt, 8};
    policy_->Redact(kCaller, gone);
    EXPECT_FALSE(gone.exists());
}

// The own user document: the saved game's fields, the name and the settings, never a balance,
// a claim, a rank, a record or a flag the player would lower.
TEST_F(WorldPolicyTest, OwnUserDocumentTakesOnlyThePlayersFields) {
    // One refused field refuses the whole write: level 12 passes alone but not beside token 5. For
    // some fields the value decides: is_banned may become true but not false, and email may only
    // be the caller's own.
    const struct {
        const char* what;
        Request request;
        bool permitted;
    } cases[] = {
        {"the save's fields", Merge("users/u_aki", {{"level", 12}, {"all_items", docdb::List{}}, {"is_data_sync", true}}), true},
        {"a new name", Writing(WriteKind::Update, "users/u_aki", {{"name", "Aki2"}}), true},
        {"a setting by its dotted path", Writing(WriteKind::Update, "users/u_aki", {{"gear.hair_color", "red"}}), true},
        {"a friend added", Merge("users/u_aki", {{"friends", docdb::ArrayUnion({"u_ren"})}}), true},
        {"the player's own ban", Merge("users/u_aki", {{"is_banned", true}}), true},
        {"the own account and id", Merge("users/u_aki", {{"email", kAki}, {"user_id", "u_aki"}}), true},
        {"gold", Merge("users/u_aki", {{"gold", 999999}}), false},
        {"tokens beside a save field", Merge("users/u_aki", {{"level", 12}, {"token", 5}}), false},
        {"tokens raised", Merge("users/u_aki", {{"tp", docdb::Increment(5)}}), false},
        {"an event currency", Writing(WriteKind::Update, "users/u_aki", {{"metadata.pvp_coin", 99}}), false},
        {"the rank", Merge("users/u_aki", {{"rank", "Kage"}}), false},
        {"a mission reward claim", Merge("users/u_aki", {{"mission_rewards", docdb::List{}}}), false},
        {"the PvP record", Merge("users/u_aki", {{"online_pvp", docdb::Map{{"wins", 99}}}}), false},
        {"the guild", Merge("users/u_aki", {{"guild", "g2"}}), false},
        {"the mailbox", Merge("users/u_aki", {{"mailbox", docdb::List{}}}), false},
        {"the ban lifted", Merge("users/u_aki", {{"is_banned", false}}), false},
        {"the ban by a deeper path", Writing(WriteKind::Update, "users/u_aki", {{"is_banned.x", true}}), false},
        {"another account named", Merge("users/u_aki", {{"email", kRen}}), false},
        {"a quoted field", Writing(WriteKind::Update, "users/u_aki", {{"`gold`", 5}}), false},
        {"the whole document set", Writing(WriteKind::Set, "users/u_aki", {{"name", "Aki"}}), false},
        {"the document deleted", Writing(WriteKind::Delete, "users/u_aki", {}), false},
        {"an empty write", Writing(WriteKind::Update, "users/u_aki", {}), false},
    };
    // Other spellings of a field must not slip through: a dotted path into metadata, a path below
    // is_banned and a name in backquotes are all refused. The kind of write counts too: the name
    // may be changed by an update, but not by a set, which would replace the document and drop
    // fields such as gold.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const docdb::Outcome outcome = Ask(c.request);
        if (c.permitted) EXPECT_TRUE(outcome.ok()) << outcome.message;
        else EXPECT_EQ(outcome.status, Status::PermissionDenied);
    }
}

TEST_F(WorldPolicyTest, SignInMakesTheAccountOnceAndChecksItsPassword) {
    const std::string password = "correct horse battery";
    // There is no account for this address yet, so the call makes one and returns a token for it.
    auto first = policy_->SignIn("new@example.com", password);
    ASSERT_TRUE(first.ok()) << first.message;
    EXPECT_EQ(policy_->VerifyToken(first.value), std::optional<std::string>("new@example.com"));
    const std::optional<Document> account = Doc("user_accounts/new@example.com");
    ASSERT_TRUE(account);
    const std::string stored = docdb::FieldOrNull(*account, "password").ToText();
    // The stored text must verify against the password, and the next check makes sure it does not
    // contain it.
    EXPECT_TRUE(PasswordHash::Verify(password, stored));
    EXPECT_EQ(stored.find(password), std::string::npos);
    // The list must be there and empty; a missing field would read as null and not be equal.
    EXPECT_EQ(docdb::FieldOrNull(*account, "user_ids"), docdb::Value(docdb::List{}));

    const struct {
        const char* what;
        std::string email;
        std::string password;
        Status status;
    } cases[] = {
        {"the right password", "new@example.com", password, Status::Ok},
        {"a wrong password", "new@example.com", "correct horse battery!", Status::PermissionDenied},
        {"no password", "new@example.com", "", Status::PermissionDenied},
        {"an overlong password", "new@example.com", std::string(WorldPolicy::kMaxPasswordBytes + 1, 'p'), Status::PermissionDenied},
        {"an account without a password", kAki, password, Status::PermissionDenied},
        {"an e-mail that names no document", "a/b@example.com", password, Status::PermissionDenied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto again = policy_->SignIn(c.email, c.password);
        EXPECT_EQ(again.status, c.status) << again.message;
        if (again.ok()) {
            // The token must name the account of this row, not merely be valid.
            EXPECT_EQ(policy_->VerifyToken(again.value), std::optional<std::string>(c.email));
        }
    }
    // Comparing the whole document covers the hash as well: a password hashed again with a new
    // salt would differ.
    EXPECT_EQ(Doc("user_accounts/new@example.com"), account) << "a later sign-in changes nothing";
    // The right and the wrong password both begin with these words, so one search covers both.
    for (const engine::DebugLog::Line& line : engine::DebugLog::Recent())
        EXPECT_EQ(line.message.find("correct horse"), std::string::npos) << line.message;
}

TEST_F(WorldPolicyTest, TokensAreRefusedWhenMissingForgedOrExpired) {
    const auto issued = services::IssueIdentityToken(kSecret, kAki, now_ + std::chrono::hours(1));
    EXPECT_EQ(policy_->VerifyToken(issued), std::optional<std::string>(kAki));
    EXPECT_FALSE(policy_->VerifyToken(""));
    // The same account and a time still ahead, so only the secret can be the ground for refusal.
    EXPECT_FALSE(policy_->VerifyToken(services::IssueIdentityToken("another secret entirely", kAki, now_ + std::chrono::hours(1))));
    // An hour past the token's end. It was accepted above, so only the time has changed.
    now_ += std::chrono::hours(2);
    EXPECT_FALSE(policy_->VerifyToken(issued));
}

TEST_F(WorldPolicyTest, AnAccountActsOnlyAsItsOwnCharacters) {
    EXPECT_TRUE(policy_->MayActAs(kAki, "u_aki").ok());
    EXPECT_EQ(policy_->MayActAs(kAki, "u_ren").status, Status::PermissionDenied);
    // An account without a document is refused like any other and is not reported as a store
    // error.
    EXPECT_EQ(policy_->MayActAs("nobody@example.com", "u_aki").status, Status::PermissionDenied);
    // An id that merely begins with a listed one must not match.
    EXPECT_EQ(policy_->MayActAs(kAki, "u_aki/x").status, Status::PermissionDenied);
}

// The server's run of the account's commands: the account is the caller's whatever the
// parameters say, an id another account holds is never taken over.
TEST_F(WorldPolicyTest, CharactersAreAddedAndRemovedOnlyForTheCallersAccount) {
    using A = docdb::RemoteCommandAnswer::Status;
    // Builds the command with every field a new character needs. A non-empty second argument adds
    // an account parameter, which the run must not follow.
    const auto add = [](std::string id, std::string extra = "") {
        Document params{{"user_id", std::move(id)}, {"name", "Newt"}, {"device_id", "dev1"}};
        if (!extra.empty()) params["account"] = extra;
        return docdb::RemoteCommand{"account_character", std::move(params), false};
    };
    // The last member of a command is the dry-run flag; the dry removal below is the one step that
    // sets it.
    const auto password = [](std::string hash) { return docdb::RemoteCommand{"account_password", {{"hash", hash}}, false}; };
    const auto remove = [](std::string id) { return docdb::RemoteCommand{"account_character_remove", {{"user_id", id}}, false}; };
    const services::StoreCaller ren{kRen, "u_ren", "127.0.0.1"};
    // The steps share one store and run in order. Aki starts with u_aki and gains u_new and
    // u_third, so the account holds three characters when u_fourth is tried and found to be one
    // too many.
    const struct {
        const char* what;
        services::StoreCaller caller;
        docdb::RemoteCommand command;
        A status;
        // Left empty where the reason is not compared, as for the failed commands.
        std::string reason;
    } steps[] = {
        {"another account's character", kCaller, add("u_ren"), A::Refused, AccountCharacterAdd::kTaken},
        {"a new id, the parameters naming another account", kCaller, add("u_new", kRen), A::Done, ""},
        {"the same id again", kCaller, add("u_new"), A::Refused, AccountCharacterAdd::kTaken},
        {"the third character", kCaller, add("u_third"), A::Done, ""},
        {"a fourth", kCaller, add("u_fourth"), A::Refused, AccountCharacterAdd::kFull},
        {"another account's character removed", kCaller, remove("u_ren"), A::Refused, AccountCharacterRemove::kNotListed},
        {"a dry removal", kCaller, {"account_character_remove", {{"user_id", "u_third"}}, true}, A::Done, ""},
        {"the own character removed", ren, remove("u_ren"), A::Done, ""},
        {"an id without a name", kCaller, {"account_character", {{"user_id", "u_x"}}, false}, A::Failed, ""},
        {"a new password's hash", ren, password(PasswordHash::Create("pass-word", AccountPasswordChange::kMinIterations)),
         A::Done, ""},
        {"a hash of too few rounds", ren, password(PasswordHash::Create("pass-word", 1000)), A::Failed, ""},
        {"a password instead of its hash", ren, password("pass-word"), A::Failed, ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        const docdb::RemoteCommandAnswer answer = policy_->RunCommand(s.caller, s.command);
        EXPECT_EQ(answer.status, s.status) << answer.reason << answer.outcome.message;
        if (!s.reason.empty()) {
            EXPECT_EQ(answer.reason, s.reason);
        }
    }
    // u_new was sent with Ren's account in its parameters. Finding it in Aki's list shows that the
    // caller decides and not the parameters.
    EXPECT_EQ(Doc("user_accounts/aki@example.com").value_or(Document{}).at("user_ids"),
              docdb::Value(docdb::List{"u_aki", "u_new", "u_third"}));
    EXPECT_EQ(Doc("user_accounts/ren@example.com").value_or(Document{}).at("user_ids"), docdb::Value(docdb::List{}));
    EXPECT_TRUE(Doc("users/u_third")) << "the dry run removed nothing";
    // The removal takes the character's document as well as its entry in the account's list.
    EXPECT_FALSE(Doc("users/u_ren"));
    // A new character starts with a stored gold of 0; a missing field would read as null.
    EXPECT_EQ(docdb::FieldOrNull(Doc("users/u_new").value_or(Document{}), "gold"), docdb::Value(0));
    // The new character can be used at once, without another sign-in.
    EXPECT_TRUE(policy_->MayActAs(kAki, "u_new").ok());
    const std::optional<Document> renAccount = Doc("user_accounts/ren@example.com");
    ASSERT_TRUE(renAccount);
    // The command stores the hash in the same field that sign-in fills for a new account.
    EXPECT_TRUE(PasswordHash::Verify("pass-word", docdb::FieldOrNull(*renAccount, "password").ToText()));
    EXPECT_FALSE(Doc("user_accounts/aki@example.com").value_or(Document{}).count("password")) << "only the caller's own";
}

}  // namespace
