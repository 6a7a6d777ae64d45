// The guild's commands and the rule of who may carry them out.
#include "guild/guild_operations.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "backend/firebase_manager.h"
#include "backend/password_hash.h"
#include "data/ninja_rank.h"
#include "data/text_util.h"
#include "engine/debug_log.h"
#include "guild/guild_action_rights.h"
#include "guild/guild_activity_lines.h"
#include "guild/guild_document.h"
#include "guild/guild_member_commands.h"
#include "guild/guild_status.h"
#include "guild/guild_store_names.h"
#include "guild/guild_war_info.h"
#include "shell/game_utility.h"

namespace {

// An id of several segments would name a document below another one, so it names none: the
// command path sends no command that reads an empty path.
std::string PathOf(const char* collection, const std::string& id) {
    return FirebaseManager::IsDocumentId(id) ? FirebaseManager::DocumentPath(collection, id) : std::string();
}

std::string UserPath(const std::string& userId) { return PathOf(FirebaseManager::kUsersCollection, userId); }

// Tests the raw number before it is cast, since a cast would also accept a number that names no
// position. Both ends, Member and Leader, belong to the range.
bool IsPosition(int number) {
    return number >= static_cast<int>(GuildPosition::Member) && number <= static_cast<int>(GuildPosition::Leader);
}

// A number that names no position counts as the lowest, so a broken record grants no right.
GuildPosition StoredPosition(const docdb::Document& user) {
    const docdb::Value* stored = docdb::FindPath(user, "guild_data.position");
    const int number = stored ? stored->ToInt32() : 0;
    return IsPosition(number) ? static_cast<GuildPosition>(number) : GuildPosition::Member;
}

std::string StoredGuild(const docdb::Document& user) { return docdb::FieldOrNull(user, "guild").ToText(); }

docdb::Outcome Missing(const std::string& what) { return {docdb::Status::NotFound, what + " is missing"}; }

std::string GuildPath(const std::string& guildId) { return PathOf(GuildStore::kGuildsCollection, guildId); }

const docdb::List* MembersOf(const docdb::Document& guild) { return docdb::FieldOrNull(guild, "members").if_list(); }

bool IsMember(const docdb::Document& guild, const std::string& userId) {
    const docdb::List* members = MembersOf(guild);
    return members && std::find(members->begin(), members->end(), docdb::Value(userId)) != members->end();
}

// Drops every entry equal to the id, not just the first, and keeps the order of the rest. A guild
// without a proper "members" list gives an empty list.
docdb::List WithoutMember(const docdb::Document& guild, const std::string& userId) {
    docdb::List remaining;
    if (const docdb::List* members = MembersOf(guild))
        std::copy_if(members->begin(), members->end(), std::back_inserter(remaining),
                     [&userId](const docdb::Value& m) { return m != docdb::Value(userId); });
    return remaining;
}

// Every character is looked at whatever the first difference, so the time a refusal takes
// tells nothing of how much of a guess was right.
bool SamePasscode(const std::string& stored, const std::string& given) {
    // The length has to be compared on its own, since the loop runs over `given` alone. For a
    // stored "abcd" and a given "abc" each compared character agrees, and only this starting 1
    // makes the answer false.
    unsigned char differ = stored.size() == given.size() ? 0 : 1;
    for (std::size_t i = 0; i < given.size(); ++i)
        differ |= static_cast<unsigned char>(given[i] ^ (i < stored.size() ? stored[i] : 0));
    return differ == 0;
}

// A passcode matches a stored hash, or, for a guild stored before passcodes were hashed, its
// plain "passcode" field.
bool PasscodeMatches(const docdb::Document& guild, const docdb::Snapshot& secret, const std::string& given) {
    if (secret.exists()) {
        // Once a secret document exists, it alone decides; the plain field is not tried as a
        // second chance.
        return PasswordHash::Verify(given, docdb::FieldOrNull(*secret.data, GuildStore::kPasscodeHashField).ToText());
    }
    return SamePasscode(docdb::FieldOrNull(guild, "passcode").ToText(), given);
}

// Empty when hashing fails, which the plans turn into a failed write rather than a guild
// that any passcode opens.
std::string HashPasscode(const std::string& passcode) {
    return PasswordHash::Create(passcode, GuildStore::kPasscodeIterations);
}

std::optional<NinjaRank> StoredRank(const docdb::Document& user) {
    // None stands for both a missing rank and a text that names none. The callers treat it
    // differently: GuildJoin lets it pass, GuildCreate refuses it.
    const std::string* rank = docdb::FieldOrNull(user, "rank").if_text();
    return rank ? ParseNinjaRank(*rank) : std::nullopt;
}

// The length in characters of valid UTF-8; none for anything else.
std::optional<int> Utf8Length(std::string_view text) {
    int count = 0;
    // `count` goes up once per character while `i` moves by that character's bytes, so "é", stored
    // as C3 A9, counts as 1.
    for (std::size_t i = 0; i < text.size(); ++count) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte give the length: 0xC3 shifted right by 5 is 0x6, so two
        // bytes. A continuation byte in first place, such as 0xA9, fits no pattern and gives 0.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // A sequence cut off by the end of the text must be caught here, before the loop below
        // reads its further bytes.
        if (length == 0 || i + length > text.size()) return std::nullopt;
        // Each further byte must start with the bits 10, which is 0x2 once shifted right by 6.
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return std::nullopt;
        i += length;
    }
    return count;
}

// Writes two digits for each byte, the high half first, so "A" (0x41) becomes "41". The cast to
// unsigned matters where char is signed: a byte from 0x80 up would otherwise give a negative
// index.
std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 0xF];
    }
    return out;
}

// Starts a change that will carry writes. The caller adds these itself, and may add further result
// fields beside the flag.
CommandChange Changed() {
    CommandChange change;
    change.result = {{kGuildChangedField, true}};
    return change;
}

// A plan that finds its goal already met returns this: no writes and a false flag, which a caller
// can tell apart from a refusal.
CommandChange Unchanged() {
    CommandChange change;
    change.result = {{kGuildChangedField, false}};
    return change;
}

// The opening of a plan that reads the guild and then the actor: where it stops (either
// document missing, or an actor whose record names another guild), none when it goes on.
std::optional<CommandPlan> MemberPrologue(const std::vector<docdb::Snapshot>& read, const std::string& guildId) {
    // Guild first, actor second, and exactly two: the size is tested first so that neither index
    // runs past the end. Plans that read more must hand over just these two.
    if (read.size() != 2 || !read[0].exists()) return Missing("the guild document");
    if (!read[1].exists()) return MissingOwnUser();
    if (StoredGuild(*read[1].data) != guildId) return CommandRefusal{guild_refusal::kNotInGuild};
    return std::nullopt;
}

// The same for a plan on another member, which reads that member's document first.
std::optional<CommandPlan> OtherMemberPrologue(const std::vector<docdb::Snapshot>& read, const std::string& guildId) {
    // The order here is member, guild, actor. It differs from MemberPrologue, where the guild is
    // at 0, so the two can't be swapped without changing the order of the reads.
    if (read.size() != 3 || !read[0].exists()) return Missing("the member's user document");
    if (!read[1].exists()) return Missing("the guild document");
    if (!read[2].exists()) return MissingOwnUser();
    if (StoredGuild(*read[2].data) != guildId) return CommandRefusal{guild_refusal::kNotInGuild};
    return std::nullopt;
}

}  // namespace

