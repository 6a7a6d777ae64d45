// The guild's remaining writes as commands: a guild disbanded by its leader, and the counts
// the member's own record keeps for the guild.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "backend/own_user_command.h"
#include "backend/user_change_command.h"

namespace guild_refusal {
inline constexpr const char* kDisbandIsTheLeaders = "Only the leader can disband the guild.";
inline constexpr const char* kRecordUncovered = "You do not have enough for this.";
inline constexpr const char* kMineRunning = "A mining job is already recorded.";
inline constexpr const char* kNoMine = "There is no mining job to pay out.";
inline constexpr const char* kMineUnfinished = "Mining in progress.";
}  // namespace guild_refusal

// The signed-in player removes the guild document, only while their record names the guild
// and leads it, or once its "members" list is empty (its lone leader has left it). A guild already gone is done without a write ("changed" false).
class GuildDelete : public Command {
public:
    explicit GuildDelete(std::string guildId, const std::string& actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildDelete; }
    std::vector<std::string> Reads() const override { return {guildPath_, actorPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string guildId_;
    std::string guildPath_;
    std::string actorPath_;
};

// The signed-in player's own record of the guild: the integer counts of kCounts, added to in
// one command, a spend never taking one below 0; and the counts a new war or contribution
// round starts from 0.
struct GuildOwnRecord {
    static constexpr const char* kCounts[] = {
        "guild_data.provisions", "guild_data.onigiri", "guild_data.provisions_contribution",
        "guild_data.crystal", "guild_data.war_points", "metadata.village_invasion_energy",
    };
    // Null for a path outside kCounts.
    static std::shared_ptr<const Command> Add(const std::string& path, int amount);
    static std::shared_ptr<const Command> Reset(const std::string& path);
    // The decoders of both: a count of kCounts, spent from (an amount of 0 or less) or set
    // back to 0 on the caller's own record; a gain comes from what earned it.
    static void RegisterCommands();
};

// A member's running mining job, as "guild_data.dungeon_mine" stores it.
struct GuildMine {
    std::string dungeonId;
    std::string minerName;
    int crystals = 0;
    docdb::Timestamp::DateTime started;
    docdb::Timestamp::DateTime finish;
};

// The signed-in member's own guild record, one dated field at a time; each needs the record
// to name a guild. A value already stored is done without a write ("changed" false).
class GuildMemberRecord : public Command {
public:
    static std::shared_ptr<const GuildMemberRecord> DailyContribution(int number);
    static std::shared_ptr<const GuildMemberRecord> LastDateContributed(docdb::Timestamp::DateTime when);
    // When the member last opened the guild menu, for the member list's days away.
    static std::shared_ptr<const GuildMemberRecord> LastOnline(docdb::Timestamp::DateTime when);
    // Refused while any job is recorded, a finished one too: it is paid out first, so its
    // crystals are never overwritten.
    static std::shared_ptr<const GuildMemberRecord> StartMine(GuildMine mine);
    // The job's crystals onto "guild_data.crystal" and the job removed in one commit, so a
    // job pays out once however many screens collect it. Refused without a job and while it
    // runs at `now`; the count is the crystals paid.
    static std::shared_ptr<const GuildMemberRecord> PayOutMine(docdb::Timestamp::DateTime now);

    CommandKind Kind() const override { return CommandKind::GuildMemberRecord; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;

private:
    enum class Op { Set, StartMine, PayOutMine };
    GuildMemberRecord(Op op, std::string field, docdb::Value value);

    Op op_;
    std::string path_;
    // The "guild_data" field set, and its value (the mine's map; for a pay-out, the time).
    std::string field_;
    docdb::Value value_;
};

// The signed-in member's guild spending log: {"event", "value", "balance", "date", "type"}
// onto "logs_guild" of their "users_logs" document, beside their "user_id" and "name". An
// entry stored already (the same one sent again) is not added twice.
class GuildUserLog : public Command {
public:
    GuildUserLog(const std::string& event, const std::string& type, int value, int balance,
                 docdb::Timestamp::DateTime when);
    CommandKind Kind() const override { return CommandKind::GuildUserLog; }
    std::vector<std::string> Reads() const override { return {logPath_, userPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;

private:
    std::string userId_;
    std::string name_;
    std::string logPath_;
    std::string userPath_;
    docdb::Map entry_;
};

// Posting them. Main thread only.
struct GuildRecordWrites {
    using Action = std::function<void()>;
    // `done` gets every answer; a failed delete shows its error first.
    static void Disband(const std::string& guildId, CommandDone done);
    // `onDone` runs once written; a refusal or a failure is only logged.
    static void AddToOwnRecord(const std::string& path, int amount, Action onDone = {});
    static void ResetOwnRecord(const std::string& path, Action onDone = {});
    // `onDone` runs once written (or found stored already); a failure shows its error, a
    // refusal is only logged.
    static void SetDailyContribution(int number, Action onDone = {});
    static void SetLastDateContributed(docdb::Timestamp::DateTime when, Action onDone = {});
    static void SetLastOnline(docdb::Timestamp::DateTime when, Action onDone = {});
    static void StartMine(GuildMine mine, Action onDone = {});
    // `onPaid` gets the crystals paid out.
    static void PayOutMine(docdb::Timestamp::DateTime now, std::function<void(int)> onPaid);
    // Dated now; a failure shows its error.
    static void LogActivity(const std::string& event, const std::string& type, int value, int balance);
};
