// The shared world's access table.
#include "backend/access_rules.h"

#include <array>

namespace {

using R = ReadAccess;
using Q = QueryAccess;
using W = WriteAccess;

// What identifies the player outside the game: their sign-in address and their device.
constexpr std::array<std::string_view, 2> kUserOwnerFields{"email", "device_id"};

// First match wins: a collection's fixed documents come before its {id} row.
constexpr std::array kRules{
    AccessRule{"users/{user}", R::SignedIn, Q::SignedIn, W::OwnPlayerFields, kUserOwnerFields},
    AccessRule{"users_logs/{user}", R::Owner, Q::Nobody, W::OwnMerges},
    // The server makes the account at its first sign-in; its characters are commands.
    AccessRule{"user_accounts/{account}", R::Owner, Q::Nobody, W::Nobody},
    AccessRule{"guilds/{guild}", R::SignedIn, Q::SignedIn, W::Nobody},
    AccessRule{"guilds/{guild}/{collection}/{id}", R::GuildMembers, Q::Nobody, W::Nobody},
    // Which guild holds a name; the founding and settings commands keep it.
    AccessRule{"guild_names/{name}", R::SignedIn, Q::Nobody, W::Nobody},
    // A passcode's salted hash is for the join command's plan alone, members included.
    AccessRule{"guild_secrets/{guild}", R::Nobody, Q::Nobody, W::Nobody},
    AccessRule{"guild_dungeons/{dungeon}", R::SignedIn, Q::SignedIn, W::Nobody},
    AccessRule{"guild_dungeons/{dungeon}/leaderboard/{entry}", R::SignedIn, Q::SignedIn, W::Nobody},
    AccessRule{"battle_events/{event}", R::SignedIn, Q::SignedIn, W::Nobody},
    AccessRule{"battle_events/{event}/leaderboard/{entry}", R::SignedIn, Q::SignedIn, W::Nobody},
    // The rewards on offer; a player's begun battle is its own to read, the commands' to write.
    AccessRule{"battle_events/{event}/rewards/{reward}", R::SignedIn, Q::SignedIn, W::Nobody},
    AccessRule{"battle_events/{event}/battles/{user}", R::Owner, Q::Nobody, W::Nobody},
    AccessRule{"pvp/config", R::SignedIn, Q::SignedIn, W::Nobody},
    AccessRule{"pvp/seasonal_rewards", R::SignedIn, Q::SignedIn, W::Nobody},
    AccessRule{"pvp/lobby_chat", R::SignedIn, Q::SignedIn, W::Nobody},
    AccessRule{"pvp/test", R::SignedIn, Q::SignedIn, W::Nobody},
    // The lobby searches every room for an open one and for the searcher's own.
    AccessRule{"pvp/{room}", R::RoomSides, Q::SignedIn, W::Nobody},
    AccessRule{"raids/{raid}", R::SignedIn, Q::SignedIn, W::Nobody},
    AccessRule{"raids/{raid}/leaderboard/{user}", R::SignedIn, Q::SignedIn, W::Nobody},
    AccessRule{"raids/{raid}/rewards/{tier}", R::SignedIn, Q::SignedIn, W::Nobody},
    AccessRule{"raids/{raid}/settlements/{battle}", R::Nobody, Q::Nobody, W::Nobody},
    AccessRule{"ninja_tower/{tower}/leaderboard/{user}", R::SignedIn, Q::SignedIn, W::Nobody},
    AccessRule{"ninja_tower/{tower}/claims/{user}", R::Owner, Q::Nobody, W::Nobody},
    AccessRule{"system/config", R::SignedIn, Q::Nobody, W::Nobody},
    AccessRule{"system/global_chat", R::SignedIn, Q::Nobody, W::Nobody},
    // A player learns whether their device or account is banned, not who else is.
    AccessRule{"ban_list/{entry}", R::Nobody, Q::OneMatch, W::Nobody},
    AccessRule{"blacklist/email", R::SignedIn, Q::Nobody, W::Nobody},
    AccessRule{"blacklist/whitelist", R::SignedIn, Q::Nobody, W::Nobody},
    AccessRule{"products/{product}", R::SignedIn, Q::Nobody, W::Nobody},
    AccessRule{"system/products_for_sale", R::SignedIn, Q::Nobody, W::Nobody},
    AccessRule{"tp_shop/{item}", R::SignedIn, Q::SignedIn, W::Nobody},
    AccessRule{"package_deals/{deal}", R::SignedIn, Q::SignedIn, W::Nobody},
    // Every published code is in this one document: only the redemption's plan looks one up.
    AccessRule{"vouchers/voucher_list", R::Nobody, Q::Nobody, W::Nobody},
    // A war battle's record of what its settlement may pay, for the war commands' plans alone.
    AccessRule{"guild_war_attacks/{attack}", R::Nobody, Q::Nobody, W::Nobody},
    // Real-money receipts by transaction, for the purchase command's plan alone.
    AccessRule{"purchase_receipts/{transaction}", R::Nobody, Q::Nobody, W::Nobody},
};

using F = FieldValue;

// The save's mirror (UserDocumentCodec::MirrorFields) less its rank, PvP division and mission
// reward claims, and the player's own choices the screens write.
constexpr std::array kPlayerFields{
    PlayerField{"level", F::Any},
    PlayerField{"xp", F::Any},
    PlayerField{"element", F::Any},
    PlayerField{"jutsus", F::Any},
    PlayerField{"all_jutsus", F::Any},
    PlayerField{"all_weapons", F::Any},
    PlayerField{"all_clothing", F::Any},
    PlayerField{"all_hairs", F::Any},
    PlayerField{"all_items", F::Any},
    PlayerField{"all_accessories", F::Any},
    PlayerField{"all_backs", F::Any},
    PlayerField{"equipped_items", F::Any},
    PlayerField{"materials", F::Any},
    PlayerField{"pets", F::Any},
    PlayerField{"mission_stars", F::Any},
    PlayerField{"exam_chunin_stage", F::Any},
    PlayerField{"exam_jounin_stage", F::Any},
    PlayerField{"exam_special_jounin_stage", F::Any},
    PlayerField{"exam_special_jounin_sub_chapter", F::Any},
    PlayerField{"exam_ninja_tutor", F::Any},
    PlayerField{"exam_ninja_tutor_sub_chapter", F::Any},
    PlayerField{"jutsu_slots_upgrade_time_limit", F::Any},
    PlayerField{"stats", F::Any},
    PlayerField{"gear", F::Any},
    PlayerField{"is_data_sync", F::Any},
    PlayerField{"item_storage_capacity", F::Any},
    PlayerField{"name", F::Any},
    PlayerField{"pet_active", F::Any},
    PlayerField{"callout", F::Any},
    PlayerField{"friends", F::Any},
    PlayerField{"friends_max", F::Any},
    PlayerField{"is_overdrive_enabled", F::Any},
    PlayerField{"gear_preset_active", F::Any},
    PlayerField{"gear_presets", F::Any},
    PlayerField{"last_online", F::Any},
    // The single-device check binds the document to the device that plays it.
    PlayerField{"device_id", F::Any},
    PlayerField{"is_banned", F::OnlyTrue},
    PlayerField{"email", F::CallerAccount},
    PlayerField{"user_id", F::CallerUser},
};

std::vector<std::string_view> Segments(std::string_view path) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        out.push_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

bool IsName(std::string_view segment) {
    return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

// `dropLast`: match the pattern's collection (all but its last segment) instead.
std::optional<AccessRules::Match> Matching(const std::string& path, bool dropLast) {
    const std::vector<std::string_view> given = Segments(path);
    for (const AccessRule& rule : kRules) {
        std::vector<std::string_view> pattern = Segments(rule.pattern);
        if (dropLast) pattern.pop_back();
        if (pattern.size() != given.size()) continue;
        AccessRules::Match match{&rule, {}};
        bool same = true;
        for (std::size_t i = 0; same && i < pattern.size(); ++i) {
            if (given[i].empty()) same = false;
            else if (IsName(pattern[i]))
                match.names.emplace_back(std::string(pattern[i].substr(1, pattern[i].size() - 2)), std::string(given[i]));
            else same = pattern[i] == given[i];
        }
        if (same) return match;
    }
    return std::nullopt;
}

}  // namespace

std::span<const AccessRule> AccessRules::Table() { return kRules; }

const std::string* AccessRules::Match::Named(std::string_view name) const {
    for (const auto& [key, value] : names)
        if (key == name) return &value;
    return nullptr;
}

std::optional<AccessRules::Match> AccessRules::ForDocument(const std::string& documentPath) {
    return Matching(documentPath, false);
}

std::optional<AccessRules::Match> AccessRules::ForCollection(const std::string& collectionPath) {
    return Matching(collectionPath, true);
}

std::span<const PlayerField> AccessRules::PlayerFields() { return kPlayerFields; }

const PlayerField* AccessRules::PlayerFieldNamed(std::string_view name) {
    for (const PlayerField& field : kPlayerFields)
        if (field.name == name) return &field;
    return nullptr;
}

std::vector<std::string> AccessRules::TopLevelFields(const docdb::Write& write) {
    std::vector<std::string> fields;
    for (const auto& [key, value] : write.data) {
        if (write.kind == docdb::WriteKind::Update) {
            // A quoted first segment keeps its backticks: no plain name matches it.
            const std::size_t dot = !key.empty() && key.front() == '`' ? std::string::npos : key.find('.');
            fields.push_back(dot == std::string::npos ? key : key.substr(0, dot));
        } else {
            fields.push_back(key);
        }
    }
    return fields;
}
