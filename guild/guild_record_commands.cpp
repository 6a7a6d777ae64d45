// The guild's disbanding and the member's own guild counts.
#include "guild/guild_record_commands.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "backend/firebase_manager.h"
#include "data/guild_position.h"
#include "engine/debug_log.h"
#include "guild/guild_operations.h"

namespace {

bool IsCount(const std::string& path) {
    return std::find(std::begin(GuildOwnRecord::kCounts), std::end(GuildOwnRecord::kCounts), path) !=
           std::end(GuildOwnRecord::kCounts);
}

// "guild_data.war_points" as the nested map a merge joins field by field.
docdb::Document Nested(const std::string& path, docdb::Value value) {
    const std::size_t dot = path.find('.');
    return {{path.substr(0, dot), docdb::Map{{path.substr(dot + 1), std::move(value)}}}};
}

}  // namespace

GuildDelete::GuildDelete(std::string guildId)
    : guildId_(std::move(guildId)),
      guildPath_(FirebaseManager::IsDocumentId(guildId_)
                     ? FirebaseManager::DocumentPath(FirebaseManager::kGuildsCollection, guildId_)
                     : std::string()),
      actorPath_(FirebaseManager::OwnUserPath()) {}

CommandPlan GuildDelete::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 2) return docdb::Outcome{docdb::Status::NotFound, "the guild document is missing"};
    if (!read[1].exists()) return MissingOwnUser();
    CommandChange change;
    if (!read[0].exists()) {
        change.result = {{kGuildChangedField, false}};
        return change;
    }
    const docdb::Document& actor = *read[1].data;
    const docdb::Value* position = docdb::FindPath(actor, "guild_data.position");
    const bool leads = docdb::FieldOrNull(actor, "guild").ToText() == guildId_ && position &&
                       position->ToInt32() == static_cast<int>(GuildPosition::Leader);
    if (!leads) return CommandRefusal{guild_refusal::kDisbandIsTheLeaders};
    change.Delete(guildPath_);
    change.result = {{kGuildChangedField, true}};
    return change;
}

std::shared_ptr<const UserChangeCommand> GuildOwnRecord::Add(const std::string& path, int amount) {
    if (!IsCount(path)) return nullptr;
    return std::make_shared<const UserChangeCommand>(
        CommandKind::GuildOwnRecord, FirebaseManager::OwnUserId(), [path, amount](const docdb::Document&) {
            UserChangeCommand::Change change;
            change.add = {{path, amount}};
            change.shortMessage = guild_refusal::kRecordUncovered;
            return UserChangeCommand::Decision{std::move(change)};
        });
}

std::shared_ptr<const UserChangeCommand> GuildOwnRecord::Reset(const std::string& path) {
    if (!IsCount(path)) return nullptr;
    return std::make_shared<const UserChangeCommand>(
        CommandKind::GuildOwnRecord, FirebaseManager::OwnUserId(), [path](const docdb::Document& stored) {
            UserChangeCommand::Change change;
            change.merge = Nested(path, 0);
            change.result = {{kGuildChangedField, UserChangeCommand::StoredBalance(stored, path) != 0}};
            return UserChangeCommand::Decision{std::move(change)};
        });
}

namespace {

void PostLogged(std::shared_ptr<const UserChangeCommand> command, const std::string& path,
                GuildRecordWrites::Action onDone) {
    if (!command) return engine::DebugLog::Error("Guild record write of " + path + " failed: not a guild count");
    CommandPath::Post(std::move(command), [path, onDone = std::move(onDone)](const CommandResult& answer) {
        if (answer.status == CommandResult::Status::Done) {
            if (onDone) onDone();
        } else if (answer.status == CommandResult::Status::Refused) {
            engine::DebugLog::Error("Guild record write of " + path + " refused: " + answer.reason);
        }
    });
}

}  // namespace

void GuildRecordWrites::Disband(const std::string& guildId, CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildDelete>(guildId), std::move(done));
}

void GuildRecordWrites::AddToOwnRecord(const std::string& path, int amount, Action onDone) {
    PostLogged(GuildOwnRecord::Add(path, amount), path, std::move(onDone));
}

void GuildRecordWrites::ResetOwnRecord(const std::string& path, Action onDone) {
    PostLogged(GuildOwnRecord::Reset(path), path, std::move(onDone));
}
