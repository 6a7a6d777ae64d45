// Four officers of one guild, each in its own game process, selling provisions and then
// upgrading the same building at the same instant: the stocks never go below 0, a building
// never passes its top level, and each sale is paid once.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

#include "game_world.h"
#include "guild/guild_market_commands.h"
#include "guild/guild_status.h"

using namespace testing_support;

namespace {

constexpr int kPeers = 4;
constexpr int kRounds = 4;
// Three sales of 5000 empty the store; the fourth finds too little.
constexpr int kSale = 5000;
constexpr int kStock = 3 * kSale;
constexpr int kRate = 3;
constexpr int kPaid = 1667;  // 5000 / 3, rounded up

std::string Officer(int round, int index) { return "user_Officer" + std::to_string(round) + "x" + std::to_string(index); }
std::string GuildOf(int round) { return "guild_MarketRace" + std::to_string(round); }

// Even rounds: the sales' war fund covers one upgrade of the ramen shop from 3, not two.
// Odd rounds: from 4, enough war fund for two upgrades but one level left.
int StartLevel(int round) { return round % 2 == 0 ? 3 : 4; }
int StartWarfund(int round) { return round % 2 == 0 ? 0 : GuildStatus::GetSettlementUpgradeCost(5); }

docdb::Timestamp::DateTime Now() {
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

class GuildMarketRacePeer : public GameWorld {
public:
    GuildMarketRacePeer() : GameWorld(kAccess | kLoadingKeptUp) {}

    CommandResult Await(const std::function<void(CommandDone)>& post) {
        std::optional<CommandResult> answer;
        post([&](const CommandResult& r) { answer = r; });
        EXPECT_TRUE(UntilReal([&] { return answer.has_value(); }));
        return answer.value_or(CommandResult{});
    }
};

TEST_F(GuildMarketRacePeer, PeerProcessSellsAndUpgradesEveryRound) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a market race";
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string guild = GuildOf(round);
        PlayAs(Officer(round, peer->index()));
        peer->Ready();
        const CommandResult sale = Await([&](CommandDone done) { GuildMarketWrites::Sell(guild, kSale, Now(), std::move(done)); });
        EXPECT_NE(sale.status, CommandResult::Status::Failed) << sale.reason;
        if (sale.status == CommandResult::Status::Done) peer->Report("sold " + std::to_string(round));
        if (sale.status == CommandResult::Status::Refused) {
            EXPECT_EQ(sale.reason, guild_refusal::kInsufficientProvisions);
        }
        peer->Ready();
        const CommandResult upgrade = Await([&](CommandDone done) { GuildMarketWrites::Upgrade(guild, "ramen", std::move(done)); });
        EXPECT_NE(upgrade.status, CommandResult::Status::Failed) << upgrade.reason;
        if (upgrade.status == CommandResult::Status::Done) peer->Report("upgraded " + std::to_string(round));
        if (upgrade.status == CommandResult::Status::Refused) {
            EXPECT_EQ(upgrade.reason, round % 2 == 0 ? guild_refusal::kInsufficientWarfunds : guild_refusal::kSettlementMaxed);
        }
    }
}

class GuildMarketRace : public SharedStoreRace {
protected:
    std::int64_t At(const std::string& path, const std::string& fieldPath) {
        const auto read = db().Get(path);
        if (!read.ok() || !read.value.exists()) return -1;
        const docdb::Value* v = docdb::FindPath(*read.value.data, fieldPath);
        return v ? v->ToInt64() : -1;
    }
};

// A sale or upgrade that read the guild and then wrote apart would let the fourth sale take
// provisions that are gone, and a second upgrade spend war fund or a level that is not there.
TEST_P(GuildMarketRace, FourOfficersAtOnceKeepTheStocksAndTheTopLevel) {
    ASSERT_TRUE(db().Set("system/config", {{GuildMarketRules::kRateField, kRate}}).ok());
    for (int round = 0; round < kRounds; ++round) {
        docdb::List members;
        for (int index = 0; index < kPeers; ++index) {
            members.push_back(Officer(round, index));
            ASSERT_TRUE(db().Set("users/" + Officer(round, index),
                                 {{"device_id", Peer::kDeviceId},
                                  {"name", "Officer" + std::to_string(index)},
                                  {"guild", GuildOf(round)},
                                  {"guild_data", docdb::Map{{"position", 2 + index % 3}}}})
                            .ok());
        }
        ASSERT_TRUE(db().Set("guilds/" + GuildOf(round),
                             {{"members", members},
                              {"provisions", kStock},
                              {"warfund", StartWarfund(round)},
                              {"settlements", docdb::Map{{"armory", 0}, {"ramen", StartLevel(round)}, {"temple", 0},
                                                         {"training_hall", 0}}}})
                        .ok());
    }
    shared->AdoptCharacters();
    const auto peers = Race("GuildMarketRacePeer.PeerProcessSellsAndUpgradesEveryRound", kPeers);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string guild = "guilds/" + GuildOf(round);
        const int level = StartLevel(round) + 1;
        EXPECT_EQ(CountReports(peers, "sold " + std::to_string(round)), 3);
        EXPECT_EQ(CountReports(peers, "upgraded " + std::to_string(round)), 1);
        EXPECT_EQ(At(guild, "provisions"), 0);
        EXPECT_EQ(At(guild, "settlements.ramen"), level);
        EXPECT_EQ(At(guild, "warfund"), StartWarfund(round) + 3 * kPaid - GuildStatus::GetSettlementUpgradeCost(level));
        const auto read = db().Get(guild);
        ASSERT_TRUE(read.ok() && read.value.exists());
        const docdb::List* log = docdb::FieldOrNull(*read.value.data, "z_activities").if_list();
        EXPECT_EQ(log ? log->size() : 0u, 3u) << "one line a sale";
    }
}

INSTANTIATE_TEST_SUITE_P(AllStores, GuildMarketRace, kAllStores, SharedKindParamName);

}  // namespace
