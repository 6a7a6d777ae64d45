// What a shared world's server serves to whom: one table of the store's document paths, who
// may read each, whose queries of its collection are answered, and which plain writes a
// player may make. Everything the table does not allow goes through commands.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "docdb/store.h"

enum class ReadAccess {
    SignedIn,      // any signed-in caller
    Owner,         // the character named by the path's {user}, or the account named by {account}
    GuildMembers,  // callers whose own user document names the path's {guild} as theirs
    RoomSides,     // the room's host and guest; anyone while it has no guest to find and join it
    Nobody,        // only the server's own commands
};

enum class QueryAccess {
    Nobody,
    SignedIn,
    // Whether a matching document exists, no more: an equality filter and a limit of 1; a
    // filter on a field of the caller's identity ("email", "user_id") must name the caller.
    OneMatch,
};

enum class WriteAccess {
    Nobody,
    // Merges and updates of the caller's own document that touch only PlayerFields().
    OwnPlayerFields,
    // Merges and updates of the caller's own document, any field (its own activity log).
    OwnMerges,
};

struct AccessRule {
    // Document path segments: a literal, or a {name} that matches any one segment. {user} and
    // {account} name an owner, {guild} a guild, {room} a room.
    std::string_view pattern;
    ReadAccess read;
    // Queries of the collection that holds the pattern's documents.
    QueryAccess query;
    WriteAccess write;
    // Top-level fields that only the owner reads: left out of what anyone else is sent, and
    // no query of anyone's filters or orders by them.
    std::span<const std::string_view> ownerFields = {};
};

// What a player may put into a field of their own user document.
enum class FieldValue {
    Any,
    OnlyTrue,       // a flag a player may raise but never lower (a ban)
    CallerAccount,  // the caller's own account
    CallerUser,     // the caller's own character id
};

struct PlayerField {
    std::string_view name;
    FieldValue value;
};

class AccessRules {
public:
    static std::span<const AccessRule> Table();

    // The first row whose pattern a document path matches, with what its {names} matched.
    struct Match {
        const AccessRule* rule = nullptr;
        std::vector<std::pair<std::string, std::string>> names;

        const std::string* Named(std::string_view name) const;
    };
    static std::optional<Match> ForDocument(const std::string& documentPath);
    // The first row whose documents a collection path holds.
    static std::optional<Match> ForCollection(const std::string& collectionPath);

    // The own user document's fields a player sets with plain writes: the saved game's own
    // fields, the name and the player's settings. Never a balance, a claim, a rank, a reward,
    // a guild or PvP record: those are the commands'.
    static std::span<const PlayerField> PlayerFields();
    static const PlayerField* PlayerFieldNamed(std::string_view name);

    // The top-level field names a write's data touches (an update's dotted paths by their
    // first segment); a quoted segment is returned as written, so it matches no plain name.
    static std::vector<std::string> TopLevelFields(const docdb::Write& write);
};