// Returns nullptr when the text may be stored. `maxLength` counts characters, not bytes, and a
// text that is both too long and not plain is reported as not plain.
const char* GuildPlainTextRefusal(std::string_view text, int maxLength, bool lines) {
    const std::optional<int> length = Utf8Length(text);
    if (!length) return guild_refusal::kNotPlain;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Control characters are refused, and with `lines` set the newline alone is let through,
        // so a tab is refused either way. Bytes from 0x80 up pass, because Utf8Length has already
        // checked how they fit together.
        if (c == '<' || c == '>' || u == 0x7F || (u < 0x20 && !(lines && c == '\n'))) return guild_refusal::kNotPlain;
    }
    return *length > maxLength ? guild_refusal::kTooLong : nullptr;
}

const char* GuildNameRefusal(std::string_view name) {
    const std::optional<int> length = Utf8Length(name);
    // Shortness is tested first, so a name that is short and also holds a forbidden character is
    // reported as short. A name that is not valid UTF-8 has no length, skips this test and is
    // refused as not plain.
    if (length && *length < GuildStore::kMinNameLength) return guild_refusal::kNameShort;
    const char* refusal = GuildPlainTextRefusal(name, GuildStore::kMaxNameLength, false);
    // This compares pointers, not words. It works because GuildPlainTextRefusal returns the
    // constant kTooLong itself; a copy of the text would not match and would reach the player as
    // the general message.
    return refusal == guild_refusal::kTooLong ? guild_refusal::kNameLong : refusal;
}

std::string GuildNamePath(std::string_view name) {
    // Four bytes at most to a character: a longer text is no guild's name.
    if (name.empty() || name.size() > 4 * static_cast<std::size_t>(GuildStore::kMaxNameLength)) return {};
    // The name becomes the document's id, so two guilds wanting the same name meet at the same
    // document. Hex keeps characters such as a slash out of the path: "A/" becomes "412f". The
    // bytes are taken as they are, so names that differ only in case have different paths.
    return FirebaseManager::DocumentPath(GuildStore::kGuildNamesCollection, Hex(name));
}

std::string GuildSecretPath(const std::string& guildId) { return PathOf(GuildStore::kGuildSecretsCollection, guildId); }

// ---- Rights ------------------------------------------------------------------------------

bool GuildRights::MayEditSettings(GuildPosition actor) {
    // GuildSettingsChange, GuildEdit and GuildDefenselessReset all ask this, so a change here
    // changes who may do each of the three.
    return actor == GuildPosition::Leader || actor == GuildPosition::CoLeader;
}

bool GuildRights::MayLeave(GuildPosition actor, std::size_t othersRemaining) {
    // A leader may go only as the last one: with 2 others left the answer is false, with 0 it is
    // true. `othersRemaining` must not count the one who leaves.
    return actor != GuildPosition::Leader || othersRemaining == 0;
}

bool GuildRights::MayHandOverLead(GuildPosition actor) { return actor == GuildPosition::Leader; }

// ---- Commands ----------------------------------------------------------------------------

GuildJoin::GuildJoin(std::string guildId, std::string userId, std::string passcode, docdb::Timestamp::DateTime now)
    : guildId_(std::move(guildId)),
      guildPath_(GuildPath(guildId_)),
      userId_(std::move(userId)),
      userPath_(UserPath(userId_)),
      secretPath_(GuildSecretPath(guildId_)),
      passcode_(std::move(passcode)),
      now_(now) {}

// Expects the guild, the joiner and the guild's secret, in that order. The order of the tests
// decides which reason the player sees when several apply: a wrong passcode, for instance, is
// reported before a full guild.
CommandPlan GuildJoin::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (!FirebaseManager::IsDocumentId(userId_)) return docdb::Outcome{docdb::Status::InvalidArgument, "no user id"};
    if (read.size() != 3 || !read[0].exists()) return Missing("the guild document");
    if (!read[1].exists()) return Missing("the joiner's user document");
    const docdb::Document& guild = *read[0].data;
    const docdb::Document& joiner = *read[1].data;
    // A record that names this guild although the list lacks the joiner does not stop the join;
    // the writes at the end then bring the two back into line.
    const std::string joined = StoredGuild(joiner);
    const docdb::List* members = MembersOf(guild);
    const std::size_t count = members ? members->size() : 0;
    if (IsMember(guild, userId_)) return CommandRefusal{guild_refusal::kAlreadyMember};
    if (!joined.empty() && joined != guildId_) return CommandRefusal{guild_refusal::kInAnotherGuild};
    // A rank below Chunin is refused, but a record without a readable rank goes on to the next
    // test.
    if (const std::optional<NinjaRank> rank = StoredRank(joiner); rank && *rank < NinjaRank::Chunin)
        return CommandRefusal{guild_refusal::kJoinRank};
    if (docdb::FieldOrNull(guild, "is_restricted").ToBool()) return CommandRefusal{guild_refusal::kRestricted};
    if (const docdb::Value* left = docdb::FindPath(joiner, "guild_data.last_date_guild_leave");
        left && left->if_timestamp()) {
        // Fractional hours, rounded below: 2.5 hours gone count as 2 and 3.5 as 4. A joiner
        // without a stored leave date, or with a value that is no timestamp, has no wait at all.
        const std::chrono::duration<float, std::ratio<3600>> since = now_ - left->if_timestamp()->ToDateTime();
        // Halves go to the even neighbour, as the wait has always been counted.
        const int wait = GuildStore::kRejoinHours - static_cast<int>(std::nearbyint(since.count()));
        // With less than half an hour to go the rounded hours already reach kRejoinHours, the wait
        // is 0 and the join goes on.
        if (wait >= 1) {
            std::string text = guild_refusal::kRejoinWait;
            // The message must contain "{0}". Without it `find` returns npos and `replace` throws
            // out_of_range.
            text.replace(text.find("{0}"), 3, std::to_string(wait));
            return CommandRefusal{std::move(text)};
        }
    }
    if (docdb::FieldOrNull(guild, "is_private").ToBool() && !PasscodeMatches(guild, read[2], passcode_))
        return CommandRefusal{guild_refusal::kWrongPasscode};
    const docdb::Value* capacity = docdb::FindField(guild, "max_members");
    // A guild document without "max_members" gets the default number of seats. The join is refused
    // when the count equals the seats, since the joiner would be one more.
    const std::int64_t seats = capacity ? capacity->ToInt64() : GuildStore::kGuildMaxMembers;
    if (static_cast<std::int64_t>(count) >= seats) return CommandRefusal{guild_refusal::kGuildFull};
    CommandChange change;
    // The guild's list and the joiner's record change together in one CommandChange. GuildKick and
    // GuildLeadHandover look at both sides, so writing just one would leave a half member.
    change.Union(guildPath_, "members", {userId_});
    change.Merge(userPath_, {{"guild", guildId_},
                             {"guild_data", docdb::Map{{"position", static_cast<int>(GuildPosition::Member)}}}});
    change.result = {{kGuildChangedField, true}};
    return change;
}

GuildPositionChange::GuildPositionChange(std::string memberId, int position, std::string actorId)
    : memberPath_(UserPath(memberId)), actorPath_(UserPath(actorId)), position_(position) {}

