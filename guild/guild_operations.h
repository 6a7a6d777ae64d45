// The guild's own changes as commands: joining, leaving, positions, the lead, settings, other
// guild fields and dungeon kills, each checking its rule against the documents as the
// transaction reads them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "data/guild_position.h"
#include "docdb/value.h"

// Who may do what in a guild, by the position the member's own record stores
// ("users"/{id} -> "guild_data" -> "position"; "guild" names the guild). The screens that
// show the buttons and the commands that carry them out ask the same functions, so a button
// a member sees is one the command lets through.
struct GuildRights {
    // The leader and the co-leaders edit the settings.
    static bool MayEditSettings(GuildPosition actor);
    // Anyone leaves, except a leader while others remain: a guild is never left without one.
    static bool MayLeave(GuildPosition actor, std::size_t othersRemaining);
    // Only the leader hands the lead over.
    static bool MayHandOverLead(GuildPosition actor);
};

// The texts a refusal gives; the dry run greys a button with the same.
namespace guild_refusal {
inline constexpr const char* kGuildFull = "This guild is full.";
inline constexpr const char* kAlreadyMember = "You are already a member of this guild.";
inline constexpr const char* kNotInGuild = "You are not a member of this guild.";
inline constexpr const char* kNotYourGuild = "This player is not a member of your guild.";
inline constexpr const char* kNoSettingsRight = "Only the leader and co-leaders can edit the guild settings.";
inline constexpr const char* kNoPositionRight = "Only the leader and co-leaders can change positions.";
inline constexpr const char* kLeaderOnly = "Only the leader can change this position.";
inline constexpr const char* kNoSuchPosition = "There is no such guild position.";
inline constexpr const char* kWrongPasscode = "The passcode is incorrect.";
inline constexpr const char* kLeaderMustHandOver = "Hand over the lead before you leave the guild.";
inline constexpr const char* kLeadIsTheLeaders = "Only the leader can hand over the lead.";
inline constexpr const char* kLeadToSelf = "You are already the leader of this guild.";
inline constexpr const char* kNotEditable = "This cannot be changed in the guild.";
inline constexpr const char* kGuildExists = "This guild already exists.";
inline constexpr const char* kNoKickRight = "Only the leader and co-leaders can remove members.";
inline constexpr const char* kKickAbove = "Only the leader can remove this member.";
inline constexpr const char* kLeaderStays = "The leader cannot be removed from the guild.";
inline constexpr const char* kNotACounter = "This is not a guild counter.";
inline constexpr const char* kUncovered = "The guild does not have enough for this.";
inline constexpr const char* kNotAnOpponent = "Only a member of another guild can do this.";
inline constexpr const char* kNoGuild = "Join a guild first.";
inline constexpr const char* kInAnotherGuild = "Leave your guild before you join another.";
inline constexpr const char* kNoDefenderRight = "Only the leader and co-leaders can assign a guild defender.";
inline constexpr const char* kRestricted = "This guild has been restricted. You cannot join this guild.";
inline constexpr const char* kJoinRank = "You must be at-least <color=yellow>Chunin</color> rank to join a guild.";
// {0}: the whole hours left.
inline constexpr const char* kRejoinWait = "Unable to join guild. Please wait for {0} hrs.";
inline constexpr const char* kFoundingRank = "You must be a level 40 Jounin Ninja to create a guild.";
inline constexpr const char* kNameShort = "Guild name must at-least be 4 characters";
inline constexpr const char* kNameLong = "Guild name must be at most 20 characters.";
// "Guild name " + name + this.
inline constexpr const char* kNameTakenTail = " already exist.";
inline constexpr const char* kNoTokens = "Insufficient Tokens.";
inline constexpr const char* kEditRight = "You must be Co-Leader or higher rank to perform this action.";
inline constexpr const char* kElderRight = "You must be Elder or higher rank to perform this action.";
inline constexpr const char* kNotPlain = "Please use plain text without tags or control characters.";
inline constexpr const char* kTooLong = "This text is too long.";
}  // namespace guild_refusal

