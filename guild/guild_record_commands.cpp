// The guild's disbanding and the member's own guild counts.
#include "guild/guild_record_commands.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>

#include "backend/firebase_manager.h"
#include "data/guild_position.h"
#include "engine/debug_log.h"
#include "guild/guild_operations.h"
#include "guild/guild_store_names.h"

namespace {

// Builds the commands that disband a guild, change the signed-in user's guild counts and fields,
// and append to that user's guild log, then posts them through CommandPath. Each Plan works only
// on the snapshots handed to it and returns a refusal, an outcome or a CommandChange holding the
// writes, so the decision and the writes rest on the same data. The counts go through
// OwnUserCommand instead, which asks Decide for the change, and they can also be decoded from wire
// parameters. The GuildRecordWrites functions at the end of the chain wrap the caller's callback,
// so that it runs on a Done answer and a refusal is logged.
bool IsCount(const std::string& path) {
    return std::find(std::begin(GuildOwnRecord::kCounts), std::end(GuildOwnRecord::kCounts), path) !=
           std::end(GuildOwnRecord::kCounts);
}

// "guild_data.war_points" as the nested map a merge joins field by field.
docdb::Document Nested(const std::string& path, docdb::Value value) {
    // The path needs a dot. Without one, npos + 1 wraps to 0 and the whole path would become both
    // the outer and the inner key. Only the first dot splits, so a deeper path would keep its
    // later dots inside the inner key.
    const std::size_t dot = path.find('.');
    return {{path.substr(0, dot), docdb::Map{{path.substr(dot + 1), std::move(value)}}}};
}

}  // namespace

// The guild path is built from the member, because the parameter has already been moved from. That
// relies on guildId_ being declared before guildPath_, as members are initialised in declaration
// order. An id that cannot name a document leaves the path empty.
GuildDelete::GuildDelete(std::string guildId, const std::string& actorId)
    : guildId_(std::move(guildId)),
      guildPath_(FirebaseManager::IsDocumentId(guildId_)
                     ? FirebaseManager::DocumentPath(GuildStore::kGuildsCollection, guildId_)
                     : std::string()),
      actorPath_(FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, actorId)) {}

// Expects two snapshots in a fixed order: the guild first, then the acting user. The disbanding is
// allowed to the guild's leader, or to an actor of any position when the member list is empty.
CommandPlan GuildDelete::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 2) return docdb::Outcome{docdb::Status::NotFound, "the guild document is missing"};
    if (!read[1].exists()) return MissingOwnUser();
    CommandChange change;
    // A guild that is already gone counts as done with nothing changed, so repeating a disband
    // does not end in a refusal.
    if (!read[0].exists()) {
        change.result = {{kGuildChangedField, false}};
        return change;
    }
    const docdb::Document& actor = *read[1].data;
    const docdb::Value* position = docdb::FindPath(actor, "guild_data.position");
    // The position alone is not enough, since it describes the actor's own guild: the leader of
    // "g2" must not disband "g1". The null check has to come before the dereference, as a user may
    // have no stored position.
    const bool leads = docdb::FieldOrNull(actor, "guild").ToText() == guildId_ && position &&
                       position->ToInt32() == static_cast<int>(GuildPosition::Leader);
    const docdb::List* members = docdb::FieldOrNull(*read[0].data, "members").if_list();
    // Only a list that is present and empty counts as abandoned. A missing members field, or one
    // of another type, gives a null pointer and leaves the decision to the leader check.
    const bool abandoned = members && members->empty();
    if (!leads && !abandoned) return CommandRefusal{guild_refusal::kDisbandIsTheLeaders};
    change.Delete(guildPath_);
    // The name is free for a new guild, and the passcode's hash goes with its guild.
    if (const std::string name = GuildNamePath(docdb::FieldOrNull(*read[0].data, "name").ToText()); !name.empty())
        change.Delete(name);
    // All the deletes go into one change, so the guild, its name entry and its secret are handed
    // over together.
    change.Delete(GuildSecretPath(guildId_));
    change.result = {{kGuildChangedField, true}};
    return change;
}

