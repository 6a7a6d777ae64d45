// The guild war's enlistment, attacks and settlements, each judged inside its transaction.
#include "guild/guild_war_commands.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <utility>

#include "data/guild_position.h"
#include "guild/guild_activity_lines.h"
#include "guild/guild_operations.h"
#include "guild/guild_store_names.h"

namespace {

std::string PathOf(const char* collection, const std::string& id) {
    return FirebaseManager::IsDocumentId(id) ? FirebaseManager::DocumentPath(collection, id) : std::string();
}
std::string GuildPath(const std::string& id) { return PathOf(GuildStore::kGuildsCollection, id); }
std::string UserPath(const std::string& id) { return PathOf(FirebaseManager::kUsersCollection, id); }
std::string AttackPath(const std::string& id) { return PathOf(GuildWarRules::kAttacksCollection, id); }

docdb::Outcome Missing(const std::string& what) { return {docdb::Status::NotFound, what + " is missing"}; }

std::int64_t IntAt(const docdb::Document& doc, const std::string& fieldPath) {
    const docdb::Value* v = docdb::FindPath(doc, fieldPath);
    return v ? v->ToInt64() : 0;
}
std::string TextAt(const docdb::Document& doc, const char* field) { return docdb::FieldOrNull(doc, field).ToText(); }
bool FlagAt(const docdb::Document& doc, const char* field) { return docdb::FieldOrNull(doc, field).ToBool(); }

std::int64_t WholeSeconds(docdb::Timestamp::DateTime from, docdb::Timestamp::DateTime to) {
    return std::chrono::duration_cast<std::chrono::seconds>(to - from).count();
}

std::string PostField(int post) { return "defender_player_" + std::to_string(post); }

GuildPosition PositionOf(const docdb::Document& user) {
    const int number = static_cast<int>(IntAt(user, "guild_data.position"));
    return number >= static_cast<int>(GuildPosition::Member) && number <= static_cast<int>(GuildPosition::Leader)
               ? static_cast<GuildPosition>(number)
               : GuildPosition::Member;
}

// The member's war points after an award of `amount` for `season`: points of an earlier
// season no longer count, so a member whose reset at enlistment went astray starts over.
docdb::Map AwardOnRecord(const docdb::Document& user, int season, int amount) {
    const bool sameSeason = IntAt(user, "guild_data.war_season") == season;
    return docdb::Map{{"war_points", sameSeason ? docdb::Increment(amount) : docdb::Value(amount)}, {"war_season", season}};
}

}  // namespace

GuildWarSchedule GuildWarSchedule::Read(const docdb::Document& config) {
    GuildWarSchedule s;
    s.season = docdb::FieldOrNull(config, "guild_season").ToInt32();
    s.begins = docdb::FieldOrNull(config, "guild_war_begins").ToDateTime();
    s.ends = docdb::FieldOrNull(config, "guild_war_ends").ToDateTime();
    return s;
}

GuildWarSchedule::Phase GuildWarSchedule::ForEnlisting(DateTime now) const {
    if (!begins || !ends) return Phase::Over;
    const std::int64_t sinceBegin = WholeSeconds(*begins, now);
    const std::int64_t sinceEnd = WholeSeconds(*ends, now);
    if (sinceBegin > 0 && sinceEnd < 0) return Phase::Open;
    return sinceEnd < 1 ? Phase::Before : Phase::Over;
}

GuildWarSchedule::Phase GuildWarSchedule::ForAttacking(DateTime now) const {
    if (!begins || !ends) return Phase::Before;
    if (WholeSeconds(*begins, now) < 0) return Phase::Before;
    return WholeSeconds(*ends, now) < 1 ? Phase::Open : Phase::Over;
}

bool GuildWarRules::HasMembers(const docdb::Document& guild) {
    const docdb::List* members = docdb::FieldOrNull(guild, "members").if_list();
    return members && members->size() >= static_cast<std::size_t>(kMinMembers);
}

bool GuildWarRules::HasSettlements(const docdb::Document& guild) {
    const docdb::Map* settlements = docdb::FieldOrNull(guild, "settlements").if_map();
    if (!settlements) return false;
    return std::all_of(std::begin(kSettlements), std::end(kSettlements),
                       [settlements](const char* name) { return docdb::FieldOrNull(*settlements, name).ToInt64() > 0; });
}

