// The guild market's sale of provisions for war fund and the settlements' upgrades, each
// judged against the guild as its transaction reads it, so officers acting at the same moment
// never take the guild's stocks below 0 nor a building past its top level.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/command.h"
#include "backend/command_path.h"
#include "backend/firebase_manager.h"

namespace guild_refusal {
inline constexpr const char* kSaleMinimum = "Minimum provisions to sell: 5000";
inline constexpr const char* kInsufficientProvisions = "Insufficient provisions";
inline constexpr const char* kInsufficientWarfunds = "Insufficient warfunds.";
// The configuration holds no usable rate: no sale can be priced.
inline constexpr const char* kNoMarketRate = "The market is closed for now.";
inline constexpr const char* kSettlementMaxed = "This settlement is already at its highest level.";
inline constexpr const char* kNoSuchSettlement = "There is no such settlement.";
}  // namespace guild_refusal

struct GuildMarketRules {
    static constexpr int kMinimumSale = 5000;
    // "system"/"config": that many provisions buy one war fund.
    static constexpr const char* kRateField = "guild_market_provisions_exchange_rate";
    static constexpr const char* kSettlements[] = {"armory", "ramen", "temple", "training_hall"};

    // The stored rate when it is a whole number above 0; none otherwise.
    static std::optional<int> RateOf(const docdb::Document& config);
    // The war fund a sale of `amount` brings at `rate`: the quotient rounded up, in single
    // precision as the market has always priced it.
    static int WarfundFor(int amount, int rate);
    static bool IsSettlement(std::string_view name);
};

// Result fields: the war fund after the change and what it received or paid.
inline constexpr const char* kWarfundField = "warfund";
inline constexpr const char* kReceivedField = "received";
inline constexpr const char* kRateResultField = "rate";
inline constexpr const char* kLevelField = "level";
inline constexpr const char* kCostField = "cost";

// An elder or higher of the guild sells `amount` of its provisions at the configured rate, at
// `now`: provisions down, war fund up and the sold line in the log, in one commit (the guild's
// "provisions" in kGuildCountField).
class GuildMarketSale : public Command {
public:
    GuildMarketSale(std::string guildId, int amount, docdb::Timestamp::DateTime now,
                    std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildMarketSale; }
    std::vector<std::string> Reads() const override { return {guildPath_, actorPath_, FirebaseManager::kSystemConfigPath}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string guildId_;
    std::string guildPath_;
    std::string actorPath_;
    int amount_;
    docdb::Timestamp::DateTime now_;
};

// An elder or higher raises one of the guild's settlements a level for its war fund cost
// (GuildStatus::GetSettlementUpgradeCost of the level reached), in one commit. A guild
// without "settlements" gets all four, the others at 0.
class GuildSettlementUpgrade : public Command {
public:
    GuildSettlementUpgrade(std::string guildId, std::string settlement, std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildSettlementUpgrade; }
    std::vector<std::string> Reads() const override { return {guildPath_, actorPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string guildId_;
    std::string guildPath_;
    std::string actorPath_;
    std::string settlement_;
};

// Posting them for the signed-in player. `done` gets every answer. Main thread only.
struct GuildMarketWrites {
    static void Sell(const std::string& guildId, int amount, docdb::Timestamp::DateTime serverNow, CommandDone done);
    static void Upgrade(const std::string& guildId, const std::string& settlement, CommandDone done);
    static void RegisterCommands();
};