namespace {

// One count of the own guild record: added to, or set back to 0.
class GuildOwnCount : public OwnUserCommand {
public:
    static constexpr const char* kAdd = "guild_count_add";
    static constexpr const char* kReset = "guild_count_reset";
    GuildOwnCount(std::string userId, std::string path, std::optional<int> amount)
        : OwnUserCommand(CommandKind::GuildOwnRecord, std::move(userId)), path_(std::move(path)), amount_(amount) {}
    // Whether an amount is held decides between the two command names, so an add of 0 is still an
    // add and not a reset. The names are the ones registered with the decoders below.
    const char* Source() const override { return amount_ ? kAdd : kReset; }
    // The keys written here must match those the decoder reads, "path" and "amount". A reset
    // carries no amount.
    docdb::Document Fields() const override {
        docdb::Document fields{{"path", path_}};
        if (amount_) fields["amount"] = *amount_;
        return fields;
    }
    // An add is handed over as a difference rather than a computed total. A reset merges a plain 0
    // and reports a change only if the stored count was not 0 already: 40 gives true, 0 gives
    // false.
    UserChangeCommand::Decision Decide(const docdb::Document& stored) const override {
        UserChangeCommand::Change change;
        if (amount_) {
            change.add = {{path_, *amount_}};
            change.shortMessage = guild_refusal::kRecordUncovered;
        } else {
            change.merge = Nested(path_, 0);
            change.result = {{kGuildChangedField, UserChangeCommand::StoredBalance(stored, path_) != 0}};
        }
        return change;
    }

private:
    std::string path_;
    std::optional<int> amount_;
};

}  // namespace

// Gives null for a path that is not among kCounts, so callers must check before posting. The sign
// of the amount is not checked here, unlike in the wire decoder.
std::shared_ptr<const Command> GuildOwnRecord::Add(const std::string& path, int amount) {
    if (!IsCount(path)) return nullptr;
    return std::make_shared<const GuildOwnCount>(FirebaseManager::OwnUserId(), path, amount);
}

std::shared_ptr<const Command> GuildOwnRecord::Reset(const std::string& path) {
    if (!IsCount(path)) return nullptr;
    return std::make_shared<const GuildOwnCount>(FirebaseManager::OwnUserId(), path, std::nullopt);
}

void GuildOwnRecord::RegisterCommands() {
    // One factory serves both commands: the outer lambda fixes whether an amount is expected, and
    // the inner one is the decoder itself. It captures the flag by value, because it outlives this
    // call.
    auto decoder = [](bool add) {
        return [add](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
            const std::optional<std::string> path = own_user_wire::Text(params, "path");
            if (!path || !IsCount(*path)) return std::string("not a guild count");
            // The user id comes from the caller and not from the parameters, so a request can only
            // address the record of the user who sent it.
            if (!add) return std::make_shared<const GuildOwnCount>(caller.userId, *path, std::nullopt);
            // The upper bound is 0, so over the wire a count can be spent but not raised: -50 is
            // accepted if it is within the lower bound, while 50 gets the text below.
            const std::optional<int> amount = own_user_wire::Int(params, "amount", -FirebaseManager::kMaxCurrency, 0);
            if (!amount) return std::string("a gain is granted only by what earned it");
            return std::make_shared<const GuildOwnCount>(caller.userId, *path, *amount);
        };
    };
    own_user_wire::Register(CommandKind::GuildOwnRecord, GuildOwnCount::kAdd, decoder(true));
    own_user_wire::Register(CommandKind::GuildOwnRecord, GuildOwnCount::kReset, decoder(false));
}

namespace {

CommandChange Changed(bool changed) {
    CommandChange change;
    change.result = {{kGuildChangedField, changed}};
    return change;
}

}  // namespace

// The meaning of the value depends on the operation: for Set and StartMine it is what gets stored,
// for PayOutMine it is the current time to compare with the job's end.
GuildMemberRecord::GuildMemberRecord(Op op, std::string field, docdb::Value value)
    : op_(op), path_(FirebaseManager::OwnUserPath()), field_(std::move(field)), value_(std::move(value)) {}

std::shared_ptr<const GuildMemberRecord> GuildMemberRecord::DailyContribution(int number) {
    return std::shared_ptr<const GuildMemberRecord>(new GuildMemberRecord(Op::Set, "daily_contribution", number));
}

std::shared_ptr<const GuildMemberRecord> GuildMemberRecord::LastDateContributed(docdb::Timestamp::DateTime when) {
    return std::shared_ptr<const GuildMemberRecord>(
        new GuildMemberRecord(Op::Set, "last_date_contributed", docdb::Timestamp::FromDateTime(when)));
}

std::shared_ptr<const GuildMemberRecord> GuildMemberRecord::LastOnline(docdb::Timestamp::DateTime when) {
    return std::shared_ptr<const GuildMemberRecord>(
        new GuildMemberRecord(Op::Set, "last_online", docdb::Timestamp::FromDateTime(when)));
}

