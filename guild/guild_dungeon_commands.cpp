// Guild dungeon battles and mining.
#include "guild/guild_dungeon_commands.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include <nlohmann/json.hpp>
#include <utility>

#include "backend/command_wire.h"
#include "content/delivery.h"
#include "data/battle_data_codec.h"
#include "data/entry_reader.h"
#include "data/text_format.h"
#include "data/text_util.h"
#include "engine/debug_log.h"
#include "guild/guild_activity_lines.h"
#include "guild/guild_document.h"
#include "guild/guild_gate_commands.h"
#include "guild/guild_operations.h"
#include "guild/guild_record_commands.h"
#include "guild/guild_storage_commands.h"
#include "guild/guild_status.h"
#include "guild/guild_store_names.h"
#include "shell/game_utility.h"

namespace {

using DateTime = docdb::Timestamp::DateTime;

// An id that cannot name a document gives an empty path instead of one that leads elsewhere, so
// the constructors below can run on unchecked ids.
std::string PathOf(const char* collection, const std::string& id) {
    return FirebaseManager::IsDocumentId(id) ? FirebaseManager::DocumentPath(collection, id) : std::string();
}

docdb::Outcome Missing(const std::string& what) { return {docdb::Status::NotFound, what + " is missing"}; }

// For "users/abc" the last slash is at 5, so the text from 6 on, "abc", is returned. Without a
// slash rfind gives npos, which wraps to 0 when 1 is added, and the whole text comes back.
std::string IdOfPath(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The record names the guild and the guild lists the member: a half-done join or leave acts for neither.
bool Belongs(const docdb::Snapshot& user, const docdb::Snapshot& guild, const std::string& guildId,
             const std::string& path) {
    // Both snapshots are tested for existence before their data is followed; a missing user or
    // guild counts as not belonging.
    if (!user.exists() || !guild.exists() || GuildMemberData::Read(*user.data).guildId != guildId) return false;
    // The list is held in a local because begin and end must come from the same vector; two
    // separate calls of Read would give iterators into two different ones.
    const std::vector<std::string> members = GuildDocument::Read(*guild.data).members;
    return std::find(members.begin(), members.end(), IdOfPath(path)) != members.end();
}

std::int64_t Count(const docdb::Document& doc, const char* field) { return docdb::FieldOrNull(doc, field).ToInt64(); }

// The colour goes into the log line's tag as it is, so anything IsNameColor does not accept is
// replaced here. Enter passes no colour at all and ends up with the default too, without harm, as
// its plan writes no log line.
std::string ColorOrDefault(const std::string& color) {
    return FirebaseManager::IsNameColor(color) ? color : std::string(FirebaseManager::kDefaultNameColor);
}

// The key is settled when the command is built, not when it is planned: Params sends the same key
// along, so a command rebuilt from the wire writes the log line with it.
std::string KeyOrFresh(const std::string& key) {
    return key.empty() ? TextUtil::RandomAlphanumeric(GuildActivityLines::kKeyLength) : key;
}

// Builds the table of monsters slain per tier, indexed by the tier's own number. A missing or
// unreadable file leaves the table at 0, and a victory then takes no monsters.
DungeonKillTable ReadKills() {
    DungeonKillTable kills{};
    std::ifstream in(content::Delivery::ContentDir() / "battle/guild_dungeons.json");
    if (!in) {
        engine::DebugLog::Error("The guild dungeons' battles are missing");
        return kills;
    }
    // With exceptions turned off, a broken file gives a discarded value, which is not an object
    // and so falls out at the next check.
    const Json doc = Json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("tiers")) return kills;
    for (const Json& tier : doc["tiers"]) {
        const int number = tier.value("tier", 0);
        // The number is used as an index below, so it is checked first; an entry without a tier
        // reads as 0 and is skipped, which leaves slot 0 unused.
        if (number < 1 || number > GuildDungeonRules::kTiers || !tier.contains("battleData")) continue;
        auto read = BattleDataCodec::Read(tier["battleData"], "battle/guild_dungeons.json");
        // One character of the battle is not counted as slain: a battle of 6 gives 5 kills. The
        // max keeps an empty battle at 0 instead of -1.
        if (read) kills[static_cast<std::size_t>(number)] = std::max(read.value.CountCharacters() - 1, 0);
    }
    return kills;
}

// The one place the table lives, shared by Kills and SetKills. The optional tells "not read yet"
// from a table that was read and holds zeros.
std::optional<DungeonKillTable>& KillsSlot() {
    static std::optional<DungeonKillTable> kills;
    return kills;
}

}  // namespace

