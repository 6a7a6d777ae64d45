// The guild's remaining writes as commands: a guild disbanded by its leader, and the counts
// the member's own record keeps for the guild.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/command_path.h"
#include "backend/user_change_command.h"

namespace guild_refusal {
inline constexpr const char* kDisbandIsTheLeaders = "Only the leader can disband the guild.";
inline constexpr const char* kRecordUncovered = "You do not have enough for this.";
}  // namespace guild_refusal

// The signed-in player removes the guild document, only while their record names the guild
// and leads it. A guild already gone is done without a write ("changed" false).
class GuildDelete : public Command {
public:
    explicit GuildDelete(std::string guildId);
    CommandKind Kind() const override { return CommandKind::GuildDelete; }
    std::vector<std::string> Reads() const override { return {guildPath_, actorPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;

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
    static std::shared_ptr<const UserChangeCommand> Add(const std::string& path, int amount);
    static std::shared_ptr<const UserChangeCommand> Reset(const std::string& path);
};

// Posting them. Main thread only.
struct GuildRecordWrites {
    using Action = std::function<void()>;
    // `done` gets every answer; a failed delete shows its error first.
    static void Disband(const std::string& guildId, CommandDone done);
    // `onDone` runs once written; a refusal or a failure is only logged.
    static void AddToOwnRecord(const std::string& path, int amount, Action onDone = {});
    static void ResetOwnRecord(const std::string& path, Action onDone = {});
};