// The whole job is stored as one map under a single field, so its presence marks a running job and
// deleting that field ends it.
std::shared_ptr<const GuildMemberRecord> GuildMemberRecord::StartMine(GuildMine mine) {
    docdb::Map stored{
        {"dungeon_id", std::move(mine.dungeonId)},
        {"miner_name", std::move(mine.minerName)},
        {"crystals", mine.crystals},
        {"date_started", docdb::Timestamp::FromDateTime(mine.started)},
        {"date_finish", docdb::Timestamp::FromDateTime(mine.finish)},
    };
    return std::shared_ptr<const GuildMemberRecord>(new GuildMemberRecord(Op::StartMine, "dungeon_mine", std::move(stored)));
}

std::shared_ptr<const GuildMemberRecord> GuildMemberRecord::PayOutMine(docdb::Timestamp::DateTime now) {
    return std::shared_ptr<const GuildMemberRecord>(
        new GuildMemberRecord(Op::PayOutMine, "dungeon_mine", docdb::Timestamp::FromDateTime(now)));
}

// All operations share the first checks: the user's document must exist and name a guild. The
// field is looked up by its dotted path, while merges below use a nested map so that the other
// guild_data fields stay.
CommandPlan GuildMemberRecord::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 1 || !read.front().exists()) return MissingOwnUser();
    const docdb::Document& own = *read.front().data;
    if (docdb::FieldOrNull(own, "guild").ToText().empty()) return CommandRefusal{guild_refusal::kNotInGuild};
    const docdb::Value* stored = docdb::FindPath(own, "guild_data." + field_);
    switch (op_) {
        case Op::Set: {
            // An equal value is answered as done without a write, so setting the same number twice
            // costs one write.
            if (stored && *stored == value_) return Changed(false);
            CommandChange change = Changed(true);
            change.Merge(path_, {{"guild_data", docdb::Map{{field_, value_}}}});
            return change;
        }
        case Op::StartMine: {
            // Any stored job blocks a new one, even if its end has passed. It has to be paid out
            // first, which removes the field.
            if (stored) return CommandRefusal{guild_refusal::kMineRunning};
            CommandChange change = Changed(true);
            change.Merge(path_, {{"guild_data", docdb::Map{{field_, value_}}}});
            return change;
        }
        case Op::PayOutMine: {
            const docdb::Map* mine = stored ? stored->if_map() : nullptr;
            if (!mine) return CommandRefusal{guild_refusal::kNoMine};
            const docdb::Value finish = docdb::FieldOrNull(*mine, "date_finish");
            // Whole seconds still to go mean it runs; a job without an end is paid as finished.
            const auto now = value_.ToDateTime();
            const auto end = finish.if_timestamp() ? finish.ToDateTime() : std::nullopt;
            // Both times are cut to whole seconds before comparing. With an end at 11.9 s, a time
            // of 11.0 s already pays, since 11 is not below 11, while 10.9 s is refused.
            if (now && end && std::chrono::floor<std::chrono::seconds>(*now) < std::chrono::floor<std::chrono::seconds>(*end))
                return CommandRefusal{guild_refusal::kMineUnfinished};
            // A negative stored amount is raised to 0, so a pay-out cannot take crystals away.
            const std::int64_t crystals = std::max<std::int64_t>(docdb::FieldOrNull(*mine, "crystals").ToInt64(), 0);
            CommandChange change = Changed(true);
            // Removing the job and adding its crystals belong to the same change. A second pay-out
            // then finds no job and is refused, so the crystals are credited once.
            change.Merge(path_, {{"guild_data", docdb::Map{{field_, docdb::DeleteField()}}}});
            if (crystals > 0) change.Increment(path_, "guild_data.crystal", crystals);
            change.result[kGuildCountField] = crystals;
            return change;
        }
    }
    // Each case above returns, so this is reached only if op_ holds none of the listed values.
    return Changed(false);
}

// The entry, with its date, is fixed at construction. Planning the same command again therefore
// compares and writes an identical entry.
GuildUserLog::GuildUserLog(const std::string& event, const std::string& type, int value, int balance,
                           docdb::Timestamp::DateTime when)
    : userId_(FirebaseManager::OwnUserId()),
      name_(FirebaseManager::OwnName()),
      logPath_(FirebaseManager::IsDocumentId(userId_)
                   ? FirebaseManager::DocumentPath(FirebaseManager::kUserLogsCollection, userId_)
                   : std::string()),
      userPath_(FirebaseManager::OwnUserPath()),
      entry_{{"event", event},
             {"value", value},
             {"balance", balance},
             {"date", docdb::Timestamp::FromDateTime(when)},
             {"type", type}} {}

