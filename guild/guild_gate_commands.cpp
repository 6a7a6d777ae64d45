// Defender posts, bandit fights and village raids.
#include "guild/guild_gate_commands.h"

#include <algorithm>
#include <utility>

#include "backend/command_wire.h"
#include "data/text_format.h"
#include "guild/guild_action_rights.h"
#include "guild/guild_activity_lines.h"
#include "guild/guild_document.h"
#include "guild/guild_operations.h"
#include "guild/guild_storage_commands.h"
#include "guild/guild_store_names.h"
#include "shell/game_utility.h"

namespace {

using DateTime = docdb::Timestamp::DateTime;

// An id that fails the document-id check becomes an empty path instead of a malformed one. The
// constructors call this with the member (guildId_, memberId_) because the parameter has already
// been moved from, so in the class those ids must stay declared before the paths built from them.
std::string PathOf(const char* collection, const std::string& id) {
    return FirebaseManager::IsDocumentId(id) ? FirebaseManager::DocumentPath(collection, id) : std::string();
}

// A NotFound outcome, kept apart from CommandRefusal: the refusals below answer a rule of the
// game, this one a document that could not be read.
docdb::Outcome Missing(const std::string& what) { return {docdb::Status::NotFound, what + " is missing"}; }

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string comes back;
// "users/abc" gives "abc".
std::string IdOfPath(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The record names the guild and the guild lists the member: a half-done join or leave acts for neither.
bool Belongs(const docdb::Snapshot& user, const GuildDocument& guild, const std::string& guildId, const std::string& path) {
    // The existence test must come first, as user.data is dereferenced right after it.
    if (!user.exists() || GuildMemberData::Read(*user.data).guildId != guildId) return false;
    return std::find(guild.members.begin(), guild.members.end(), IdOfPath(path)) != guild.members.end();
}

// Callers must handle an empty result themselves: CampOpen takes it as a closed camp, the relief
// of a post as no time elapsed.
std::optional<DateTime> TimeAt(const docdb::Map& map, const char* field) {
    return docdb::FieldOrNull(map, field).ToDateTime();
}

}  // namespace

// Builds the guild document's key for a post, so post 2 is stored under "defender_player_2". Plan
// uses it both to write a post and to scan them, so stored guilds depend on this spelling.
std::string GuildGateRules::PostField(int post) { return "defender_player_" + std::to_string(post); }

// Returns nothing once the lock has run out, including at exactly kReliefLock, and otherwise the
// text to show the player. Callers pass the time since the post's "last_assigned" stamp.
std::optional<std::string> GuildGateRules::ReliefLockRefusal(std::chrono::microseconds elapsed) {
    if (elapsed >= kReliefLock) return std::nullopt;
    // A post stamped a little ahead of this clock reads as just assigned.
    const auto since = std::max(elapsed, std::chrono::microseconds(0));
    // Both casts truncate, and the seconds are what is left after the whole minutes. With 3 min 20
    // s elapsed and the lock still on, minutes is 3 and seconds is 20, which prints as 6m 40s.
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(since);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since - minutes);
    return "Unable relieve member from post.\n" +
           TextFormat::Format("Time remaining: <color=yellow>{0}m {1}s</color>", std::to_string(9 - minutes.count()),
                              std::to_string(60 - seconds.count()));
}

// Splits the remaining time for display. 26 h 30 min left shows as 23 h 30 min, since hours and
// minutes are clamped separately; an expiry already past gives negative counts and shows as 0 and
// 0. Use CampOpen, not these numbers, to decide whether a fight may start.
GuildGateRules::CampTime GuildGateRules::CampTimeLeft(DateTime expires, DateTime now) {
    const auto left = expires - now;
    const auto hours = std::chrono::duration_cast<std::chrono::hours>(left);
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(left - hours);
    return {static_cast<int>(std::clamp<std::int64_t>(hours.count(), 0, 23)),
            static_cast<int>(std::clamp<std::int64_t>(minutes.count(), 0, 59))};
}

