// The typed changes of the own user document made again from their parameters, as a shared
// world's server makes them: for the caller only, and never from amounts it cannot bound.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/balance_commands.h"
#include "backend/command_wire.h"
#include "exams/exam_commands.h"
#include "guild/guild_record_commands.h"
#include "progression/progression_commands.h"
#include "world/world_commands.h"

namespace {

// The player every command must act for. Rows that carry user_B in their parameters check that
// this identity wins over the one sent.
const CommandCaller kCaller{"account_A", "user_A"};

// Registers the decoders and fills the tables that bound their parameters. Each test calls it
// first, so none depends on another having run. The expected values further down follow from these
// few entries, so a change here shifts them too.
void Install() {
    RegisterBalanceCommands();
    RegisterWorldCommands();
    GuildOwnRecord::RegisterCommands();
    RegisterExamCommands();
    RegisterProgressionCommands();
    WorldCommandTables tables;
    // Grade D has three rewards, at places 0 to 2, and two missions. A claim for place 3 or for a
    // grade missing here is refused.
    tables.grades["D"] = {{"token:200", "wpn:1", "hair:2"}, {"M1", "M2"}};
    tables.challengeIds = {3, 7};
    // M1 allows 100 gold per step of difficulty and 2 TP. At difficulty 3 that makes 300 gold, or
    // 600 when doubled, so 301 undoubled is refused.
    tables.missions["M1"] = {100, 2};
    // A win in t1 may pay up to 3 TP; a result that asks for 4 is refused.
    tables.tpTrainings["t1"] = 3;
    InstallWorldCommandTables(std::move(tables));
    ProgressionCommandTables progression;
    // Prices are keyed by the level being reached: going from 1 to 2 costs 10 TP. There is no
    // entry for level 3, so an upgrade that starts at level 2 is refused when it is decoded.
    progression.talentTpCosts = {{1, 5}, {2, 10}};
    progression.talents["T"] = {"token", 300, docdb::Map{{"S", 0}}};
    InstallProgressionCommandTables(std::move(progression));
}

// A mission result's parameters: a level 5 character's win that grants nothing, with `changed`.
docdb::Document Result(const docdb::Document& changed) {
    docdb::Document params{{"source", "mission_result"}, {"gold", 0}, {"tp", 0},           {"level", 5},
                           {"xp", 10},                   {"statPts", 0}, {"difficulty", 1}, {"doubled", false}};
    // Overwrites a default or adds a field such as mission or training, so a row lists only what
    // sets it apart from the plain win.
    for (const auto& [field, value] : changed) params[field] = value;
    return params;
}

// One set of parameters as a device would send it, with the command kind it travels under. The
// source is expected back from the decoded command, and why only labels a failure.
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
    {"the mountain's paid search", "purchase", {{"source", "mount_vizodu_search"}, {"user_id", "user_B"}}, "mount_vizodu_search"},
    {"the mountain's free search", "purchase", {{"source", "mount_vizodu_free_search"}, {"user_id", "user_B"}},
     "mount_vizodu_free_search"},
    {"an answer's reveal", "purchase", {{"source", "quiz_reveal"}, {"user_id", "user_B"}}, "quiz_reveal"},
    {"three new hearts", "purchase", {{"source", "fruit_slicing_hearts"}, {"user_id", "user_B"}}, "fruit_slicing_hearts"},
    {"a chakra stage again", "purchase", {{"source", "chakra_build_up_retry"}, {"user_id", "user_B"}}, "chakra_build_up_retry"},
    {"three new body figure hearts", "purchase", {{"source", "body_figures_hearts"}, {"user_id", "user_B"}}, "body_figures_hearts"},
    {"three new hearts of the weapon weights", "purchase", {{"source", "weapon_weight_hearts"}, {"user_id", "user_B"}},
     "weapon_weight_hearts"},
    {"a hire", "purchase", {{"source", "tavern_hire"}, {"gold", 500}, {"token", 0}, {"team_size", 1}, {"user_id", "user_B"}},
     "tavern_hire"},
    {"a hire at a price below 0", "purchase", {{"source", "tavern_hire"}, {"gold", -500}, {"token", 0}, {"team_size", 1}}, ""},
    {"a talent's deletion", "purchase", {{"source", "talent_delete"}, {"user_id", "user_B"}}, "talent_delete"},
    {"an offer of the TP shop", "purchase", {{"source", "tp_shop_buy"}, {"offer", "o1"}, {"tp", 50}, {"token_cost", 20}, {"user_id", "user_B"}},
     "tp_shop_buy"},
    {"an offer's TP of 0", "purchase", {{"source", "tp_shop_buy"}, {"offer", "o1"}, {"tp", 0}, {"token_cost", 20}}, ""},
    {"an offer outside the shop", "purchase", {{"source", "tp_shop_buy"}, {"offer", "../users/x"}, {"tp", 50}, {"token_cost", 20}}, ""},
    {"a talent skill's next level", "purchase",
     {{"source", "talent_skill_upgrade"}, {"field", "talent_extreme"}, {"talent", "T"}, {"skill", "S"}, {"level", 1}, {"user_id", "user_B"}},
     "talent_skill_upgrade"},
    {"a talent skill level without a price", "purchase",
     {{"source", "talent_skill_upgrade"}, {"field", "talent_extreme"}, {"talent", "T"}, {"skill", "S"}, {"level", 2}}, ""},
    {"a talent skill of a field that holds no talent", "purchase",
     {{"source", "talent_skill_upgrade"}, {"field", "gold"}, {"talent", "T"}, {"skill", "S"}, {"level", 0}}, ""},
    {"a talent's reset", "purchase", {{"source", "talent_ritual"}, {"op", "reset"}, {"field", "talent_secret_2"}, {"talent", "T"}, {"user_id", "user_B"}},
     "talent_ritual"},
    {"a ritual of no kind", "purchase", {{"source", "talent_ritual"}, {"op", "grant"}, {"field", "talent_extreme"}, {"talent", "T"}}, ""},
    {"a talent of the academy", "purchase", {{"source", "talent_buy"}, {"field", "talent_extreme"}, {"talent", "T"}, {"user_id", "user_B"}},
     "talent_buy"},
    {"a talent the academy does not teach", "purchase", {{"source", "talent_buy"}, {"field", "talent_extreme"}, {"talent", "X"}}, ""},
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
    {"a story result at its difficulty", "reward", Result({{"mission", "M1"}, {"gold", 300}, {"difficulty", 3}, {"tp", 2}, {"user_id", "user_B"}}),
     "mission_result"},
    {"a story result doubled", "reward", Result({{"mission", "M1"}, {"gold", 600}, {"difficulty", 3}, {"doubled", true}}),
     "mission_result"},
    {"a story result above its difficulty's gold", "reward", Result({{"mission", "M1"}, {"gold", 301}, {"difficulty", 3}}), ""},
    {"a story result above its TP", "reward", Result({{"mission", "M1"}, {"tp", 3}}), ""},
    {"a difficulty past the hardest", "reward", Result({{"mission", "M1"}, {"difficulty", 4}}), ""},
    {"a result of an unknown mission", "reward", Result({{"mission", "M9"}}), ""},
    {"a training's TP", "reward", Result({{"training", "t1"}, {"day", "2026-12-31"}, {"tp", 3}}), "mission_result"},
    {"more than a training's TP", "reward", Result({{"training", "t1"}, {"day", "2026-12-31"}, {"tp", 4}}), ""},
    {"a training without its day", "reward", Result({{"training", "t1"}, {"tp", 3}}), ""},
    {"gold of a result no table bounds", "reward", Result({{"gold", 1}}), ""},
    {"a result no table bounds that grants nothing", "reward", Result({}), "mission_result"},
    {"a level out of range", "reward", Result({{"level", 0}}), ""},
    {"no source", "purchase", {{"id", 7}}, ""},
    {"a source of another kind", "counter", {{"source", "daily_challenge"}, {"id", 7}}, ""},
};

