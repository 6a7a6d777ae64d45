// The market's sales and the settlements' upgrades.
#include "guild/guild_market_commands.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

#include "backend/command_wire.h"
#include "guild/guild_action_rights.h"
#include "guild/guild_activity_lines.h"
#include "guild/guild_document.h"
#include "guild/guild_operations.h"
#include "guild/guild_status.h"
#include "guild/guild_store_names.h"

namespace {

// A sale larger than any guild's store would be refused by the plan anyway; the bound keeps
// the price's single-precision quotient exact enough to round up right.
constexpr std::int64_t kMaxSale = 100'000'000;
// Limit for the settlement text read off the wire; the longest name in kSettlements,
// "training_hall", has 13 characters.
constexpr std::size_t kMaxSettlementName = 32;

std::string PathOf(const char* collection, const std::string& id) {
    // An id that is no document id gives an empty path, so a malformed id is never joined into a
    // path to some other document.
    return FirebaseManager::IsDocumentId(id) ? FirebaseManager::DocumentPath(collection, id) : std::string();
}

docdb::Outcome Missing(const std::string& what) { return {docdb::Status::NotFound, what + " is missing"}; }

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text comes back; an
// empty path gives an empty id.
std::string IdOfPath(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Where the plan stops before the guild's stocks are looked at: a missing document, an actor
// the guild does not list or whose record names another guild, a position below the right.
std::optional<CommandPlan> OfficerPrologue(const std::vector<docdb::Snapshot>& read, const std::string& guildId,
                                           const std::string& actorPath, GuildAction action) {
    // Expects the guild first and the actor second, the order both commands' Reads() list them in.
    // Once this returns nullopt, the plans dereference read[0].data and read[1].data without
    // checking again.
    if (read.size() < 2 || !read[0].exists()) return CommandPlan{Missing("the guild document")};
    if (!read[1].exists()) return CommandPlan{MissingOwnUser()};
    const GuildDocument guild = GuildDocument::Read(*read[0].data);
    const GuildMemberData actor = GuildMemberData::Read(*read[1].data);
    const std::string actorId = IdOfPath(actorPath);
    // Must come before the rights check: the position is taken from the actor's own record, and a
    // rank held in another guild must not count here.
    if (actor.guildId != guildId || std::find(guild.members.begin(), guild.members.end(), actorId) == guild.members.end())
        return CommandPlan{CommandRefusal{guild_refusal::kNotInGuild}};
    if (auto refusal = GuildActionRights::Refusal(action, actor.position))
        return CommandPlan{CommandRefusal{std::string(*refusal)}};
    return std::nullopt;
}

// A missing map, a missing level or one that is not a number counts as 0. A negative number is
// returned as stored, and the upgrade's plan deals with it.
std::int64_t LevelOf(const docdb::Document& guild, const std::string& settlement) {
    const docdb::Map* settlements = docdb::FieldOrNull(guild, "settlements").if_map();
    if (!settlements) return 0;
    const docdb::Value& level = docdb::FieldOrNull(*settlements, settlement);
    return level.is_number() ? level.ToInt64() : 0;
}

}  // namespace

std::optional<int> GuildMarketRules::RateOf(const docdb::Document& config) {
    const docdb::Value& rate = docdb::FieldOrNull(config, kRateField);
    if (!rate.is_number()) return std::nullopt;
    const double number = rate.ToDouble();
    // Written as !(number >= 1) so that NaN fails too. 2.5 fails the floor test and infinity the
    // upper bound, which leaves only values the cast to int below can hold.
    if (!(number >= 1) || number != std::floor(number) || number > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(number);
}

int GuildMarketRules::WarfundFor(int amount, int rate) {
    // 5000 provisions at a rate of 300 are 16.67, which pays 17. The rate must not be 0; RateOf
    // yields only 1 or more.
    return static_cast<int>(std::ceil(static_cast<float>(amount) / static_cast<float>(rate)));
}

bool GuildMarketRules::IsSettlement(std::string_view name) {
    // The string_view makes find compare text rather than pointers. The match is exact, so
    // "Armory" is not a settlement.
    return std::find(std::begin(kSettlements), std::end(kSettlements), name) != std::end(kSettlements);
}

// guildPath_ is built from the member guildId_, not from the moved parameter, so guildId_ has to
// stay declared before it in the class.
GuildMarketSale::GuildMarketSale(std::string guildId, int amount, docdb::Timestamp::DateTime now, std::string actorId)
    : guildId_(std::move(guildId)),
      guildPath_(PathOf(GuildStore::kGuildsCollection, guildId_)),
      actorPath_(PathOf(FirebaseManager::kUsersCollection, actorId)),
      amount_(amount),
      now_(now) {}

CommandPlan GuildMarketSale::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (auto stop = OfficerPrologue(read, guildId_, actorPath_, GuildAction::OpenMarket)) return std::move(*stop);
    // Checked here as well as in the decoder, because a sale posted through Sell is built without
    // it. A negative amount would otherwise add provisions and take war fund.
    if (amount_ < GuildMarketRules::kMinimumSale) return CommandRefusal{guild_refusal::kSaleMinimum};
    // A missing configuration document and an unusable rate end in the same refusal, before the
    // division by the rate.
    const std::optional<int> rate =
        read.size() == 3 && read[2].exists() ? GuildMarketRules::RateOf(*read[2].data) : std::nullopt;
    if (!rate) return CommandRefusal{guild_refusal::kNoMarketRate};
    const GuildDocument guild = GuildDocument::Read(*read[0].data);
    // A guild may sell its whole store: 5000 held and 5000 sold leaves 0. The refusal carries the
    // provisions read, so the caller can show the current stock.
    if (guild.provisions < amount_) {
        return CommandRefusal{guild_refusal::kInsufficientProvisions, {{kGuildCountField, guild.provisions}}};
    }
    const docdb::Document& actor = *read[1].data;
    const int warfund = GuildMarketRules::WarfundFor(amount_, *rate);
    CommandChange change;
    change.Increment(guildPath_, "provisions", -amount_);
    change.Increment(guildPath_, "warfund", warfund);
    // Name and position in the line come from the actor's record as read for this plan, not from
    // the command's parameters.
    change.Union(guildPath_, "z_activities",
                 {GuildActivityLines::SoldProvisions(now_, GuildMemberData::Read(actor).position,
                                                     docdb::FieldOrNull(actor, "name").ToText(), amount_, warfund, *rate)});
    // Totals are worked out from the values read plus the same deltas. With 12000 provisions and
    // 100 war fund, selling 5000 at 300 reports 7000, 117 and 17 received.
    change.result = {{kGuildChangedField, true},
                     {kGuildCountField, guild.provisions - amount_},
                     {kWarfundField, guild.warfund + warfund},
                     {kReceivedField, warfund},
                     {kRateResultField, *rate}};
    return change;
}

GuildSettlementUpgrade::GuildSettlementUpgrade(std::string guildId, std::string settlement, std::string actorId)
    : guildId_(std::move(guildId)),
      guildPath_(PathOf(GuildStore::kGuildsCollection, guildId_)),
      actorPath_(PathOf(FirebaseManager::kUsersCollection, actorId)),
      settlement_(std::move(settlement)) {}

CommandPlan GuildSettlementUpgrade::Plan(const std::vector<docdb::Snapshot>& read) const {
    // Tested first because the name becomes part of the field path "settlements." + settlement_
    // below; a name outside the four must never reach it.
    if (!GuildMarketRules::IsSettlement(settlement_)) return CommandRefusal{guild_refusal::kNoSuchSettlement};
    if (auto stop = OfficerPrologue(read, guildId_, actorPath_, GuildAction::UpgradeSettlement)) return std::move(*stop);
    const docdb::Document& stored = *read[0].data;
    const std::int64_t level = LevelOf(stored, settlement_);
    if (level >= GuildStatus::kMaxSettlementLevel) return CommandRefusal{guild_refusal::kSettlementMaxed};
    // Level 2 leads to 3, while a stored -2 counts as 0 and leads to 1. The cost is that of the
    // level reached, not of the one left.
    const int reached = static_cast<int>(std::max<std::int64_t>(level, 0)) + 1;
    const int cost = GuildStatus::GetSettlementUpgradeCost(reached);
    const std::int64_t warfund = GuildDocument::Read(stored).warfund;
    if (warfund < cost) return CommandRefusal{guild_refusal::kInsufficientWarfunds};
    CommandChange change;
    change.Increment(guildPath_, "warfund", -cost);
    // Also taken when the field holds something other than a map. LevelOf gave 0 then, so the
    // level paid for is 1, as written here.
    if (!docdb::FieldOrNull(stored, "settlements").if_map()) {
        docdb::Map levels;
        for (const char* name : GuildMarketRules::kSettlements) levels[name] = name == settlement_ ? 1 : 0;
        change.Merge(guildPath_, {{"settlements", std::move(levels)}});
    } else {
        // A level stored below 0 (hand-edited) is raised to the level paid for, not by one.
        change.Increment(guildPath_, "settlements." + settlement_, reached - level);
    }
    change.result = {{kGuildChangedField, true}, {kLevelField, reached}, {kWarfundField, warfund - cost}, {kCostField, cost}};
    return change;
}

// These keys must match the ones the decoder in RegisterCommands reads. The actor is left out,
// since the decoder takes it from the caller.
std::optional<docdb::Document> GuildMarketSale::Params() const {
    return docdb::Document{{"guild", guildId_}, {"amount", amount_}, {"when", WireParams::TimeValue(now_)}};
}

std::optional<docdb::Document> GuildSettlementUpgrade::Params() const {
    return docdb::Document{{"guild", guildId_}, {"settlement", settlement_}};
}

// No actor is passed, so the constructor's default, the own user id, applies.
void GuildMarketWrites::Sell(const std::string& guildId, int amount, docdb::Timestamp::DateTime serverNow, CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildMarketSale>(guildId, amount, serverNow), std::move(done));
}

