// Access layer: guild documents, the member's guild record, guild dungeons and battle events.
#include <memory>
#include <random>
#include <utility>

#include "backend/firebase_manager.h"
#include "data/game_shell.h"
#include "data/text_format.h"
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
docdb::Document GuildListEntry(docdb::Document fields) {
    if (!docdb::FieldOrNull(fields, "is_restricted").ToBool()) return fields;
    fields["name"] = TextFormat::Format(FirebaseManager::kRestrictedNameFormat,
                                         docdb::FieldOrNull(fields, "name").ToText());
    fields["desc"] = FirebaseManager::kRestrictedDesc;
    fields["warfund"] = FirebaseManager::kHiddenNumber;
    fields["provisions"] = FirebaseManager::kHiddenNumber;
    return fields;
}

docdb::Query GuildPageAfter(const std::string& cursor) {
    docdb::Query query(FirebaseManager::kGuildsCollection);
    query.OrderBy("guild_id").Limit(FirebaseManager::kGuildPageSize);
    if (!cursor.empty()) query.StartAfter(cursor);
    return query;
}

std::vector<docdb::Document> DocumentsOf(const std::vector<docdb::Snapshot>& found) {
    std::vector<docdb::Document> maps;
    maps.reserve(found.size());
    for (const docdb::Snapshot& s : found) {
        if (s.data) maps.push_back(*s.data);
    }
    return maps;
}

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


void FirebaseManager::DeleteGuild(const std::string& guildId, Action onDone) {
    if (!IsDocumentId(guildId)) return FailUnsent(ErrorCode::FBFS_CantDeleteGuild, "Delete of guild " + guildId);
    DeleteDocument(GuildPath(guildId), ErrorCode::FBFS_CantDeleteGuild, std::move(onDone));
}




void FirebaseManager::LoadGuildDocument(const std::string& guildId, MapCallback callback) {
    if (!IsDocumentId(guildId)) return FailUnsent(ErrorCode::FBFS_CantGetGuildData, "Read of guild " + guildId);
    ReadDocument(GuildPath(guildId), ErrorCode::FBFS_CantGetGuildData,
                 [callback = std::move(callback)](const docdb::Snapshot& s) {
                     if (s.exists()) callback(*s.data);
                 });
}

void FirebaseManager::LoadGuild(const std::string& guildId, DocumentCallback callback) {
    if (!IsDocumentId(guildId)) return LogUnsent("Read of guild " + guildId);
    ReadDocument(GuildPath(guildId), NoFailureCheck,
                 [callback = std::move(callback)](const docdb::Snapshot& s) { callback(ToMap(s)); });
}

void FirebaseManager::CheckGuildNameTaken(const std::string& name, BoolCallback callback) {
    ReadQuery(docdb::Query(kGuildsCollection).WhereEqual("name", name).Limit(1), NoFailureCheck,
              [callback = std::move(callback)](const std::vector<docdb::Snapshot>& found) { callback(!found.empty()); });
}

void FirebaseManager::LoadGuildListPage(DocumentListCallback callback) {
    docdb::Query query = lastGuildName.empty() || !nextGuildPage ? GuildPageAfter(lastGuildName) : *nextGuildPage;
    auto self = RefAs(this);
    ReadQuery(std::move(query), NoFailureCheck,
              [self, callback = std::move(callback)](const std::vector<docdb::Snapshot>& found) {
                  std::vector<docdb::Document> page;
                  page.reserve(found.size());
                  for (const docdb::Snapshot& s : found) {
                      if (!s.data) continue;
                      lastGuildName = docdb::FieldOrNull(*s.data, "guild_id").ToText();
                      page.push_back(GuildListEntry(*s.data));
                  }
                  callback(std::move(page));
                  if (self) self->nextGuildPage = GuildPageAfter(lastGuildName);
              });
}

void FirebaseManager::LoadGuildsByWarSeason(int season, DocumentListCallback callback) {
    ReadQuery(docdb::Query(kGuildsCollection).WhereEqual("war_season", season), ErrorCode::FBFS_CantGetGuildData,
              [callback = std::move(callback)](const std::vector<docdb::Snapshot>& found) {
                  callback(DocumentsOf(found));
              });
}

void FirebaseManager::GetGuildActivities(const std::string& guildId, TextListCallback callback) {
    LoadGuildDocument(guildId, [callback = std::move(callback)](const docdb::Document& guild) {
        std::vector<std::string> lines;
        if (const docdb::List* stored = docdb::FieldOrNull(guild, "z_activities").if_list()) {
            for (const docdb::Value& line : *stored) lines.push_back(line.ToText());
        }
        callback(std::move(lines));
    });
}







