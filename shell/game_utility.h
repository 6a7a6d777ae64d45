// The static utility class used across the game: texts, formatting, constants, lookups, checks.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "backend/collection_names.h"
#include "data/division_type.h"
#include "data/guild_position.h"
#include "data/ninja_rank.h"
#include "data/player_data.h"
#include "data/text_util.h"
#include "docdb/value.h"
#include "engine/random.h"
#include "ui/geometry.h"

namespace engine {
class AudioSource;
class GameObject;
}
struct AssetRef;
struct BattleData;
struct BattleFighter;

// Every member is static and runs on the main thread. Each group below has its own source file
// (game_utility_<group>.cpp); a new group adds a section here and a file of its own.
// "The active character" is the save manager's current data; without one, the questions give
// the answer that refuses the purchase or hides the option.
class GameUtility {
public:
    GameUtility() = delete;

    // ---- Texts, colours and formatting (game_utility_text.cpp) --------------------------

    static inline const ui::Color HighlightColorA = ui::Color::FromBytes(255, 230, 57, 255);
    static inline const ui::Color HighlightColorB = ui::Color::FromBytes(57, 183, 255, 255);

    // Every player and guild name must match this in full; IsValidName applies it.
    static constexpr std::string_view NameRule =
        "^(?!.*(--|__))(?![_-]*$)(?=.*[A-Za-z0-9].*[A-Za-z0-9].*[A-Za-z0-9])[A-Za-z0-9_\\-]*$";

    // "<color=" + colour + ">" + text + "</color>".
    static std::string Colored(std::string_view colour, std::string_view text);

    // Decimal digits from the game's pseudo-random generator.
    static std::string RandomDigits(int length);
    // A blank before every capital A to Z, then outer blanks trimmed: "GuildWar" -> "Guild War".
    static std::string SplitCamelCase(std::string_view text);
    // "12_fire_ball" -> "Fire Ball": a leading number and "_" dropped, "_" to blanks, words
    // title-cased, words wholly in capitals kept.
    static std::string ToDisplayName(std::string_view text);
    // The first run of decimal digits; none when there is no digit or it overflows an int.
    static std::optional<int> ParseFirstNumber(std::string_view text);
    static bool IsValidName(std::string_view text);
    // MD5 of the text's bytes as 32 lowercase hexadecimal digits.
    static std::string Md5Hex(std::string_view text);
    // Leader red, CoLeader pink, Elder blue, Elite green, Member and anything else brown.
    static std::string_view GuildPositionColor(GuildPosition position);
    static std::string GuildPositionColored(GuildPosition position, std::string_view text);
    static std::string FormatMemberName(GuildPosition position, std::string_view text) {
        return GuildPositionColored(position, text);
    }
    // The multi-line description of an element ("Fire" ...); empty for an unknown name.
    static std::string ElementDescription(std::string_view element);
    static std::string_view AdUnavailableMessage();

    // ---- Shared constants -----------------------------------------------------------------

    static constexpr std::string_view UtcZoneId = "Etc/UTC";
    static constexpr std::string_view TagPlayerAllyNpc = "PlayerAllyNPC";
    static constexpr std::string_view TagPlayerEnemyNpc = "PlayerEnemyNPC";
    static constexpr std::string_view TagPlayerEnemyLive = "PlayerEnemyLive";
    static constexpr std::string_view TagPet = "Pet";
    static constexpr std::string_view DeletedCharacterName = "(Deleted Character)";
    static constexpr std::string_view BannedAccountMessage = "Your account is banned";
    static constexpr std::string_view MountVizoduHuntField = "last_mt_vizodu_hunt";
    static constexpr std::string_view DefaultLoadingText = "Communicating with server...";
    // Probed in this order by the connectivity check.
    static constexpr std::array<std::string_view, 5> ConnectivityCheckUrls = {
        "https://www.google.com", "https://www.cloudflare.com", "https://www.wikipedia.org",
        "https://www.microsoft.com", "https://www.apple.com"};
    // The application's identifier in the store.
    static constexpr std::string_view ApplicationId = "com.zelmarquintovaryth.korvalemish";
    // At most this many recruited teammates in a team.
    static constexpr int MaxTeamCount = 2;

    // ---- Enumerations and lookups (game_utility_lookup.cpp) -----------------------------

    static int RankToInt(NinjaRank rank) { return static_cast<int>(rank); }
    // Documents store the number; a number outside the enumeration stays as it is and
    // colours as a member.
    static GuildPosition IntToGuildPosition(int number) {
        return static_cast<GuildPosition>(number);
    }
    // The entry of the resource manager's miscellaneous pictures that shows this event
    // currency; none for a currency without one.
    static std::optional<int> GetEventCurrencySpriteIndex(std::string_view currencyId);
    // The picture of that entry ("event_coin" is entry 17); none for a currency without one
    // or while the resource manager has no such entry.
    static std::optional<AssetRef> GetEventCurrencySprite(std::string_view currencyId);
    static bool IsSignalJutsu(std::string_view jutsuId);
    // floor(level^1.5 x 100): the XP that completes the level (0 for levels below 1).
    static int XpForLevel(int level);
    // As TextUtil::ParseJsonMap (a JSON object text as a JSON object, members in text order),
    // but every member must itself be an object. Include <nlohmann/json.hpp> to use the result.
    static std::optional<nlohmann::ordered_json> ParseJsonMapOfMaps(std::string_view json);