std::vector<std::string> GuildPositionChange::Reads() const {
    // An actor who names themselves is read once. Plan then gets a single snapshot and uses it for
    // both roles, so the two methods must keep to the same rule.
    if (memberPath_ == actorPath_) return {memberPath_};
    return {memberPath_, actorPath_};
}

CommandPlan GuildPositionChange::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.empty() || !read[0].exists()) return Missing("the member's user document");
    const docdb::Snapshot& actorRead = read.size() > 1 ? read[1] : read[0];
    if (!actorRead.exists()) return MissingOwnUser();
    const docdb::Document& member = *read[0].data;
    const docdb::Document& actor = *actorRead.data;
    const std::string guild = StoredGuild(actor);
    // Must come before the comparison below: two characters without a guild both have an empty
    // text there, and would otherwise pass as members of the same guild.
    if (guild.empty()) return CommandRefusal{guild_refusal::kNotInGuild};
    if (StoredGuild(member) != guild) return CommandRefusal{guild_refusal::kNotYourGuild};
    if (auto refusal = GuildActionRights::Refusal(GuildAction::ChangePosition, StoredPosition(actor)))
        return CommandRefusal{std::string(*refusal)};
    // The range is checked before the number is cast to a GuildPosition on the next step.
    if (!IsPosition(position_)) return CommandRefusal{guild_refusal::kNoSuchPosition};
    // The lead never changes hands here, nor is it set down: a guild keeps its one leader.
    if (static_cast<GuildPosition>(position_) == GuildPosition::Leader) return CommandRefusal{guild_refusal::kNoNewLeader};
    // Protects the present leader from being set down, also when the leader is the one acting.
    // Passing on the lead is left to GuildLeadHandover, which writes both positions at once.
    if (StoredPosition(member) == GuildPosition::Leader) return CommandRefusal{guild_refusal::kLeaderKeepsLead};
    const docdb::Value* stored = docdb::FindPath(member, "guild_data.position");
    // Compares the stored number itself, not what StoredPosition makes of it. A missing or
    // out-of-range number counts as Member when rights are checked, yet setting such a record to
    // Member still writes the proper number.
    if (stored && stored->ToInt32() == position_) return Unchanged();
    CommandChange change;
    change.Merge(memberPath_, {{"guild_data", docdb::Map{{"position", position_}}}});
    change.result = {{kGuildChangedField, true}};
    return change;
}

GuildSettingsChange::GuildSettingsChange(std::string guildId, GuildSettingsFields settings, std::string actorId)
    : guildId_(std::move(guildId)),
      guildPath_(GuildPath(guildId_)),
      actorPath_(UserPath(actorId)),
      secretPath_(GuildSecretPath(guildId_)),
      namePath_(GuildNamePath(settings.name)),
      fields_{{"icon", settings.icon},
              {"name", settings.name},
              {"desc", settings.description},
              {"is_private", settings.isPrivate}} {
    // With keepPasscode set, passcode_ stays without a value and Plan leaves the stored secret
    // alone. Otherwise the hash is made here, once, and not in Plan, so each run of the plan would
    // write the same one.
    if (!settings.keepPasscode) {
        passcode_ = settings.passcode;
        passcodeHash_ = HashPasscode(settings.passcode);
    }
}

CommandPlan GuildSettingsChange::Plan(const std::vector<docdb::Snapshot>& read) const {
    // The four are the guild, the actor, the guild's secret and the document that claims the
    // wanted name.
    if (read.size() != 4) return Missing("the guild document");
    // MemberPrologue insists on exactly two snapshots, so it gets a list of its own.
    const std::vector<docdb::Snapshot> guildAndActor{read[0], read[1]};
    if (auto stop = MemberPrologue(guildAndActor, guildId_)) return std::move(*stop);
    const docdb::Document& guild = *read[0].data;
    const docdb::Document& actor = *read[1].data;
    if (!GuildRights::MayEditSettings(StoredPosition(actor))) return CommandRefusal{guild_refusal::kNoSettingsRight};
    const std::string name = docdb::FieldOrNull(fields_, "name").ToText();
    const std::string stored = docdb::FieldOrNull(guild, "name").ToText();
    const bool renamed = name != stored;
    // The name rules apply only to a new name. A guild whose stored name would not pass them can
    // still change its icon, description or privacy.
    if (renamed) {
        if (const char* refusal = GuildNameRefusal(name)) return CommandRefusal{refusal};
        const docdb::Snapshot& claim = read[3];
        // A claim that already carries this guild's id is no obstacle; only one held by another
        // guild refuses the name.
        if (claim.exists() && docdb::FieldOrNull(*claim.data, "guild_id").ToText() != guildId_)
            return CommandRefusal{"Guild name " + name + guild_refusal::kNameTakenTail};
    }
    if (const char* refusal = GuildPlainTextRefusal(docdb::FieldOrNull(fields_, "desc").ToText(),
                                                    GuildStore::kMaxDescriptionLength, true))
        return CommandRefusal{refusal};
    if (const char* refusal = GuildPlainTextRefusal(docdb::FieldOrNull(fields_, "icon").ToText(), 64, false))
        return CommandRefusal{refusal};
    // A hash that could not be made is a failure, not a refusal by the rules, so it ends as an
    // Outcome and nothing is stored.
    if (passcode_ && passcodeHash_.empty()) return docdb::Outcome{docdb::Status::Aborted, "the passcode could not be hashed"};
    const bool sameFields = std::all_of(fields_.begin(), fields_.end(), [&guild](const auto& field) {
        const docdb::Value* stored = docdb::FindField(guild, field.first);
        // A field the guild does not have yet counts as different, even if the new value is empty
        // or false.
        return stored && *stored == field.second;
    });
    const bool plainPasscodeStored = docdb::FindField(guild, "passcode") != nullptr;
    // A given passcode counts as unchanged only if it matches a stored hash and no plain
    // "passcode" is left. While the plain field is still there, saving even the same passcode is a
    // change, so that the field goes and the hash takes its place.
    const bool samePasscode = !passcode_ || (read[2].exists() && !plainPasscodeStored &&
                                             PasscodeMatches(guild, read[2], *passcode_));
    if (sameFields && samePasscode) return Unchanged();
    CommandChange change = Changed();
    // A copy, because fields_ belongs to the command and Plan is const. If the passcode is kept, a
    // plain one stays too: with no secret document, it is what PasscodeMatches compares against.
    docdb::Document fields = fields_;
    // A passcode stored in the clear by an older game goes as soon as the guild is edited.
    if (passcode_ && plainPasscodeStored) fields["passcode"] = docdb::DeleteField();
    change.Merge(guildPath_, std::move(fields));
    if (passcode_) change.Set(secretPath_, {{GuildStore::kPasscodeHashField, passcodeHash_}});
    // A rename takes the new name and gives up the old one in the same change as the guild's own
    // "name", so the claim and the guild do not drift apart. The old path is empty when the stored
    // name was empty or too long to have one, and then there is nothing to delete.
    if (renamed) {
        change.Set(namePath_, {{"guild_id", guildId_}});
        if (const std::string old = GuildNamePath(stored); !old.empty()) change.Delete(old);
    }
    return change;
}

