// The village invasion's battles and claims against the stored state, its countdown, and the
// leaderboard of one event run on both stores.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/backend_config.h"
#include "game_world.h"
#include "guild/canvas_village_invasion.h"
#include "guild/village_invasion_commands.h"
#include "world/village_screen.h"

using namespace testing_support;
using docdb::Document;
using docdb::List;
using docdb::Map;

namespace {

constexpr const char* kUser = "user_Invader";
constexpr const char* kEvent = "battle_events/village_invasion";
const std::string kEntry = std::string(kEvent) + "/leaderboard/" + kUser;
// The path holds the player and no battle key, so there is one battle document per player. Once a
// new battle has begun, the earlier key can no longer be settled.
const std::string kBattle = std::string(kEvent) + "/battles/" + kUser;
const std::string kUserPath = std::string("users/") + kUser;

docdb::Timestamp::DateTime Now() {
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

docdb::Timestamp Stamp(std::chrono::seconds fromNow) { return docdb::Timestamp::FromDateTime(Now() + fromNow); }

// What a case seeds beyond the running event of run "r2" with 10 enemies and the player's
// user document of 100 tokens and no stored energy.
using Prepare = std::function<void(docdb::Store&)>;

// The members are public because the step functions in the tables below are plain lambdas outside
// the class, and they call Begin, Settle and Claim on the running test.
class VillageInvasionTest : public GameWorld {
public:
    VillageInvasionTest() : GameWorld(kAccess | kLoadingKeptUp) {}

    // Writes the user and the event whole, so a repeated call removes what an earlier case merged
    // in, such as stored energy or an emptied pool. The leaderboard entry, the battle and the
    // claim log are not touched; the tests that loop delete those they use.
    void SetUp() override {
        PlayAs(kUser);
        ASSERT_TRUE(store->Set(kUserPath, {{"name", "Aki"}, {"device_id", engine::Device::Identifier()}, {"token", 100}}).ok());
        ASSERT_TRUE(store->Set(kEvent, {{"name", "Invasion"}, {"event_name", "r2"}, {"enemies", 10},
                                        {"time_begin", Stamp(-std::chrono::hours(1))}})
                        .ok());
    }

    // The answer arrives through a callback, so this waits until it has been filled. If none
    // comes, the expectation fails and a default result goes back, which lets the caller's checks
    // run on.
    CommandResult Post(std::shared_ptr<const Command> command) {
        std::optional<CommandResult> answer;
        CommandPath::Post(std::move(command), [&](const CommandResult& r) { answer = r; });
        EXPECT_TRUE(UntilReal([&] { return answer.has_value(); }));
        return answer.value_or(CommandResult{});
    }

    // The key names the battle: Settle has to use the same one, and beginning again with a key
    // already begun spends no second energy.
    std::shared_ptr<const Command> Begin(const std::string& key, int enemies = 4, bool refill = false) {
        return std::make_shared<const VillageInvasionBattle>(kUser, key, enemies, refill, Now());
    }
    std::shared_ptr<const Command> Settle(const std::string& key, int kills) {
        return std::make_shared<const VillageInvasionReward>(kUser, "Aki", "E0A030", key, kills);
    }
    // Place is the rank a top reward is claimed from, and 0 for the ordinary ones.
    std::shared_ptr<const Command> Claim(const std::string& code, int place = 0) {
        return std::make_shared<const VillageInvasionClaim>(kUser, "Aki", code, place, Now());
    }
};

// One step of a case: its command, and the refusal it meets ("" for done).
struct Step {
    // A function rather than a ready command: the command is built when its step runs, so two
    // steps with the same key post two separate command objects.
    std::function<std::shared_ptr<const Command>(VillageInvasionTest&)> command;
    std::string refusal;
};

struct BattleCase {
    const char* what;
    Prepare prepare;
    std::vector<Step> steps;
    int energy;          // stored after the steps
    int enemies;         // the event's after the steps
    int kills;           // the entry's after the steps (-1: no entry)
    int tokens = 100;
};

// A case that does not use this has no energy field at all, which counts as 3 and is not the same
// as a stored 0.
Prepare Energy(int energy) {
    return [energy](docdb::Store& s) { ASSERT_TRUE(s.Merge(kUserPath, {{"metadata", Map{{"village_invasion_energy", energy}}}}).ok()); };
}

// Merges over the seeded event, so a case that changes the pool keeps run r2 and the start an hour
// ago.
Prepare Event(Document fields) {
    return [fields](docdb::Store& s) { ASSERT_TRUE(s.Merge(kEvent, fields).ok()); };
}

// The lambda copies its arguments, as it runs after this function has returned. The key is copied
// as a pointer, so it has to be a literal or something else that lives as long.
Step BeginStep(const char* key, std::string refusal = "", int enemies = 4, bool refill = false) {
    return {[=](VillageInvasionTest& t) { return t.Begin(key, enemies, refill); }, refusal};
}
Step SettleStep(const char* key, int kills, std::string refusal = "") {
    return {[=](VillageInvasionTest& t) { return t.Settle(key, kills); }, refusal};
}

TEST_F(VillageInvasionTest, BattlesSpendEnergyOnceAndSettleTheirKillsOnceWithinThePool) {
    namespace T = invasion_text;
    // Energy starts at 3 and a battle takes 1. A refill costs 75 tokens, so 100 become 25 and 74
    // are one short; it adds 3 and the battle takes 1 of them, leaving 2. Killing 4 of 10 leaves
    // 6. With 3 enemies left in the pool, 6 kills count as 3 for the player too. Repeating a begin
    // or a settlement answers Done without spending or counting again.
    const BattleCase cases[] = {
        {"a player the daily reset never reached fights with its 3", {}, {BeginStep("b1")}, 2, 10, -1},
        {"the same battle begun twice spends once", Energy(2), {BeginStep("b1"), BeginStep("b1")}, 1, 10, -1},
        {"no energy", Energy(0), {BeginStep("b1", T::kNoEnergy)}, 0, 10, -1},
        {"a refill buys 3 and spends 1", Energy(0), {BeginStep("b1", "", 4, true)}, 2, 10, -1, 25},
        {"a refill without the tokens",
         [](docdb::Store& s) {
             Energy(0)(s);
             ASSERT_TRUE(s.Merge(kUserPath, {{"token", 74}}).ok());
         },
         {BeginStep("b1", T::kInsufficientTokens, 4, true)}, 0, 10, -1, 74},
        {"before the start", Event({{"time_begin", Stamp(std::chrono::hours(2))}}), {BeginStep("b1", T::kNotStarted)}, 3, 10, -1},
        {"a pool already emptied", Event({{"enemies", 0}}), {BeginStep("b1", T::kNoEnemies)}, 3, 0, -1},
        {"more enemies than a generated battle holds", {}, {BeginStep("b1", T::kNotGenerated, VillageInvasionRules::kMostEnemies + 1)}, 3, 10, -1},
        {"a won battle settled twice counts once", {}, {BeginStep("b1"), SettleStep("b1", 4), SettleStep("b1", 4)}, 2, 6, 4},
        {"more kills than the battle had", {}, {BeginStep("b1", "", 3), SettleStep("b1", 4, T::kTooManyKills)}, 2, 10, -1},
        {"a battle never begun", {}, {SettleStep("b9", 2, T::kNoBattle)}, 3, 10, -1},
        {"an earlier battle's key after a new one began", {}, {BeginStep("b1"), BeginStep("b2"), SettleStep("b1", 4, T::kNoBattle)}, 1, 10, -1},
        {"the last enemies: only those left count", Event({{"enemies", 3}}), {BeginStep("b1", "", 6), SettleStep("b1", 6)}, 2, 0, 3},
        {"an entry of an earlier run starts again",
         [](docdb::Store& s) { ASSERT_TRUE(s.Set(kEntry, {{"kills", 50}, {"event_name", "r1"}}).ok()); },
         {BeginStep("b1"), SettleStep("b1", 4)}, 2, 6, 4},
        {"an entry of this run grows",
         [](docdb::Store& s) { ASSERT_TRUE(s.Set(kEntry, {{"kills", 50}, {"event_name", "r2"}}).ok()); },
         {BeginStep("b1"), SettleStep("b1", 4)}, 2, 6, 54},
    };
    for (const BattleCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Nearly all cases use the key b1, and a battle document left over would make the next
        // begin a repeat that spends no energy.
        for (const std::string& path : {kEntry, kBattle}) ASSERT_TRUE(store->Delete(path).ok());
        // Runs after the deletes, because some cases write an entry of their own. An empty
        // function would throw if called.
        if (c.prepare) c.prepare(*store);
        for (const Step& step : c.steps) {
            const CommandResult answer = Post(step.command(*this));
            if (step.refusal.empty()) {
                EXPECT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
            } else {
                EXPECT_EQ(answer.status, CommandResult::Status::Refused);
                EXPECT_EQ(answer.reason, step.refusal);
            }
        }
        const Document user = Fields(kUserPath);
        const docdb::Value* energy = docdb::FindPath(user, "metadata.village_invasion_energy");
        // A missing field is read as 3, as the battle command does, so a case refused before any
        // spending expects 3.
        EXPECT_EQ(energy ? energy->ToInt32() : 3, c.energy);
        EXPECT_EQ(IntAt(kUserPath, "token"), c.tokens);
        EXPECT_EQ(IntAt(kEvent, "enemies"), c.enemies);
        EXPECT_EQ(Missing(kEntry) ? -1 : IntAt(kEntry, "kills"), c.kills);
    }
}

// Claims and refusals run in parallel: the loop reads both with one index, so they need the same
// length. The tokens and the logged count are the state after all the claims.
struct ClaimCase {
    const char* what;
    Prepare prepare;
    std::vector<std::pair<std::string, int>> claims;  // reward code and place, in order
    std::vector<std::string> refusals;                // "" for done, one per claim
    int tokens;
    int logged;  // entries of "logs_event_r2"
};

// Replaces the whole entry. The run is stored beside the kills because kills of another run count
// for nothing: 500 from r1 do not pay for a reward costing 20.
Prepare Kills(int kills, const char* run = "r2") {
    return [kills, run](docdb::Store& s) { ASSERT_TRUE(s.Set(kEntry, {{"kills", kills}, {"event_name", run}}).ok()); };
}

Prepare Both(Prepare a, Prepare b) {
    return [a, b](docdb::Store& s) {
        a(s);
        b(s);
    };
}

TEST_F(VillageInvasionTest, RewardsAreClaimedOnceAgainstTheStoredKillsOfTheRun) {
    namespace T = invasion_text;
    const auto over = Event({{"allow_top_reward_claim", true}});
    // Kills are compared with the cost and not spent: with 40 kills both token-50 (cost 20) and
    // gold-300 (cost 40) are granted. A claim of 50 tokens turns 100 into 150. For top rewards the
    // place may be 25 but not 26, and the event must allow top claims; 90 kills cover the 80 that
    // token-500 costs, 10 do not.
    const ClaimCase cases[] = {
        {"kills exactly at the cost", Kills(20), {{"token-50", 0}}, {""}, 150, 1},
        {"kills below the cost", Kills(19), {{"token-50", 0}}, {T::kNotEnoughKills}, 100, 0},
        {"kills of an earlier run count nothing", Kills(500, "r1"), {{"token-50", 0}}, {T::kNotEnoughKills}, 100, 0},
        {"a second claim of the same code", Kills(40), {{"token-50", 0}, {"token-50", 0}}, {"", T::kAlreadyClaimed}, 150, 1},
        {"two codes each once", Kills(40), {{"token-50", 0}, {"gold-300", 0}}, {"", ""}, 150, 2},
        {"a code not offered", Kills(40), {{"token-9999", 0}}, {T::kNoReward}, 100, 0},
        {"a kind neither a balance nor a catalogue's", Kills(40), {{"odd-1", 0}}, {T::kNoReward}, 100, 0},
        {"an ordinary claim once the event is over", Both(Kills(20), over), {{"token-50", 0}}, {""}, 150, 1},
        {"a top reward while the event runs, even first", Kills(90), {{"token-500", 1}}, {T::kTopNotOver}, 100, 0},
        {"a top reward from place 26", Both(Kills(90), over), {{"token-500", 26}}, {T::kNotTop}, 100, 0},
        {"a top reward from place 25 once over", Both(Kills(90), over), {{"token-500", 25}}, {""}, 600, 1},
        {"a top reward's kills are checked too", Both(Kills(10), over), {{"token-500", 1}}, {T::kNotEnoughKills}, 100, 0},
        {"a code claimed in an earlier run",
         [](docdb::Store& s) {
             // Claims are logged under a field named after the run. This one is in logs_event_r1,
             // so the same code is still open in r2.
             Kills(20)(s);
             ASSERT_TRUE(s.Set(std::string("users_logs/") + kUser,
                               {{"logs_event_r1", List{Map{{"item_id", "token-50"}, {"balance", 30}}}}})
                             .ok());
         },
         {{"token-50", 0}}, {""}, 150, 1},
    };
    for (const ClaimCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The log is what makes a second claim fail. Left in place, it would refuse token-50 in
        // the next case that claims it. The deletes come before prepare, which may write an entry
        // or a log itself.
        for (const std::string& path : {kEntry, std::string("users_logs/") + kUser}) ASSERT_TRUE(store->Delete(path).ok());
        ASSERT_TRUE(store->Set(std::string(kEvent) + "/rewards/token-50", {{"kind", "Token"}, {"quantity", 50}, {"cost", 20}}).ok());
        ASSERT_TRUE(store->Set(std::string(kEvent) + "/rewards/gold-300", {{"kind", "Gold"}, {"quantity", 300}, {"cost", 40}}).ok());
        ASSERT_TRUE(store->Set(std::string(kEvent) + "/rewards/odd-1", {{"kind", "Scroll"}, {"item", "fire-2"}, {"quantity", 1}, {"cost", 10}}).ok());
        ASSERT_TRUE(store->Set(std::string(kEvent) + "/rewards/token-500",
                               {{"kind", "Token"}, {"quantity", 500}, {"cost", 80}, {"top", true}})
                        .ok());
        if (c.prepare) c.prepare(*store);
        for (std::size_t i = 0; i < c.claims.size(); ++i) {
            const CommandResult answer = Post(Claim(c.claims[i].first, c.claims[i].second));
            if (c.refusals[i].empty()) {
                EXPECT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
            } else {
                EXPECT_EQ(answer.status, CommandResult::Status::Refused);
                EXPECT_EQ(answer.reason, c.refusals[i]);
            }
        }
        EXPECT_EQ(IntAt(kUserPath, "token"), c.tokens);
        const Document logs = Doc(std::string("users_logs/") + kUser).value_or(Document{});
        const docdb::List* log = docdb::FieldOrNull(logs, "logs_event_r2").if_list();
        EXPECT_EQ(log ? static_cast<int>(log->size()) : 0, c.logged);
        if (log && !log->empty()) {
            const docdb::Map& first = *log->front().if_map();
            EXPECT_EQ(docdb::FieldOrNull(first, "currency_type").ToText(), "kills");
            EXPECT_EQ(docdb::FieldOrNull(first, "item_id").ToText(), c.claims.front().first);
            // The logged balance is the player's kills, and it still equals the stored entry after
            // later claims because claiming takes none away.
            EXPECT_EQ(docdb::FieldOrNull(first, "balance").ToInt32(), IntAt(kEntry, "kills"));
        }
    }
}

// One list element is one piece held, so 15 pieces of id 2 are 15 equal numbers. The parentheses
// choose the constructor of count and value; braces could make a list of two.
List Pieces(int count, int id) { return List(static_cast<std::size_t>(count), docdb::Value(std::int64_t{id})); }

// Each case claims the reward "item-1" (10 kills) twice with 40 kills: the first grants
// (or is refused), the second finds it claimed; `field` of the user document holds `after`.
TEST_F(VillageInvasionTest, ItemRewardsAreGivenToTheUserDocumentWithTheirClaim) {
    namespace T = invasion_text;
    // Storage holds 15 pieces unless the user document says otherwise: a 16th is refused there,
    // and accepted with item_storage_capacity 16. Pets and materials are JSON text within one
    // field, so the comparison is on the exact text; granting fox resets it to [0,0] and leaves
    // owl alone, and 5 more scrolls make 2 into 7.
    const struct {
        const char* what;
        Document reward;
        Document user;  // merged into the user document first
        std::string refusal;
        const char* field;
        // The whole field must equal this. A null value means that the field is still absent, as
        // after a refused material or weapon.
        docdb::Value after;
    } cases[] = {
        {"a jutsu", {{"kind", "Jutsu"}, {"item", "fire-2"}}, {}, "", "all_jutsus", List{"fire-2"}},
        {"a weapon beside those held", {{"kind", "Weapon"}, {"item", 7}}, {{"all_weapons", List{3}}}, "", "all_weapons", List{3, 7}},
        {"a hair style", {{"kind", "Hair"}, {"item", 4}}, {}, "", "all_hairs", List{4}},
        {"a consumable piece beside equal ones", {{"kind", "Consumable"}, {"item", 1}}, {{"all_items", List{1, 1}}}, "",
         "all_items", List{1, 1, 1}},
        {"a consumable while the storage is full", {{"kind", "Consumable"}, {"item", 1}}, {{"all_items", Pieces(15, 2)}},
         T::kStorageFull, "all_items", Pieces(15, 2)},
        {"a consumable into storage bought larger", {{"kind", "Consumable"}, {"item", 2}},
         {{"all_items", Pieces(15, 2)}, {"item_storage_capacity", 16}}, "", "all_items", Pieces(16, 2)},
        {"a pet held already starts again from nothing", {{"kind", "Pet"}, {"item", "fox"}},
         {{"pets", R"({"fox":[2,300],"owl":[1,5]})"}}, "", "pets", R"({"fox":[0,0],"owl":[1,5]})"},
        {"damaged pet records are kept", {{"kind", "Pet"}, {"item", "fox"}}, {{"pets", "{oops"}}, T::kDamagedSave, "pets", "{oops"},
        {"a material by its count", {{"kind", "Material"}, {"item", "scroll_fire"}, {"category", "scroll"}, {"quantity", 5}},
         {{"materials", R"({"scroll":{"scroll_fire":2}})"}}, "", "materials", R"({"scroll":{"scroll_fire":7}})"},
        {"a material of no stock category", {{"kind", "Material"}, {"item", "scroll_fire"}, {"category", "gem"}, {"quantity", 5}},
         {}, T::kNoReward, "materials", docdb::Value()},
        {"an item without its id", {{"kind", "Weapon"}, {"item", "seven"}}, {}, T::kNoReward, "all_weapons", docdb::Value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ASSERT_TRUE(store->Delete(std::string("users_logs/") + kUser).ok());
        // 40 kills are well above the cost of 10 set below, so a refusal here comes from the item
        // and not from the kills.
        Kills(40)(*store);
        if (!c.user.empty()) {
            ASSERT_TRUE(store->Merge(kUserPath, c.user).ok());
        }
        Document reward = c.reward;
        reward["cost"] = 10;
        ASSERT_TRUE(store->Set(std::string(kEvent) + "/rewards/item-1", reward).ok());
        const CommandResult first = Post(Claim("item-1"));
        const CommandResult second = Post(Claim("item-1"));
        if (c.refusal.empty()) {
            EXPECT_EQ(first.status, CommandResult::Status::Done) << first.reason;
            EXPECT_EQ(second.reason, T::kAlreadyClaimed);
        } else {
            EXPECT_EQ(first.reason, c.refusal);
        }
        EXPECT_EQ(docdb::FieldOrNull(Fields(kUserPath), c.field), c.after);
        const Document logs = Doc(std::string("users_logs/") + kUser).value_or(Document{});
        const docdb::List* log = docdb::FieldOrNull(logs, "logs_event_r2").if_list();
        EXPECT_EQ(log ? log->size() : 0u, c.refusal.empty() ? 1u : 0u);
        store->Delete(kUserPath);
    }
}

// Token changes of 50 or more carry their reason into the activity log, in their own commit.
TEST_F(VillageInvasionTest, TokenChangesAreLoggedWithTheirReason) {
    // The size without its sign decides: a refill of -75 and a claim of exactly 50 are logged, a
    // claim of 20 is not. Spending energy already held and claiming gold change no tokens, so they
    // add no line.
    const struct {
        const char* what;
        Prepare prepare;
        std::function<std::shared_ptr<const Command>(VillageInvasionTest&)> command;
        std::vector<std::pair<std::string, int>> lines;  // reason and value; the balance follows
    } cases[] = {
        {"a refill", Energy(0), [](VillageInvasionTest& t) { return t.Begin("b1", 4, true); },
         {{"Village invasion refill energy", -75}}},
        {"a fight of energy held", {}, [](VillageInvasionTest& t) { return t.Begin("b1"); }, {}},
        {"a token claim", Kills(20), [](VillageInvasionTest& t) { return t.Claim("token-50"); },
         {{"village invasion token claim - 50 tokens", 50}}},
        {"a token claim below the logged size", Kills(20), [](VillageInvasionTest& t) { return t.Claim("token-20"); }, {}},
        {"a gold claim", Kills(40), [](VillageInvasionTest& t) { return t.Claim("gold-300"); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (const std::string& path : {kEntry, kBattle, std::string("users_logs/") + kUser}) ASSERT_TRUE(store->Delete(path).ok());
        ASSERT_TRUE(store->Set(std::string(kEvent) + "/rewards/token-50", {{"kind", "Token"}, {"quantity", 50}, {"cost", 20}}).ok());
        ASSERT_TRUE(store->Set(std::string(kEvent) + "/rewards/token-20", {{"kind", "Token"}, {"quantity", 20}, {"cost", 20}}).ok());
        ASSERT_TRUE(store->Set(std::string(kEvent) + "/rewards/gold-300", {{"kind", "Gold"}, {"quantity", 300}, {"cost", 40}}).ok());
        if (c.prepare) c.prepare(*store);
        const CommandResult answer = Post(c.command(*this));
        EXPECT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
        const Document logs = Doc(std::string("users_logs/") + kUser).value_or(Document{});
        const docdb::List* lines = docdb::FieldOrNull(logs, "logs").if_list();
        ASSERT_EQ(lines ? lines->size() : 0u, c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const docdb::Map& line = *(*lines)[i].if_map();
            EXPECT_EQ(docdb::FieldOrNull(line, "event").ToText(), c.lines[i].first);
            EXPECT_EQ(docdb::FieldOrNull(line, "value").ToInt32(), c.lines[i].second);
            // The balance is the one after the change: 100 - 75 = 25 for the refill and 100 + 50 =
            // 150 for the claim.
            EXPECT_EQ(docdb::FieldOrNull(line, "balance").ToInt32(), IntAt(kUserPath, "token"));
            EXPECT_EQ(docdb::FieldOrNull(line, "type").ToText(), "token_activity");
        }
    }
}

// The claim's answer in the played character's model, as the document was written.
TEST(VillageInvasionGrant, TheModelFollowsTheGrantedEntry) {
    // The function in before puts the model in the state to be changed and may be empty; holds
    // checks it after the grant. One consumable held plus one granted makes a count of 2, and a
    // material with no earlier record starts its category from nothing.
    const struct {
        const char* what;
        Document answer;
        std::function<void(PlayerData&)> before;
        std::function<bool(const PlayerData&)> holds;
    } cases[] = {
        {"a jutsu held already is not listed twice", {{"kind", "Jutsu"}, {"id", "fire-2"}},
         [](PlayerData& p) { p.allJutsus = {"fire-2"}; },
         [](const PlayerData& p) { return p.allJutsus == std::vector<std::string>{"fire-2"}; }},
        {"a consumable adds a piece", {{"kind", "Consumable"}, {"id", 3}}, [](PlayerData& p) { p.SetStoredItem(3, true); },
         [](const PlayerData& p) { return p.StoredItemCount() == 2; }},
        {"a pet held already starts again", {{"kind", "Pet"}, {"id", "fox"}}, [](PlayerData& p) { p.jsonPets = R"({"fox":[2,300]})"; },
         [](const PlayerData& p) { return p.jsonPets == R"({"fox":[0,0]})"; }},
        {"a material by its count", {{"kind", "Material"}, {"id", "ore"}, {"category", "part"}, {"quantity", 4}}, {},
         [](const PlayerData& p) { return p.jsonMaterials == R"({"part":{"ore":4}})"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerData player;
        if (c.before) c.before(player);
        EXPECT_TRUE(ApplyInvasionGrant(player, c.answer));
        EXPECT_TRUE(c.holds(player));
    }
    PlayerData player;
    // Tokens are a balance and no entry of a catalogue, so the function answers false for them.
    EXPECT_FALSE(ApplyInvasionGrant(player, {{"kind", "Token"}, {"quantity", 50}}));
}

TEST(VillageInvasionCountdown, ShowsTheTimeLeftBeforeTheStartAndZeroFromOneSecondAfter) {
    using std::chrono::seconds;
    // The span is now minus the start, hence negative before it. One day, 2 hours, 5 minutes and
    // 30 seconds are shown without the seconds, so the last 59 seconds already read zero. Two
    // digits are the least width and not a limit, as 100d shows.
    const struct {
        std::chrono::microseconds span;
        const char* shown;
    } cases[] = {
        {-(seconds(86400 + 2 * 3600 + 5 * 60 + 30)), "01d 02h 05m"},
        {-seconds(59), "00d 00h 00m"},
        {-seconds(100 * 86400), "100d 00h 00m"},
        {std::chrono::milliseconds(500), "00d 00h 00m"},
        {seconds(1), "00d 00h 00m"},
        {seconds(90000), "00d 00h 00m"},
    };
    for (const auto& c : cases) EXPECT_EQ(CanvasVillageInvasion::CountdownText(c.span), c.shown) << c.span.count();
}

// The window as the village opens it, over the event as stored.
class InvasionWindow : public GameWorld {
protected:
    // The server time is pinned and the time probe pointed at the test host, so whether the event
    // has started does not depend on the real clock.
    InvasionWindow() : GameWorld(kServices | kWallet) {
        BackendConfig::probeHost = host->BaseUrl() + "/server-time";
        InstallCatalogues();
        SetServerTime(kServerNow);
    }

    // Opens the village once and uses it again for later cases. TurnPage takes a step and not a
    // page number: from page 1 it is 3 - 1 = 2, and on page 3 already it is 0. The result is null
    // if the window never appeared, which callers check before using it.
    CanvasVillageInvasion* Open() {
        if (!village) village = OpenVillage();
        if (!village) return nullptr;
        village->TurnPage(3 - village->curPage);
        EXPECT_TRUE(ButtonAt(village->menuPages[3], "BtnInvasion")->Click());
        engine::GameObject* window = nullptr;
        // Finding the window is not enough: its texts come from the stored event, so this also
        // waits until the loading display is gone.
        EXPECT_TRUE(UntilReal([&] {
            window = village->gameObject()->FindChild(CanvasVillageInvasion::kTemplate);
            return window && !LoadingShown();
        }));
        Settle();
        return window ? window->GetComponent<CanvasVillageInvasion>() : nullptr;
    }

    static inline const GameUtility::DateTime kServerNow =
        std::chrono::sys_days{std::chrono::year{2026} / 12 / 31} + std::chrono::hours(12);
    VillageScreen* village = nullptr;
};

TEST_F(InvasionWindow, ShowsThePoolClampedAndFightsOnlyOnceBegunWithEnemiesLeft) {
    // The shown pool is held between 0 and 999999, while the energy is shown as stored, so 5 reads
    // 5/3. No stored energy reads 3/3. The fight button needs enemies and a start that has passed,
    // but not energy: it stays usable at 0. The clock is shown while the start is still ahead.
    const struct {
        const char* what;
        std::int64_t enemies;
        // Subtracted from the server time, so a negative value puts the start in the future: -26
        // hours makes it 26 hours ahead.
        std::chrono::seconds sinceBegin;
        const char* shown;
        bool fight;
        bool clock;
        int energy;  // stored; -1 for none
        const char* energyShown;
    } cases[] = {
        {"running", 25, std::chrono::hours(1), "25", true, false, 2, "Energy: 2/3"},
        {"an emptied pool", 0, std::chrono::hours(1), "0", false, false, -1, "Energy: 3/3"},
        {"a negative pool", -4, std::chrono::hours(1), "0", false, false, 5, "Energy: 5/3"},
        {"a pool above the shown most", 5000000, std::chrono::hours(1), "999999", true, false, 0, "Energy: 0/3"},
        {"before the start", 25, -std::chrono::hours(26), "25", false, true, 1, "Energy: 1/3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerData& data = Play();
        data.level = 30;
        SeedUserDocument();
        if (c.energy >= 0) {
            ASSERT_TRUE(store->Merge(UserPath(), {{"metadata", Map{{"village_invasion_energy", c.energy}}}}).ok());
        }
        ASSERT_TRUE(store->Set(kEvent, {{"name", "Invasion"}, {"event_name", "r2"}, {"enemies", c.enemies},
                                        {"time_begin", docdb::Timestamp::FromDateTime(kServerNow - c.sinceBegin)}})
                        .ok());
        CanvasVillageInvasion* window = Open();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->enemiesRemaining->text, c.shown);
        EXPECT_EQ(window->btnFight->interactable, c.fight);
        EXPECT_EQ(window->clock->activeSelf(), c.clock);
        EXPECT_EQ(window->energy->text, c.energyShown);
        EXPECT_EQ(window->playerKills->text, "Your total kills: 0");
        // Closing before the next case keeps Open from finding this window, which still shows the
        // previous event.
        window->Close();
        Settle();
    }
}

// A claimed entry of the catalogue is named in the message and held by the played character.
TEST_F(InvasionWindow, AClaimedEntryIsNamedAndHeldByTheCharacter) {
    const struct {
        const char* what;
        Document reward;
        std::size_t items;  // consumable pieces held before
        const char* message;
        std::function<bool(const PlayerData&)> holds;
    } cases[] = {
        {"a material", {{"kind", "Material"}, {"item", "scroll_fire"}, {"category", "scroll"}, {"quantity", 3}}, 0,
         "You got 3x Fire Scroll!", [](const PlayerData& p) { return p.jsonMaterials == R"({"scroll":{"scroll_fire":3}})"; }},
        {"a pet", {{"kind", "Pet"}, {"item", "pet_ember_fox"}}, 0, "You got Ember Fox!",
         [](const PlayerData& p) { return p.jsonPets.find("pet_ember_fox") != std::string::npos; }},
        {"a consumable into a full storage", {{"kind", "Consumable"}, {"item", 0}}, 15, "You item storage is full",
         [](const PlayerData& p) { return p.StoredItemCount() == 15; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerData& data = Play();
        data.level = 30;
        data.jsonMaterials.clear();
        data.jsonPets.clear();
        data.itemsStorageCapacity = 15;
        // The model and the user document get the same pieces and capacity. The claim is judged on
        // the document, while holds looks at the model, so a difference between them would blur
        // the full-storage case.
        data.SetAllItems(std::vector<int>(c.items, 1));
        SeedUserDocument();
        ASSERT_TRUE(store->Merge(UserPath(), {{"all_items", List(c.items, docdb::Value(std::int64_t{1}))},
                                              {"item_storage_capacity", 15}})
                        .ok());
        ASSERT_TRUE(store->Set(kEvent, {{"name", "Invasion"}, {"event_name", "r2"}, {"enemies", 25},
                                        {"time_begin", docdb::Timestamp::FromDateTime(kServerNow - std::chrono::hours(1))}})
                        .ok());
        // The window acts for the signed-in player's id, not for kUser, so the entry and the log
        // have to be under that id.
        const std::string self = FirebaseManager::OwnUserId();
        ASSERT_TRUE(store->Set(std::string(kEvent) + "/leaderboard/" + self, {{"kills", 30}, {"event_name", "r2"}}).ok());
        // The code item-1 is claimed in each round of the same run, so a log entry from the round
        // before would refuse it.
        ASSERT_TRUE(store->Delete("users_logs/" + self).ok());
        Document reward = c.reward;
        reward["cost"] = 10;
        ASSERT_TRUE(store->Set(std::string(kEvent) + "/rewards/item-1", reward).ok());
        CanvasVillageInvasion* window = Open();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->rewards.size(), 1u);
        window->AcquireItem(0);
        EXPECT_TRUE(NoticeIs(c.message)) << Popup();
        EXPECT_TRUE(c.holds(data));
        DismissPopup();
        if (CanvasVillageInvasion* open = window) open->Close();
        Settle();
        ASSERT_TRUE(store->Delete(std::string(kEvent) + "/rewards/item-1").ok());
    }
}

// The board of one run, most kills first, on each store's own index of an equality filter
// ordered on another field.
class InvasionBoardTest : public SharedStoreRace {};

TEST_P(InvasionBoardTest, ShowsOnlyTheRunsEntriesMostKillsFirstUpToTheLimit) {
    // The entries are stored out of order, and u2 of run r1 has the most kills with 99, so a query
    // that ignored the run or the order would be noticed.
    const struct {
        const char* id;
        const char* run;
        int kills;
    } entries[] = {{"u1", "r2", 5}, {"u2", "r1", 99}, {"u3", "r2", 40}, {"u4", "r2", 12}, {"u5", "r2", 1}, {"u6", "r1", 30}};
    for (const auto& e : entries)
        ASSERT_TRUE(db().Set(std::string(kEvent) + "/leaderboard/" + e.id, {{"kills", e.kills}, {"event_name", e.run}}).ok());
    // Run r2 holds 40, 12, 5 and 1 kills: a limit of 3 cuts off u5, and 25 returns all four
    // without filling up from r1. A run without entries gives an empty result and no error.
    const struct {
        const char* run;
        int places;
        std::vector<std::string> ids;
    } cases[] = {
        {"r2", 3, {"u3", "u4", "u1"}}, {"r2", 25, {"u3", "u4", "u1", "u5"}}, {"r1", 25, {"u2", "u6"}}, {"r3", 25, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.run) + " top " + std::to_string(c.places));
        const auto found = db().RunQuery(InvasionBoardQuery(c.run, c.places));
        ASSERT_TRUE(found.ok()) << found.message;
        std::vector<std::string> ids;
        for (const docdb::Snapshot& s : found.value) ids.push_back(s.id);
        EXPECT_EQ(ids, c.ids);
    }
}

// A TEST_P runs just for the parameters given here; this adds a run for each store in kBothStores,
// named by SharedKindParamName.
INSTANTIATE_TEST_SUITE_P(BothStores, InvasionBoardTest, kBothStores, SharedKindParamName);

}  // namespace
