// The guild's reads: guild documents, the guild list, guild dungeons and battle events.
#include "guild/guild_records.h"

#include <utility>

#include "data/text_format.h"
#include "engine/debug_log.h"
#include "guild/guild_store_names.h"

namespace {

using FM = FirebaseManager;

std::string GuildPath(const std::string& guildId) { return FM::DocumentPath(GuildStore::kGuildsCollection, guildId); }

std::string DungeonPath(const std::string& dungeonId) {
    return FM::DocumentPath(GuildStore::kGuildDungeonsCollection, dungeonId);
}

std::string InvasionPath() { return FM::DocumentPath(GuildStore::kBattleEventsCollection, GuildStore::kVillageInvasionEvent); }

// The entry's document id is the player's own user id, so this path only names an entry once that
// id has passed IsDocumentId. LoadVillageInvasionKills checks it before calling here.
std::string OwnInvasionEntryPath() {
    return FM::DocumentPath(GuildStore::kBattleEventsCollection, GuildStore::kVillageInvasionEvent, GuildStore::kLeaderboardCollection,
                            FM::OwnUserId());
}

// The failure of a read without failure check that was never sent, logged only.
void LogUnsent(const std::string& what) {
    // Callers return through here without running their callback, so a bad id gives LoadGuild and
    // LoadVillageInvasionKills no answer at all, only this log line.
    engine::DebugLog::Error(what + " failed: " + docdb::StatusName(docdb::Status::InvalidArgument) +
                            ": not a document id or field name");
}

// The list-page view of a guild: a restricted guild shows neither its name, its text nor
// its stores.
docdb::Document GuildListEntry(docdb::Document fields) {
    // The document is taken by value, so the masking below changes this copy and leaves the
    // snapshot it was read from as it was.
    if (!docdb::FieldOrNull(fields, "is_restricted").ToBool()) return fields;
    // The stored name is handed to the format, so kRestrictedNameFormat alone decides what the
    // list shows in its place.
    fields["name"] = TextFormat::Format(GuildStore::kRestrictedNameFormat, docdb::FieldOrNull(fields, "name").ToText());
    fields["desc"] = GuildStore::kRestrictedDesc;
    // Only these four fields are replaced. All other fields, "guild_id" among them, reach the
    // caller as stored.
    fields["warfund"] = GuildStore::kHiddenNumber;
    fields["provisions"] = GuildStore::kHiddenNumber;
    return fields;
}

// The cursor is a value of the field the query is ordered by, so the two must change together.
// With the cursor "g20" the page starts at the first guild whose id sorts after "g20"; an empty
// cursor starts at the beginning.
docdb::Query GuildPageAfter(const std::string& cursor) {
    docdb::Query query(GuildStore::kGuildsCollection);
    query.OrderBy("guild_id").Limit(GuildStore::kGuildPageSize);
    if (!cursor.empty()) query.StartAfter(cursor);
    return query;
}

// Snapshots without data are dropped, so the result can be shorter than the input; the order of
// the rest is kept.
std::vector<docdb::Document> DocumentsOf(const std::vector<docdb::Snapshot>& found) {
    std::vector<docdb::Document> maps;
    maps.reserve(found.size());
    for (const docdb::Snapshot& s : found) {
        if (s.data) maps.push_back(*s.data);
    }
    return maps;
}

}  // namespace

// ---- Guild documents -------------------------------------------------------------------

void GuildRecords::LoadGuildDocument(const std::string& guildId, MapCallback callback) {
    // The id is checked before it is joined into a path, and an unsent read fails with the same
    // error code a sent one would carry.
    if (!FM::IsDocumentId(guildId)) return FM::FailUnsent(ErrorCode::FBFS_CantGetGuildData, "Read of guild " + guildId);
    access_.ReadDocument(GuildPath(guildId), ErrorCode::FBFS_CantGetGuildData,
                         [callback = std::move(callback)](const docdb::Snapshot& s) {
                             if (s.exists()) callback(*s.data);
                         });
}

void GuildRecords::LoadGuild(const std::string& guildId, DocumentCallback callback) {
    if (!FM::IsDocumentId(guildId)) return LogUnsent("Read of guild " + guildId);
    // A missing guild still gets an answer here, unlike in LoadGuildDocument, so a caller that
    // must tell "gone" from "found" uses this one.
    access_.ReadDocument(GuildPath(guildId), FM::NoFailureCheck,
                         [callback = std::move(callback)](const docdb::Snapshot& s) { callback(FM::ToMap(s)); });
}