// What another player may read of a guild is plain text: no rich-text tag (it would dress
// itself as the game's own markup), no control character but a line break where `lines`, and
// at most `maxLength` characters of valid UTF-8. Null when `text` is such, else the refusal.
const char* GuildPlainTextRefusal(std::string_view text, int maxLength, bool lines);
// The founding and edit form's name rule, the short-name refusal first.
const char* GuildNameRefusal(std::string_view name);

// "changed" in a result: whether the command wrote anything (a position already held or
// settings already stored are done without a write); "named" for dungeon kills: whether they
// were the guild's first on that dungeon and named its entry.
inline constexpr const char* kGuildChangedField = "changed";
inline constexpr const char* kGuildNamedField = "named";
// The counter's value as written (as stored when unchanged).
inline constexpr const char* kGuildCountField = "count";

// `userId` joins the guild's "members" unless it is there already, the guild "is_private"
// and `passcode` is not its "passcode", or the list holds the guild's "max_members"
// (GuildStore::kGuildMaxMembers for a guild that stores none), or the joiner's record
// names another guild, or the guild "is_restricted", or the joiner's stored rank is below
// Chunin, or they left a guild less than GuildStore::kRejoinHours before `now`. The joiner's
// record names the guild, as a member, in the same commit, so the list and the record never
// disagree. The passcode is held only to be compared with the stored hash (a guild stored
// before passcodes were hashed is compared with its plain "passcode"): it is never logged nor
// put in a result.
class GuildJoin : public Command {
public:
    GuildJoin(std::string guildId, std::string userId, std::string passcode = {},
              docdb::Timestamp::DateTime now = docdb::Timestamp::Now().ToDateTime());
    CommandKind Kind() const override { return CommandKind::GuildJoin; }
    std::vector<std::string> Reads() const override { return {guildPath_, userPath_, secretPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string guildId_;
    std::string guildPath_;
    std::string userId_;
    std::string userPath_;
    std::string secretPath_;
    std::string passcode_;
    docdb::Timestamp::DateTime now_;
};

// The signed-in player leaves the guild their record names: out of its "members", and their
// record's "guild" emptied, position back to member and "last_date_guild_leave" set to
// `when`, in one commit.
class GuildLeave : public Command {
public:
    GuildLeave(std::string guildId, docdb::Timestamp::DateTime when, std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildLeave; }
    std::vector<std::string> Reads() const override { return {guildPath_, actorPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string guildId_;
    std::string guildPath_;
    std::string actorId_;
    std::string actorPath_;
    docdb::Timestamp::DateTime when_;
};

// The signed-in leader passes the lead to a member of the same guild: the member becomes
// leader, the old leader co-leader, and the guild's "leader" names the new one.
class GuildLeadHandover : public Command {
public:
    GuildLeadHandover(std::string guildId, std::string memberId, std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildLeadHandover; }
    // The member's record first, so the failure log names it.
    std::vector<std::string> Reads() const override { return {memberPath_, guildPath_, actorPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string guildId_;
    std::string guildPath_;
    std::string memberId_;
    std::string memberPath_;
    std::string actorPath_;
};

// The signed-in leader, as the actor, sets a member of their own guild to `position`, any
// but the lead, and never the leader's own. The actor is the played one when the command is
// made on the device; the shared world's server makes it for its caller.
class GuildPositionChange : public Command {
public:
    GuildPositionChange(std::string memberId, int position, std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildPosition; }
    // The member's record first, so the failure log names it; the actor's second (once when
    // the actor sets their own).
    std::vector<std::string> Reads() const override;
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string memberPath_;
    std::string actorPath_;
    int position_;
};

// The guild's settings as the edit screen writes them.
struct GuildSettingsFields {
    std::string icon;
    std::string name;
    std::string description;
    bool isPrivate = false;
    std::string passcode;
    // An edit keeps the stored passcode: only its hash is kept, so the form cannot show it.
    bool keepPasscode = false;
};

// The signed-in player, as the actor, saves the settings of the guild their record names. The
// passcode goes to the guild's secret document as a salted hash; a new name takes its name
// document (refused while another guild holds it) and frees the old one in the same commit.
class GuildSettingsChange : public Command {
public:
    GuildSettingsChange(std::string guildId, GuildSettingsFields settings, std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildSettings; }
    std::vector<std::string> Reads() const override { return {guildPath_, actorPath_, secretPath_, namePath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string guildId_;
    std::string guildPath_;
    std::string actorPath_;
    std::string secretPath_;
    std::string namePath_;
    docdb::Document fields_;
    std::optional<std::string> passcode_;
    std::string passcodeHash_;
};

// The name document of a guild name: GuildStore::kGuildNamesCollection, the name's UTF-8
// bytes in hexadecimal; empty for a name that is too long to be a guild's.
std::string GuildNamePath(std::string_view name);
std::string GuildSecretPath(const std::string& guildId);

// The signed-in player merges `fields` into the guild their record names. Each top-level
// field needs the actor's right for it (kEditableFields); a field outside the table is
// refused, so nothing else in a guild document is changed this way.
class GuildEdit : public Command {
public:
    // The settings, the announcement and the settlement levels: the leader and co-leaders.
    // The name and the passcode only through GuildSettingsChange, which keeps names unique and
    // passcodes hashed.
    static constexpr const char* kEditableFields[] = {"icon", "desc", "is_private", "announcement", "settlements"};

    GuildEdit(std::string guildId, docdb::Document fields, std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildEdit; }
    std::vector<std::string> Reads() const override { return {guildPath_, actorPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string guildId_;
    std::string guildPath_;
    std::string actorPath_;
    docdb::Document fields_;
};

// The signed-in player founds the guild `guildId` with `settings`: the guild document as
// every new guild starts (GuildStore::kGuildMaxMembers seats, the founder its only member and
// its "leader" by their stored name, `founderName` only for a record without one), its name
// document, its passcode's hash and the founder's record naming it and leading, less
// GuildStore::kFoundingTokens tokens, in one commit. Refused, with nothing written, for a
// founder in a guild, below level GuildStore::kFoundingLevel or Jounin, or short of the
// tokens, and for a name that is not plain, too short or long, or taken.
class GuildCreate : public Command {
public:
    GuildCreate(std::string guildId, GuildSettingsFields settings, std::string founderName, std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildCreate; }
    std::vector<std::string> Reads() const override { return {guildPath_, namePath_, founderPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string guildId_;
    std::string guildPath_;
    std::string namePath_;
    std::string founderId_;
    std::string founderPath_;
    GuildSettingsFields settings_;
    std::string founderName_;
    std::string passcodeHash_;
};

// A member's look at the guild's bandits as of `now`: a guild without a group gets one; a group
// that has expired (from an hour before "date_expired" on, as whole hours count) first steals
// a tenth of the provisions, rounded up, while its stamina lasts, and is replaced; each with
// its activity line. The group's stamina grows with the members, 10 for one to 100 for 15.
// In one commit, so members who look at the same moment make one theft per group.
// kBanditsLoomField says whether an undefeated group looms on (the gate's marker).
class GuildBandits : public Command {
public:
    static constexpr const char* kBanditsLoomField = "looming";
    static constexpr const char* kStolenField = "stolen";
    static int StartingStamina(std::size_t members);

    GuildBandits(std::string guildId, docdb::Timestamp::DateTime now, std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildBandits; }
    std::vector<std::string> Reads() const override { return {guildPath_, actorPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string guildId_;
    std::string guildPath_;
    std::string actorPath_;
    docdb::Timestamp::DateTime now_;
};

// The signed-in elder or higher posts the announcement of the guild their record names.
class GuildAnnouncement : public Command {
public:
    GuildAnnouncement(std::string guildId, std::string text, std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildAnnouncement; }
    std::vector<std::string> Reads() const override { return {guildPath_, actorPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string guildId_;
    std::string guildPath_;
    std::string actorPath_;
    std::string text_;
};

// Lowers by `drain` the stamina of the first defender post ("defender_player_0" to "_2") of
// the guild that `userId` holds, never below 0. "changed" says whether any stamina went.
class GuildDefenderDrain : public Command {
public:
    static constexpr int kPosts = 3;

    GuildDefenderDrain(std::string guildId, std::string userId, int drain);
    CommandKind Kind() const override { return CommandKind::GuildDefenderDrain; }
    std::vector<std::string> Reads() const override { return {guildPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string guildPath_;
    std::string userId_;
    int drain_;
};

// Adds `count` to the guild's "monsters_slain" on the dungeon's leaderboard; the first kills
// name the entry with `guildName`, later ones keep the stored name.
class GuildDungeonKills : public Command {
public:
    GuildDungeonKills(const std::string& dungeonId, const std::string& guildId, std::string guildName, int count);
    CommandKind Kind() const override { return CommandKind::GuildDungeonKills; }
    std::vector<std::string> Reads() const override { return {entryPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;

private:
    std::string entryPath_;
    std::string guildName_;
    int count_;
};

// The signed-in elder or higher removes `memberId`, a plain member below the actor and on no
// defender post, from the guild: out of its "members" and the member's record cleared as a
// leave clears it (dated `when`), in one commit. A member that only the list or only their
// record still places in the guild (a join or leave left half done) is removed from whichever
// does; a deleted character (no record, or one without a name that names the guild no more)
// only from the list.
class GuildKick : public Command {
public:
    GuildKick(std::string guildId, std::string memberId, docdb::Timestamp::DateTime when, std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildKick; }
    // The member's record first, so the failure log names it.
    std::vector<std::string> Reads() const override { return {memberPath_, guildPath_, actorPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string guildId_;
    std::string guildPath_;
    std::string memberId_;
    std::string memberPath_;
    std::string actorPath_;
    docdb::Timestamp::DateTime when_;
};

// Adds `amount` to one shared counter of a guild document, a field of kCounters only.
// Members change their own guild's counters; "defenseless" is raised by the guild's opponents
// (a player whose record names another guild) and, past GuildStore::kDefenselessLimit,
// puts the guild out of the war ("is_eliminated") in the same commit.
class GuildCounter : public Command {
public:
    enum class Actor { Member, Opponent };
    // What a decrement larger than the stored count does: a store spent is refused, a count
    // worn down (stamina, attacks) stops at 0.
    enum class Floor { Refuse, Clamp };
    struct Field {
        const char* path;
        Actor actor;
        Floor floor;
    };
    static constexpr Field kCounters[] = {
        {"provisions", Actor::Member, Floor::Refuse},
        {"warfund", Actor::Member, Floor::Refuse},
        {"points", Actor::Member, Floor::Refuse},
        {"bandits.stamina", Actor::Member, Floor::Clamp},
        {"settlements.armory", Actor::Member, Floor::Refuse},
        {"settlements.ramen", Actor::Member, Floor::Refuse},
        {"settlements.temple", Actor::Member, Floor::Refuse},
        {"settlements.training_hall", Actor::Member, Floor::Refuse},
        {"defenseless", Actor::Opponent, Floor::Clamp},
    };

    GuildCounter(std::string guildId, std::string field, int amount, std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildCounter; }
    std::vector<std::string> Reads() const override { return {guildPath_, actorPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string guildId_;
    std::string guildPath_;
    std::string actorPath_;
    std::string field_;
    int amount_;
};

// The signed-in member's war points: `amount` onto their guild's "points" and their record's
// "guild_data.war_points", stamped with `season`, in one commit. A decrement neither covers
// is refused.
class GuildWarPoints : public Command {
public:
    GuildWarPoints(std::string guildId, int season, int amount, std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildWarPoints; }
    std::vector<std::string> Reads() const override { return {guildPath_, actorPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string guildId_;
    std::string guildPath_;
    std::string actorPath_;
    int season_;
    int amount_;
};

// Adds `amount` to a count of a guild dungeon, a field of kCounters only, for a player in a
// guild (the dungeons are every guild's).
class GuildDungeonCounter : public Command {
public:
    static constexpr GuildCounter::Field kCounters[] = {
        // Monsters are killed down to none; crystals are mined only while there are some.
        {"monsters", GuildCounter::Actor::Member, GuildCounter::Floor::Clamp},
        {"crystals", GuildCounter::Actor::Member, GuildCounter::Floor::Refuse},
    };

    GuildDungeonCounter(const std::string& dungeonId, std::string field, int amount, std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildDungeonCounter; }
    std::vector<std::string> Reads() const override { return {dungeonPath_, actorPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string dungeonPath_;
    std::string actorPath_;
    std::string field_;
    int amount_;
};

// A member adds `line` to their guild's activity log ("z_activities"), which keeps one copy
// of a line; with no line, the log is emptied. "changed" says whether the log changed.
class GuildActivity : public Command {
public:
    GuildActivity(std::string guildId, std::optional<std::string> line, std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildActivity; }
    std::vector<std::string> Reads() const override { return {guildPath_, actorPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string guildId_;
    std::string guildPath_;
    std::string actorPath_;
    std::optional<std::string> line_;
};

// The signed-in leader or a co-leader sets the guild's "defenseless" back to 0, as assigning
// a defender does. A guild already at 0 (or without the counter) is done without a write.
class GuildDefenselessReset : public Command {
public:
    GuildDefenselessReset(std::string guildId, std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildDefenselessReset; }
    std::vector<std::string> Reads() const override { return {guildPath_, actorPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string guildId_;
    std::string guildPath_;
    std::string actorPath_;
};

// A player in a guild adds `line` to a guild dungeon's log ("z_logs"), which keeps one copy
// of a line (its random key keeps equal texts apart). "changed" says whether the log changed.
class GuildDungeonLog : public Command {
public:
    GuildDungeonLog(const std::string& dungeonId, std::string line, std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildDungeonLog; }
    std::vector<std::string> Reads() const override { return {dungeonPath_, actorPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string dungeonPath_;
    std::string actorPath_;
    std::string line_;
};

// Posting the guild's commands. `done` gets every answer: a refusal with its reason, a failed
// write after the kind's error has shown (a failed join is only logged, and the joining
// screen goes on as it always did). Ids that are not document ids are never sent and fail
// the same way. Main thread only.
class GuildOperations {
public:
    // `done` gets the new guild's id once it is stored; a failure shows its error and calls
    // nothing.
    static void Create(GuildSettingsFields settings, std::function<void(std::string)> done);
    // The same with every answer: a refusal's reason for the form to show.
    static void Found(GuildSettingsFields settings, std::function<void(std::string guildId, CommandResult)> done);
    static void Announce(const std::string& guildId, const std::string& text, CommandDone done);
    static void CheckBandits(const std::string& guildId, docdb::Timestamp::DateTime now, CommandDone done);
    // The defender's post loses 4 to 7 stamina.
    static void DrainDefender(const std::string& userId, const std::string& guildId);
    static void Join(const std::string& guildId, const std::string& userId, const std::string& passcode,
                     CommandDone done);
    static void Leave(const std::string& guildId, CommandDone done);
    static void HandOverLead(const std::string& guildId, const std::string& memberId, CommandDone done);
    static void Edit(const std::string& guildId, docdb::Document fields, CommandDone done);
    // Every settlement building back to level 0.
    static void ResetSettlements(const std::string& guildId, CommandDone done);
    static void SetPosition(const std::string& memberId, int position, CommandDone done);
    static void SaveSettings(const std::string& guildId, GuildSettingsFields settings, CommandDone done);
    // The player's war points, counted for the guild the guild screens last saw
    // (GuildStatus::GuildId) and the current war season (GuildWarInfo::CurrentSeason);
    // `onDone` runs once they are written, a refusal or failure only logged.
    static void AddWarPoints(int amount, std::function<void()> onDone);
    // The member is removed as of now.
    static void Kick(const std::string& guildId, const std::string& memberId, CommandDone done);
    // `field` is one of GuildCounter::kCounters.
    static void AddToCounter(const std::string& guildId, const std::string& field, int amount, CommandDone done);
    // `field` is one of GuildDungeonCounter::kCounters.
    static void AddToDungeon(const std::string& dungeonId, const std::string& field, int amount, CommandDone done);
    static void AddActivity(const std::string& guildId, const std::string& line, CommandDone done);
    static void ClearActivities(const std::string& guildId, CommandDone done);
    static void ResetDefenseless(const std::string& guildId, CommandDone done);
    static void AppendDungeonLog(const std::string& dungeonId, const std::string& line, CommandDone done);
    // The guild's name is the one the guild screens last saw (GuildStatus::GuildName).
    static void AddMonstersSlain(const std::string& dungeonId, const std::string& guildId, int count, CommandDone done);
};
