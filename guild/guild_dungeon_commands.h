// Guild dungeons: a battle paid with onigiri and its victory's kills, and the mining of a
// cleared dungeon by the guild that slew the most of its monsters.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backend/command.h"
#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "docdb/value.h"

namespace guild_refusal {
inline constexpr const char* kDungeonClosed = "This dungeon is close.";
inline constexpr const char* kDungeonCleared = "There are no monsters left in this dungeon.";
inline constexpr const char* kNoDungeonBattle = "There is no dungeon battle to count.";
inline constexpr const char* kDungeonNotCleared = "Monsters still roam this dungeon.";
inline constexpr const char* kNotTopSlayer = "Only the guild that slew the most monsters may mine this dungeon.";
inline constexpr const char* kNoMiningOption = "There is no such way to mine.";
inline constexpr const char* kNoReserves = "Not enough crystal reserves";
inline constexpr const char* kMinerProvisions = "Insufficient provisions";
inline constexpr const char* kDynamiteTokens = "Insufficient tokens. Your balance {0}.";
}  // namespace guild_refusal

struct GuildDungeonRules {
    using DateTime = docdb::Timestamp::DateTime;
    static constexpr int kEnterOnigiri = 5;
    static constexpr std::chrono::hours kMiningTime{4};
    // What the panel shows of a stock the store may hold below 0 or very high.
    static constexpr std::int64_t kShownMax = 999999;
    // Any name outside the table yields nothing and costs this many provisions.
    static constexpr int kUnknownPrice = 999999;
    static constexpr int kTiers = 3;

    struct Option {
        const char* name;
        int provisions;
        int tokens;
        int yieldPerTier;
        // A miner pays out when its time has run; dynamite at once.
        bool timed;
    };
    static constexpr Option kOptions[] = {
        {"miner1", 1500, 0, 400, true},
        {"miner2", 3000, 0, 840, true},
        {"dynamite", 0, 1000, 3350, false},
    };
    static const Option* Find(std::string_view name);
    static int Yield(std::string_view name, std::int64_t tier);
    static int ProvisionsPrice(std::string_view name);
    static std::int64_t Shown(std::int64_t stock);

    // The guild that leads the dungeon's kills, kept on the dungeon with its count so that a
    // mining's right is judged in the mining's own transaction.
    static constexpr const char* kTopGuildField = "top_guild";
    static constexpr const char* kTopSlainField = "top_slain";
    // The member's paid battle: {"dungeon_id", "battle_id"} under "guild_data".
    static constexpr const char* kBattleField = "dungeon_battle";
    // The activity log's reason for the dynamite's tokens.
    static constexpr const char* kDynamiteReason = "use dynamite for crystals";

    // "<color=#F8FF92>[(UTC+0) {1}]</color> <color=#{2}>{3}</color> " + body, without key.
    static std::string LogLine(DateTime when, std::string_view nameColor, std::string_view name, std::string_view body);
    static std::string RaidedBody(std::string_view guildName);
};

// Kills a tier's battle credits, indexed by tier (index 0 unused): the characters over all its
// stages but the player's own entry.
using DungeonKillTable = std::array<int, GuildDungeonRules::kTiers + 1>;

// The signed-in member of `guildId` enters an open dungeon that has monsters for kEnterOnigiri
// onigiri, which marks battle `battleId` on their record; its victory takes the tier's kills
// off the dungeon's monsters (never below 0), credits the ones taken to the guild's entry and
// the dungeon's lead, adds the log line and spends the mark: one paid battle, one victory.
class GuildDungeonBattle : public Command {
public:
    enum class Op { Enter, Victory };
    GuildDungeonBattle(Op op, const std::string& dungeonId, const std::string& guildId, std::string battleId,
                       docdb::Timestamp::DateTime now, DungeonKillTable kills = {}, std::string nameColor = {},
                       std::string key = {}, std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildDungeonBattle; }
    std::vector<std::string> Reads() const override { return {actorPath_, dungeonPath_, guildPath_, entryPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

    static constexpr const char* kEnter = "enter";
    static constexpr const char* kVictory = "victory";

private:
    Op op_;
    std::string dungeonId_;
    std::string guildId_;
    std::string battleId_;
    std::string actorPath_;
    std::string dungeonPath_;
    std::string guildPath_;
    std::string entryPath_;
    docdb::Timestamp::DateTime now_;
    DungeonKillTable kills_;
    std::string nameColor_;
    std::string key_;
};

// A member of the guild that leads a cleared dungeon's kills mines it with `option` at `now`:
// the yield leaves the reserve (refused when the reserve holds less) with the price in the
// same commit; a miner records the job, which pays at the pay-out, and is refused while any
// job (a finished one not yet paid too) is recorded; dynamite pays the crystals at once.
// The pay-out moves a finished job's crystals onto "guild_data.crystal" and removes the job
// in one commit, so a job pays once however often it is collected.
class GuildDungeonMine : public Command {
public:
    enum class Op { Mine, PayOut };
    GuildDungeonMine(const std::string& dungeonId, const std::string& guildId, std::string option,
                     docdb::Timestamp::DateTime now, std::string nameColor = {}, std::string key = {},
                     std::string actorId = FirebaseManager::OwnUserId());
    static std::shared_ptr<const GuildDungeonMine> PayOut(docdb::Timestamp::DateTime now,
                                                         std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildDungeonMine; }
    std::vector<std::string> Reads() const override;
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

    static constexpr const char* kMine = "mine";
    static constexpr const char* kPayOut = "pay_out";

private:
    CommandPlan PayOutPlan(const docdb::Document& user) const;

    Op op_ = Op::Mine;
    std::string dungeonId_;
    std::string guildId_;
    std::string option_;
    std::string actorPath_;
    std::string dungeonPath_;
    std::string guildPath_;
    docdb::Timestamp::DateTime now_;
    std::string nameColor_;
    std::string key_;
    std::string actorId_;
};

// Posting them, with the tables and keys the client draws; the server's decoders draw their
// own. Main thread only.
class GuildDungeonWrites {
public:
    using DateTime = docdb::Timestamp::DateTime;
    // The kills of the dungeon battles as the content holds them (read once).
    static const DungeonKillTable& Kills();
    // Replaces the table (tests, and a server whose content differs).
    static void SetKills(const DungeonKillTable& kills);

    static void Enter(const std::string& dungeonId, const std::string& battleId, DateTime serverNow, CommandDone done);
    static void Victory(const std::string& dungeonId, const std::string& battleId, DateTime serverNow, CommandDone done);
    static void Mine(const std::string& dungeonId, const std::string& option, DateTime serverNow, CommandDone done);
    // A finished job's crystals; refused without one, or while it runs at `serverNow`.
    static void PayOut(DateTime serverNow, CommandDone done);
    static void RegisterCommands();
};