void GuildMarketWrites::Upgrade(const std::string& guildId, const std::string& settlement, CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildSettlementUpgrade>(guildId, settlement), std::move(done));
}

void GuildMarketWrites::RegisterCommands() {
    using Made = CommandWire::Made;
    using Params = const docdb::Document&;
    // The amount is the officer's choice; the rate is the server's configuration and the
    // provisions the stored ones, both read by the plan.
    CommandWire::Register(CommandKind::GuildMarketSale, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        // Both bounds fit an int, so the cast loses nothing for an amount within them.
        const int amount = static_cast<int>(p.Int("amount", GuildMarketRules::kMinimumSale, kMaxSale));
        const auto when = p.Time("when", caller.now);
        return p.Make(std::make_shared<const GuildMarketSale>(guild, amount, when, caller.userId));
    });
    // Only which building: its cost and level are the plan's.
    CommandWire::Register(CommandKind::GuildSettlementUpgrade, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        const std::string settlement = p.Text("settlement", kMaxSettlementName);
        // Looks at the name only while the parameters read so far are good, so an earlier failure
        // is not followed by a second complaint about the settlement.
        if (p.ok() && !GuildMarketRules::IsSettlement(settlement)) p.Refuse("the parameter \"settlement\" names no settlement");
        return p.Make(std::make_shared<const GuildSettlementUpgrade>(guild, settlement, caller.userId));
    });
}
