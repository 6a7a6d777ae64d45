// The guild's reads of the store: guild documents and the guild list, guild dungeons and
// their leaderboards, and the village invasion's event and leaderboard.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/firebase_manager.h"
#include "docdb/value.h"

// Main thread only; every answer comes on the main thread. Guild ids, dungeon ids and event
// ids must be one path segment: anything else fails as its request would, through the read's
// own failure path, and never reaches another document.
class GuildRecords {
public:
    explicit GuildRecords(FirebaseManager& access) : access_(access) {}

    using DocumentCallback = FirebaseManager::DocumentCallback;
    using DocumentListCallback = FirebaseManager::DocumentListCallback;
    using BoolCallback = FirebaseManager::BoolCallback;
    using IntCallback = FirebaseManager::IntCallback;
    // Only called when the document exists.
    using MapCallback = FirebaseManager::MapCallback;
    using TextCallback = FirebaseManager::TextCallback;
    using TextListCallback = FirebaseManager::TextListCallback;
    using IdDocumentListCallback = FirebaseManager::IdDocumentListCallback;
    using NamedNumberListCallback = FirebaseManager::NamedNumberListCallback;
    using NamedNumbersCallback = FirebaseManager::NamedNumbersCallback;

    // Guild id of the last guild the guild list returned; its page cursor. Empty before the
    // first page.
    static inline std::string lastGuildName;

    // Guild documents "guilds"/{guild id}.
    // No callback for a missing guild.
    void LoadGuildDocument(const std::string& guildId, MapCallback callback);
    // Without failure check; nullopt for a missing guild.
    void LoadGuild(const std::string& guildId, DocumentCallback callback);
    // Without failure check; exact, case-sensitive equality.
    void CheckGuildNameTaken(const std::string& name, BoolCallback callback);
    // Without failure check. The next page after lastGuildName (the first when it is empty),
    // at most kGuildPageSize guilds by guild id, restricted ones masked; moves the cursor.
    void LoadGuildListPage(DocumentListCallback callback);
    void LoadGuildsByWarSeason(int season, DocumentListCallback callback);
    void GetGuildActivities(const std::string& guildId, TextListCallback callback);
    void CheckGuildEliminated(const std::string& guildId, BoolCallback callback);

    // Guild dungeons "guild_dungeons"/{id}.
    // Without failure check; nullopt when no dungeon has that name.
    void LoadGuildDungeon(const std::string& name, DocumentCallback callback);
    // Without failure check.
    void GetGuildDungeons(IdDocumentListCallback callback);
    // No callback when the leaderboard is empty.
    void LoadGuildDungeonTopSlayer(const std::string& dungeonId, TextCallback callback);
    void GetGuildDungeonLeaderboard(const std::string& dungeonId, NamedNumberListCallback callback);

    // Battle events "battle_events"/{id}.
    void LoadVillageInvasionEvent(DocumentCallback callback);
    // Names wear their "name_color" only when it is six hexadecimal digits.
    void LoadBattleEventLeaderboard(const std::string& eventId, NamedNumbersCallback callback, int limit);
    // Without failure check; 0 without an entry.
    void LoadVillageInvasionKills(IntCallback callback);

private:
    FirebaseManager& access_;
};