// A camp is open when it has a readable expiry at least one full hour ahead and stamina above 0.
// With 59 minutes left it already counts as closed. A guild without a "bandits" map has no camp.
bool GuildGateRules::CampOpen(const docdb::Document& guild, DateTime now) {
    const docdb::Map* bandits = docdb::FieldOrNull(guild, "bandits").if_map();
    if (!bandits) return false;
    const auto expires = TimeAt(*bandits, "date_expired");
    // A camp more than a day away from leaving is open too: only the shown hours are clamped.
    const bool timeLeft = expires && *expires - now >= std::chrono::hours(1);
    return timeLeft && docdb::FieldOrNull(*bandits, "stamina").ToInt64() > 0;
}

// ---- Defender posts -----------------------------------------------------------------------

GuildDefenderPost::GuildDefenderPost(Op op, std::string guildId, int post, std::string memberId,
                                     docdb::Timestamp::DateTime now, std::string actorId)
    : op_(op),
      guildId_(std::move(guildId)),
      guildPath_(PathOf(GuildStore::kGuildsCollection, guildId_)),
      post_(post),
      memberId_(std::move(memberId)),
      memberPath_(PathOf(FirebaseManager::kUsersCollection, memberId_)),
      actorPath_(PathOf(FirebaseManager::kUsersCollection, actorId)),
      now_(now) {}

// Expects the snapshots in the order guild, actor, member. Everything is judged on these reads and
// returned as one change, so the post and its activity line are written together or not at all. A
// refusal returns before any change is handed back.
CommandPlan GuildDefenderPost::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 3 || !read[0].exists()) return Missing("the guild document");
    if (!read[1].exists()) return MissingOwnUser();
    // Checked here as well as in the wire handler, because Assign and Relieve build the command
    // directly with whatever post number they are given.
    if (post_ < 0 || post_ >= GuildGateRules::kPosts) return CommandRefusal{guild_refusal::kPostEmpty};
    const docdb::Document& stored = *read[0].data;
    const GuildDocument guild = GuildDocument::Read(stored);
    if (!Belongs(read[1], guild, guildId_, actorPath_)) return CommandRefusal{guild_refusal::kNotInGuild};
    const GuildMemberData actor = GuildMemberData::Read(*read[1].data);
    const std::string field = GuildGateRules::PostField(post_);
    // Null when the post is empty: relieving deletes the whole field, so a present map is what
    // marks a post as taken.
    const docdb::Map* held = docdb::FieldOrNull(stored, field).if_map();
    const std::string actorName = docdb::FieldOrNull(*read[1].data, "name").ToText();
    // A missing member record is replaced by an empty document, so a defender whose record is gone
    // can still be relieved. Assigning rejects that case later through Belongs.
    const docdb::Document member = read[2].exists() ? *read[2].data : docdb::Document{};
    const std::string memberName = docdb::FieldOrNull(member, "name").ToText();
    const GuildPosition memberPosition = GuildMemberData::Read(member).position;

    CommandChange change;
    if (op_ == Op::Relieve) {
        if (!held) return CommandRefusal{guild_refusal::kPostEmpty};
        // The caller names the defender they saw at the post. If someone else has been put there
        // since, the relief is refused instead of removing the wrong member.
        if (docdb::FieldOrNull(*held, "user_id").ToText() != memberId_)
            return CommandRefusal{guild_refusal::kDefenderChanged};
        const auto assigned = TimeAt(*held, "last_assigned");
        // A post without a readable stamp is judged as zero time elapsed. The lock is tested
        // before the rank, so during the lock a member without the right sees the remaining time,
        // not the rank refusal.
        if (auto locked = GuildGateRules::ReliefLockRefusal(assigned ? now_ - *assigned : std::chrono::microseconds(0)))
            return CommandRefusal{std::move(*locked)};
        if (auto no = GuildActionRights::Refusal(GuildAction::RelieveDefender, actor.position))
            return CommandRefusal{std::string(*no)};
        change.Update(guildPath_, {{field, docdb::DeleteField()}});
        change.Union(guildPath_, "z_activities",
                     {GuildActivityLines::DefenderRelieved(now_, actor.position, actorName, memberPosition, memberName)});
    } else {
        if (auto no = GuildActionRights::Refusal(GuildAction::AssignDefender, actor.position))
            return CommandRefusal{std::string(*no)};
        // The assigned member passes the same two-sided test as the actor: their record names this
        // guild and the guild lists them.
        if (!Belongs(read[2], guild, guildId_, memberPath_)) return CommandRefusal{guild_refusal::kNotYourGuild};
        if (held) return CommandRefusal{guild_refusal::kPostHeld};
        // A member may hold one post at a time, so the other posts are searched for the same user
        // id. The requested post is known to be empty by now and cannot match.
        for (int post = 0; post < GuildGateRules::kPosts; ++post) {
            const docdb::Map* other = docdb::FieldOrNull(stored, GuildGateRules::PostField(post)).if_map();
            if (other && docdb::FieldOrNull(*other, "user_id").ToText() == memberId_)
                return CommandRefusal{guild_refusal::kAlreadyDefender};
        }
        // Writes the whole post at once, with full stamina and the stamp from which a later relief
        // measures its lock.
        change.Update(guildPath_, {{field, docdb::Map{{"user_id", memberId_},
                                                      {"stamina", GuildGateRules::kFullStamina},
                                                      {"last_assigned", docdb::Timestamp::FromDateTime(now_)}}}});
        change.Union(guildPath_, "z_activities",
                     {GuildActivityLines::DefenderAssigned(now_, actor.position, actorName, memberPosition, memberName)});
    }
    change.result = {{kGuildChangedField, true}, {kDefenderNameField, memberName}};
    return change;
}