    // ---- Questions about the active character (game_utility_checks.cpp) -----------------

    // At least as many consumables stored as the storage holds (true without a character).
    static bool IsStorageFull();
    // The worn clothing is marked female in the item catalogue (false when unknown).
    static bool IsFemale();
    // The equipped-jutsu slot at the index is "LOCKED" (true for a slot that does not exist).
    static bool IsJutsuSlotLocked(int slotIndex);
    static bool OwnsJutsu(std::string_view jutsuId);
    // The character owns a jutsu further along the upgrade chain that starts at a jutsu with
    // this metadata text (its "jutsu-postreq" links, followed through the jutsu catalogue).
    static bool OwnsLaterJutsu(std::string_view jutsuMetadata);
    // The pets record of the character holds this pet id.
    static bool OwnsPet(std::string_view petId);
    static int GetTeamCount();
    // "is_banned" is present and false, and "gear", "stats", "element", "rank" and "jutsus"
    // are all present: another player's document that can be shown and fought.
    static bool IsCompleteUserDocument(const docdb::Document& fields);

    // ---- Actions and random draws (game_utility_actions.cpp)

    // A Genin, Chunin or Jounin has no division: its division becomes the empty text.
    static void ClearDivisionBelowSpecialJounin();
    static void OpenStorePage();
    // chance x 100 > a whole number drawn from 0 to 100 inclusive.
    static bool RollPercent(double chance);
    // A number drawn from [0, 1) is at most the chance.
    static bool RollChance(double chance);
    // Fisher-Yates with the game's random source.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        std::size_t n = list.size();
        while (n > 1) {
            std::size_t k = Random().Index(n);
            --n;
            std::swap(list[k], list[n]);
        }
    }
    // The game's shared random source (engine::Random::Shared), seeded once from the system;
    // tests reseed it for repeatable draws. Every chance roll of the game draws from it or
    // from a source handed to a battle; only RandomAlphanumeric uses the cryptographic source.
    static engine::Random& Random();
    // Shows the object at scale zero and grows it to full size in 0.5 s (ease out-back), then
    // runs the action (may be empty).
    static void PopIn(engine::GameObject* object, std::function<void()> onDone = {});
    // When the signed-in account's e-mail contains an entry of the resource manager's e-mail
    // blacklist, starts the timed ban with "Email detected in email blacklist wildcard: " and
    // the e-mail. An empty entry matches nothing: it would ban every account.
    static void CheckEmailBlacklist();
    // A source on the "SFX" group takes the settings' sound-effect volume (SfxAutoVolume's rule).
    static void ApplySfxVolume(engine::AudioSource* source);
    static constexpr std::string_view EmailBlacklistBanReason = "Email detected in email blacklist wildcard: ";
    // The save model of a brand-new character.

    // ---- The signed-in account (game_utility_account.cpp) ---------------------------------

    // The e-mail address of the signed-in games platform account; empty when none is.
    static std::string GetPlayerEmail();

    // ---- Clocks (game_utility_time.cpp); server time itself is ServerTime's --------------

    // A UTC date-time; server time values hold whole seconds.
    using DateTime = std::chrono::sys_time<std::chrono::microseconds>;
    // A signed duration.
    using TimeSpan = std::chrono::microseconds;
    using DateTimeCallback = std::function<void(DateTime)>;

    // Merges the active character's public summary into its user document, then calls
    // onSuccess (may be empty) with curDateTime.
    static void UploadOnlineProfile(DateTime curDateTime, DateTimeCallback onSuccess = {});
    // A database timestamp as a UTC date-time.
    static DateTime TimestampToDateTime(const docdb::Timestamp& timestamp);

    // A date-time text in ISO 8601 ("2024-03-02T01:00:00.5+01:00", "T" or a blank between
    // date and time, fraction and zone optional) or in the device's default form
    // ("3/2/2024 1:00:00 AM"). A zone designator converts the value to UTC; without one the
    // fields are taken as UTC. Nothing when the text is none of these or names no real date.
    static std::optional<DateTime> ParseDateTimeText(std::string_view text);
    // The date-time cut to whole seconds.
    static DateTime WholeSeconds(DateTime value);
    // "2024-03-01 23:59:59" (UTC, whole seconds), for logs and tests.
    static std::string FormatDateTime(DateTime value);
    // "03d 07h 09m": a countdown's days, hours and minutes, whichever its sign.
    static std::string CountdownText(std::chrono::microseconds left);
};
