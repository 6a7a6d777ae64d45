// The guild war's changes as commands: enlisting a guild for the season, paying for an attack
// on another guild, and settling the battle that an attack on defenders starts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "docdb/value.h"
#include "engine/random.h"

// The season and window as "system"/"config" holds them. Each plan reads the configuration
// in its own transaction and judges the window by the time the command was made with: the
// server's clock on a shared world, never the device's.
struct GuildWarSchedule {
    using DateTime = docdb::Timestamp::DateTime;

    int season = 0;
    std::optional<DateTime> begins;
    std::optional<DateTime> ends;

    static GuildWarSchedule Read(const docdb::Document& config);

    enum class Phase { Before, Open, Over };
    // Enlisting sees the window open only strictly inside it, attacking from its first second
    // to the end's second; both count whole seconds truncated toward zero. A schedule without
    // its bounds is over for enlisting and not yet begun for attacks.
    Phase ForEnlisting(DateTime now) const;
    Phase ForAttacking(DateTime now) const;
};

// The rules' numbers and the texts a refusal gives.
struct GuildWarRules {
    static constexpr int kAttackCost = 1000;
    static constexpr int kMinMembers = 12;
    static constexpr std::int64_t kMinProvisions = 150000;
    static constexpr const char* kSettlements[] = {"armory", "temple", "ramen", "training_hall"};
    static constexpr int kPosts = 3;
    // An award's bounds, inclusive: an attack that finds no defender or a won battle, a fall.
    static constexpr int kWinMin = 500;
    static constexpr int kWinMax = 600;
    static constexpr int kFallMin = 50;
    static constexpr int kFallMax = 60;
    // What a defender defeated in the battle loses of its post's stamina.
    static constexpr int kDrainMin = 4;
    static constexpr int kDrainMax = 7;
    // The open and settled attacks, one document per battle.
    static constexpr const char* kAttacksCollection = "guild_war_attacks";

    static constexpr const char* kOfficersOnly = "Only leader and co-leaders can perform this action.";
    static constexpr const char* kRequirements = "Requirements not met, please fulfill the war enlistment checklist first.";
    static constexpr const char* kAlreadyStarted = "Unable to Join. The war had already started.";
    static constexpr const char* kSeasonOver = "Guild war has ended. Please wait for the next season.";
    static constexpr const char* kAlreadyEnlisted = "Your guild is already at war this season.";
    static constexpr const char* kOwnGuild = "This is your guild";
    static constexpr const char* kNotAtWar = "Your guild is not at war.";
    static constexpr const char* kOwnEliminated = "Unable to attack. Your guild has been eliminated.";
    static constexpr const char* kTargetEliminated = "This guild has been eliminated";
    static constexpr const char* kTargetNotAtWar = "This guild is not at war.";
    static constexpr const char* kStationed = "Unable to attack. You're stationed as a guild defender.";
    static constexpr const char* kNotStarted = "The war hasn't started yet.";
    static constexpr const char* kEnded = "The war had ended.";
    static constexpr const char* kInsufficient = "Insufficient provisions";
    static constexpr const char* kAttackTaken = "This attack has been made already.";
    static constexpr const char* kNoSuchAttack = "There is no such attack.";
    static constexpr const char* kSettled = "This battle has been settled already.";
    static constexpr const char* kNotAPost = "No such defender took part in this battle.";

    // Result fields: whether the attack met defenders (a battle follows), the points awarded.
    static constexpr const char* kDefendedField = "defended";
    static constexpr const char* kPointsField = "points";

    // The three enlistment requirements of a guild document.
    static bool HasMembers(const docdb::Document& guild);
    static bool HasSettlements(const docdb::Document& guild);
    static bool HasProvisions(const docdb::Document& guild);
    // The posts whose defender has stamina left, in post order.
    static std::vector<int> StandingPosts(const docdb::Document& guild);
};

