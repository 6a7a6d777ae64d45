// Access layer: guild documents, the member's guild record, guild dungeons and battle events.
#include <memory>
#include <random>
#include <utility>

#include "backend/firebase_manager.h"
#include "data/game_shell.h"
#include "engine/debug_log.h"
#include "engine/main_thread.h"

namespace {

std::string NameColorOf(const GameShell* manager) { return manager ? manager->NameColor() : std::string(); }

std::string GuildPath(const std::string& guildId) {
    return FirebaseManager::DocumentPath(FirebaseManager::kGuildsCollection, guildId);
}

std::string DungeonPath(const std::string& dungeonId) {
    return FirebaseManager::DocumentPath(FirebaseManager::kGuildDungeonsCollection, dungeonId);
}

std::string InvasionPath() {
    return FirebaseManager::DocumentPath(FirebaseManager::kBattleEventsCollection,
                                         FirebaseManager::kVillageInvasionEvent);
}

std::string OwnInvasionEntryPath() {
    return FirebaseManager::DocumentPath(FirebaseManager::kBattleEventsCollection,
                                         FirebaseManager::kVillageInvasionEvent,
                                         FirebaseManager::kLeaderboardCollection, FirebaseManager::OwnUserId());
}

// The list-page view of a guild: a restricted guild shows neither its name, its text nor
// its stores.

}  // namespace

// ---- Shared helpers --------------------------------------------------------------------

bool FirebaseManager::IsNameColor(std::string_view color) {
    if (color.size() != 6) return false;
    for (char c : color) {
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

std::string FirebaseManager::OwnNameColor() {
    std::string color = NameColorOf(GameShell::Instance());
    return IsNameColor(color) ? color : std::string(kDefaultNameColor);
}

void FirebaseManager::LogUnsent(const std::string& what) {
    engine::DebugLog::Error(what + " failed: " + docdb::StatusName(docdb::Status::InvalidArgument) +
                            ": not a document id or field name");
}

void FirebaseManager::StartAwaitedUpdate(std::string path, docdb::Document fields, Action onDone) {
    std::string what = "Update of " + path;
    StartRoutine(UpdateAwaited(std::move(path), std::move(fields), std::move(what), std::move(onDone)));
}

// ---- Guild documents -------------------------------------------------------------------

void FirebaseManager::ResetGuildDefenseless(const std::string& guildId, Action onDone) {
    if (!IsDocumentId(guildId)) return LogUnsent("Update of guild " + guildId);
    StartAwaitedUpdate(GuildPath(guildId), {{"defenseless", 0}}, std::move(onDone));
}

// ---- The member's guild record ---------------------------------------------------------

void FirebaseManager::SetDailyContribution(int number, Action onDone) {
    UpdateUserDocument({{"guild_data", docdb::Map{{"daily_contribution", number}}}}, std::move(onDone));
}

void FirebaseManager::SetLastDateContributed(docdb::Timestamp::DateTime when, Action onDone) {
    UpdateUserDocument({{"guild_data", docdb::Map{{"last_date_contributed", docdb::Timestamp::FromDateTime(when)}}}},
                       std::move(onDone));
}

void FirebaseManager::SaveDungeonMine(const std::string& dungeonId, const std::string& minerName, int crystals,
                                      docdb::Timestamp::DateTime started, docdb::Timestamp::DateTime finish,
                                      Action onDone) {
    docdb::Map mine{
        {"dungeon_id", dungeonId},
        {"miner_name", minerName},
        {"crystals", crystals},
        {"date_started", docdb::Timestamp::FromDateTime(started)},
        {"date_finish", docdb::Timestamp::FromDateTime(finish)},
    };
    UpdateUserDocument({{"guild_data", docdb::Map{{"dungeon_mine", std::move(mine)}}}}, std::move(onDone));
}

void FirebaseManager::ClearDungeonMine(Action onDone) {
    UpdateUserDocument({{"guild_data", docdb::Map{{"dungeon_mine", docdb::DeleteField()}}}}, std::move(onDone));
}

void FirebaseManager::LogUserActivity(const std::string& event, const std::string& type, int value, int balance) {
    docdb::Map entry{
        {"event", event},
        {"value", value},
        {"balance", balance},
        {"date", docdb::Timestamp::Now()},
        {"type", type},
    };
    MergeLogged(DocumentPath(kUserLogsCollection, OwnUserId()),
                {{"user_id", OwnUserId()}, {"name", OwnName()}, {"logs_guild", docdb::ArrayUnion({std::move(entry)})}});
}

// ---- Guild dungeons --------------------------------------------------------------------

void FirebaseManager::AppendGuildDungeonLog(const std::string& dungeonId, const std::string& line, Action onDone) {
    if (!IsDocumentId(dungeonId))
        return FailUnsent(ErrorCode::FBFS_CantAccessGuildDungeon, "Write of dungeon " + dungeonId);
    MergeDocument(DungeonPath(dungeonId), {{"z_logs", docdb::ArrayUnion({line})}},
                  ErrorCode::FBFS_CantAccessGuildDungeon, std::move(onDone));
}

// ---- Battle events ---------------------------------------------------------------------

void FirebaseManager::UpdateInvasionEnemies(int amount, Action onDone) {
    StartIncrement(InvasionPath(), "enemies", amount, std::move(onDone));
}

void FirebaseManager::AddVillageInvasionKills(int kills, Action onDone) {
    const std::string userId = OwnUserId();
    if (!IsDocumentId(userId)) return FailUnsent(ErrorCode::FBFS_CantUpdateUser, "Invasion kills without a character");
    MergeDocument(OwnInvasionEntryPath(),
                  {{"kills", docdb::Increment(kills)},
                   {"name", OwnName()},
                   {"name_color", OwnNameColor()},
                   {"user_id", userId}},
                  ErrorCode::FBFS_CantUpdateUser, std::move(onDone));
}