bool GuildWarRules::HasProvisions(const docdb::Document& guild) { return IntAt(guild, "provisions") >= kMinProvisions; }

std::vector<int> GuildWarRules::StandingPosts(const docdb::Document& guild) {
    std::vector<int> posts;
    for (int post = 0; post < kPosts; ++post) {
        const docdb::Map* defender = docdb::FieldOrNull(guild, PostField(post)).if_map();
        if (defender && docdb::FieldOrNull(*defender, "stamina").ToInt64() > 0) posts.push_back(post);
    }
    return posts;
}

GuildWarDraws GuildWarDraws::For(const std::string& attackId) {
    static const std::uint64_t key = (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    engine::Random random(key ^ std::hash<std::string>{}(attackId));
    GuildWarDraws d;
    d.instant = random.Range(GuildWarRules::kWinMin, GuildWarRules::kWinMax);
    d.win = random.Range(GuildWarRules::kWinMin, GuildWarRules::kWinMax);
    d.fall = random.Range(GuildWarRules::kFallMin, GuildWarRules::kFallMax);
    for (int& drain : d.drains) drain = random.Range(GuildWarRules::kDrainMin, GuildWarRules::kDrainMax);
    return d;
}

// ---- Enlisting ---------------------------------------------------------------------------

GuildWarEnlist::GuildWarEnlist(std::string guildId, DateTime now, std::string actorId)
    : guildId_(std::move(guildId)), guildPath_(GuildPath(guildId_)), actorPath_(UserPath(actorId)), now_(now) {}

CommandPlan GuildWarEnlist::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 3 || !read[1].exists()) return Missing("the guild document");
    if (!read[2].exists()) return MissingOwnUser();
    const docdb::Document& guild = *read[1].data;
    const docdb::Document& actor = *read[2].data;
    if (TextAt(actor, "guild") != guildId_) return CommandRefusal{guild_refusal::kNotInGuild};
    if (PositionOf(actor) < GuildPosition::CoLeader) return CommandRefusal{GuildWarRules::kOfficersOnly};
    if (!GuildWarRules::HasMembers(guild) || !GuildWarRules::HasSettlements(guild) || !GuildWarRules::HasProvisions(guild))
        return CommandRefusal{GuildWarRules::kRequirements};
    const GuildWarSchedule schedule = GuildWarSchedule::Read(read[0].exists() ? *read[0].data : docdb::Document{});
    switch (schedule.ForEnlisting(now_)) {
        case GuildWarSchedule::Phase::Open: return CommandRefusal{GuildWarRules::kAlreadyStarted};
        case GuildWarSchedule::Phase::Over: return CommandRefusal{GuildWarRules::kSeasonOver};
        case GuildWarSchedule::Phase::Before: break;
    }
    if (IntAt(guild, "war_season") == schedule.season) return CommandRefusal{GuildWarRules::kAlreadyEnlisted};
    CommandChange change;
    change.Merge(guildPath_, {{"war_season", schedule.season}, {"points", 0}, {"defenseless", 0}, {"is_eliminated", false}});
    for (const docdb::Value& member : *docdb::FieldOrNull(guild, "members").if_list()) {
        const std::string path = UserPath(member.ToText());
        if (!path.empty()) change.Merge(path, {{"guild_data", docdb::Map{{"war_points", 0}}}});
    }
    change.result = {{"season", schedule.season}};
    return change;
}

// ---- Attacking ---------------------------------------------------------------------------

GuildWarAttack::GuildWarAttack(std::string attackId, std::string guildId, std::string targetId, DateTime now,
                               GuildWarDraws draws, std::string actorId)
    : attackId_(std::move(attackId)),
      attackPath_(AttackPath(attackId_)),
      guildId_(std::move(guildId)),
      guildPath_(GuildPath(guildId_)),
      targetId_(std::move(targetId)),
      targetPath_(GuildPath(targetId_)),
      actorId_(std::move(actorId)),
      actorPath_(UserPath(actorId_)),
      now_(now),
      draws_(draws) {}