// Here the log document comes first and the user second. The log may be missing, in which case the
// merge supplies its fields; the user must exist and be in a guild.
CommandPlan GuildUserLog::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 2 || !read[1].exists()) return MissingOwnUser();
    if (docdb::FieldOrNull(*read[1].data, "guild").ToText().empty()) return CommandRefusal{guild_refusal::kNotInGuild};
    if (read[0].exists()) {
        const docdb::List* entries = docdb::FieldOrNull(*read[0].data, "logs_guild").if_list();
        // The whole entry is compared, date included. The same event logged at another time is a
        // new entry, while an exact repeat is reported as unchanged.
        if (entries && std::find(entries->begin(), entries->end(), docdb::Value(entry_)) != entries->end())
            return Changed(false);
    }
    CommandChange change = Changed(true);
    change.Merge(logPath_, {{"user_id", userId_}, {"name", name_}, {"logs_guild", docdb::ArrayUnion({entry_})}});
    return change;
}

namespace {

// Takes the null that Add and Reset give for an unknown path: it is logged, nothing is posted and
// onDone does not run.
void PostLogged(std::shared_ptr<const Command> command, const std::string& path,
                GuildRecordWrites::Action onDone) {
    if (!command) return engine::DebugLog::Error("Guild record write of " + path + " failed: not a guild count");
    CommandPath::Post(std::move(command), [path, onDone = std::move(onDone)](const CommandResult& answer) {
        if (answer.status == CommandResult::Status::Done) {
            if (onDone) onDone();
        } else if (answer.status == CommandResult::Status::Refused) {
            engine::DebugLog::Error("Guild record write of " + path + " refused: " + answer.reason);
        }
    });
}

}  // namespace

void GuildRecordWrites::Disband(const std::string& guildId, CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildDelete>(guildId), std::move(done));
}

void GuildRecordWrites::AddToOwnRecord(const std::string& path, int amount, Action onDone) {
    PostLogged(GuildOwnRecord::Add(path, amount), path, std::move(onDone));
}

void GuildRecordWrites::ResetOwnRecord(const std::string& path, Action onDone) {
    PostLogged(GuildOwnRecord::Reset(path), path, std::move(onDone));
}

namespace {

// `onDone` on a write (or a value found stored); a refusal is logged, a failure has shown.
CommandDone Logged(const std::string& what, std::function<void(const CommandResult&)> onDone) {
    // The callback is moved into the returned function, which may run long after this call has
    // ended. An empty callback is allowed.
    return [what, onDone = std::move(onDone)](const CommandResult& answer) {
        if (answer.status == CommandResult::Status::Done) {
            if (onDone) onDone(answer);
        } else if (answer.status == CommandResult::Status::Refused) {
            engine::DebugLog::Error(what + " refused: " + answer.reason);
        }
    };
}

// The wrapper passed on is never empty itself, so the check for an empty Action has to be made
// inside it.
CommandDone Logged(const std::string& what, GuildRecordWrites::Action onDone) {
    return Logged(what, [onDone = std::move(onDone)](const CommandResult&) {
        if (onDone) onDone();
    });
}

int CountOf(const CommandResult& answer, const char* field) {
    return docdb::FieldOrNull(answer.result, field).ToInt32();
}

}  // namespace

void GuildRecordWrites::SetDailyContribution(int number, Action onDone) {
    CommandPath::Post(GuildMemberRecord::DailyContribution(number), Logged("Daily contribution", std::move(onDone)));
}

void GuildRecordWrites::SetLastDateContributed(docdb::Timestamp::DateTime when, Action onDone) {
    CommandPath::Post(GuildMemberRecord::LastDateContributed(when), Logged("Contribution date", std::move(onDone)));
}

void GuildRecordWrites::SetLastOnline(docdb::Timestamp::DateTime when, Action onDone) {
    CommandPath::Post(GuildMemberRecord::LastOnline(when), Logged("Last online", std::move(onDone)));
}

void GuildRecordWrites::StartMine(GuildMine mine, Action onDone) {
    CommandPath::Post(GuildMemberRecord::StartMine(std::move(mine)), Logged("Mining start", std::move(onDone)));
}

void GuildRecordWrites::PayOutMine(docdb::Timestamp::DateTime now, std::function<void(int)> onPaid) {
    // The callback receives the crystals reported by the plan, which may be 0 for a finished job
    // that held none.
    CommandPath::Post(GuildMemberRecord::PayOutMine(now),
                      Logged("Mining pay-out", [onPaid = std::move(onPaid)](const CommandResult& answer) {
                          if (onPaid) onPaid(CountOf(answer, kGuildCountField));
                      }));
}

void GuildRecordWrites::LogActivity(const std::string& event, const std::string& type, int value, int balance) {
    // The explicit Action{} selects the overload without an answer and means that nothing runs on
    // success. The date is taken here, when the entry is made, not when it is written.
    CommandPath::Post(std::make_shared<const GuildUserLog>(event, type, value, balance, docdb::Timestamp::Now().ToDateTime()),
                      Logged("Guild log", Action{}));
}