GuildLeave::GuildLeave(std::string guildId, docdb::Timestamp::DateTime when, std::string actorId)
    : guildId_(std::move(guildId)),
      guildPath_(GuildPath(guildId_)),
      actorId_(std::move(actorId)),
      actorPath_(UserPath(actorId_)),
      when_(when) {}

// Reads the guild and then the actor. An actor whose record names the guild but who is not in its
// list can still leave: the list stays as it is and the record is cleared.
CommandPlan GuildLeave::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (auto stop = MemberPrologue(read, guildId_)) return std::move(*stop);
    const docdb::Document& guild = *read[0].data;
    const docdb::Document& actor = *read[1].data;
    // Built before the right to leave is tested, because that test needs to know how many others
    // would remain.
    docdb::List remaining;
    if (const docdb::List* members = MembersOf(guild)) {
        std::copy_if(members->begin(), members->end(), std::back_inserter(remaining),
                     [this](const docdb::Value& member) { return member != docdb::Value(actorId_); });
    }
    if (!GuildRights::MayLeave(StoredPosition(actor), remaining.size()))
        return CommandRefusal{guild_refusal::kLeaderMustHandOver};
    CommandChange change = Changed();
    change.Update(guildPath_, {{"members", std::move(remaining)}});
    // An empty "guild" is what marks a character without one; GuildJoin and GuildCreate test for
    // it. The leave date starts the wait that GuildJoin counts from.
    change.Merge(actorPath_, {{"guild", ""},
                              {"guild_data", docdb::Map{{"position", static_cast<int>(GuildPosition::Member)},
                                                        {"last_date_guild_leave",
                                                         docdb::Timestamp::FromDateTime(when_)}}}});
    return change;
}

GuildLeadHandover::GuildLeadHandover(std::string guildId, std::string memberId, std::string actorId)
    : guildId_(std::move(guildId)),
      guildPath_(GuildPath(guildId_)),
      memberId_(std::move(memberId)),
      memberPath_(UserPath(memberId_)),
      actorPath_(UserPath(actorId)) {}

CommandPlan GuildLeadHandover::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (auto stop = OtherMemberPrologue(read, guildId_)) return std::move(*stop);
    const docdb::Document& member = *read[0].data;
    const docdb::Document& guild = *read[1].data;
    const docdb::Document& actor = *read[2].data;
    if (!GuildRights::MayHandOverLead(StoredPosition(actor))) return CommandRefusal{guild_refusal::kLeadIsTheLeaders};
    // With the same record on both sides, the two merges below would give it Leader and then
    // CoLeader, and no leader would be left.
    if (memberPath_ == actorPath_) return CommandRefusal{guild_refusal::kLeadToSelf};
    // The member list and the member's record must agree: one that has left is in neither.
    if (StoredGuild(member) != guildId_ || !IsMember(guild, memberId_))
        return CommandRefusal{guild_refusal::kNotYourGuild};
    CommandChange change = Changed();
    // Both positions move in one change, so the guild has neither two leaders nor none in between.
    // The old leader becomes co-leader and so keeps the right to edit the settings.
    change.Merge(memberPath_, {{"guild_data", docdb::Map{{"position", static_cast<int>(GuildPosition::Leader)}}}});
    change.Merge(actorPath_, {{"guild_data", docdb::Map{{"position", static_cast<int>(GuildPosition::CoLeader)}}}});
    // A member without a name in text form still gets the lead, but the guild's "leader" keeps the
    // former name.
    if (const std::string* name = docdb::FieldOrNull(member, "name").if_text())
        change.Merge(guildPath_, {{"leader", *name}});
    return change;
}

GuildEdit::GuildEdit(std::string guildId, docdb::Document fields, std::string actorId)
    : guildId_(std::move(guildId)),
      guildPath_(GuildPath(guildId_)),
      actorPath_(UserPath(actorId)),
      fields_(std::move(fields)) {}

CommandPlan GuildEdit::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 2 || !read[0].exists()) return Missing("the guild document");
    if (!read[1].exists()) return MissingOwnUser();
    const docdb::Document& guild = *read[0].data;
    const docdb::Document& actor = *read[1].data;
    // One field outside kEditableFields refuses the whole edit; the permitted ones beside it are
    // not stored either.
    const bool editable = std::all_of(fields_.begin(), fields_.end(), [](const auto& field) {
        return std::find(std::begin(kEditableFields), std::end(kEditableFields), field.first) !=
               std::end(kEditableFields);
    });
    // The empty case needs its own test, since all_of is true for an empty range.
    if (fields_.empty() || !editable) return CommandRefusal{guild_refusal::kNotEditable};
    if (StoredGuild(actor) != guildId_) return CommandRefusal{guild_refusal::kNotInGuild};
    if (!GuildRights::MayEditSettings(StoredPosition(actor))) return CommandRefusal{guild_refusal::kNoSettingsRight};
    // Compares whole values, so a map such as "settlements" counts as the same only if all of it
    // is equal.
    const bool same = std::all_of(fields_.begin(), fields_.end(), [&guild](const auto& field) {
        const docdb::Value* stored = docdb::FindField(guild, field.first);
        return stored && *stored == field.second;
    });
    if (same) return Unchanged();
    CommandChange change = Changed();
    change.Merge(guildPath_, fields_);
    return change;
}

// Members are set up in the order the class declares them, not the order written here. namePath_
// has to come before settings_, which empties the parameter, and passcodeHash_ after it, since it
// reads the moved-in copy.
GuildCreate::GuildCreate(std::string guildId, GuildSettingsFields settings, std::string founderName, std::string actorId)
    : guildId_(std::move(guildId)),
      guildPath_(GuildPath(guildId_)),
      namePath_(GuildNamePath(settings.name)),
      founderId_(std::move(actorId)),
      founderPath_(UserPath(founderId_)),
      settings_(std::move(settings)),
      founderName_(std::move(founderName)),
      passcodeHash_(HashPasscode(settings_.passcode)) {}