// ---- Rules --------------------------------------------------------------------------------

const GuildDungeonRules::Option* GuildDungeonRules::Find(std::string_view name) {
    // The returned pointer leads into the kOptions table itself, so the caller owns nothing; an
    // unknown name gives null, which callers must test.
    for (const Option& option : kOptions) {
        if (name == option.name) return &option;
    }
    return nullptr;
}

// An option that yields 10 per tier gives 30 on tier 3. An unknown option or a tier outside 1 to
// kTiers gives 0, which the mining plan turns into a refusal; the tier is checked before the cast,
// so a huge stored number cannot wrap into a valid one.
int GuildDungeonRules::Yield(std::string_view name, std::int64_t tier) {
    const Option* option = Find(name);
    if (!option || tier < 1 || tier > kTiers) return 0;
    return option->yieldPerTier * static_cast<int>(tier);
}

// An unknown name gets kUnknownPrice, so that it need not be mistaken for an option that costs no
// provisions.
int GuildDungeonRules::ProvisionsPrice(std::string_view name) {
    const Option* option = Find(name);
    return option ? option->provisions : kUnknownPrice;
}

// For display: a stock below 0 shows as 0 and one above kShownMax shows as kShownMax, while the
// stored number is left alone.
std::int64_t GuildDungeonRules::Shown(std::int64_t stock) { return std::clamp<std::int64_t>(stock, 0, kShownMax); }

// The player's name passes through Plain, but the colour and the body are inserted as they come.
// Callers therefore pass a colour settled by ColorOrDefault and a body whose player-written parts
// have been through Plain already, as RaidedBody does with the guild's name.
std::string GuildDungeonRules::LogLine(DateTime when, std::string_view nameColor, std::string_view name,
                                       std::string_view body) {
    return GuildActivityLines::Prefix(when) + "<color=#" + std::string(nameColor) + ">" +
           GuildActivityLines::Plain(name) + "</color> " + std::string(body);
}

std::string GuildDungeonRules::RaidedBody(std::string_view guildName) {
    return "from " + GuildActivityLines::Plain(guildName) + " guild have raided this dungeon!";
}

// ---- Battles ------------------------------------------------------------------------------

GuildDungeonBattle::GuildDungeonBattle(Op op, const std::string& dungeonId, const std::string& guildId,
                                       std::string battleId, DateTime now, DungeonKillTable kills,
                                       std::string nameColor, std::string key, std::string actorId)
    : op_(op),
      dungeonId_(dungeonId),
      guildId_(guildId),
      battleId_(std::move(battleId)),
      actorPath_(PathOf(FirebaseManager::kUsersCollection, actorId)),
      dungeonPath_(PathOf(GuildStore::kGuildDungeonsCollection, dungeonId)),
      guildPath_(PathOf(GuildStore::kGuildsCollection, guildId)),
      entryPath_(FirebaseManager::IsDocumentId(dungeonId) && FirebaseManager::IsDocumentId(guildId)
                     ? FirebaseManager::DocumentPath(GuildStore::kGuildDungeonsCollection, dungeonId,
                                                     GuildStore::kLeaderboardCollection, guildId)
                     : std::string()),
      now_(now),
      kills_(kills),
      nameColor_(ColorOrDefault(nameColor)),
      key_(KeyOrFresh(key)) {}

