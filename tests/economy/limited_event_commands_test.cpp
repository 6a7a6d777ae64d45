// The limited events' plans on a real store: the open window, the daily claim, the fight's
// gates and the reward shop's balances, goods and log.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "backend/command_path.h"
#include "economy/limited_event_commands.h"
#include "game_world.h"

using namespace testing_support;

namespace {

// Covers the limited events from the plain functions for the window and the balance, through three
// commands committed on a real store, to the catalogue's parser. The daily reward and the fight
// read the event's end from system/config, so their rows write that document before Run stores the
// user and commits. Purchases take their event from Terms and also involve the log document. Every
// command is handed kNoon as the current time, so the results don't depend on the day the tests
// run.
constexpr const char* kUser = "user_Event";
constexpr const char* kPath = "users/user_Event";
constexpr const char* kLog = "users_logs/user_Event";
constexpr const char* kEvent = "lanterns";

using Clock = limited_event::Clock;
const Clock kNoon = std::chrono::sys_days{std::chrono::year{2026} / 12 / 31} + std::chrono::hours(12);

// The offset is counted from kNoon: a positive one leaves the event open, a negative one puts its
// end in the past.
docdb::Document ConfigEnding(std::chrono::microseconds fromNoon) {
    return {{"limited_event", docdb::Map{{kEvent, docdb::Map{{"end_date", docdb::Timestamp::FromDateTime(kNoon + fromNoon)}}}}}};
}

LimitedEventTerms Terms(std::string currency) {
    LimitedEventTerms event;
    event.id = kEvent;
    // Differs from the id on purpose: the id finds the event in the configuration, while this name
    // marks the coins and forms the log field logs_event_lanterns_2027.
    event.eventName = "lanterns_2027";
    event.currency = std::move(currency);
    // The purchase rows choose goods by position: 0 is the weapon for 40, 1 the consumable for 5,
    // 2 the pet for 60. Reordering them changes what the rows buy.
    event.rewards = {{CatalogueRef{CatalogueKind::Weapon, 5, {}}, 40},
                     {CatalogueRef{CatalogueKind::Consumable, 2, {}}, 5},
                     {CatalogueRef{CatalogueKind::Pet, 0, "pet_ember_fox"}, 60}};
    return event;
}

// Coins carry the name of the event they were earned in, and they count only for that event.
docdb::Map Coin(const char* event, int amount) { return {{"event_name", event}, {"amount", amount}}; }

class LimitedEventCommandsTest : public GameWorld {
protected:
    LimitedEventCommandsTest() : GameWorld(kServices) {}