// ---- Bandit fights ------------------------------------------------------------------------

GuildBanditFight::GuildBanditFight(Op op, std::string guildId, docdb::Timestamp::DateTime now, int damage,
                                   std::string actorId)
    : op_(op),
      guildId_(std::move(guildId)),
      guildPath_(PathOf(GuildStore::kGuildsCollection, guildId_)),
      actorPath_(PathOf(FirebaseManager::kUsersCollection, actorId)),
      now_(now),
      damage_(damage) {}

// Expects the snapshots in the order actor, guild. Start takes the price and leaves a mark on the
// actor's record; Victory demands that mark, applies the damage and removes it. The two steps are
// separate commands, and the mark is what links them.
CommandPlan GuildBanditFight::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 2 || !read[0].exists()) return MissingOwnUser();
    if (!read[1].exists()) return Missing("the guild document");
    const docdb::Document& user = *read[0].data;
    const docdb::Document& stored = *read[1].data;
    if (!Belongs(read[0], GuildDocument::Read(stored), guildId_, actorPath_)) return CommandRefusal{guild_refusal::kNotInGuild};
    const std::string mark = std::string("guild_data.") + kMarkField;
    CommandChange change;
    if (op_ == Op::Start) {
        if (!GuildGateRules::CampOpen(stored, now_)) return CommandRefusal{guild_refusal::kNoBandits};
        const std::int64_t provisions = GuildMemberData::Read(user).provisions;
        // Holding exactly the price is enough and leaves 0 provisions.
        if (provisions < GuildGateRules::kBanditFightPrice) return CommandRefusal{guild_refusal::kBanditProvisions};
        change.Increment(actorPath_, "guild_data.provisions", -GuildGateRules::kBanditFightPrice);
        change.Mark(actorPath_, mark, guildId_);
        // The count is worked out from the provisions just read, so the caller can show the new
        // balance without another read.
        change.result = {{kGuildChangedField, true}, {kGuildCountField, provisions - GuildGateRules::kBanditFightPrice}};
        return change;
    }
    // Victory asks for the mark and not for CampOpen, so a fight started in time can still be
    // finished after the camp has expired or lost its stamina to others.
    if (docdb::FindPath(user, mark) == nullptr) return CommandRefusal{guild_refusal::kNoBanditFight};
    const docdb::Map* bandits = docdb::FieldOrNull(stored, "bandits").if_map();
    const std::int64_t stamina = bandits ? docdb::FieldOrNull(*bandits, "stamina").ToInt64() : 0;
    // Takes no more than the camp has: damage 50 against stamina 30 takes 30 and leaves 0. The
    // inner max matters because std::clamp is undefined when its upper bound is below the lower
    // one, which a stored stamina of -4 would cause.
    const std::int64_t taken = std::clamp<std::int64_t>(damage_, 0, std::max<std::int64_t>(stamina, 0));
    if (taken > 0) change.Increment(guildPath_, "bandits.stamina", -taken);
    // Removed in the same change as the damage, so a repeated Victory finds no mark and is
    // refused.
    change.Update(actorPath_, {{mark, docdb::DeleteField()}});
    const GuildMemberData member = GuildMemberData::Read(user);
    change.Union(guildPath_, "z_activities",
                 {GuildActivityLines::BanditsDefeated(now_, member.position, docdb::FieldOrNull(user, "name").ToText())});
    change.result = {{kGuildChangedField, true}, {kGuildCountField, stamina - taken}};
    return change;
}