// Expects the guild, the name's claim and the founder. Refusing an existing guild document keeps a
// new id that happens to be taken from overwriting another guild.
CommandPlan GuildCreate::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (!FirebaseManager::IsDocumentId(founderId_))
        return docdb::Outcome{docdb::Status::InvalidArgument, "guild creation without a character"};
    if (const char* refusal = GuildNameRefusal(settings_.name)) return CommandRefusal{refusal};
    if (read.size() != 3) return Missing("the guild document");
    if (read[0].exists()) return CommandRefusal{guild_refusal::kGuildExists};
    // Any claim refuses the name here, unlike in GuildSettingsChange, because a guild that does
    // not exist yet can't own one.
    if (read[1].exists()) return CommandRefusal{"Guild name " + settings_.name + guild_refusal::kNameTakenTail};
    if (!read[2].exists()) return MissingOwnUser();
    const docdb::Document& founder = *read[2].data;
    if (!StoredGuild(founder).empty()) return CommandRefusal{guild_refusal::kInAnotherGuild};
    const std::optional<NinjaRank> rank = StoredRank(founder);
    // Level and rank must both be reached, and a founder without a readable rank is refused.
    if (docdb::FieldOrNull(founder, "level").ToInt64() < GuildStore::kFoundingLevel || !rank || *rank < NinjaRank::Jounin)
        return CommandRefusal{guild_refusal::kFoundingRank};
    // Checked against the same snapshot that the change is built on; the price itself is taken off
    // further down.
    if (docdb::FieldOrNull(founder, "token").ToInt64() < GuildStore::kFoundingTokens)
        return CommandRefusal{guild_refusal::kNoTokens};
    if (const char* refusal =
            GuildPlainTextRefusal(settings_.description, GuildStore::kMaxDescriptionLength, true))
        return CommandRefusal{refusal};
    if (const char* refusal = GuildPlainTextRefusal(settings_.icon, 64, false)) return CommandRefusal{refusal};
    if (passcodeHash_.empty()) return docdb::Outcome{docdb::Status::Aborted, "the passcode could not be hashed"};
    const std::string* storedName = docdb::FieldOrNull(founder, "name").if_text();
    // The stored name goes before the one handed in with the command, which serves only when the
    // record has no name in text form.
    const std::string leader = storedName ? *storedName : founderName_;
    CommandChange change = Changed();
    // The founder is the first and only member, and the record below names them Leader, so the
    // guild starts with one leader and with list and record in agreement.
    change.Set(guildPath_, {
                               {"guild_id", guildId_},
                               {"icon", settings_.icon},
                               {"name", settings_.name},
                               {"desc", settings_.description},
                               {"max_members", GuildStore::kGuildMaxMembers},
                               {"warfund", 0},
                               {"provisions", 0},
                               {"is_private", settings_.isPrivate},
                               {"is_restricted", false},
                               {"points", 0},
                               {"leader", leader},
                               {"members", docdb::List{founderId_}},
                           });
    change.Set(namePath_, {{"guild_id", guildId_}});
    // The hash is stored whether the guild is private or not, and in a document of its own instead
    // of among the guild's fields. A later switch to private can thus keep the passcode.
    change.Set(GuildSecretPath(guildId_), {{GuildStore::kPasscodeHashField, passcodeHash_}});
    // Guild, name claim, secret and founder belong to one change. Split up, a failure could take
    // the tokens without a guild or leave a claimed name that nobody uses.
    change.Merge(founderPath_,
                 {{"guild", guildId_},
                  {"guild_data", docdb::Map{{"position", static_cast<int>(GuildPosition::Leader)}}},
                  {"token", docdb::Increment(-GuildStore::kFoundingTokens)}});
    return change;
}

// Rises in a straight line from 10 for one member to 100 for fifteen, and stays level outside that
// range. Eight members give a share of 7 / 14, so 10 + 45 = 55. No members give -1 / 14, which is
// clamped to 0 and so to 10.
int GuildBandits::StartingStamina(std::size_t members) {
    const float share = std::clamp((static_cast<float>(members) - 1.0f) / 14.0f, 0.0f, 1.0f);
    return static_cast<int>(std::nearbyint(10.0f + 90.0f * share));
}

GuildBandits::GuildBandits(std::string guildId, docdb::Timestamp::DateTime now, std::string actorId)
    : guildId_(std::move(guildId)), guildPath_(GuildPath(guildId_)), actorPath_(UserPath(actorId)), now_(now) {}

// Has three ways through: bandits still active change nothing, expired ones may steal and are then
// replaced, and a guild without any gets its first ones with no theft.
CommandPlan GuildBandits::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (auto stop = MemberPrologue(read, guildId_)) return std::move(*stop);
    const docdb::Document& guild = *read[0].data;
    const docdb::List* members = MembersOf(guild);
    const docdb::Map* bandits = docdb::FieldOrNull(guild, "bandits").if_map();
    CommandChange change = Changed();
    change.result[kBanditsLoomField] = false;
    change.result[kStolenField] = 0;
    if (bandits) {
        const docdb::Value& expires = docdb::FieldOrNull(*bandits, "date_expired");
        const std::int64_t stamina = docdb::FieldOrNull(*bandits, "stamina").ToInt64();
        // Positive once the expiry has passed, negative before it. A missing date gives 0, which
        // counts as expired, so a broken entry is replaced.
        const auto since = expires.if_timestamp() ? now_ - expires.if_timestamp()->ToDateTime() : std::chrono::hours(0);
        // The cast cuts towards zero, so bandits already count as expired when less than an hour
        // is left: 30 minutes before the date gives 0 hours and true, 90 minutes before gives -1
        // and false.
        const bool expired = std::chrono::duration_cast<std::chrono::hours>(since).count() >= 0 &&
                             since > -std::chrono::hours(1);
        if (!expired) {
            CommandChange unchanged = Unchanged();
            // Bandits worn down to 0 no longer loom, but their entry stays until it expires, and
            // no new ones come before that.
            unchanged.result[kBanditsLoomField] = stamina > 0;
            unchanged.result[kStolenField] = 0;
            return unchanged;
        }
        // Only bandits with stamina left steal. Beaten ones are simply replaced below.
        if (stamina > 0) {
            const std::int64_t provisions = std::max<std::int64_t>(docdb::FieldOrNull(guild, "provisions").ToInt64(), 0);
            // A tenth, rounded up: 101 provisions lose 110 / 10 = 11, while 100 lose 109 / 10 =
            // 10. An amount below 0 was raised to 0 above, so nothing is stolen and the increment
            // can't turn into a gift.
            const std::int64_t stolen = (provisions + 9) / 10;
            change.Increment(guildPath_, "provisions", -stolen);
            change.Union(guildPath_, "z_activities", {GuildActivityLines::BanditsStole(now_, static_cast<int>(stolen))});
            change.result[kStolenField] = stolen;
        }
    }
    // The newcomers' strength follows the size of the member list at this moment; members who join
    // or leave later do not change it. The result still says that no bandits loom, as that flag
    // was set to false at the start.
    const int stamina = StartingStamina(members ? members->size() : 0);
    change.Merge(guildPath_, {{"bandits", docdb::Map{{"date_created", docdb::Timestamp::FromDateTime(now_)},
                                                      {"date_expired", docdb::Timestamp::FromDateTime(now_ + std::chrono::hours(36))},
                                                      {"stamina", stamina}}}});
    change.Union(guildPath_, "z_activities", {GuildActivityLines::BanditsAppeared(now_)});
    return change;
}

GuildAnnouncement::GuildAnnouncement(std::string guildId, std::string text, std::string actorId)
    : guildId_(std::move(guildId)), guildPath_(GuildPath(guildId_)), actorPath_(UserPath(actorId)), text_(std::move(text)) {}

CommandPlan GuildAnnouncement::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (auto stop = MemberPrologue(read, guildId_)) return std::move(*stop);
    // Relies on the order of the GuildPosition values: whatever sorts below Elder is refused, so a
    // position added to the enum must be put in its proper place.
    if (StoredPosition(*read[1].data) < GuildPosition::Elder) return CommandRefusal{guild_refusal::kElderRight};
    if (const char* refusal = GuildPlainTextRefusal(text_, GuildStore::kMaxAnnouncementLength, true))
        return CommandRefusal{refusal};
    // Posting the same text again writes nothing and reports no change.
    if (docdb::FieldOrNull(*read[0].data, "announcement") == docdb::Value(text_)) return Unchanged();
    CommandChange change = Changed();
    change.Merge(guildPath_, {{"announcement", text_}});
    return change;
}

GuildDefenderDrain::GuildDefenderDrain(std::string guildId, std::string userId, int drain)
    : guildPath_(GuildPath(guildId)), userId_(std::move(userId)), drain_(drain) {}