// Expects four snapshots in a fixed order: the member, the dungeon, the guild and the guild's
// leaderboard entry. Enter spends onigiri and leaves a mark in the member's record; Victory has to
// find that mark, removes it and counts the kills. The plan itself writes nothing but returns a
// change or a refusal.
CommandPlan GuildDungeonBattle::Plan(const std::vector<docdb::Snapshot>& read) const {
    // The size is tested before any index is used. The entry, read[3], may be missing, as it is
    // for a guild that has slain nothing here yet; that case is met where the total is formed.
    if (read.size() != 4 || !read[0].exists()) return MissingOwnUser();
    if (!read[1].exists()) return Missing("the dungeon document");
    if (!Belongs(read[0], read[2], guildId_, actorPath_)) return CommandRefusal{guild_refusal::kNotInGuild};
    const docdb::Document& user = *read[0].data;
    const docdb::Document& dungeon = *read[1].data;
    const std::int64_t monsters = Count(dungeon, "monsters");
    const std::string mark = std::string("guild_data.") + GuildDungeonRules::kBattleField;
    CommandChange change;
    change.result = {{kGuildChangedField, true}};
    if (op_ == Op::Enter) {
        // Only Enter looks at is_open and at the monsters left, so a battle begun while the
        // dungeon was open can still be won after it closes.
        if (!docdb::FieldOrNull(dungeon, "is_open").ToBool()) return CommandRefusal{guild_refusal::kDungeonClosed};
        if (monsters <= 0) return CommandRefusal{guild_refusal::kDungeonCleared};
        // A record without an onigiri stock counts as 0 here, so such a member is refused and the
        // stock is not driven below 0.
        const std::int64_t onigiri = GuildMemberData::Read(user).onigiri.value_or(0);
        if (onigiri < GuildDungeonRules::kEnterOnigiri) return CommandRefusal{guild_refusal::kNoOnigiri};
        change.Increment(actorPath_, "guild_data.onigiri", -GuildDungeonRules::kEnterOnigiri);
        // A battle left unfinished keeps its onigiri spent; the new one takes its place.
        change.Update(actorPath_, {{mark, docdb::Map{{"dungeon_id", dungeonId_}, {"battle_id", battleId_}}}});
        // The increment gives nothing back to the plan, so the new stock is worked out from the
        // one read: 5 with a price of 2 would report 3.
        change.result[kOnigiriField] = onigiri - GuildDungeonRules::kEnterOnigiri;
        return change;
    }
    const docdb::Value* marked = docdb::FindPath(user, mark);
    const docdb::Map* battle = marked ? marked->if_map() : nullptr;
    // Both ids must match. The mark goes with the victory, so the same battle sent twice is
    // refused the second time, and a battle replaced by a later Enter no longer matches by its
    // battle id.
    if (!battle || docdb::FieldOrNull(*battle, "dungeon_id").ToText() != dungeonId_ ||
        docdb::FieldOrNull(*battle, "battle_id").ToText() != battleId_)
        return CommandRefusal{guild_refusal::kNoDungeonBattle};
    const std::int64_t tier = Count(dungeon, "tier");
    // A tier outside the table slays none instead of reading past its end.
    const int slain = tier >= 1 && tier <= GuildDungeonRules::kTiers ? kills_[static_cast<std::size_t>(tier)] : 0;
    // No more are taken than are left: with 5 slain and 3 remaining, taken is 3. The inner max
    // matters because std::clamp needs its upper bound not to be below the lower one; a stored
    // count of -2 gives the bounds 0 and 0.
    const std::int64_t taken = std::clamp<std::int64_t>(slain, 0, std::max<std::int64_t>(monsters, 0));
    // Removed even when nothing is taken below, so the battle is over either way.
    change.Update(actorPath_, {{mark, docdb::DeleteField()}});
    const std::string guildName = docdb::FieldOrNull(*read[2].data, "name").ToText();
    // With nothing taken, the counts and the leaderboard stay untouched, while the log line
    // further down is still written.
    if (taken > 0) {
        change.Increment(dungeonPath_, "monsters", -taken);
        // The guild's name is stored again with each counted victory, so the entry follows a
        // rename at the next one.
        change.Merge(entryPath_, {{"monsters_slain", docdb::Increment(taken)}, {"guild_name", guildName}});
        // The new total is needed within this plan, before the increment is applied, so it is
        // formed from the entry read: 12 stored and 5 taken make 17.
        const std::int64_t total = (read[3].exists() ? Count(*read[3].data, "monsters_slain") : 0) + taken;
        const bool leads = docdb::FieldOrNull(dungeon, GuildDungeonRules::kTopGuildField).ToText() == guildId_;
        // Another guild must exceed the top count to take the lead: against 20, a total of 20
        // changes nothing and 21 takes over. The leading guild's own total is written regardless,
        // which keeps the dungeon's figure in step with its entry.
        if (leads || total > Count(dungeon, GuildDungeonRules::kTopSlainField))
            change.Merge(dungeonPath_, {{GuildDungeonRules::kTopGuildField, guildId_},
                                        {GuildDungeonRules::kTopSlainField, total}});
    }
    // An array union drops a line equal to one already stored, so two victories of one member that
    // read alike would become one; the key given to Distinct keeps them apart.
    change.Union(dungeonPath_, "z_logs",
                 {GuildActivityLines::Distinct(
                     GuildDungeonRules::LogLine(now_, nameColor_, docdb::FieldOrNull(user, "name").ToText(),
                                                GuildDungeonRules::RaidedBody(guildName)),
                     key_)});
    // Reports the monsters actually taken, which can be fewer than the battle held.
    change.result[kGuildCountField] = taken;
    return change;
}