CommandPlan GuildWarAttack::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 5 || !read[1].exists()) return Missing("the guild document");
    if (!read[2].exists()) return MissingOwnUser();
    const docdb::Document& guild = *read[1].data;
    const docdb::Document& actor = *read[2].data;
    if (TextAt(actor, "guild") != guildId_) return CommandRefusal{guild_refusal::kNotInGuild};
    if (FlagAt(guild, "is_eliminated")) return CommandRefusal{GuildWarRules::kOwnEliminated};
    if (targetId_ == guildId_) return CommandRefusal{GuildWarRules::kOwnGuild};
    const GuildWarSchedule schedule = GuildWarSchedule::Read(read[0].exists() ? *read[0].data : docdb::Document{});
    if (IntAt(guild, "war_season") != schedule.season) return CommandRefusal{GuildWarRules::kNotAtWar};
    for (int post = 0; post < GuildWarRules::kPosts; ++post) {
        const docdb::Map* defender = docdb::FieldOrNull(guild, PostField(post)).if_map();
        if (defender && docdb::FieldOrNull(*defender, "user_id").ToText() == actorId_)
            return CommandRefusal{GuildWarRules::kStationed};
    }
    switch (schedule.ForAttacking(now_)) {
        case GuildWarSchedule::Phase::Before: return CommandRefusal{GuildWarRules::kNotStarted};
        case GuildWarSchedule::Phase::Over: return CommandRefusal{GuildWarRules::kEnded};
        case GuildWarSchedule::Phase::Open: break;
    }
    if (!read[3].exists()) return Missing("the attacked guild's document");
    const docdb::Document& target = *read[3].data;
    if (IntAt(target, "war_season") != schedule.season) return CommandRefusal{GuildWarRules::kTargetNotAtWar};
    if (FlagAt(target, "is_eliminated")) return CommandRefusal{GuildWarRules::kTargetEliminated};
    if (IntAt(actor, "guild_data.provisions") < GuildWarRules::kAttackCost) return CommandRefusal{GuildWarRules::kInsufficient};
    if (read[4].exists()) return CommandRefusal{GuildWarRules::kAttackTaken};

    CommandChange change;
    change.Increment(actorPath_, "guild_data.provisions", -GuildWarRules::kAttackCost);
    const std::string key = attackId_.substr(attackId_.size() - std::min<std::size_t>(attackId_.size(), GuildActivityLines::kKeyLength));
    change.Union(targetPath_, "z_activities",
                 {GuildActivityLines::Distinct(GuildActivityLines::GuildAttacked(now_, TextAt(guild, "name")), key)});
    const std::vector<int> standing = GuildWarRules::StandingPosts(target);
    docdb::Document attack{{"attacker", actorId_},
                           {"guild", guildId_},
                           {"target", targetId_},
                           {"season", schedule.season},
                           {"date", docdb::Timestamp::FromDateTime(now_)}};
    if (standing.empty()) {
        change.Increment(targetPath_, "defenseless", 1);
        if (IntAt(target, "defenseless") + 1 > GuildStore::kDefenselessLimit)
            change.Merge(targetPath_, {{"is_eliminated", true}});
        change.Increment(guildPath_, "points", draws_.instant);
        change.Merge(actorPath_, {{"guild_data", AwardOnRecord(actor, schedule.season, draws_.instant)}});
        attack["settled"] = true;
        attack["points"] = draws_.instant;
        change.result = {{GuildWarRules::kDefendedField, false}, {GuildWarRules::kPointsField, draws_.instant}};
    } else {
        docdb::List posts;
        for (int post : standing) {
            const docdb::Map& defender = *docdb::FieldOrNull(target, PostField(post)).if_map();
            posts.push_back(docdb::Map{{"post", post},
                                       {"user_id", docdb::FieldOrNull(defender, "user_id").ToText()},
                                       {"drain", draws_.drains[static_cast<std::size_t>(post)]}});
        }
        attack["settled"] = false;
        attack["posts"] = std::move(posts);
        attack["win"] = draws_.win;
        attack["fall"] = draws_.fall;
        change.result = {{GuildWarRules::kDefendedField, true}, {GuildWarRules::kPointsField, 0}};
    }
    change.Set(attackPath_, std::move(attack));
    return change;
}

// ---- Settling ----------------------------------------------------------------------------