void GuildRecords::CheckGuildNameTaken(const std::string& name, BoolCallback callback) {
    // One match settles the question, hence the limit of 1. The query looks at every guild, so a
    // guild that keeps its name finds its own document and counts as taken.
    access_.ReadQuery(docdb::Query(GuildStore::kGuildsCollection).WhereEqual("name", name).Limit(1), FM::NoFailureCheck,
                      [callback = std::move(callback)](const std::vector<docdb::Snapshot>& found) {
                          callback(!found.empty());
                      });
}

void GuildRecords::LoadGuildListPage(DocumentListCallback callback) {
    // The cursor is static, so all GuildRecords objects page through one list. It is read when the
    // request is made and moved when the answer comes: a second call made before the first answer
    // asks for the same page again.
    access_.ReadQuery(GuildPageAfter(lastGuildName), FM::NoFailureCheck,
                      [callback = std::move(callback)](const std::vector<docdb::Snapshot>& found) {
                          std::vector<docdb::Document> page;
                          page.reserve(found.size());
                          for (const docdb::Snapshot& s : found) {
                              if (!s.data) continue;
                              // Each guild overwrites the cursor, so the last one stays: a page of
                              // "a", "b", "c" leaves "c". An empty page leaves the cursor alone,
                              // and the next call asks after the same guild again.
                              lastGuildName = docdb::FieldOrNull(*s.data, "guild_id").ToText();
                              page.push_back(GuildListEntry(*s.data));
                          }
                          callback(std::move(page));
                      });
}

void GuildRecords::LoadGuildsByWarSeason(int season, DocumentListCallback callback) {
    // Neither limited nor masked: every guild of the season comes back with its fields as stored,
    // restricted ones too. GuildScreen::RemoveSelf searches this list for the player's own guild.
    access_.ReadQuery(docdb::Query(GuildStore::kGuildsCollection).WhereEqual("war_season", season),
                      ErrorCode::FBFS_CantGetGuildData,
                      [callback = std::move(callback)](const std::vector<docdb::Snapshot>& found) {
                          callback(DocumentsOf(found));
                      });
}

void GuildRecords::GetGuildActivities(const std::string& guildId, TextListCallback callback) {
    // This rides on LoadGuildDocument, so a bad id or a missing guild brings no list at all, while
    // a guild without a stored "z_activities" list brings an empty one.
    LoadGuildDocument(guildId, [callback = std::move(callback)](const docdb::Document& guild) {
        std::vector<std::string> lines;
        if (const docdb::List* stored = docdb::FieldOrNull(guild, "z_activities").if_list()) {
            for (const docdb::Value& line : *stored) lines.push_back(line.ToText());
        }
        callback(std::move(lines));
    });
}

void GuildRecords::CheckGuildEliminated(const std::string& guildId, BoolCallback callback) {
    if (!FM::IsDocumentId(guildId)) return FM::FailUnsent(ErrorCode::FBFS_CantGetGuildData, "Read of guild " + guildId);
    // The document is read directly rather than through LoadGuildDocument, because a missing guild
    // has to be answered here too; it counts as 0 below.
    access_.ReadDocument(GuildPath(guildId), ErrorCode::FBFS_CantGetGuildData,
                         [callback = std::move(callback)](const docdb::Snapshot& s) {
                             const int defenseless =
                                 s.exists() ? docdb::FieldOrNull(*s.data, "defenseless").ToInt32() : 0;
                             // Strictly greater: a guild exactly at kDefenselessLimit still
                             // stands, and the next count above it is eliminated.
                             callback(defenseless > GuildStore::kDefenselessLimit);
                         });
}

// ---- Guild dungeons --------------------------------------------------------------------

void GuildRecords::LoadGuildDungeon(const std::string& name, DocumentCallback callback) {
    // The name is compared with a field and never becomes part of a path, so it needs no document
    // id check.
    access_.ReadQuery(docdb::Query(GuildStore::kGuildDungeonsCollection).WhereEqual("name", name).Limit(1),
                      FM::NoFailureCheck,
                      [callback = std::move(callback)](const std::vector<docdb::Snapshot>& found) {
                          callback(found.empty() ? std::nullopt : found.front().data);
                      });
}

void GuildRecords::GetGuildDungeons(IdDocumentListCallback callback) {
    access_.ReadQuery(docdb::Query(GuildStore::kGuildDungeonsCollection), FM::NoFailureCheck,
                      [callback = std::move(callback)](const std::vector<docdb::Snapshot>& found) {
                          std::vector<std::pair<std::string, docdb::Document>> dungeons;
                          dungeons.reserve(found.size());
                          for (const docdb::Snapshot& s : found) {
                              // The document id travels beside the fields because the leaderboard
                              // reads below take that id, not the dungeon's name.
                              if (s.data) dungeons.emplace_back(s.id, *s.data);
                          }
                          callback(std::move(dungeons));
                      });
}