void FirebaseManager::CheckGuildEliminated(const std::string& guildId, BoolCallback callback) {
    if (!IsDocumentId(guildId)) return FailUnsent(ErrorCode::FBFS_CantGetGuildData, "Read of guild " + guildId);
    ReadDocument(GuildPath(guildId), ErrorCode::FBFS_CantGetGuildData,
                 [callback = std::move(callback)](const docdb::Snapshot& s) {
                     const int defenseless = s.exists() ? docdb::FieldOrNull(*s.data, "defenseless").ToInt32() : 0;
                     callback(defenseless > kDefenselessLimit);
                 });
}


void FirebaseManager::ResetGuildDefenseless(const std::string& guildId, Action onDone) {
    if (!IsDocumentId(guildId)) return LogUnsent("Update of guild " + guildId);
    StartAwaitedUpdate(GuildPath(guildId), {{"defenseless", 0}}, std::move(onDone));
}

// ---- The member's guild record ---------------------------------------------------------


void FirebaseManager::AddGuildProvisions(int amount, Action onDone) {
    StartIncrement(OwnUserPath(), "guild_data.provisions", amount, std::move(onDone));
}

void FirebaseManager::AddGuildOnigiri(int amount, Action onDone) {
    StartIncrement(OwnUserPath(), "guild_data.onigiri", amount, std::move(onDone));
}

void FirebaseManager::AddProvisionsContribution(int amount, Action onDone) {
    StartIncrement(OwnUserPath(), "guild_data.provisions_contribution", amount, std::move(onDone));
}

void FirebaseManager::ResetProvisionsContribution(const std::string& userId, Action onDone) {
    if (!IsDocumentId(userId)) return LogUnsent("Update of user " + userId);
    StartAwaitedUpdate(DocumentPath(kUsersCollection, userId), {{"guild_data.provisions_contribution", 0}},
                       std::move(onDone));
}

void FirebaseManager::SetDailyContribution(int number, Action onDone) {
    UpdateUserDocument({{"guild_data", docdb::Map{{"daily_contribution", number}}}}, std::move(onDone));
}

void FirebaseManager::SetLastDateContributed(docdb::Timestamp::DateTime when, Action onDone) {
    UpdateUserDocument({{"guild_data", docdb::Map{{"last_date_contributed", docdb::Timestamp::FromDateTime(when)}}}},
                       std::move(onDone));
}


void FirebaseManager::ResetMemberWarPoints(const std::string& userId, Action onDone) {
    if (!IsDocumentId(userId)) return LogUnsent("Update of user " + userId);
    StartAwaitedUpdate(DocumentPath(kUsersCollection, userId), {{"guild_data.war_points", 0}}, std::move(onDone));
}