// ---- Mining -------------------------------------------------------------------------------

GuildDungeonMine::GuildDungeonMine(const std::string& dungeonId, const std::string& guildId, std::string option,
                                   DateTime now, std::string nameColor, std::string key, std::string actorId)
    : dungeonId_(dungeonId),
      guildId_(guildId),
      option_(std::move(option)),
      actorPath_(PathOf(FirebaseManager::kUsersCollection, actorId)),
      dungeonPath_(PathOf(GuildStore::kGuildDungeonsCollection, dungeonId)),
      guildPath_(PathOf(GuildStore::kGuildsCollection, guildId)),
      now_(now),
      nameColor_(ColorOrDefault(nameColor)),
      key_(KeyOrFresh(key)),
      actorId_(actorId) {}

// Paying out needs only the member and the time, so the ids, the option, the colour and the key
// are passed empty. The object is made non-const so that op_ can be set before it is handed out as
// const.
std::shared_ptr<const GuildDungeonMine> GuildDungeonMine::PayOut(DateTime now, std::string actorId) {
    auto payOut = std::make_shared<GuildDungeonMine>(std::string(), std::string(), std::string(), now, std::string(),
                                                     std::string(), std::move(actorId));
    payOut->op_ = Op::PayOut;
    return payOut;
}

// The order here is the order Plan indexes by. A payout reads the member's record alone, since it
// was built without a dungeon or guild.
std::vector<std::string> GuildDungeonMine::Reads() const {
    if (op_ == Op::PayOut) return {actorPath_};
    return {actorPath_, dungeonPath_, guildPath_};
}