void GuildRecords::LoadGuildDungeonTopSlayer(const std::string& dungeonId, TextCallback callback) {
    if (!FM::IsDocumentId(dungeonId))
        return FM::FailUnsent(ErrorCode::FBFS_CantAccessGuildDungeon, "Leaderboard of dungeon " + dungeonId);
    docdb::Query query(DungeonPath(dungeonId) + "/" + GuildStore::kLeaderboardCollection);
    // Descending order with a limit of 1 fetches the highest count alone, without reading the rest
    // of the leaderboard.
    query.OrderBy("monsters_slain", docdb::Direction::Descending).Limit(1);
    access_.ReadQuery(std::move(query), ErrorCode::FBFS_CantAccessGuildDungeon,
                      [callback = std::move(callback)](const std::vector<docdb::Snapshot>& found) {
                          // The answer is the id of the leaderboard entry's document, not a name
                          // read from its fields.
                          if (!found.empty()) callback(found.front().id);
                      });
}

void GuildRecords::GetGuildDungeonLeaderboard(const std::string& dungeonId, NamedNumberListCallback callback) {
    if (!FM::IsDocumentId(dungeonId))
        return FM::FailUnsent(ErrorCode::FBFS_CantAccessGuildDungeon, "Leaderboard of dungeon " + dungeonId);
    docdb::Query query(DungeonPath(dungeonId) + "/" + GuildStore::kLeaderboardCollection);
    // No limit here, so the whole leaderboard is read. The rows keep the query's order, best
    // first, which makes a row's rank its index plus 1.
    query.OrderBy("monsters_slain", docdb::Direction::Descending);
    access_.ReadQuery(std::move(query), ErrorCode::FBFS_CantAccessGuildDungeon,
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

void GuildRecords::LoadVillageInvasionEvent(DocumentCallback callback) {
    // The path is made of constants, so there is no id to check. A missing event still reaches the
    // callback, through FM::ToMap.
    access_.ReadDocument(InvasionPath(), ErrorCode::FBFS_CantGetBattleEventData,
                         [callback = std::move(callback)](const docdb::Snapshot& s) { callback(FM::ToMap(s)); });
}

void GuildRecords::LoadBattleEventLeaderboard(const std::string& eventId, NamedNumbersCallback callback, int limit) {
    if (!FM::IsDocumentId(eventId))
        return FM::FailUnsent(ErrorCode::FBFS_CantGetBattleEventData, "Leaderboard of event " + eventId);
    docdb::Query query(FM::DocumentPath(GuildStore::kBattleEventsCollection, eventId) + "/" + GuildStore::kLeaderboardCollection);
    // A negative limit cast straight to std::size_t would wrap around, -1 becoming the largest
    // value the type holds, so it is raised to 0 first. A limit of 10 passes as 10.
    query.OrderBy("kills", docdb::Direction::Descending).Limit(static_cast<std::size_t>(limit > 0 ? limit : 0));
    access_.ReadQuery(std::move(query), ErrorCode::FBFS_CantGetBattleEventData,
                      [callback = std::move(callback)](const std::vector<docdb::Snapshot>& found) {
                          FM::NamedNumbers rows;
                          rows.reserve(found.size());
                          for (const docdb::Snapshot& s : found) {
                              if (!s.data) continue;
                              std::string name = docdb::FieldOrNull(*s.data, "name").ToText();
                              // A colour is spliced into a tag, so only a colour that cannot
                              // close it is worn.
                              const std::string color = docdb::FieldOrNull(*s.data, "name_color").ToText();
                              // With the colour "ff8800" the name "Kai" becomes
                              // "<color=#ff8800>Kai</color>"; with a colour that fails the check
                              // it stays "Kai".
                              if (FM::IsNameColor(color)) name = "<color=#" + color + ">" + name + "</color>";
                              // The row carries the entry's document id beside the name, which
                              // keeps two players of the same name apart. The name is moved out
                              // here and must not be read afterwards.
                              rows.push_back(
                                  {{s.id, {std::move(name), docdb::FieldOrNull(*s.data, "kills").ToInt32()}}});
                          }
                          callback(std::move(rows));
                      });
}

void GuildRecords::LoadVillageInvasionKills(IntCallback callback) {
    if (!FM::IsDocumentId(FM::OwnUserId())) return LogUnsent("Invasion kills without a character");
    access_.ReadDocument(OwnInvasionEntryPath(), FM::NoFailureCheck,
                         [callback = std::move(callback)](const docdb::Snapshot& s) {
                             callback(s.exists() ? docdb::FieldOrNull(*s.data, "kills").ToInt32() : 0);
                         });
}
