// The typed changes of the own user document made again from their parameters, as a shared
// world's server makes them: for the caller only, and never from amounts it cannot bound.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/balance_commands.h"
#include "backend/command_wire.h"
#include "guild/guild_record_commands.h"
#include "world/world_commands.h"

namespace {

const CommandCaller kCaller{"account_A", "user_A"};

void Install() {
    RegisterBalanceCommands();
    RegisterWorldCommands();
    GuildOwnRecord::RegisterCommands();
    WorldCommandTables tables;
    tables.grades["D"] = {{"token:200", "wpn:1", "hair:2"}, {"M1", "M2"}};
    tables.challengeIds = {3, 7};
    InstallWorldCommandTables(std::move(tables));
}

struct DecodeCase {
    const char* why;
    const char* kind;
    docdb::Document params;
    // Empty when the parameters must be refused.
    const char* source;
};

// Each accepted row also names another player, whom the command must not act for.
const DecodeCase kDecodeCases[] = {
    {"a rematch", "purchase", {{"source", "offline_hunt_rematch"}, {"user_id", "user_B"}}, "offline_hunt_rematch"},
    {"a listed challenge", "purchase", {{"source", "daily_challenge"}, {"id", 7}, {"user_id", "user_B"}}, "daily_challenge"},
    {"an unlisted challenge", "purchase", {{"source", "daily_challenge"}, {"id", 8}}, ""},
    {"a challenge named by text", "purchase", {{"source", "daily_challenge"}, {"id", "7"}}, ""},
    {"a grade's star reward", "purchase", {{"source", "star_reward"}, {"grade", "D"}, {"index", 2}, {"user_id", "user_B"}},
     "star_reward"},
    {"a star reward past the third", "purchase", {{"source", "star_reward"}, {"grade", "D"}, {"index", 3}}, ""},
    {"a star reward of an unknown grade", "purchase", {{"source", "star_reward"}, {"grade", "Z"}, {"index", 0}}, ""},
    {"a gold spend", "counter", {{"source", "balance"}, {"field", "gold"}, {"amount", -100}, {"user_id", "user_B"}}, "balance"},
    {"a gold gain", "counter", {{"source", "balance"}, {"field", "gold"}, {"amount", 1000000}}, ""},
    {"a spend of a field that is no balance", "counter", {{"source", "balance"}, {"field", "level"}, {"amount", -1}}, ""},
    {"a currency spend", "counter", {{"source", "currency"}, {"currency", "ryo"}, {"amount", -5}, {"user_id", "user_B"}},
     "currency"},
    {"a currency gain", "counter", {{"source", "currency"}, {"currency", "ryo"}, {"amount", 5}}, ""},
    {"an event coin spend", "counter", {{"source", "event_coin"}, {"event", "E"}, {"amount", -5}, {"user_id", "user_B"}},
     "event_coin"},
    {"an event coin gain", "counter", {{"source", "event_coin"}, {"event", "E"}, {"amount", 5}}, ""},
    {"an amount out of the int range", "counter", {{"source", "balance"}, {"field", "gold"}, {"amount", -(1LL << 40)}}, ""},
    {"a guild count spent", "guild_own_record",
     {{"source", "guild_count_add"}, {"path", "guild_data.onigiri"}, {"amount", -1}, {"user_id", "user_B"}}, "guild_count_add"},
    {"a guild count gained", "guild_own_record", {{"source", "guild_count_add"}, {"path", "guild_data.crystal"}, {"amount", 9}},
     ""},
    {"a guild count set back", "guild_own_record", {{"source", "guild_count_reset"}, {"path", "guild_data.war_points"}},
     "guild_count_reset"},
    {"a field that is no guild count", "guild_own_record", {{"source", "guild_count_reset"}, {"path", "gold"}}, ""},
    {"no source", "purchase", {{"id", 7}}, ""},
    {"a source of another kind", "counter", {{"source", "daily_challenge"}, {"id", 7}}, ""},
};

TEST(OwnUserWire, DecodesForTheCallerOnlyAndRefusesWhatItCannotBound) {
    Install();
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.why);
        const CommandWire::Made made = CommandWire::Decode({c.kind, c.params}, kCaller);
        const auto* command = std::get_if<std::shared_ptr<const Command>>(&made);
        if (std::string(c.source).empty()) {
            EXPECT_FALSE(command);
            continue;
        }
        ASSERT_TRUE(command) << std::get<std::string>(made);
        EXPECT_EQ((*command)->Reads(), std::vector<std::string>{"users/user_A"});
        const std::optional<docdb::Document> params = (*command)->Params();
        ASSERT_TRUE(params);
        EXPECT_EQ(docdb::FieldOrNull(*params, "source").ToText(), c.source);
        EXPECT_FALSE(params->count("user_id"));
    }
}

docdb::Snapshot Stored(docdb::Document doc) {
    docdb::Snapshot snapshot;
    snapshot.path = "users/user_A";
    snapshot.id = "user_A";
    snapshot.data = std::move(doc);
    return snapshot;
}

// What a decoded star reward grants comes from the grade's catalogue and rests on the stars
// the document holds, whatever the device sent beside the place.
TEST(OwnUserWire, StarRewardGrantsTheCataloguesEntryOnceTheStoredStarsReachIt) {
    Install();
    const docdb::Document params{{"source", "star_reward"}, {"grade", "D"}, {"index", 0}, {"token", 1000000}};
    const auto made = CommandWire::Decode({"purchase", params}, kCaller);
    const auto& command = std::get<std::shared_ptr<const Command>>(made);
    struct Row {
        const char* stars;
        docdb::Document claims;
        std::optional<int> tokens;  // none: refused
    };
    // Two missions: six stars at most, two needed for the first reward.
    const Row rows[] = {
        {"", {}, std::nullopt},
        {R"({"M1":1})", {}, std::nullopt},
        {R"({"M1":1,"X":3})", {}, std::nullopt},
        {R"({"M1":1,"M2":1})", {}, 210},
        {R"({"M1":3})", docdb::Map{{"D", docdb::List{true, false, false}}}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stars);
        docdb::Document doc{{"token", 10}, {"mission_stars", row.stars}};
        if (!row.claims.empty()) doc["star_reward_claims"] = row.claims;
        const CommandPlan plan = command->Plan({Stored(doc)});
        if (!row.tokens) {
            EXPECT_TRUE(std::holds_alternative<CommandRefusal>(plan));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<CommandChange>(plan));
        const auto& change = std::get<CommandChange>(plan);
        ASSERT_EQ(change.writes.size(), 1u);
        EXPECT_EQ(docdb::FieldOrNull(change.writes[0].data, "token").ToInt32(), *row.tokens);
    }
}

}  // namespace
