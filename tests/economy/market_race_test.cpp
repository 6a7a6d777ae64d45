// Purchases and codes raced by several game processes on one store: what is once-only is
// granted once, whether the presses carry one receipt or each its own.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "backend/command_path.h"
#include "economy/market_commands.h"
#include "game_world.h"
#include "services/purchases.h"

using namespace testing_support;

namespace {

constexpr int kPeers = 3;
constexpr int kRounds = 6;
const docdb::Timestamp::DateTime kNow = std::chrono::sys_days{std::chrono::year{2026} / 12 / 31} + std::chrono::hours(12);

// Each round is a player of its own, so the peers meet on every round's document at once.
std::string RoundUser(int round) { return "user_MarketRace" + std::to_string(round); }

std::string Receipt(const char* key, const std::string& transaction) {
    return services::SignReceipt(services::PurchaseReceiptKey(),
                                 {std::string(kStoreProductPrefix) + key, transaction, 9.99, key});
}

// One race per script; `user` seeds every round's player, `seed` (when named) the shared
// document; after it the player's `field` holds `value`.
struct RaceCase {
    const char* script;
    docdb::Document user;
    std::optional<std::pair<std::string, docdb::Document>> seed;
    const char* field;
    docdb::Value value;
};

const RaceCase kCases[] = {
    // Each device paid for the bundle itself: the second payment is refused, not granted.
    {"bundle", {}, std::nullopt, "all_weapons", docdb::List{std::int64_t{1342}}},
    // One receipt sent from several devices.
    {"receipt", {{"token", 0}}, std::nullopt, "token", 400},
    {"deal", {{"token", 1500}}, std::make_pair(std::string("package_deals/deal_shadow_courier"), docdb::Document{{"price", 1000}}),
     "token", 500},
    {"voucher", {{"gold", 0}}, std::make_pair(std::string("vouchers/voucher_list"),
                                             docdb::Document{{"SPRING", docdb::Map{{"type", "gold"}, {"value", "300"}}}}),
     "gold", 300},
};

std::shared_ptr<const Command> PeerCommand(const std::string& script, int round, int peer) {
    const std::string user = RoundUser(round);
    if (script == "bundle")
        return std::make_shared<const StorePurchase>(user, Receipt("ronin_pack", "local-" + std::to_string(round) + "-" + std::to_string(peer)),
                                                     MarketTerms{}, services::PurchaseReceiptKey());
    if (script == "receipt")
        return std::make_shared<const StorePurchase>(user, Receipt("token400", "local-" + std::to_string(round)), MarketTerms{},
                                                     services::PurchaseReceiptKey());
    if (script == "deal") return std::make_shared<const PackageDealPurchase>(user, "deal_shadow_courier", MarketTerms{}, kNow);
    return std::make_shared<const CodeRedeem>(user, "SPRING", MarketTerms{});
}

class MarketRacePeer : public GameWorld {};

TEST_F(MarketRacePeer, PeerProcessPostsEveryRound) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a market race";
    for (int round = 0; round < kRounds; ++round) {
        peer->Ready();
        const CommandResult answer = CommandPath::CommitNow(*sharedStore, *PeerCommand(peer->script(), round, peer->index()));
        ASSERT_NE(answer.status, CommandResult::Status::Failed) << answer.reason;
        if (answer.status == CommandResult::Status::Done) peer->Report("granted " + std::to_string(round));
    }
}

class MarketRace : public SharedStoreRace {};

TEST_P(MarketRace, WhatIsOnceOnlyIsGrantedOnceFromSeveralProcesses) {
    for (const RaceCase& c : kCases) {
        SCOPED_TRACE(c.script);
        for (int round = 0; round < kRounds; ++round) {
            docdb::Document user = c.user;
            user["device_id"] = Peer::kDeviceId;
            ASSERT_TRUE(db().Set("users/" + RoundUser(round), user).ok());
        }
        if (c.seed) {
            ASSERT_TRUE(db().Set(c.seed->first, c.seed->second).ok());
        }
        const auto peers = Race("MarketRacePeer.PeerProcessPostsEveryRound", kPeers, c.script);
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(round);
            EXPECT_EQ(CountReports(peers, "granted " + std::to_string(round)), 1);
            const docdb::Document stored = *db().Get("users/" + RoundUser(round)).value.data;
            EXPECT_EQ(docdb::FieldOrNull(stored, c.field), c.value);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothStores, MarketRace, kBothStores, SharedKindParamName);

}  // namespace