void FirebaseManager::IncrementUserCrystals(int amount, Action onDone) {
    auto self = RefAs(this);
    VerifyDeviceId([self, amount, onDone = std::move(onDone)] {
        if (self) self->StartIncrement(OwnUserPath(), "guild_data.crystal", amount, onDone);
    });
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

void FirebaseManager::LoadGuildDungeon(const std::string& name, DocumentCallback callback) {
    ReadQuery(docdb::Query(kGuildDungeonsCollection).WhereEqual("name", name).Limit(1), NoFailureCheck,
              [callback = std::move(callback)](const std::vector<docdb::Snapshot>& found) {
                  callback(found.empty() ? std::nullopt : found.front().data);
              });
}

void FirebaseManager::GetGuildDungeons(IdDocumentListCallback callback) {
    ReadQuery(docdb::Query(kGuildDungeonsCollection), NoFailureCheck,
              [callback = std::move(callback)](const std::vector<docdb::Snapshot>& found) {
                  std::vector<std::pair<std::string, docdb::Document>> dungeons;
                  dungeons.reserve(found.size());
                  for (const docdb::Snapshot& s : found) {
                      if (s.data) dungeons.emplace_back(s.id, *s.data);
                  }
                  callback(std::move(dungeons));
              });
}



void FirebaseManager::AppendGuildDungeonLog(const std::string& dungeonId, const std::string& line, Action onDone) {
    if (!IsDocumentId(dungeonId))
        return FailUnsent(ErrorCode::FBFS_CantAccessGuildDungeon, "Write of dungeon " + dungeonId);
    MergeDocument(DungeonPath(dungeonId), {{"z_logs", docdb::ArrayUnion({line})}},
                  ErrorCode::FBFS_CantAccessGuildDungeon, std::move(onDone));
}

void FirebaseManager::LoadGuildDungeonTopSlayer(const std::string& dungeonId, TextCallback callback) {
    if (!IsDocumentId(dungeonId))
        return FailUnsent(ErrorCode::FBFS_CantAccessGuildDungeon, "Leaderboard of dungeon " + dungeonId);
    docdb::Query query(DungeonPath(dungeonId) + "/" + kLeaderboardCollection);
    query.OrderBy("monsters_slain", docdb::Direction::Descending).Limit(1);
    ReadQuery(std::move(query), ErrorCode::FBFS_CantAccessGuildDungeon,
              [callback = std::move(callback)](const std::vector<docdb::Snapshot>& found) {
                  if (!found.empty()) callback(found.front().id);
              });
}

void FirebaseManager::GetGuildDungeonLeaderboard(const std::string& dungeonId, NamedNumberListCallback callback) {
    if (!IsDocumentId(dungeonId))
        return FailUnsent(ErrorCode::FBFS_CantAccessGuildDungeon, "Leaderboard of dungeon " + dungeonId);
    docdb::Query query(DungeonPath(dungeonId) + "/" + kLeaderboardCollection);
    query.OrderBy("monsters_slain", docdb::Direction::Descending);
    ReadQuery(std::move(query), ErrorCode::FBFS_CantAccessGuildDungeon,
              [callback = std::move(callback)](const std::vector<docdb::Snapshot>& found) {
                  std::vector<std::pair<std::string, int>> rows;
                  rows.reserve(found.size());
                  for (const docdb::Snapshot& s : found) {
                      if (!s.data) continue;
                      rows.emplace_back(docdb::FieldOrNull(*s.data, "guild_name").ToText(),
                                        docdb::FieldOrNull(*s.data, "monsters_slain").ToInt32());
                  }
                  callback(std::move(rows));
              });
}

// ---- Battle events ---------------------------------------------------------------------

void FirebaseManager::LoadVillageInvasionEvent(DocumentCallback callback) {
    ReadDocument(InvasionPath(), ErrorCode::FBFS_CantGetBattleEventData,
                 [callback = std::move(callback)](const docdb::Snapshot& s) { callback(ToMap(s)); });
}

void FirebaseManager::UpdateInvasionEnemies(int amount, Action onDone) {
    StartIncrement(InvasionPath(), "enemies", amount, std::move(onDone));
}

void FirebaseManager::LoadBattleEventLeaderboard(const std::string& eventId, NamedNumbersCallback callback, int limit) {
    if (!IsDocumentId(eventId))
        return FailUnsent(ErrorCode::FBFS_CantGetBattleEventData, "Leaderboard of event " + eventId);
    docdb::Query query(DocumentPath(kBattleEventsCollection, eventId) + "/" + kLeaderboardCollection);
    query.OrderBy("kills", docdb::Direction::Descending).Limit(static_cast<std::size_t>(limit > 0 ? limit : 0));
    ReadQuery(std::move(query), ErrorCode::FBFS_CantGetBattleEventData,
              [callback = std::move(callback)](const std::vector<docdb::Snapshot>& found) {
                  NamedNumbers rows;
                  rows.reserve(found.size());
                  for (const docdb::Snapshot& s : found) {
                      if (!s.data) continue;
                      std::string name = docdb::FieldOrNull(*s.data, "name").ToText();
                      // A colour is spliced into a tag, so only a colour that cannot close it
                      // is worn.
                      const std::string color = docdb::FieldOrNull(*s.data, "name_color").ToText();
                      if (IsNameColor(color)) name = "<color=#" + color + ">" + name + "</color>";
                      rows.push_back({{s.id, {std::move(name), docdb::FieldOrNull(*s.data, "kills").ToInt32()}}});
                  }
                  callback(std::move(rows));
              });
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

void FirebaseManager::LoadVillageInvasionKills(IntCallback callback) {
    if (!IsDocumentId(OwnUserId())) return LogUnsent("Invasion kills without a character");
    ReadDocument(OwnInvasionEntryPath(), NoFailureCheck, [callback = std::move(callback)](const docdb::Snapshot& s) {
        callback(s.exists() ? docdb::FieldOrNull(*s.data, "kills").ToInt32() : 0);
    });
}

void FirebaseManager::AddVillageInvasionEnergy(int amount, Action onDone) {
    StartIncrement(OwnUserPath(), "metadata.village_invasion_energy", amount, std::move(onDone));
}