// Reads the guild alone, so no acting member comes into it. A user who holds no post is no error:
// the loop ends and the plan reports no change.
CommandPlan GuildDefenderDrain::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 1 || !read.front().exists()) return Missing("the guild document");
    const docdb::Document& guild = *read.front().data;
    for (int post = 0; post < kPosts; ++post) {
        const std::string field = "defender_player_" + std::to_string(post);
        const docdb::Map* defender = docdb::FieldOrNull(guild, field).if_map();
        if (!defender || docdb::FieldOrNull(*defender, "user_id").ToText() != userId_) continue;
        const std::int64_t stamina = docdb::FieldOrNull(*defender, "stamina").ToInt64();
        // Takes the drain, but not more than is there: a stamina of 100 with a drain of 6 loses 6,
        // one of 5 loses 5. The inner max turns a negative drain into 0 and keeps the upper bound
        // from falling below the lower one, which std::clamp does not allow.
        const std::int64_t lost = std::clamp<std::int64_t>(stamina, 0, std::max(drain_, 0));
        if (lost == 0) return Unchanged();
        CommandChange change = Changed();
        // The dotted path reaches into the post's map, as in "defender_player_1.stamina", so the
        // holder and the other entries are not written.
        change.Increment(guildPath_, field + ".stamina", -lost);
        return change;
    }
    return Unchanged();
}

// The entry belongs to one guild in one dungeon: it lies in the dungeon's leaderboard under the
// guild's id.
GuildDungeonKills::GuildDungeonKills(const std::string& dungeonId, const std::string& guildId, std::string guildName,
                                     int count)
    : entryPath_(FirebaseManager::DocumentPath(GuildStore::kGuildDungeonsCollection, dungeonId,
                                               GuildStore::kLeaderboardCollection, guildId)),
      guildName_(std::move(guildName)),
      count_(count) {}

CommandPlan GuildDungeonKills::Plan(const std::vector<docdb::Snapshot>& read) const {
    // A missing entry is no error but the guild's first kills in this dungeon. Only then is the
    // name written, so a later rename does not reach the entry from here.
    const bool first = read.empty() || !read.front().exists();
    docdb::Document write{{"monsters_slain", docdb::Increment(count_)}};
    if (first) write.emplace("guild_name", guildName_);
    CommandChange change;
    change.Merge(entryPath_, std::move(write));
    // Tells the caller whether the name was written, not whether the count changed.
    change.result = {{kGuildNamedField, first}};
    return change;
}

GuildKick::GuildKick(std::string guildId, std::string memberId, docdb::Timestamp::DateTime when, std::string actorId)
    : guildId_(std::move(guildId)),
      guildPath_(GuildPath(guildId_)),
      memberId_(std::move(memberId)),
      memberPath_(UserPath(memberId_)),
      actorPath_(UserPath(actorId)),
      when_(when) {}

// Reads member, guild and actor like the handover, but does not use OtherMemberPrologue, because
// that stops at a missing member document and here it is a case to be dealt with.
CommandPlan GuildKick::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 3 || !read[1].exists()) return Missing("the guild document");
    if (!read[2].exists()) return MissingOwnUser();
    const docdb::Document& guild = *read[1].data;
    const docdb::Document& actor = *read[2].data;
    if (StoredGuild(actor) != guildId_) return CommandRefusal{guild_refusal::kNotInGuild};
    const GuildPosition actorPosition = StoredPosition(actor);
    const bool listed = IsMember(guild, memberId_);
    // A character deleted since it joined leaves only its id behind; an elder clears it away.
    // A record that still names the guild is a member's, name or none, and the kick's rules hold.
    if (!read[0].exists() || (!docdb::FindField(*read[0].data, "name") && StoredGuild(*read[0].data) != guildId_)) {
        // For a character the list does not hold there is nothing to clear away. The two answers
        // differ only in whether a document was found.
        if (!listed && read[0].exists()) return CommandRefusal{guild_refusal::kNotYourGuild};
        if (!listed) return Missing("the member's user document");
        if (auto refusal = GuildActionRights::Refusal(GuildAction::RemoveDeletedCharacter, actorPosition))
            return CommandRefusal{std::string(*refusal)};
        // Only the list is written. There is either no record, or one that does not name this
        // guild, and neither is to be touched.
        CommandChange change = Changed();
        change.Update(guildPath_, {{"members", WithoutMember(guild, memberId_)}});
        return change;
    }
    const docdb::Document& member = *read[0].data;
    const bool recorded = StoredGuild(member) == guildId_;
    // One of the two sides is enough to go on, so a kick can also clear up a member who is only
    // listed or whose record alone still names the guild.
    if (!listed && !recorded) return CommandRefusal{guild_refusal::kNotYourGuild};
    // A record that names another guild says nothing of the member's place here.
    const GuildPosition memberPosition = recorded ? StoredPosition(member) : GuildPosition::Member;
    // Both positions go in, so who may be kicked can depend on the rank of each.
    if (auto refusal = GuildActionRights::KickRefusal(actorPosition, memberPosition))
        return CommandRefusal{std::string(*refusal)};
    // A member the list names no more has left already; clearing their record moves no post.
    if (listed && GuildDefenderPostOf(guild, memberId_)) return CommandRefusal{guild_refusal::kKickDefender};
    CommandChange change = Changed();
    // Each side is written only if it names the membership. A listed character who has moved to
    // another guild loses the place in this list, and the record with the new guild stays as it
    // is.
    if (listed) change.Update(guildPath_, {{"members", WithoutMember(guild, memberId_)}});
    if (recorded) {
        // Unlike GuildLeave this also sets the provisions contribution to 0. The leave date makes
        // the rejoin wait apply to a kicked member too.
        change.Merge(memberPath_, {{"guild", ""},
                                   {"guild_data", docdb::Map{{"position", static_cast<int>(GuildPosition::Member)},
                                                             {"provisions_contribution", 0},
                                                             {"last_date_guild_leave",
                                                              docdb::Timestamp::FromDateTime(when_)}}}});
    }
    return change;
}

namespace {

// Takes a table of any length, so GuildCounter and GuildDungeonCounter can share it. The result
// points into the table itself and is null for a path it does not list; the path must match in
// full.
template <std::size_t N>
const GuildCounter::Field* CounterNamed(const GuildCounter::Field (&table)[N], const std::string& path) {
    for (const GuildCounter::Field& field : table) {
        if (path == field.path) return &field;
    }
    return nullptr;
}

// Accepts a dotted path as well as a plain field name. A missing field counts as 0, so a counter
// need not exist before its first increment.
std::int64_t StoredCount(const docdb::Document& doc, const std::string& fieldPath) {
    const docdb::Value* stored = docdb::FindPath(doc, fieldPath);
    return stored ? stored->ToInt64() : 0;
}

}  // namespace

GuildCounter::GuildCounter(std::string guildId, std::string field, int amount, std::string actorId)
    : guildId_(std::move(guildId)),
      guildPath_(GuildPath(guildId_)),
      actorPath_(UserPath(actorId)),
      field_(std::move(field)),
      amount_(amount) {}

