// The guild's commands by name: the member who acts is always the caller (each plan checks
// that member's own record for the right), the guild, dungeon and member named are checked
// ids, and the counts are spends only: nothing bounds what a raise would add.
#include "guild/guild_command_wire.h"

#include <memory>
#include <optional>

#include "backend/command_wire.h"
#include "data/guild_position.h"
#include "guild/guild_activity_lines.h"
#include "guild/guild_dungeon_commands.h"
#include "guild/guild_member_commands.h"
#include "guild/guild_gate_commands.h"
#include "guild/guild_market_commands.h"
#include "guild/guild_operations.h"
#include "guild/guild_record_commands.h"
#include "guild/guild_storage_commands.h"
#include "guild/guild_store_names.h"
#include "guild/village_invasion_commands.h"

namespace {

// The handlers below pass these limits to p.Text, so one that serves two commands, such as
// kMaxPasscode for a join and a settings change, has to suit both.
constexpr std::size_t kMaxPasscode = 64;
constexpr std::size_t kMaxIcon = 64;
constexpr std::size_t kMaxName = 100;
constexpr std::size_t kMaxDescription = 2000;
constexpr std::size_t kMaxLine = 2000;
// Bounds the name of the count that GuildCounter or GuildDungeonCounter changes; a dotted path has
// to fit in it whole.
constexpr std::size_t kMaxFieldPath = 64;
// More lines than a guild document of the size limit can hold.
constexpr std::int64_t kMaxLogLines = 100000;
// The largest spend of one count a single command makes.
constexpr std::int64_t kMaxSpend = 1'000'000'000;
// A defender's post loses 4 to 7 stamina an attack.
constexpr int kMinDrain = 4;
constexpr int kMaxDrain = 7;

// Some commands keep a document's path where the wire carries its id. The handler that rebuilds
// the command reads that parameter with p.Id, so the id has to be cut out before sending.
std::string IdAt(const std::string& path) { return WireParams::IdOf(path); }

// Writes the keys that Settings reads back, so a key renamed in one must be renamed in the other.
// The passcode is sent even when it is empty and keep_passcode is not sent at all, since a guild
// being created has no earlier passcode to keep.
docdb::Document SettingsParams(const std::string& guildId, const GuildSettingsFields& s) {
    return {{"guild", guildId},
            {"icon", s.icon},
            {"name", s.name},
            {"desc", s.description},
            {"is_private", s.isPrivate},
            {"passcode", s.passcode}};
}

// Shared by the settings and the create handler. A failed reading does not stop the function but
// stays in p, so the result counts for something only once the handler has passed through p.Make.
GuildSettingsFields Settings(WireParams& p) {
    GuildSettingsFields s;
    s.icon = p.Text("icon", kMaxIcon);
    s.name = p.Text("name", kMaxName);
    s.description = p.Text("desc", kMaxDescription);
    s.isPrivate = p.Bool("is_private");
    // With keep_passcode true the passcode parameter is not looked at; a false flag counts the
    // same as a missing one. An empty passcode sent without the flag is therefore a value in its
    // own right and not a request to keep the stored one.
    if (p.Has("keep_passcode") && p.Bool("keep_passcode")) s.keepPasscode = true;
    else s.passcode = p.Text("passcode", kMaxPasscode);
    return s;
}

// The range ends at 0, so -50 lies inside it and 50 does not; 0 passes as a change of nothing.
// kMaxSpend is below 2,147,483,647, the largest 32-bit int, so the cast cannot cut a value within
// the range.
int Spend(WireParams& p) { return static_cast<int>(p.Int("amount", -kMaxSpend, 0)); }

}  // namespace

// The time of joining is left out: the handler takes caller.now for it.
std::optional<docdb::Document> GuildJoin::Params() const {
    return docdb::Document{{"guild", guildId_}, {"passcode", passcode_}};
}

// The position travels as a number, which ties the wire to the numeric values of GuildPosition:
// reordering that enumeration would change what a sent number means.
std::optional<docdb::Document> GuildPositionChange::Params() const {
    return docdb::Document{{"member", IdAt(memberPath_)}, {"position", position_}};
}

// The fields are copied first and the guild is set on top of them, so an entry called "guild"
// among the fields could not redirect the change.
std::optional<docdb::Document> GuildSettingsChange::Params() const {
    docdb::Document params = fields_;
    params["guild"] = guildId_;
    // An unset passcode_ means the stored one stays. It travels as an explicit flag, because
    // Settings reads the passcode parameter whenever the flag is missing.
    if (passcode_) params["passcode"] = *passcode_;
    else params["keep_passcode"] = true;
    return params;
}