GuildWarSettle::GuildWarSettle(std::string attackId, std::string guildId, std::string targetId, bool won,
                               std::vector<std::string> defeated, std::string actorId)
    : attackId_(std::move(attackId)),
      attackPath_(AttackPath(attackId_)),
      actorId_(std::move(actorId)),
      actorPath_(UserPath(actorId_)),
      guildId_(std::move(guildId)),
      guildPath_(GuildPath(guildId_)),
      targetId_(std::move(targetId)),
      targetPath_(GuildPath(targetId_)),
      won_(won),
      defeated_(std::move(defeated)) {}

CommandPlan GuildWarSettle::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 4) return Missing("the attack document");
    if (!read[0].exists()) return CommandRefusal{GuildWarRules::kNoSuchAttack};
    const docdb::Document& attack = *read[0].data;
    if (TextAt(attack, "attacker") != actorId_ || TextAt(attack, "guild") != guildId_ || TextAt(attack, "target") != targetId_)
        return CommandRefusal{GuildWarRules::kNoSuchAttack};
    if (FlagAt(attack, "settled")) return CommandRefusal{GuildWarRules::kSettled};
    if (!read[1].exists()) return MissingOwnUser();
    if (!read[2].exists()) return Missing("the guild document");
    const docdb::Document& actor = *read[1].data;
    const docdb::List* posts = docdb::FieldOrNull(attack, "posts").if_list();
    for (const std::string& defender : defeated_) {
        const bool tookPart = posts && std::any_of(posts->begin(), posts->end(), [&defender](const docdb::Value& p) {
                                  const docdb::Map* post = p.if_map();
                                  return post && docdb::FieldOrNull(*post, "user_id").ToText() == defender;
                              });
        if (!tookPart) return CommandRefusal{GuildWarRules::kNotAPost};
    }
    const int season = static_cast<int>(IntAt(attack, "season"));
    const int award = static_cast<int>(IntAt(attack, won_ ? "win" : "fall"));

    CommandChange change;
    change.Merge(attackPath_, {{"settled", true}, {"won", won_}, {"points", award}});
    // Points go to the guild the attack was made for, while the attacker is still its member.
    if (TextAt(actor, "guild") == guildId_) {
        change.Increment(guildPath_, "points", award);
        change.Merge(actorPath_, {{"guild_data", AwardOnRecord(actor, season, award)}});
    }
    if (read[3].exists() && posts) {
        const docdb::Document& target = *read[3].data;
        for (const docdb::Value& p : *posts) {
            const docdb::Map& post = *p.if_map();
            const std::string defender = docdb::FieldOrNull(post, "user_id").ToText();
            if (std::find(defeated_.begin(), defeated_.end(), defender) == defeated_.end()) continue;
            const std::string field = PostField(static_cast<int>(docdb::FieldOrNull(post, "post").ToInt64()));
            const docdb::Map* held = docdb::FieldOrNull(target, field.c_str()).if_map();
            // A post handed to another defender since the battle began is not this battle's.
            if (!held || docdb::FieldOrNull(*held, "user_id").ToText() != defender) continue;
            const std::int64_t stamina = docdb::FieldOrNull(*held, "stamina").ToInt64();
            const std::int64_t lost = std::clamp<std::int64_t>(docdb::FieldOrNull(post, "drain").ToInt64(), 0, std::max<std::int64_t>(stamina, 0));
            if (lost > 0) change.Increment(targetPath_, field + ".stamina", -lost);
        }
    }
    change.result = {{GuildWarRules::kPointsField, award}};
    return change;
}

// ---- Posting -----------------------------------------------------------------------------

void GuildWarOperations::Enlist(const std::string& guildId, docdb::Timestamp::DateTime now, CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildWarEnlist>(guildId, now), std::move(done));
}

void GuildWarOperations::Attack(const std::string& attackId, const std::string& guildId, const std::string& targetId,
                                docdb::Timestamp::DateTime now, CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildWarAttack>(attackId, guildId, targetId, now, GuildWarDraws::For(attackId)),
                      std::move(done));
}

void GuildWarOperations::Settle(const std::string& attackId, const std::string& guildId, const std::string& targetId,
                                bool won, std::vector<std::string> defeated, CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildWarSettle>(attackId, guildId, targetId, won, std::move(defeated)),
                      std::move(done));
}