CommandPlan GuildCounter::Plan(const std::vector<docdb::Snapshot>& read) const {
    // The table is asked before the documents are looked at: a field outside it can't be changed
    // by this command, whoever asks.
    const Field* field = CounterNamed(kCounters, field_);
    if (!field) return CommandRefusal{guild_refusal::kNotACounter};
    if (read.size() != 2 || !read[0].exists()) return Missing("the guild document");
    if (!read[1].exists()) return MissingOwnUser();
    const docdb::Document& guild = *read[0].data;
    const std::string actorGuild = StoredGuild(*read[1].data);
    if (field->actor == Actor::Member && actorGuild != guildId_) return CommandRefusal{guild_refusal::kNotInGuild};
    // For these counters the actor must come from outside: someone in no guild at all is refused
    // just like one of the guild's own members.
    if (field->actor == Actor::Opponent && (actorGuild.empty() || actorGuild == guildId_))
        return CommandRefusal{guild_refusal::kNotAnOpponent};
    // Spending what the guild holds (the market's provisions, the settlements' war fund) is an
    // elder's; wearing down a count (the bandits' stamina) is any member's.
    if (amount_ < 0 && field->actor == Actor::Member && field->floor == Floor::Refuse &&
        GuildMemberData::Read(*read[1].data).position < GuildPosition::Elder)
        return CommandRefusal{guild_refusal::kElderOrHigher};
    const std::int64_t stored = StoredCount(guild, field_);
    std::int64_t amount = amount_;
    // What happens below 0 depends on the counter. With Floor::Refuse the change is turned down;
    // otherwise it is cut so that the count ends at 0: 3 stored and -5 asked becomes -3.
    if (stored + amount < 0) {
        if (field->floor == Floor::Refuse) return CommandRefusal{guild_refusal::kUncovered};
        amount = -std::max<std::int64_t>(stored, 0);
    }
    if (amount == 0) {
        // Nothing is written, yet the caller still gets the current count.
        CommandChange change = Unchanged();
        change.result[kGuildCountField] = stored;
        return change;
    }
    CommandChange change = Changed();
    change.Increment(guildPath_, field_, amount);
    // The limit itself is still allowed: elimination comes only with a count above
    // kDefenselessLimit. It goes into the same change as the increment, and a guild already marked
    // is not marked again.
    if (field_ == "defenseless" && stored + amount > GuildStore::kDefenselessLimit &&
        !docdb::FieldOrNull(guild, "is_eliminated").ToBool())
        change.Merge(guildPath_, {{"is_eliminated", true}});
    // Worked out from the snapshot and the amount after any cut, so it is the count this change
    // leads to.
    change.result[kGuildCountField] = stored + amount;
    return change;
}

GuildDungeonCounter::GuildDungeonCounter(const std::string& dungeonId, std::string field, int amount, std::string actorId)
    : dungeonPath_(PathOf(GuildStore::kGuildDungeonsCollection, dungeonId)),
      actorPath_(UserPath(actorId)),
      field_(std::move(field)),
      amount_(amount) {}

// Works like GuildCounter, but the dungeon belongs to no single guild, so the actor only has to be
// in some guild. The `actor` entry of the table is not consulted here.
CommandPlan GuildDungeonCounter::Plan(const std::vector<docdb::Snapshot>& read) const {
    const GuildCounter::Field* field = CounterNamed(kCounters, field_);
    if (!field) return CommandRefusal{guild_refusal::kNotACounter};
    if (read.size() != 2 || !read[0].exists()) return Missing("the dungeon document");
    if (!read[1].exists()) return MissingOwnUser();
    if (StoredGuild(*read[1].data).empty()) return CommandRefusal{guild_refusal::kNoGuild};
    const std::int64_t stored = StoredCount(*read[0].data, field_);
    std::int64_t amount = amount_;
    // The same floor as in GuildCounter::Plan: refused, or cut so that the count ends at 0.
    if (stored + amount < 0) {
        if (field->floor == GuildCounter::Floor::Refuse) return CommandRefusal{guild_refusal::kUncovered};
        amount = -std::max<std::int64_t>(stored, 0);
    }
    CommandChange change = amount == 0 ? Unchanged() : Changed();
    if (amount != 0) change.Increment(dungeonPath_, field_, amount);
    // Set on both ways through; with an amount of 0 it is simply the stored count.
    change.result[kGuildCountField] = stored + amount;
    return change;
}

GuildWarPoints::GuildWarPoints(std::string guildId, int season, int amount, std::string actorId)
    : guildId_(std::move(guildId)),
      guildPath_(GuildPath(guildId_)),
      actorPath_(UserPath(actorId)),
      season_(season),
      amount_(amount) {}

CommandPlan GuildWarPoints::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (auto stop = MemberPrologue(read, guildId_)) return std::move(*stop);
    const docdb::Document& guild = *read[0].data;
    const docdb::Document& actor = *read[1].data;
    const std::int64_t own = StoredCount(actor, "guild_data.war_points");
    // Both totals must stay at 0 or above. With 50 guild points, 20 own points and an amount of
    // -30, the guild could cover it but the member can't, so neither is changed.
    if (StoredCount(guild, "points") + amount_ < 0 || own + amount_ < 0) return CommandRefusal{guild_refusal::kUncovered};
    CommandChange change = Changed();
    change.Increment(guildPath_, "points", amount_);
    // The season is stored beside the member's points, so the record tells which season they were
    // last changed in.
    change.Merge(actorPath_,
                 {{"guild_data", docdb::Map{{"war_points", docdb::Increment(amount_)}, {"war_season", season_}}}});
    // Reports the member's own points, not the guild's.
    change.result[kGuildCountField] = own + amount_;
    return change;
}

GuildActivity::GuildActivity(std::string guildId, std::optional<std::string> line, std::string actorId)
    : guildId_(std::move(guildId)),
      guildPath_(GuildPath(guildId_)),
      actorPath_(UserPath(actorId)),
      line_(std::move(line)) {}

CommandPlan GuildActivity::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (auto stop = MemberPrologue(read, guildId_)) return std::move(*stop);
    const docdb::Document& guild = *read[0].data;
    const docdb::Value* stored = docdb::FindField(guild, "z_activities");
    // A command without a line clears the log. It removes the whole field instead of storing an
    // empty list, and with no field there it has nothing to do.
    if (!line_) {
        if (!stored) return Unchanged();
        CommandChange change = Changed();
        change.Update(guildPath_, {{"z_activities", docdb::DeleteField()}});
        return change;
    }
    const docdb::List* lines = stored ? stored->if_list() : nullptr;
    // The log holds each text once, so a line that is already there word for word changes nothing.
    // A stored value that is no list does not count as holding the line.
    if (lines && std::find(lines->begin(), lines->end(), docdb::Value(*line_)) != lines->end()) return Unchanged();
    CommandChange change = Changed();
    change.Union(guildPath_, "z_activities", {*line_});
    return change;
}

GuildDefenselessReset::GuildDefenselessReset(std::string guildId, std::string actorId)
    : guildId_(std::move(guildId)), guildPath_(GuildPath(guildId_)), actorPath_(UserPath(actorId)) {}

CommandPlan GuildDefenselessReset::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (auto stop = MemberPrologue(read, guildId_)) return std::move(*stop);
    const docdb::Document& actor = *read[1].data;
    // Assigning a defender is the officers' right, and the reset comes with it.
    if (!GuildRights::MayEditSettings(StoredPosition(actor))) return CommandRefusal{guild_refusal::kNoDefenderRight};
    // A missing count reads as 0 and needs no write. Only the count is reset; "is_eliminated",
    // which GuildCounter may have set, is not touched.
    if (StoredCount(*read[0].data, "defenseless") == 0) return Unchanged();
    CommandChange change = Changed();
    change.Update(guildPath_, {{"defenseless", 0}});
    return change;
}