// The time sent here is not read on arrival: the handler below builds the command with caller.now.
std::optional<docdb::Document> GuildBandits::Params() const {
    return docdb::Document{{"guild", guildId_}, {"when", WireParams::TimeValue(now_)}};
}

std::optional<docdb::Document> GuildAnnouncement::Params() const {
    return docdb::Document{{"guild", guildId_}, {"text", text_}};
}

std::optional<docdb::Document> GuildLeave::Params() const {
    return docdb::Document{{"guild", guildId_}, {"when", WireParams::TimeValue(when_)}};
}

std::optional<docdb::Document> GuildLeadHandover::Params() const {
    return docdb::Document{{"guild", guildId_}, {"member", memberId_}};
}

// The edited fields travel in a map of their own, so their names cannot collide with the parameter
// that names the guild.
std::optional<docdb::Document> GuildEdit::Params() const {
    return docdb::Document{{"guild", guildId_}, {"fields", fields_}};
}

std::optional<docdb::Document> GuildCreate::Params() const {
    docdb::Document params = SettingsParams(guildId_, settings_);
    params["founder_name"] = founderName_;
    return params;
}

std::optional<docdb::Document> GuildDefenderDrain::Params() const {
    return docdb::Document{{"guild", IdAt(guildPath_)}, {"defender", userId_}, {"drain", drain_}};
}

std::optional<docdb::Document> GuildKick::Params() const {
    return docdb::Document{{"guild", guildId_}, {"member", memberId_}, {"when", WireParams::TimeValue(when_)}};
}

// The amount keeps its sign: a spend of 30 travels as -30. A positive amount can be put into the
// parameters but lies outside the range that Spend reads.
std::optional<docdb::Document> GuildCounter::Params() const {
    return docdb::Document{{"guild", guildId_}, {"field", field_}, {"amount", amount_}};
}

std::optional<docdb::Document> GuildDungeonCounter::Params() const {
    return docdb::Document{{"dungeon", IdAt(dungeonPath_)}, {"field", field_}, {"amount", amount_}};
}

std::optional<docdb::Document> GuildWarPoints::Params() const {
    return docdb::Document{{"guild", guildId_}, {"season", season_}, {"amount", amount_}};
}

// An unset line is left out altogether and the handler asks p.Has for it; sending an empty text
// instead would turn "no line" into a line.
std::optional<docdb::Document> GuildActivity::Params() const {
    docdb::Document params{{"guild", guildId_}};
    if (line_) params["line"] = *line_;
    return params;
}

std::optional<docdb::Document> GuildDefenselessReset::Params() const { return docdb::Document{{"guild", guildId_}}; }

std::optional<docdb::Document> GuildDungeonLog::Params() const {
    return docdb::Document{{"dungeon", IdAt(dungeonPath_)}, {"line", line_}};
}

std::optional<docdb::Document> GuildDelete::Params() const { return docdb::Document{{"guild", guildId_}}; }

std::optional<docdb::Document> GuildDonation::Params() const {
    return docdb::Document{{"guild", guildId_}, {"amount", amount_}, {"when", WireParams::TimeValue(now_)}};
}

// Names no guild, because the handler builds this command from the operation, the time and the
// caller alone. The two words must stay within the 8 characters the handler reads.
std::optional<docdb::Document> GuildOnigiri::Params() const {
    return docdb::Document{{"op", op_ == Op::Buy ? kBuy : kRefill}, {"when", WireParams::TimeValue(now_)}};
}

std::optional<docdb::Document> GuildActivityClear::Params() const {
    return docdb::Document{{"guild", guildId_}, {"seen", seen_}, {"newest", newest_}};
}

std::optional<docdb::Document> GuildDefenderAssign::Params() const {
    return docdb::Document{{"guild", guildId_}, {"member", memberId_}, {"when", WireParams::TimeValue(when_)}};
}

// The ids go out as a list of texts, which the handler takes one by one with if_text.
std::optional<docdb::Document> GuildContributionReset::Params() const {
    docdb::List members;
    for (const std::string& id : MemberIds()) members.push_back(id);
    return docdb::Document{{"guild", guildId_}, {"members", std::move(members)}};
}