// The signed-in leader or a co-leader enlists the guild their record names for the season
// of the configuration, before its window opens: the guild's points, "defenseless" and
// elimination start over and every listed member's war points go back to 0, in one commit.
class GuildWarEnlist : public Command {
public:
    using DateTime = docdb::Timestamp::DateTime;
    GuildWarEnlist(std::string guildId, DateTime now, std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildWarEnlist; }
    std::vector<std::string> Reads() const override { return {FirebaseManager::kSystemConfigPath, guildPath_, actorPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string guildId_;
    std::string guildPath_;
    std::string actorPath_;
    DateTime now_;
};

// What the server or the device drew for one attack: the award if no defender stands, and
// for its battle the award of a win, of a fall, and each post's drain.
struct GuildWarDraws {
    int instant = GuildWarRules::kWinMin;
    int win = GuildWarRules::kWinMin;
    int fall = GuildWarRules::kFallMin;
    std::array<int, GuildWarRules::kPosts> drains{GuildWarRules::kDrainMin, GuildWarRules::kDrainMin,
                                                   GuildWarRules::kDrainMin};
    // Every draw within its bounds, the same for one attack id within one process (a dry run
    // and its real run agree), from a key of the process's own that a caller cannot know, so
    // no attack id is better than another.
    static GuildWarDraws For(const std::string& attackId);
};

// The signed-in member of an enlisted guild attacks another enlisted guild while the window
// is open, paying GuildWarRules::kAttackCost of their own provisions, and the target's log
// says so. A target with no defender standing yields the instant award at once (its
// "defenseless" count raised, eliminating it past the limit); otherwise the attack document
// `attackId` records the battle, its standing posts and its awards for the settlement.
class GuildWarAttack : public Command {
public:
    using DateTime = docdb::Timestamp::DateTime;
    GuildWarAttack(std::string attackId, std::string guildId, std::string targetId, DateTime now, GuildWarDraws draws,
                   std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildWarAttack; }
    std::vector<std::string> Reads() const override {
        return {FirebaseManager::kSystemConfigPath, guildPath_, actorPath_, targetPath_, attackPath_};
    }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string attackId_;
    std::string attackPath_;
    std::string guildId_;
    std::string guildPath_;
    std::string targetId_;
    std::string targetPath_;
    std::string actorId_;
    std::string actorPath_;
    DateTime now_;
    GuildWarDraws draws_;
};

// The attacker settles their battle once: the award its attack recorded for a win or a fall
// goes onto their guild's points and their record, and the post of each defender named in
// `defeated` (one that stood when the battle began and still holds it) loses its drain. A second
// settlement of the same battle, from any process, is refused.
class GuildWarSettle : public Command {
public:
    CommandKind Kind() const override { return CommandKind::GuildWarSettle; }
    // The attack names both guilds, but Reads is fixed before reading: the device names them
    // from the attack it made and the plan holds them to what the attack stored.
    GuildWarSettle(std::string attackId, std::string guildId, std::string targetId, bool won,
                   std::vector<std::string> defeated,
                   std::string actorId = FirebaseManager::OwnUserId());
    std::vector<std::string> Reads() const override { return {attackPath_, actorPath_, guildPath_, targetPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string attackId_;
    std::string attackPath_;
    std::string actorId_;
    std::string actorPath_;
    std::string guildId_;
    std::string guildPath_;
    std::string targetId_;
    std::string targetPath_;
    bool won_;
    std::vector<std::string> defeated_;
};

// Posting the war's commands from the screens, as of the server's time. Main thread only.
struct GuildWarOperations {
    static void Enlist(const std::string& guildId, docdb::Timestamp::DateTime now, CommandDone done);
    static void Attack(const std::string& attackId, const std::string& guildId, const std::string& targetId,
                       docdb::Timestamp::DateTime now, CommandDone done);
    static void Settle(const std::string& attackId, const std::string& guildId, const std::string& targetId, bool won,
                       std::vector<std::string> defeated, CommandDone done);
};

void RegisterGuildWarCommandWire();