TEST(OwnUserWire, DecodesForTheCallerOnlyAndRefusesWhatItCannotBound) {
    Install();
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.why);
        // The result holds either the command or a text with the reason for refusing, so a null
        // pointer from get_if means the parameters were refused.
        const CommandWire::Made made = CommandWire::Decode({c.kind, c.params}, kCaller);
        const auto* command = std::get_if<std::shared_ptr<const Command>>(&made);
        if (std::string(c.source).empty()) {
            EXPECT_FALSE(command);
            continue;
        }
        // The message is evaluated only when the assertion fails. On success the variant holds no
        // string, and std::get would throw.
        ASSERT_TRUE(command) << std::get<std::string>(made);
        // The first document read is the caller's own, although the parameters may have named
        // user_B.
        EXPECT_EQ((*command)->Reads().front(), "users/user_A");
        // The command is turned back into parameters to see what it kept: the source survives, but
        // the user_id that was sent does not, so it cannot travel on to a later reader.
        const std::optional<docdb::Document> params = (*command)->Params();
        ASSERT_TRUE(params);
        EXPECT_EQ(docdb::FieldOrNull(*params, "source").ToText(), c.source);
        EXPECT_FALSE(params->count("user_id"));
    }
}

// Builds by hand the snapshot of the caller's document that Plan expects, so a plan can be checked
// without a store behind it.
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
    // The device adds a claim of 1000000 tokens. The catalogue's entry for place 0 is token:200,
    // and only that may count.
    const docdb::Document params{{"source", "star_reward"}, {"grade", "D"}, {"index", 0}, {"token", 1000000}};
    // Decoded once for all rows: the command holds the request, and each row varies only the
    // stored document. If decoding were refused, std::get would throw and fail the test.
    const auto made = CommandWire::Decode({"purchase", params}, kCaller);
    const auto& command = std::get<std::shared_ptr<const Command>>(made);
    // The stored stars and claims of one user, and the token balance expected afterwards. With 10
    // tokens stored, the granted reward gives 10 + 200 = 210. The three stars of X do not help, as
    // X is no mission of grade D, and the last row has stars enough but has already claimed place
    // 0.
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
        // The field is left out when a row has no claims, so the command also meets a user who has
        // never claimed a star reward.
        if (!row.claims.empty()) doc["star_reward_claims"] = row.claims;
        const CommandPlan plan = command->Plan({Stored(doc)});
        if (!row.tokens) {
            EXPECT_TRUE(std::holds_alternative<CommandRefusal>(plan));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<CommandChange>(plan));
        const auto& change = std::get<CommandChange>(plan);
        // The reward and its claim must go into a single write, so that one cannot be stored
        // without the other.
        ASSERT_EQ(change.writes.size(), 1u);
        EXPECT_EQ(docdb::FieldOrNull(change.writes[0].data, "token").ToInt32(), *row.tokens);
    }
}

