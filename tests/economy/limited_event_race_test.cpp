// The event's daily reward and its shop raced by several game processes on one store.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "economy/limited_event_commands.h"
#include "game_world.h"

using namespace testing_support;

namespace {

// Each round is raced by three processes, and the tests pass the same number to Race. With three
// contenders a grant count of 1 means that two were turned away.
constexpr int kPeers = 3;
// Shared by the peer's loop and by the checks, so every round that is seeded is also posted and
// inspected.
constexpr int kRounds = 8;
constexpr const char* kEvent = "lanterns";
constexpr int kPrice = 40;

// A fixed time handed to the commands in place of the real clock. SeedRounds ends the event 24
// hours after it, so the event is still running when the peers post.
const limited_event::Clock kNoon = std::chrono::sys_days{std::chrono::year{2026} / 12 / 31} + std::chrono::hours(12);

// One user per round, such as user_EventRace3 for round 3, so what one round grants or spends
// can't affect the next.
std::string RoundUser(int round) { return "user_EventRace" + std::to_string(round); }

// The position in `rewards` is what a purchase names: 0 is weapon 5 and 1 is consumable 2, each at
// 40 coins. The id keys the event in system/config, while eventName is what the coin purse and the
// log field carry.
LimitedEventTerms Terms() {
    LimitedEventTerms event;
    event.id = kEvent;
    event.eventName = "lanterns_2027";
    event.rewards = {{CatalogueRef{CatalogueKind::Weapon, 5, {}}, kPrice}, {CatalogueRef{CatalogueKind::Consumable, 2, {}}, kPrice}};
    return event;
}

// Turns the script name given to Race into the command to post. Any script other than "daily" or
// "weapon" buys the consumable at index 1, so a misspelt name would not be reported here.
std::shared_ptr<const Command> PeerCommand(const std::string& script, int round) {
    if (script == "daily") return std::make_shared<const LimitedEventDailyReward>(RoundUser(round), kEvent, 2, kNoon);
    return std::make_shared<const LimitedEventPurchase>(RoundUser(round), Terms(), script == "weapon" ? 0 : 1, kNoon);
}

class LimitedEventRacePeer : public GameWorld {};

// The half of the race that runs inside each peer process. In an ordinary run of the test binary
// JoinPeers gives null and the test skips itself.
TEST_F(LimitedEventRacePeer, PeerProcessPostsEveryRound) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a limited event race";
    for (int round = 0; round < kRounds; ++round) {
        peer->Ready();
        std::optional<CommandResult> answer;
        CommandPath::Commit(*sharedStore, PeerCommand(peer->script(), round), [&](const CommandResult& r) { answer = r; });
        // The result arrives through the callback, so the loop has to wait for it before reading
        // the status or starting the next round.
        ASSERT_TRUE(UntilReal([&] { return answer.has_value(); }));
        // Losing the race is a normal outcome here. A refused peer carries on without a report,
        // and Failed alone ends the run.
        ASSERT_NE(answer->status, CommandResult::Status::Failed) << answer->reason;
        if (answer->status == CommandResult::Status::Done) peer->Report("granted " + std::to_string(round));
    }
}

class LimitedEventRace : public SharedStoreRace {
protected:
    void SeedRounds(const docdb::Document& user) {
        ASSERT_TRUE(db().Set("system/config", {{"limited_event", docdb::Map{{kEvent, docdb::Map{{"end_date",
                                                docdb::Timestamp::FromDateTime(kNoon + std::chrono::hours(24))}}}}}})
                        .ok());
        for (int round = 0; round < kRounds; ++round) ASSERT_TRUE(db().Set("users/" + RoundUser(round), user).ok());
    }
    docdb::Document User(int round) { return *db().Get("users/" + RoundUser(round)).value.data; }
    // A missing log document, a missing field and a field that isn't a list all count as 0 lines.
    std::size_t LogLines(int round) {
        const auto got = db().Get("users_logs/" + RoundUser(round));
        const docdb::List* lines = got.value.data ? docdb::FieldOrNull(*got.value.data, "logs_event_lanterns_2027").if_list() : nullptr;
        return lines ? lines->size() : 0;
    }
};

TEST_P(LimitedEventRace, TheDaysEventRewardClaimedOnSeveralDevicesIsGrantedOnce) {
    SeedRounds({{"device_id", Peer::kDeviceId}, {"gold", 0}, {"token", 0}, {"all_items", docdb::List{}}});
    const auto peers = Race("LimitedEventRacePeer.PeerProcessPostsEveryRound", kPeers, "daily");
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(CountReports(peers, "granted " + std::to_string(round)), 1);
        const docdb::Document user = User(round);
        // Gold starts at 0, so a second grant would show as more than kGold, and as a second 2 in
        // all_items.
        EXPECT_EQ(docdb::FieldOrNull(user, "gold").ToInt32(), LimitedEventDailyReward::kGold);
        EXPECT_EQ(docdb::FieldOrNull(user, "all_items"), docdb::List{2});
    }
}

// The purse holds 120 coins, enough for three purchases at 40, so a lack of coins can't be what
// stops the second one. One purchase leaves 80 and one log line.
TEST_P(LimitedEventRace, AOnceOnlyGoodBoughtOnSeveralDevicesIsBoughtAndPaidOnce) {
    SeedRounds({{"device_id", Peer::kDeviceId},
                {"metadata", docdb::Map{{"limited_event_coin", docdb::Map{{"event_name", "lanterns_2027"}, {"amount", 3 * kPrice}}}}}});
    const auto peers = Race("LimitedEventRacePeer.PeerProcessPostsEveryRound", kPeers, "weapon");
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(CountReports(peers, "granted " + std::to_string(round)), 1);
        EXPECT_EQ(docdb::FindPath(User(round), "metadata.limited_event_coin.amount")->ToInt32(), 2 * kPrice);
        EXPECT_EQ(LogLines(round), 1u);
    }
}

// Here the balance sets the limit: 50 coins pay for one consumable at 40, and the 10 left are too
// few for another.
TEST_P(LimitedEventRace, CoinsForOneConsumableBuyOne) {
    SeedRounds({{"device_id", Peer::kDeviceId},
                {"metadata", docdb::Map{{"limited_event_coin", docdb::Map{{"event_name", "lanterns_2027"}, {"amount", kPrice + 10}}}}}});
    const auto peers = Race("LimitedEventRacePeer.PeerProcessPostsEveryRound", kPeers, "consumable");
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(CountReports(peers, "granted " + std::to_string(round)), 1);
        const docdb::Document user = User(round);
        EXPECT_EQ(docdb::FindPath(user, "metadata.limited_event_coin.amount")->ToInt32(), 10);
        EXPECT_EQ(docdb::FieldOrNull(user, "all_items"), docdb::List{2});
    }
}

INSTANTIATE_TEST_SUITE_P(BothStores, LimitedEventRace, kBothStores, SharedKindParamName);

}  // namespace