// Works from the job stored in the member's record and checks neither guild nor dungeon, so a
// member who has left the guild in the meantime is still paid.
CommandPlan GuildDungeonMine::PayOutPlan(const docdb::Document& user) const {
    const docdb::Value* stored = docdb::FindPath(user, "guild_data.dungeon_mine");
    const docdb::Map* mine = stored ? stored->if_map() : nullptr;
    if (!mine) return CommandRefusal{guild_refusal::kNoMine};
    const docdb::Value finish = docdb::FieldOrNull(*mine, "date_finish");
    // Whole seconds still to go mean it runs; a job without an end is paid as finished.
    const auto end = finish.if_timestamp() ? finish.ToDateTime() : std::nullopt;
    // Both times are cut to whole seconds: now at 4.9 against an end at 5.2 compares 4 with 5 and
    // is refused, while now at 5.0 against 5.9 compares 5 with 5 and is paid.
    if (end && std::chrono::floor<std::chrono::seconds>(now_) < std::chrono::floor<std::chrono::seconds>(*end))
        return CommandRefusal{guild_refusal::kMineUnfinished};
    // A negative stored amount counts as 0, so a payout cannot take crystals away; the job is
    // still removed.
    const std::int64_t crystals = std::max<std::int64_t>(docdb::FieldOrNull(*mine, "crystals").ToInt64(), 0);
    CommandChange change;
    // The job is deleted in the same change that credits the crystals, so a second payout finds no
    // job and is refused.
    change.Update(actorPath_, {{"guild_data.dungeon_mine", docdb::DeleteField()}});
    if (crystals > 0) change.Increment(actorPath_, "guild_data.crystal", crystals);
    change.result = {{kGuildChangedField, true}, {kGuildCountField, crystals}};
    return change;
}

CommandPlan GuildDungeonMine::Plan(const std::vector<docdb::Snapshot>& read) const {
    // A payout has one snapshot and mining has three, so the branch must come before the size
    // check for mining.
    if (op_ == Op::PayOut) {
        if (read.size() != 1 || !read[0].exists()) return MissingOwnUser();
        return PayOutPlan(*read[0].data);
    }
    if (read.size() != 3 || !read[0].exists()) return MissingOwnUser();
    if (!read[1].exists()) return Missing("the dungeon document");
    if (!Belongs(read[0], read[2], guildId_, actorPath_)) return CommandRefusal{guild_refusal::kNotInGuild};
    const GuildDungeonRules::Option* option = GuildDungeonRules::Find(option_);
    if (!option) return CommandRefusal{guild_refusal::kNoMiningOption};
    const docdb::Document& user = *read[0].data;
    const docdb::Document& dungeon = *read[1].data;
    if (Count(dungeon, "monsters") > 0) return CommandRefusal{guild_refusal::kDungeonNotCleared};
    // Mining belongs to the guild that Victory wrote as the top one, and only once the last
    // monster is gone.
    if (docdb::FieldOrNull(dungeon, GuildDungeonRules::kTopGuildField).ToText() != guildId_)
        return CommandRefusal{guild_refusal::kNotTopSlayer};
    const int crystals = GuildDungeonRules::Yield(option_, Count(dungeon, "tier"));
    const std::int64_t reserve = Count(dungeon, "crystals");
    // The reserve must cover the whole yield: with a yield of 30 and 20 left, the request is
    // refused, not paid in part. The first test catches a dungeon whose tier is out of range.
    if (crystals <= 0 || reserve < crystals) return CommandRefusal{guild_refusal::kNoReserves};
    const std::string name = docdb::FieldOrNull(user, "name").ToText();
    CommandChange change;
    change.result = {{kGuildChangedField, true}, {kGuildCountField, crystals}};
    std::string body;
    // A timed option costs provisions and stores a job to be paid out later; the other kind costs
    // tokens and credits the crystals at once.
    if (option->timed) {
        // Looks for the job's presence and not its end, so a finished job must be paid out before
        // the next can start; otherwise the new one would overwrite crystals not yet collected.
        if (docdb::FindPath(user, "guild_data.dungeon_mine")) return CommandRefusal{guild_refusal::kMineRunning};
        if (GuildMemberData::Read(user).provisions < option->provisions)
            return CommandRefusal{guild_refusal::kMinerProvisions};
        change.Increment(actorPath_, "guild_data.provisions", -option->provisions);
        // The amount is fixed in the job now, and the payout uses it as stored, whatever happens
        // to the dungeon's tier in between.
        change.Update(actorPath_, {{"guild_data.dungeon_mine",
                                    docdb::Map{{"dungeon_id", dungeonId_},
                                               {"miner_name", std::string(option->name)},
                                               {"crystals", crystals},
                                               {"date_started", docdb::Timestamp::FromDateTime(now_)},
                                               {"date_finish", docdb::Timestamp::FromDateTime(
                                                                   now_ + GuildDungeonRules::kMiningTime)}}}});
        body = "started mining for " + std::to_string(crystals) + " crystals.";
    } else {
        const std::int64_t tokens = Count(user, "token");
        // The refusal text carries the member's present token count.
        if (tokens < option->tokens)
            return CommandRefusal{TextFormat::Format(guild_refusal::kDynamiteTokens, std::to_string(tokens))};
        // The log entry below is worked out from the balance read: 50 tokens at a price of 20 give
        // a value of -20 and a balance of 30.
        change.Increment(actorPath_, "token", -option->tokens);
        change.Increment(actorPath_, "guild_data.crystal", crystals);
        // The wallet's rule: a token change of this size is logged with its reason.
        change.Merge(PathOf(FirebaseManager::kUserLogsCollection, actorId_),
                     {{"user_id", actorId_},
                      {"name", name},
                      {"logs", docdb::ArrayUnion({docdb::Map{{"event", GuildDungeonRules::kDynamiteReason},
                                                             {"value", -option->tokens},
                                                             {"balance", tokens - option->tokens},
                                                             {"date", docdb::Timestamp::FromDateTime(now_)},
                                                             {"type", "token_activity"}}})}});
        body = "used a dynamite and gained " + std::to_string(crystals) + " crystals.";
    }
    // The reserve falls at the start for both kinds, so crystals of a running job cannot be mined
    // again by someone else, and the payout need not touch the dungeon.
    change.Increment(dungeonPath_, "crystals", -crystals);
    change.Union(dungeonPath_, "z_logs",
                 {GuildActivityLines::Distinct(GuildDungeonRules::LogLine(now_, nameColor_, name, body), key_)});
    return change;
}