// ---- Villages -----------------------------------------------------------------------------

GuildVillage::GuildVillage(Op op, std::string guildId, std::string name, int amount, std::string actorId)
    : op_(op),
      guildId_(std::move(guildId)),
      guildPath_(PathOf(GuildStore::kGuildsCollection, guildId_)),
      actorPath_(PathOf(FirebaseManager::kUsersCollection, actorId)),
      name_(std::move(name)),
      amount_(amount) {}

// Expects the snapshots in the order actor, guild. The village lives on the member's record and
// moves through states: Search creates it, Extort ends it with a payment, Raid flags it as being
// raided, RaidWon pays for that raid, and Leave drops it.
CommandPlan GuildVillage::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 2 || !read[0].exists()) return MissingOwnUser();
    if (!read[1].exists()) return Missing("the guild document");
    const docdb::Document& user = *read[0].data;
    const GuildDocument guild = GuildDocument::Read(*read[1].data);
    if (!Belongs(read[0], guild, guildId_, actorPath_)) return CommandRefusal{guild_refusal::kNotInGuild};
    const GuildMemberData member = GuildMemberData::Read(user);
    const std::string field = std::string("guild_data.") + kVillageField;
    const docdb::Map* village = docdb::FindPath(user, field) ? docdb::FindPath(user, field)->if_map() : nullptr;
    // Can be true only when a village exists, which is why RaidWon below tests this flag alone.
    const bool raiding = village && docdb::FieldOrNull(*village, "raiding").ToBool();
    CommandChange change;
    // The default for the steps that write something; Leave overrides it when there was nothing to
    // remove.
    change.result = {{kGuildChangedField, true}};
    switch (op_) {
        case Op::Search: {
            if (guild.isRestricted) return CommandRefusal{guild_refusal::kRaidRestricted};
            if (member.onigiri.value_or(0) < 1) return CommandRefusal{guild_refusal::kNoOnigiri};
            if (GuildPlainTextRefusal(name_, static_cast<int>(GuildActivityLines::kMaxName), false))
                return CommandRefusal{guild_refusal::kNotPlain};
            // The onigiri is taken in the same change that stores the village, so a refused name
            // costs nothing.
            change.Increment(actorPath_, "guild_data.onigiri", -1);
            // Replaces any village already held, with raiding reset to false, so a member has at
            // most one.
            change.Update(actorPath_, {{field, docdb::Map{{"name", name_}, {"raiding", false}}}});
            // The check for at least 1 onigiri above also proves that the optional holds a value,
            // which this dereference relies on.
            change.result[kOnigiriField] = *member.onigiri - 1;
            return change;
        }
        case Op::Extort:
        case Op::Raid:
            // Extort and Raid both need a village not yet under raid. Once a raid has begun,
            // extortion is closed and the ways left to end it are RaidWon, Leave or a new Search.
            if (!village || raiding) return CommandRefusal{guild_refusal::kNoVillage};
            if (op_ == Op::Raid) {
                // Raid sets the flag and returns without paying; the provisions come with RaidWon.
                change.Update(actorPath_, {{field + ".raiding", true}});
                return change;
            }
            break;
        case Op::RaidWon:
            if (!raiding) return CommandRefusal{guild_refusal::kNoVillage};
            break;
        case Op::Leave:
            // Leaving without a village is accepted and writes nothing, and the result then
            // reports that nothing changed.
            if (village) change.Update(actorPath_, {{field, docdb::DeleteField()}});
            change.result[kGuildChangedField] = village != nullptr;
            return change;
    }
    // Only Extort and RaidWon get past the switch, so anything that is not Extort is paid as a won
    // raid.
    const bool extort = op_ == Op::Extort;
    const int low = extort ? GuildGateRules::kExtortMin : GuildGateRules::kRaidMin;
    const int high = extort ? GuildGateRules::kExtortMax : GuildGateRules::kRaidMax;
    // The drawn amount is held to the bounds of its own kind, whatever the constructor was given.
    const int paid = std::clamp(amount_, low, high);
    change.Increment(actorPath_, "guild_data.provisions", paid);
    // Deleting the village along with the payment is what makes it pay once: a second Extort or
    // RaidWon finds no village and is refused.
    change.Update(actorPath_, {{field, docdb::DeleteField()}});
    change.result[kGuildCountField] = paid;
    return change;
}