// A result the server made again follows the stored level and pays a training once a day.
TEST(OwnUserWire, ServedMissionResultFollowsTheStoredLevelAndTheTrainingsDay) {
    Install();
    // One result sent by a device, the document it meets, and the TP that should stand afterwards.
    // The level may stay or rise by one against the stored level; a jump from 5 to 7 or a drop to
    // 4 is refused.
    struct Row {
        const char* why;
        docdb::Document params;
        docdb::Document stored;
        std::optional<int> tp;  // none: refused
    };
    const docdb::Document level5{{"level", 5}, {"tp", 10}};
    docdb::Document trainedToday = level5;
    // The stored day equals the day in the parameters, so this user has already been paid for t1
    // on that day. The second win is still accepted but adds nothing: TP stays at 10, where the
    // first win makes it 13.
    trainedToday["tp_trainings"] = docdb::Map{{"t1", "2026-12-31"}};
    const Row rows[] = {
        {"the same level", Result({}), level5, 10},
        {"one level up", Result({{"level", 6}}), level5, 10},
        {"two levels up", Result({{"level", 7}}), level5, std::nullopt},
        {"a level down", Result({{"level", 4}}), level5, std::nullopt},
        {"a training's first win of the day", Result({{"training", "t1"}, {"day", "2026-12-31"}, {"tp", 3}}), level5, 13},
        {"a training's second win of the day", Result({{"training", "t1"}, {"day", "2026-12-31"}, {"tp", 3}}), trainedToday,
         10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // All rows pass decoding, even the jump of two levels, because decoding does not see the
        // stored document. The refusal can only come from Plan.
        const auto made = CommandWire::Decode({"reward", row.params}, kCaller);
        ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const Command>>(made)) << std::get<std::string>(made);
        const CommandPlan plan = std::get<std::shared_ptr<const Command>>(made)->Plan({Stored(row.stored)});
        if (!row.tp) {
            EXPECT_TRUE(std::holds_alternative<CommandRefusal>(plan));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<CommandChange>(plan));
        const docdb::Document& written = std::get<CommandChange>(plan).writes.at(0).data;
        const docdb::Value* tp = docdb::FindField(written, "tp");
        // The write may leave out tp when the result does not change it. The stored 10 then still
        // stands, so a missing field is read as 10.
        EXPECT_EQ(tp ? tp->ToInt32() : 10, *row.tp);
    }
}