// ---- Posting ------------------------------------------------------------------------------

const DungeonKillTable& GuildDungeonWrites::Kills() {
    // The file is read at the first call and the result kept, a table of zeros after a failed
    // reading included: there is no second attempt.
    std::optional<DungeonKillTable>& slot = KillsSlot();
    if (!slot) slot = ReadKills();
    return *slot;
}

// Replaces the table for later calls; set before the first use of Kills, it keeps the file from
// being read at all.
void GuildDungeonWrites::SetKills(const DungeonKillTable& kills) { KillsSlot() = kills; }

// Passes no kill table, since the enter branch of the plan does not use one. The battleId must be
// given again to Victory, which compares it with the mark left here.
void GuildDungeonWrites::Enter(const std::string& dungeonId, const std::string& battleId, DateTime serverNow,
                               CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildDungeonBattle>(GuildDungeonBattle::Op::Enter, dungeonId,
                                                                 GuildStatus::GuildId, battleId, serverNow),
                      std::move(done));
}

// The kills passed here serve the command built on this side; they are not among its Params, and
// the handler puts in its own table.
void GuildDungeonWrites::Victory(const std::string& dungeonId, const std::string& battleId, DateTime serverNow,
                                 CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildDungeonBattle>(GuildDungeonBattle::Op::Victory, dungeonId,
                                                                 GuildStatus::GuildId, battleId, serverNow, Kills(),
                                                                 FirebaseManager::OwnNameColor()),
                      std::move(done));
}

void GuildDungeonWrites::Mine(const std::string& dungeonId, const std::string& option, DateTime serverNow,
                              CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildDungeonMine>(dungeonId, GuildStatus::GuildId, option, serverNow,
                                                               FirebaseManager::OwnNameColor()),
                      std::move(done));
}

void GuildDungeonWrites::PayOut(DateTime serverNow, CommandDone done) {
    CommandPath::Post(GuildDungeonMine::PayOut(serverNow), std::move(done));
}

// ---- The wire -----------------------------------------------------------------------------