// Ties each command kind to a function that rebuilds the command from its parameters. The handlers
// share a pattern: a WireParams over the parameters, readings into named locals, then p.Make. The
// locals fix the order of the readings, since C++ leaves the order of function arguments open. A
// refusal does not leave the handler: it stays in p, the later lines still run, and p.Make comes
// last so that it can take the refusal into account.
void RegisterGuildCommandWire() {
    using Made = CommandWire::Made;
    using Params = const docdb::Document&;
    CommandWire::Register(CommandKind::GuildJoin, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        const std::string passcode = p.Text("passcode", kMaxPasscode);
        return p.Make(std::make_shared<const GuildJoin>(guild, caller.userId, passcode, caller.now));
    });
    CommandWire::Register(CommandKind::GuildPosition, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string member = p.Id("member");
        // The range covers the enumeration from Member to Leader, which keeps the cast to int
        // lossless; whether the caller may give that position is left to the plan.
        const int position = static_cast<int>(
            p.Int("position", static_cast<int>(GuildPosition::Member), static_cast<int>(GuildPosition::Leader)));
        return p.Make(std::make_shared<const GuildPositionChange>(member, position, caller.userId));
    });
    CommandWire::Register(CommandKind::GuildSettings, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        GuildSettingsFields settings = Settings(p);
        return p.Make(std::make_shared<const GuildSettingsChange>(guild, std::move(settings), caller.userId));
    });
    CommandWire::Register(CommandKind::GuildLeave, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        const auto when = p.Time("when", caller.now);
        return p.Make(std::make_shared<const GuildLeave>(guild, when, caller.userId));
    });
    CommandWire::Register(CommandKind::GuildLeadHandover, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        const std::string member = p.Id("member");
        return p.Make(std::make_shared<const GuildLeadHandover>(guild, member, caller.userId));
    });
    // The plan refuses a field outside the editable ones; the settlements' levels are bought,
    // so an edit only sets them back.
    CommandWire::Register(CommandKind::GuildEdit, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        docdb::Document fields = p.Map("fields");
        // Fields without settlements skip this check. Otherwise the value must be a map whose
        // levels are all 0: levels 0 and 0 pass, 0 and 2 are refused, and so is a value that is
        // not a map. An empty map passes, as it holds no level to object to.
        if (const docdb::Value* settlements = docdb::FindField(fields, "settlements")) {
            const docdb::Map* levels = settlements->if_map();
            bool reset = levels != nullptr;
            // The conditional yields a temporary map, which the range-for keeps alive for the
            // whole loop. With levels null there is an empty map to walk, and reset stays false
            // from the line above.
            for (const auto& [name, level] : levels ? *levels : docdb::Map{}) reset = reset && level == docdb::Value(0);
            if (!reset) p.Refuse("the parameter \"fields\" raises a settlement");
        }
        // The pointers settlements and levels lead into fields, so the move has to come after the
        // check.
        return p.Make(std::make_shared<const GuildEdit>(guild, std::move(fields), caller.userId));
    });
    CommandWire::Register(CommandKind::GuildCreate, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        GuildSettingsFields settings = Settings(p);
        const std::string founder = p.Text("founder_name", kMaxName);
        return p.Make(std::make_shared<const GuildCreate>(guild, std::move(settings), founder, caller.userId));
    });
    CommandWire::Register(CommandKind::GuildDefenderDrain, [](Params params, const CommandCaller&) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        const std::string defender = p.Id("defender");
        const int drain = static_cast<int>(p.Int("drain", kMinDrain, kMaxDrain));
        return p.Make(std::make_shared<const GuildDefenderDrain>(guild, defender, drain));
    });
    CommandWire::Register(CommandKind::GuildKick, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        const std::string member = p.Id("member");
        const auto when = p.Time("when", caller.now);
        return p.Make(std::make_shared<const GuildKick>(guild, member, when, caller.userId));
    });
    CommandWire::Register(CommandKind::GuildCounter, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        const std::string field = p.Text("field", kMaxFieldPath);
        const int amount = Spend(p);
        return p.Make(std::make_shared<const GuildCounter>(guild, field, amount, caller.userId));
    });
    CommandWire::Register(CommandKind::GuildDungeonCounter, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string dungeon = p.Id("dungeon");
        const std::string field = p.Text("field", kMaxFieldPath);
        const int amount = Spend(p);
        return p.Make(std::make_shared<const GuildDungeonCounter>(dungeon, field, amount, caller.userId));
    });
    CommandWire::Register(CommandKind::GuildWarPoints, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        // The upper bound also keeps the cast to int lossless.
        const int season = static_cast<int>(p.Int("season", 0, 1'000'000));
        const int amount = Spend(p);
        return p.Make(std::make_shared<const GuildWarPoints>(guild, season, amount, caller.userId));
    });
    CommandWire::Register(CommandKind::GuildActivity, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        std::optional<std::string> line;
        // Asking p.Has first leaves the optional unset for a request without a line, which the
        // command can then tell from an empty one.
        if (p.Has("line")) line = p.Text("line", kMaxLine);
        return p.Make(std::make_shared<const GuildActivity>(guild, line, caller.userId));
    });
    CommandWire::Register(CommandKind::GuildDefenselessReset, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        return p.Make(std::make_shared<const GuildDefenselessReset>(guild, caller.userId));
    });
    CommandWire::Register(CommandKind::GuildDungeonLog, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string dungeon = p.Id("dungeon");
        const std::string line = p.Text("line", kMaxLine);
        return p.Make(std::make_shared<const GuildDungeonLog>(dungeon, line, caller.userId));
    });
    CommandWire::Register(CommandKind::GuildAnnouncement, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        const std::string text = p.Text("text", kMaxLine);
        return p.Make(std::make_shared<const GuildAnnouncement>(guild, text, caller.userId));
    });
    // The time is the server's: a caller's clock neither hastens a theft nor holds one off.
    CommandWire::Register(CommandKind::GuildBandits, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        return p.Make(std::make_shared<const GuildBandits>(guild, caller.now, caller.userId));
    });
    CommandWire::Register(CommandKind::GuildDelete, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        return p.Make(std::make_shared<const GuildDelete>(guild, caller.userId));
    });
    // The amount is the member's choice; the plan holds it to the day's cap and the
    // provisions stored.
    CommandWire::Register(CommandKind::GuildDonation, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        // The range starts at 1, so a donation of 0 is outside it, and so is a negative one, which
        // would take provisions instead of giving them.
        const int amount = static_cast<int>(p.Int("amount", 1, GuildStorageRules::kDailyCap));
        const auto when = p.Time("when", caller.now);
        return p.Make(std::make_shared<const GuildDonation>(guild, amount, when, caller.userId));
    });
    CommandWire::Register(CommandKind::GuildOnigiri, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string op = p.Text("op", 8);
        // p.ok() is asked first, so that an op that could not be read keeps its own refusal and
        // does not gain a second one about an unknown word.
        if (p.ok() && op != GuildOnigiri::kRefill && op != GuildOnigiri::kBuy) p.Refuse("the parameter \"op\" names no onigiri change");
        const auto when = p.Time("when", caller.now);
        // Any word but kBuy becomes Refill, a refused one included, so the check above has to stay
        // ahead of p.Make.
        const auto kind = op == GuildOnigiri::kBuy ? GuildOnigiri::Op::Buy : GuildOnigiri::Op::Refill;
        return p.Make(std::make_shared<const GuildOnigiri>(kind, when, caller.userId));
    });
    // The cost is the plan's own; the client names only whom, and the time is the server's.
    CommandWire::Register(CommandKind::GuildDefenderAssign, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        const std::string member = p.Id("member");
        const auto when = p.Time("when", caller.now);
        return p.Make(std::make_shared<const GuildDefenderAssign>(guild, member, when, caller.userId));
    });
    // No more ids than a guild has seats; each must name a document.
    CommandWire::Register(CommandKind::GuildContributionReset, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        std::vector<std::string> members;
        // The loop goes on after a bad id and leaves it out of members, yet the refusal in p
        // stands for the command as a whole: the remaining ids are not reset on their own.
        for (const docdb::Value& id : p.List("members", GuildStore::kGuildMaxMembers)) {
            const std::string* text = id.if_text();
            // if_text gives null for a value that is not a text, so the pointer is tested before
            // it is followed.
            if (!text || !FirebaseManager::IsDocumentId(*text)) p.Refuse("the parameter \"members\" names no document");
            else members.push_back(*text);
        }
        return p.Make(std::make_shared<const GuildContributionReset>(guild, std::move(members), caller.userId));
    });
    CommandWire::Register(CommandKind::GuildActivityClear, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        // A log within kLimit has nothing to clear, so the range begins one above it: with a limit
        // of 50, a seen of 50 would lie outside and 51 inside.
        const int seen = static_cast<int>(p.Int("seen", GuildActivityLines::kLimit + 1, kMaxLogLines));
        const std::string newest = p.Text("newest", kMaxLine);
        return p.Make(std::make_shared<const GuildActivityClear>(guild, seen, newest, caller.userId));
    });
    // These four register the handlers kept beside their own plans; GuildDungeonBattle and
    // GuildDungeonMine, for example, get theirs through the second call.
    GuildGateWrites::RegisterCommands();
    GuildDungeonWrites::RegisterCommands();
    VillageInvasionWrites::RegisterCommands();
    GuildMarketWrites::RegisterCommands();
}