// A talent skill made again on the server raises the stored skills, at the level's own price.
TEST(OwnUserWire, TalentSkillUpgradeRaisesTheStoredLevelOnly) {
    Install();
    // The device says that it raises S from level 1. That level is a condition on the stored
    // document, not a value to write.
    const docdb::Document params{{"source", "talent_skill_upgrade"}, {"field", "talent_extreme"}, {"talent", "T"},
                                 {"skill", "S"}, {"level", 1}};
    const auto made = CommandWire::Decode({"purchase", params}, kCaller);
    const auto& command = std::get<std::shared_ptr<const Command>>(made);
    // The level the document holds, and the TP left after the upgrade.
    struct Row {
        int storedLevel;
        std::optional<int> tpAfter;  // none: refused
    };
    // Only a stored level of 1 matches the request. Level 2 is what a repeated request would find,
    // and refusing it prevents a second charge; level 0 would let the device skip a level.
    for (const Row& row : {Row{1, 0}, Row{2, std::nullopt}, Row{0, std::nullopt}}) {
        SCOPED_TRACE(row.storedLevel);
        // The 10 TP are exactly the price of level 2, so a balance that just covers the cost is
        // accepted and ends at 0. R is a second skill of the same talent that the upgrade must
        // leave alone.
        const docdb::Document stored{{"tp", 10}, {"talent_extreme", docdb::Map{{"T", docdb::Map{{"S", row.storedLevel}, {"R", 3}}}}}};
        const CommandPlan plan = command->Plan({Stored(stored)});
        if (!row.tpAfter) {
            EXPECT_TRUE(std::holds_alternative<CommandRefusal>(plan));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<CommandChange>(plan));
        const docdb::Document& written = std::get<CommandChange>(plan).writes.at(0).data;
        EXPECT_EQ(docdb::FieldOrNull(written, "tp").ToInt32(), *row.tpAfter);
        // S goes up by one while R keeps its 3, so the write must not replace the talent's skills
        // with the raised one alone.
        EXPECT_EQ(docdb::FindPath(written, "talent_extreme.T.S")->ToInt32(), 2);
        EXPECT_EQ(docdb::FindPath(written, "talent_extreme.T.R")->ToInt32(), 3);
    }
}

// The TP shop's offer is read beside the balance: the device's figures buy only what it says.
TEST(OwnUserWire, TpShopBuyPaysOnlyTheStoredOffer) {
    Install();
    // The TP and the token cost claimed by the device, and the TP expected after the purchase.
    struct Row {
        int tp;
        int cost;
        std::optional<int> tp_after;  // none: refused
    };
    // The stored offer gives 50 TP for 20 tokens. The first row matches it and turns 10 TP into
    // 60. The second claims more TP and the third a price of 0, and both are refused.
    const Row rows[] = {{50, 20, 60}, {1000000, 20, std::nullopt}, {50, 0, std::nullopt}};
    docdb::Snapshot offer;
    offer.path = "tp_shop/o1";
    offer.id = "o1";
    offer.data = docdb::Document{{"tp", 50}, {"token_cost", 20}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tp);
        const docdb::Document params{{"source", "tp_shop_buy"}, {"offer", "o1"}, {"tp", row.tp}, {"token_cost", row.cost}};
        // All three rows decode, since the offer's figures are not known at this point. They are
        // compared only in Plan, which receives the stored offer.
        const auto made = CommandWire::Decode({"purchase", params}, kCaller);
        const auto& command = std::get<std::shared_ptr<const Command>>(made);
        // The order of the snapshots matters: the user's document comes first, as in the command's
        // reads, and the offer second.
        const CommandPlan plan = command->Plan({Stored({{"tp", 10}, {"token", 100}}), offer});
        if (!row.tp_after) {
            EXPECT_TRUE(std::holds_alternative<CommandRefusal>(plan));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<CommandChange>(plan));
        const docdb::Document& written = std::get<CommandChange>(plan).writes.at(0).data;
        EXPECT_EQ(docdb::FieldOrNull(written, "tp").ToInt32(), *row.tp_after);
        // The price is taken from the same document in the same write: 100 - 20 leaves 80 tokens.
        EXPECT_EQ(docdb::FieldOrNull(written, "token").ToInt32(), 80);
    }
}

}  // namespace