    // Writes the user document only; configuration and log have to be prepared by the test
    // beforehand.
    CommandResult Run(const Command& command, const docdb::Document& user) {
        EXPECT_TRUE(store->Set(kPath, user).ok());
        return CommandPath::CommitNow(*store, command);
    }
    // A missing document reads as empty, since the log exists only after a row or a purchase has
    // written it.
    docdb::Document Stored(const char* path = kPath) {
        const auto got = store->Get(path);
        return got.value.data ? *got.value.data : docdb::Document{};
    }
    // Gives -1 for a missing field, which the row without coins needs to show that a refusal
    // created none. A stored flag reads as 0 or 1.
    std::int64_t At(const char* field) {
        const docdb::Document user = Stored();
        const docdb::Value* value = docdb::FindPath(user, field);
        return value ? value->ToInt64() : -1;
    }
};

TEST(LimitedEventWindow, AnEventRunsWhileAWholeSecondIsLeftAndShowsDaysAndHours) {
    using std::chrono::hours, std::chrono::seconds, std::chrono::milliseconds;
    const struct {
        const char* what;
        std::chrono::microseconds endFromNoon;
        bool open;
        std::string left;
    } cases[] = {
        {"three days five hours ahead", hours(24 * 3 + 5), true, "03d 05h"},
        {"thirty seconds ahead", seconds(30), true, "00d 00h"},
        {"less than a second ahead", milliseconds(600), false, "00d 00h"},
        {"in the past", -hours(2), false, "00d 00h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(limited_event::IsOpen(ConfigEnding(c.endFromNoon), kEvent, kNoon), c.open);
        // The text function takes the clock minus the end, hence the changed sign. An end 77 hours
        // ahead gives 3 days and 5 hours.
        EXPECT_EQ(limited_event::TimeLeftText(-c.endFromNoon), c.left);
    }
    EXPECT_FALSE(limited_event::IsOpen({}, kEvent, kNoon)) << "an event the configuration does not name";
}

TEST(LimitedEventWindow, ABalanceIsTheCurrencysOfThisEventOnly) {
    const LimitedEventTerms coin = Terms(LimitedEventTerms::kEventCoin), candy = Terms("candy");
    const struct {
        const char* what;
        docdb::Document user;
        // A reference, so both events are built before the table and outlive it.
        const LimitedEventTerms& event;
        std::int64_t balance;
    } cases[] = {
        {"this event's coins", {{"metadata", docdb::Map{{"limited_event_coin", Coin("lanterns_2027", 7)}}}}, coin, 7},
        {"another event's coins", {{"metadata", docdb::Map{{"limited_event_coin", Coin("old_moon", 7)}}}}, coin, 0},
        {"a named currency", {{"metadata", docdb::Map{{"candy", 12}}}}, candy, 12},
        {"a named currency never earned", {{"metadata", docdb::Map{}}}, candy, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(limited_event::BalanceOf(c.user, c.event), c.balance);
    }
}

TEST_F(LimitedEventCommandsTest, TheDailyRewardIsClaimedOnceWhileTheEventRuns) {
    const struct {
        const char* what;
        docdb::Document config;
        bool claimed;
        std::string refusal;
    } cases[] = {
        {"an open event", ConfigEnding(std::chrono::hours(5)), false, ""},
        {"claimed today", ConfigEnding(std::chrono::hours(5)), true, LimitedEventDailyReward::kClaimed},
        {"an event over", ConfigEnding(-std::chrono::hours(5)), false, "This event has ended."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(store->Set("system/config", c.config).ok());
        // The starting values make each part of the reward visible: gold goes from 10 to 1510,
        // tokens from 1 to 6. Item 2 is held already and must be added a second time.
        const docdb::Document user{{"gold", 10}, {"token", 1}, {"all_items", docdb::List{2}},
                                   {"metadata", docdb::Map{{"is_limited_event_daily_reward_claimed", c.claimed}}}};
        const CommandResult answer = Run(LimitedEventDailyReward(kUser, kEvent, 2, kNoon), user);
        EXPECT_EQ(answer.reason, c.refusal);
        const bool granted = c.refusal.empty();
        EXPECT_EQ(At("gold"), granted ? 1510 : 10);
        EXPECT_EQ(At("token"), granted ? 6 : 1);
        EXPECT_EQ(docdb::FieldOrNull(Stored(), "all_items"), (granted ? docdb::List{2, 2} : docdb::List{2}));
        // The flag ends as 1 after a grant or when it was set before; the ended event must leave
        // it at 0, so that a refusal doesn't use up the claim.
        EXPECT_EQ(At(LimitedEventDailyReward::kClaimedField), granted || c.claimed ? 1 : 0);
    }
}

TEST_F(LimitedEventCommandsTest, AFightStartsOnlyInAnOpenEventAtTheBossLevelAndARefightIsPaid) {
    // Each refused row breaks one condition only. The closed event's row has the level and all 150
    // tokens, so nothing but the window can refuse it.
    const struct {
        const char* what;
        std::chrono::microseconds end;
        int level;
        int tokens;
        // 0 stands for a first, free fight, which passes with no tokens at all.
        int price;
        std::string refusal;
        int tokensAfter;
    } cases[] = {
        {"a free fight", std::chrono::hours(1), 10, 0, 0, "", 0},
        {"a refight with exactly its price", std::chrono::hours(1), 10, 150, 150, "", 0},
        {"a refight a token short", std::chrono::hours(1), 10, 149, 150, LimitedEventFight::kInsufficientTokens, 149},
        {"below the boss's level", std::chrono::hours(1), 9, 150, 0, "Level required: 10", 150},
        {"a closed event's boss", -std::chrono::hours(1), 10, 150, 150, "This event has ended.", 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(store->Set("system/config", ConfigEnding(c.end)).ok());
        const CommandResult answer =
            Run(LimitedEventFight(kUser, kEvent, "boss_marsh_wyrm", 10, c.price, kNoon), {{"level", c.level}, {"token", c.tokens}});
        EXPECT_EQ(answer.reason, c.refusal);
        EXPECT_EQ(At("token"), c.tokensAfter);
    }
}

TEST_F(LimitedEventCommandsTest, AShopGoodIsPaidInItsEventsCurrencyAndOnceOnlyGoodsAreBoughtOnce) {
    // The log line of an earlier purchase of weapon 5, with the item_id that the weapon's Key
    // gives.
    const docdb::List bought{docdb::Map{{"item_id", "wpn-5"}}};
    const struct {
        const char* what;
        std::string currency;
        docdb::Map metadata;
        docdb::Document extra;
        docdb::List logged;
        int reward;
        std::string refusal;
        // The balance sits in a different place for each currency: inside the coin map for event
        // coins, directly under metadata for a named one.
        const char* balanceField;
        // The last row starts at 2000000 and pays 5, yet must end at the cap: a purchase also
        // brings an oversized balance down to it.
        std::int64_t balanceAfter;
    } cases[] = {
        {"coins exactly the price", LimitedEventTerms::kEventCoin, {{"limited_event_coin", Coin("lanterns_2027", 40)}}, {}, {},
         0, "", "metadata.limited_event_coin.amount", 0},
        {"a coin short", LimitedEventTerms::kEventCoin, {{"limited_event_coin", Coin("lanterns_2027", 39)}}, {}, {}, 0,
         LimitedEventPurchase::kInsufficient, "metadata.limited_event_coin.amount", 39},
        {"another event's coins", LimitedEventTerms::kEventCoin, {{"limited_event_coin", Coin("old_moon", 400)}}, {}, {}, 0,
         LimitedEventPurchase::kOtherEvent, "metadata.limited_event_coin.amount", 400},
        {"no coins at all", LimitedEventTerms::kEventCoin, {}, {}, {}, 0, LimitedEventPurchase::kInsufficient,
         "metadata.limited_event_coin.amount", -1},
        {"bought before in this event", LimitedEventTerms::kEventCoin, {{"limited_event_coin", Coin("lanterns_2027", 90)}}, {},
         bought, 0, LimitedEventPurchase::kAlreadyOwned, "metadata.limited_event_coin.amount", 90},
        {"held from elsewhere", LimitedEventTerms::kEventCoin, {{"limited_event_coin", Coin("lanterns_2027", 90)}},
         {{"all_weapons", docdb::List{5}}}, {}, 0, LimitedEventPurchase::kAlreadyOwned, "metadata.limited_event_coin.amount", 90},
        {"a consumable again", "candy", {{"candy", 11}}, {{"all_items", docdb::List{2}}}, {}, 1, "", "metadata.candy", 6},
        {"a pet beside damaged pet records", "candy", {{"candy", 60}}, {{"pets", "{not json"}}, {}, 2,
         LimitedEventPurchase::kAlreadyOwned, "metadata.candy", 60},
        {"a pet for a named currency", "candy", {{"candy", 60}}, {}, {}, 2, "", "metadata.candy", 0},
        {"a named currency short", "candy", {{"candy", 59}}, {}, {}, 2, LimitedEventPurchase::kInsufficient, "metadata.candy", 59},
        {"a named currency above its cap", "candy", {{"candy", 2000000}}, {}, {}, 1, "", "metadata.candy",
         LimitedEventPurchase::kCurrencyCap},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A line logged by the row before would make this row's weapon or pet count as bought.
        ASSERT_TRUE(store->Delete(kLog).ok());
        if (!c.logged.empty()) {
            ASSERT_TRUE(store->Set(kLog, {{"logs_event_lanterns_2027", c.logged}}).ok());
        }
        docdb::Document user = c.extra;
        // Replaces the metadata as a whole, so a row must put its balance here and not in extra.
        user["metadata"] = c.metadata;
        const LimitedEventTerms event = Terms(c.currency);
        const CommandResult answer = Run(LimitedEventPurchase(kUser, event, c.reward, kNoon), user);
        EXPECT_EQ(answer.reason, c.refusal);
        EXPECT_EQ(At(c.balanceField), c.balanceAfter);
        const bool granted = c.refusal.empty();
        // Consumables may be bought repeatedly, so their proof is the count: a user holding one
        // piece must hold two afterwards.
        if (!event.rewards[static_cast<std::size_t>(c.reward)].OnceOnly()) {
            const docdb::List* before = docdb::FieldOrNull(c.extra, "all_items").if_list();
            const docdb::Document stored = Stored();
            const docdb::List* after = docdb::FieldOrNull(stored, "all_items").if_list();
            EXPECT_EQ(after ? after->size() : 0, (before ? before->size() : 0) + (granted ? 1 : 0)) << "one more piece";
        }
        const docdb::Document logs = Stored(kLog);
        const docdb::List* log = docdb::FieldOrNull(logs, "logs_event_lanterns_2027").if_list();
        const std::size_t lines = log ? log->size() : 0;
        // Consumables are never logged; a once-only good adds its line with the balance left.
        const bool logged = granted && event.rewards[static_cast<std::size_t>(c.reward)].OnceOnly();
        // A first weapon takes the log from 0 lines to 1; the row that starts with a logged
        // purchase is refused and stays at 1.
        EXPECT_EQ(lines, c.logged.size() + (logged ? 1 : 0));
        if (logged && log) {
            const docdb::Map& line = *log->back().if_map();
            EXPECT_EQ(docdb::FieldOrNull(line, "item_id").ToText(), event.rewards[static_cast<std::size_t>(c.reward)].Key());
            // The line records the balance after payment, so 40 coins spent on the weapon are
            // logged as 0.
            EXPECT_EQ(docdb::FieldOrNull(line, "balance").ToInt64(), c.balanceAfter);
            EXPECT_EQ(docdb::FieldOrNull(line, "currency_type").ToText(), c.currency);
            // The good itself is held: without its log line it is still not sold again.
            ASSERT_TRUE(store->Delete(kLog).ok());
            // Commits without Run, which would store the row's user again and take the good away.
            // The balance is now 0 in these rows, so the answer also shows that ownership is
            // checked before the price.
            EXPECT_EQ(CommandPath::CommitNow(*store, LimitedEventPurchase(kUser, event, c.reward, kNoon)).reason,
                      LimitedEventPurchase::kAlreadyOwned);
        }
    }
}

TEST(LimitedEventCatalogue, TheSampleEventsReadAndBadEntriesAreRefused) {
    const struct {
        const char* what;
        std::string text;
        // 0 means the whole text is refused: one bad reward leaves no event at all.
        std::size_t events;
    } cases[] = {
        {"one event", R"({"events": [{"id": "a", "bosses": ["b"], "rewards": [{"kind": "Pet", "id": "p", "price": 3}]}]})", 1},
        {"a negative price", R"({"events": [{"id": "a", "rewards": [{"kind": "Weapon", "id": 1, "price": -3}]}]})", 0},
        {"an unknown kind", R"({"events": [{"id": "a", "rewards": [{"kind": "Spell", "id": 1, "price": 3}]}]})", 0},
        {"an item named by text", R"({"events": [{"id": "a", "rewards": [{"kind": "Weapon", "id": "x", "price": 3}]}]})", 0},
        {"no list", R"({"event": []})", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop so that no message is carried over from the row before.
        std::string error;
        EXPECT_EQ(LimitedEventCatalogue::Parse(c.text, &error).size(), c.events);
        // The error must be set exactly when no event was read.
        EXPECT_EQ(error.empty(), c.events > 0);
    }
}

}  // namespace