std::optional<docdb::Document> GuildDungeonBattle::Params() const {
    // The kill table and the time stay out of the parameters. The colour and the key go as the
    // constructor settled them, not as they were first passed.
    return docdb::Document{{"op", op_ == Op::Enter ? kEnter : kVictory},
                           {"dungeon", dungeonId_},
                           {"guild", guildId_},
                           {"battle", battleId_},
                           {"color", nameColor_},
                           {"key", key_}};
}

std::optional<docdb::Document> GuildDungeonMine::Params() const {
    // A payout sends its operation alone, and the handler returns before it would read the other
    // parameters.
    if (op_ == Op::PayOut) return docdb::Document{{"op", kPayOut}};
    return docdb::Document{
        {"op", kMine}, {"dungeon", dungeonId_}, {"guild", guildId_}, {"option", option_}, {"color", nameColor_}, {"key", key_}};
}

namespace {

// A log line's key only keeps equal lines apart, so the caller's may stand: letters and digits.
std::string LogKey(WireParams& p) {
    // p.Text gets the length as a limit, so a shorter key is caught by the size test below: "a1B2"
    // passes, "a1B" and "a1-2" do not. A key that passes is not empty, so KeyOrFresh keeps it.
    const std::string key = p.Text("key", GuildActivityLines::kKeyLength);
    const bool plain = key.size() == static_cast<std::size_t>(GuildActivityLines::kKeyLength) &&
                       std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
    if (p.ok() && !plain) p.Refuse("the parameter \"key\" is not four letters or digits");
    return key;
}

}  // namespace

// The times and the kills are the server's: a caller names neither how many monsters a
// victory slays nor what a mining yields.
void GuildDungeonWrites::RegisterCommands() {
    using Made = CommandWire::Made;
    using Params = const docdb::Document&;
    CommandWire::Register(CommandKind::GuildDungeonBattle, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string op = p.Text("op", 8);
        if (p.ok() && op != GuildDungeonBattle::kEnter && op != GuildDungeonBattle::kVictory)
            p.Refuse("the parameter \"op\" names no dungeon battle step");
        const std::string dungeon = p.Id("dungeon");
        const std::string guild = p.Id("guild");
        // Read as text and not as an id, because it names no document: it is stored in the mark
        // and compared with it.
        const std::string battle = p.Text("battle", 32);
        const std::string color = p.Text("color", 6);
        const std::string key = LogKey(p);
        // Any word but kEnter becomes Victory, a refused one included, so the refusal above has to
        // be in p before p.Make.
        const auto kind = op == GuildDungeonBattle::kEnter ? GuildDungeonBattle::Op::Enter : GuildDungeonBattle::Op::Victory;
        return p.Make(std::make_shared<const GuildDungeonBattle>(kind, dungeon, guild, battle, caller.now, Kills(),
                                                                 color, key, caller.userId));
    });
    CommandWire::Register(CommandKind::GuildDungeonMine, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string op = p.Text("op", 8);
        if (p.ok() && op != GuildDungeonMine::kMine && op != GuildDungeonMine::kPayOut)
            p.Refuse("the parameter \"op\" names no mining step");
        // Must come before the other readings, as a payout's parameters hold no dungeon, guild,
        // option, colour or key.
        if (op == GuildDungeonMine::kPayOut) return p.Make(GuildDungeonMine::PayOut(caller.now, caller.userId));
        const std::string dungeon = p.Id("dungeon");
        const std::string guild = p.Id("guild");
        const std::string option = p.Text("option", 16);
        // An unknown option is refused before any document is read; the plan checks again, since a
        // command can also be built without passing through here.
        if (p.ok() && !GuildDungeonRules::Find(option)) p.Refuse("the parameter \"option\" names no way to mine");
        const std::string color = p.Text("color", 6);
        const std::string key = LogKey(p);
        return p.Make(std::make_shared<const GuildDungeonMine>(dungeon, guild, option, caller.now, color, key, caller.userId));
    });
}