GuildDungeonLog::GuildDungeonLog(const std::string& dungeonId, std::string line, std::string actorId)
    : dungeonPath_(PathOf(GuildStore::kGuildDungeonsCollection, dungeonId)),
      actorPath_(UserPath(actorId)),
      line_(std::move(line)) {}

// A member of any guild may add a line, since the dungeon is not tied to one. As in GuildActivity,
// a line already in the log is not added again.
CommandPlan GuildDungeonLog::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 2 || !read[0].exists()) return Missing("the dungeon document");
    if (!read[1].exists()) return MissingOwnUser();
    if (StoredGuild(*read[1].data).empty()) return CommandRefusal{guild_refusal::kNoGuild};
    const docdb::List* lines = docdb::FieldOrNull(*read[0].data, "z_logs").if_list();
    if (lines && std::find(lines->begin(), lines->end(), docdb::Value(line_)) != lines->end()) return Unchanged();
    CommandChange change = Changed();
    change.Union(dungeonPath_, "z_logs", {line_});
    return change;
}

// ---- Posting -----------------------------------------------------------------------------

void GuildOperations::Create(GuildSettingsFields settings, std::function<void(std::string)> done) {
    // The id is made up here, before posting, so that the callback can hand it on. Should it be
    // taken, GuildCreate refuses.
    const std::string guildId = "guild_" + TextUtil::RandomAlphanumeric(12);
    CommandPath::Post(std::make_shared<const GuildCreate>(guildId, std::move(settings), FirebaseManager::OwnName()),
                      [guildId, done = std::move(done)](const CommandResult& answer) {
                          // `done` runs only for a guild that was really made. A refusal is logged
                          // and any other failure passes without a word, so a caller that must
                          // react to those uses Found.
                          if (answer.status == CommandResult::Status::Done) {
                              if (done) done(guildId);
                          } else if (answer.status == CommandResult::Status::Refused) {
                              engine::DebugLog::Error("Guild creation of " + guildId + " refused: " + answer.reason);
                          }
                      });
}

// Founds a guild as Create does, but passes on every answer. The id comes along even when the
// founding failed, so the caller has to look at the result before using it.
void GuildOperations::Found(GuildSettingsFields settings, std::function<void(std::string, CommandResult)> done) {
    const std::string guildId = "guild_" + TextUtil::RandomAlphanumeric(12);
    CommandPath::Post(std::make_shared<const GuildCreate>(guildId, std::move(settings), FirebaseManager::OwnName()),
                      [guildId, done = std::move(done)](const CommandResult& answer) {
                          if (done) done(guildId, answer);
                      });
}

void GuildOperations::Announce(const std::string& guildId, const std::string& text, CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildAnnouncement>(guildId, text), std::move(done));
}

void GuildOperations::CheckBandits(const std::string& guildId, docdb::Timestamp::DateTime now, CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildBandits>(guildId, now), std::move(done));
}

void GuildOperations::DrainDefender(const std::string& userId, const std::string& guildId) {
    // The drain is drawn once, when the command is posted, so the amount does not depend on how
    // often Plan runs. No callback is given: the caller does not learn how it ended.
    CommandPath::Post(std::make_shared<const GuildDefenderDrain>(guildId, userId, GameUtility::Random().Range(4, 7)),
                      {});
}

void GuildOperations::Join(const std::string& guildId, const std::string& userId, const std::string& passcode,
                           CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildJoin>(guildId, userId, passcode), std::move(done));
}

void GuildOperations::Leave(const std::string& guildId, CommandDone done) {
    // The leave date is the moment of posting, not that of the commit.
    CommandPath::Post(std::make_shared<const GuildLeave>(guildId, docdb::Timestamp::Now().ToDateTime()),
                      std::move(done));
}

void GuildOperations::HandOverLead(const std::string& guildId, const std::string& memberId, CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildLeadHandover>(guildId, memberId), std::move(done));
}

void GuildOperations::Edit(const std::string& guildId, docdb::Document fields, CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildEdit>(guildId, std::move(fields)), std::move(done));
}

void GuildOperations::ResetSettlements(const std::string& guildId, CommandDone done) {
    // Goes through GuildEdit, so it takes a leader or co-leader, and "settlements" must be among
    // kEditableFields. If all four are already 0 and the map holds nothing else, nothing is
    // written.
    Edit(guildId, {{"settlements", docdb::Map{{"armory", 0}, {"ramen", 0}, {"temple", 0}, {"training_hall", 0}}}},
         std::move(done));
}

void GuildOperations::SetPosition(const std::string& memberId, int position, CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildPositionChange>(memberId, position), std::move(done));
}

void GuildOperations::SaveSettings(const std::string& guildId, GuildSettingsFields settings, CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildSettingsChange>(guildId, std::move(settings)), std::move(done));
}

void GuildOperations::AddWarPoints(int amount, std::function<void()> onDone) {
    // The guild and the season are taken at the moment of posting. If the player's stored record
    // names another guild by then, the plan refuses and no points move.
    CommandPath::Post(std::make_shared<const GuildWarPoints>(GuildStatus::GuildId, GuildWarInfo::CurrentSeason(), amount),
                      [onDone = std::move(onDone)](const CommandResult& answer) {
                          // `onDone` takes no argument, so it is called only on success. A refusal
                          // goes to the log, and any other failure is not reported.
                          if (answer.status == CommandResult::Status::Done) {
                              if (onDone) onDone();
                          } else if (answer.status == CommandResult::Status::Refused) {
                              engine::DebugLog::Error("War points refused: " + answer.reason);
                          }
                      });
}

void GuildOperations::Kick(const std::string& guildId, const std::string& memberId, CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildKick>(guildId, memberId, docdb::Timestamp::Now().ToDateTime()),
                      std::move(done));
}

void GuildOperations::AddToCounter(const std::string& guildId, const std::string& field, int amount,
                                   CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildCounter>(guildId, field, amount), std::move(done));
}

void GuildOperations::AddToDungeon(const std::string& dungeonId, const std::string& field, int amount,
                                   CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildDungeonCounter>(dungeonId, field, amount), std::move(done));
}

void GuildOperations::AddActivity(const std::string& guildId, const std::string& line, CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildActivity>(guildId, line), std::move(done));
}

void GuildOperations::ClearActivities(const std::string& guildId, CommandDone done) {
    // The missing line is what tells GuildActivity to clear the log; an empty text would be added
    // as a line instead.
    CommandPath::Post(std::make_shared<const GuildActivity>(guildId, std::nullopt), std::move(done));
}

void GuildOperations::AddMonstersSlain(const std::string& dungeonId, const std::string& guildId, int count,
                                       CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildDungeonKills>(dungeonId, guildId, GuildStatus::GuildName, count),
                      std::move(done));
}

void GuildOperations::ResetDefenseless(const std::string& guildId, CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildDefenselessReset>(guildId), std::move(done));
}

void GuildOperations::AppendDungeonLog(const std::string& dungeonId, const std::string& line, CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildDungeonLog>(dungeonId, line), std::move(done));
}