// ---- Posting ------------------------------------------------------------------------------

void GuildGateWrites::Assign(const std::string& guildId, int post, const std::string& memberId, DateTime serverNow,
                             CommandDone done) {
    // No actor is passed here, so the constructor's default applies. The wire handler passes the
    // caller's id explicitly.
    CommandPath::Post(std::make_shared<const GuildDefenderPost>(GuildDefenderPost::Op::Assign, guildId, post, memberId,
                                                                serverNow),
                      std::move(done));
}

void GuildGateWrites::Relieve(const std::string& guildId, int post, const std::string& memberId, DateTime serverNow,
                              CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildDefenderPost>(GuildDefenderPost::Op::Relieve, guildId, post, memberId,
                                                                serverNow),
                      std::move(done));
}

void GuildGateWrites::StartBanditFight(const std::string& guildId, DateTime serverNow, CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildBanditFight>(GuildBanditFight::Op::Start, guildId, serverNow),
                      std::move(done));
}

void GuildGateWrites::BanditVictory(const std::string& guildId, DateTime serverNow, CommandDone done) {
    // This draw stays in the local command: Params leaves the damage out and the wire handler
    // draws its own, so the two can differ.
    const int damage = GameUtility::Random().Range(GuildGateRules::kBanditDamageMin, GuildGateRules::kBanditDamageMax);
    CommandPath::Post(std::make_shared<const GuildBanditFight>(GuildBanditFight::Op::Victory, guildId, serverNow, damage),
                      std::move(done));
}

void GuildGateWrites::Village(GuildVillage::Op op, const std::string& guildId, const std::string& name, CommandDone done) {
    // An amount is drawn for every step, though Plan uses it just for Extort and RaidWon; the
    // other steps ignore it.
    const bool extort = op == GuildVillage::Op::Extort;
    const int amount = extort ? GameUtility::Random().Range(GuildGateRules::kExtortMin, GuildGateRules::kExtortMax)
                              : GameUtility::Random().Range(GuildGateRules::kRaidMin, GuildGateRules::kRaidMax);
    CommandPath::Post(std::make_shared<const GuildVillage>(op, guildId, name, amount), std::move(done));
}

// ---- The wire -----------------------------------------------------------------------------

std::optional<docdb::Document> GuildDefenderPost::Params() const {
    // Carries neither the time nor the actor, as the receiving handler takes both from its caller.
    // The keys must match those read in RegisterCommands.
    return docdb::Document{{"op", op_ == Op::Assign ? kAssign : kRelieve},
                           {"guild", guildId_},
                           {"post", post_},
                           {"member", memberId_}};
}

std::optional<docdb::Document> GuildBanditFight::Params() const {
    return docdb::Document{{"op", op_ == Op::Start ? kStart : kVictory}, {"guild", guildId_}};
}

std::optional<docdb::Document> GuildVillage::Params() const {
    // The enum value is the index into kOps, so the names there must stay in the order of Op. The
    // wire handler turns a name back into an Op by the same position.
    docdb::Document params{{"op", kOps[static_cast<int>(op_)]}, {"guild", guildId_}};
    // The handler reads "name" for Search alone, so other steps leave it out.
    if (op_ == Op::Search) params["name"] = name_;
    return params;
}

// The times are the server's and the amounts its own draws: a caller neither shortens a
// post's lock nor names what a raid pays.
void GuildGateWrites::RegisterCommands() {
    using Made = CommandWire::Made;
    using Params = const docdb::Document&;
    // A wrong op is reported only if reading it had not already failed, which keeps the first
    // refusal. The handler then runs on, with Relieve standing in for an unknown op, and leaves
    // the outcome to Make.
    CommandWire::Register(CommandKind::GuildDefenderPost, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string op = p.Text("op", 8);
        if (p.ok() && op != GuildDefenderPost::kAssign && op != GuildDefenderPost::kRelieve)
            p.Refuse("the parameter \"op\" names no post change");
        const std::string guild = p.Id("guild");
        const int post = static_cast<int>(p.Int("post", 0, GuildGateRules::kPosts - 1));
        const std::string member = p.Id("member");
        const auto kind = op == GuildDefenderPost::kAssign ? GuildDefenderPost::Op::Assign : GuildDefenderPost::Op::Relieve;
        return p.Make(std::make_shared<const GuildDefenderPost>(kind, guild, post, member, caller.now, caller.userId));
    });
    CommandWire::Register(CommandKind::GuildBanditFight, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string op = p.Text("op", 8);
        if (p.ok() && op != GuildBanditFight::kStart && op != GuildBanditFight::kVictory)
            p.Refuse("the parameter \"op\" names no bandit fight step");
        const std::string guild = p.Id("guild");
        const bool start = op == GuildBanditFight::kStart;
        // Starting a fight does no damage, so nothing is drawn for it.
        const int damage =
            start ? 0 : GameUtility::Random().Range(GuildGateRules::kBanditDamageMin, GuildGateRules::kBanditDamageMax);
        return p.Make(std::make_shared<const GuildBanditFight>(
            start ? GuildBanditFight::Op::Start : GuildBanditFight::Op::Victory, guild, caller.now, damage, caller.userId));
    });
    CommandWire::Register(CommandKind::GuildVillage, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string op = p.Text("op", 8);
        // Comparing a std::string with each entry compares the text, not the pointers.
        const auto* known = std::find_if(std::begin(GuildVillage::kOps), std::end(GuildVillage::kOps),
                                         [&](const char* name) { return op == name; });
        if (p.ok() && known == std::end(GuildVillage::kOps)) p.Refuse("the parameter \"op\" names no village step");
        const std::string guild = p.Id("guild");
        // An unknown op falls back to index 0, because the end position would cast to a value
        // outside Op. The refusal has been recorded by then.
        const auto kind = static_cast<GuildVillage::Op>(known == std::end(GuildVillage::kOps) ? 0 : known - std::begin(GuildVillage::kOps));
        // The length limit is the same kMaxName that Plan passes to the plain-text check for a
        // searched village.
        const std::string name = kind == GuildVillage::Op::Search ? p.Text("name", GuildActivityLines::kMaxName) : std::string();
        const bool extort = kind == GuildVillage::Op::Extort;
        const int amount = extort ? GameUtility::Random().Range(GuildGateRules::kExtortMin, GuildGateRules::kExtortMax)
                                  : GameUtility::Random().Range(GuildGateRules::kRaidMin, GuildGateRules::kRaidMax);
        return p.Make(std::make_shared<const GuildVillage>(kind, guild, name, amount, caller.userId));
    });
}
