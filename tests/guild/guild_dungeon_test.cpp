// Guild dungeon battles and mining as their commands judge them from the stored documents,
// and the dungeon panel's texts.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device.h"
#include "game_world.h"
#include "guild_command_world.h"
#include "guild/canvas_guild_dungeons.h"
#include "guild/guild_dungeon_commands.h"
#include "guild/guild_gate_commands.h"
#include "guild/guild_operations.h"
#include "guild/guild_record_commands.h"

using namespace testing_support;

namespace {

using docdb::Document;
using docdb::List;
using docdb::Map;
using Op = GuildDungeonBattle::Op;

// The tests seed one member, one guild and one dungeon, post commands built by the small helpers
// below, and read the stored fields back. All commands carry the same fixed time, so whether a
// mining job is finished depends only on the finish time a test seeds. Commands are posted through
// the fixture's checked path, which runs each one dry and then for real. The two tests on rules
// and texts touch no store and call the functions directly.
constexpr const char* kActor = "user_Digger";
constexpr const char* kGuild = "guild_DigDigDig01";
constexpr const char* kRival = "guild_RivalRival1";
constexpr const char* kDungeon = "dungeon_Cavern01";
const std::string kActorPath = std::string("users/") + kActor;
const std::string kDungeonPath = std::string("guild_dungeons/") + kDungeon;
// Built from kDungeonPath, so it must stay below it: globals of one source file are initialised in
// the order they are written.
const std::string kEntryPath = kDungeonPath + "/leaderboard/" + kGuild;
const GameUtility::DateTime kNow = Utc(2026, 12, 31, 12);
// Tier 3's battle lists seven characters over its stages: six are monsters.
const DungeonKillTable kKills = {0, 3, 5, 6};

docdb::Timestamp At(GameUtility::DateTime when) { return docdb::Timestamp::FromDateTime(when); }

// A dungeon ready for mining by the member's own guild: no monsters left and that guild in the
// lead. Tests vary the crystals, or pass the rival as leader to get a refusal.
Document Cleared(int crystals, const char* top = kGuild) {
    return {{"tier", 3}, {"monsters", 0}, {"crystals", crystals}, {"is_open", true}, {"top_guild", top}, {"top_slain", 40}};
}

// The job as it is stored under guild_data.dungeon_mine. Its finish compared with kNow decides
// whether it can be paid out.
Map Job(int crystals, GameUtility::DateTime finish) {
    return Map{{"dungeon_id", kDungeon}, {"miner_name", "miner1"}, {"crystals", crystals}, {"date_finish", At(finish)}};
}

std::shared_ptr<const Command> EnterIt() {
    return std::make_shared<const GuildDungeonBattle>(Op::Enter, kDungeon, kGuild, "battle_1", kNow);
}
// The default battle is the one EnterIt opens; any other id stands for a victory without its
// entry. The last argument is the key that ends the log line this victory writes.
std::shared_ptr<const Command> WinIt(const char* battle = "battle_1") {
    return std::make_shared<const GuildDungeonBattle>(Op::Victory, kDungeon, kGuild, battle, kNow, kKills, "E0A030", "k001");
}
std::shared_ptr<const Command> MineIt(const char* option) {
    return std::make_shared<const GuildDungeonMine>(kDungeon, kGuild, option, kNow, "", "k002");
}
std::shared_ptr<const Command> PayItOut() { return GuildDungeonMine::PayOut(kNow); }

class GuildDungeonCommands : public GuildCommandWorld {
protected:
    void SetUp() override { PlayAs(kActor); }

    // Puts member, guild and dungeon back to a known state and removes the guild's leaderboard
    // entry, so kills from an earlier row of the same test are not counted again.
    void Seed(Map guildData, Document dungeon, Document more = {}) {
        Document actor{{"name", "Bo"}, {"guild", kGuild}, {"guild_data", std::move(guildData)},
                       {"device_id", engine::Device::Identifier()}};
        // These go to the top level of the member's document, beside guild_data, which is where
        // the token balance is kept.
        for (auto& [field, value] : more) actor[field] = value;
        ASSERT_TRUE(store->Set(kActorPath, actor).ok());
        ASSERT_TRUE(store->Set(std::string("guilds/") + kGuild, {{"name", "Leaf"}, {"members", List{kActor}}}).ok());
        ASSERT_TRUE(store->Set(kDungeonPath, dungeon).ok());
        ASSERT_TRUE(store->Delete(kEntryPath).ok());
    }
    // Gives -1 for a missing field, and a row may expect just that, as the paid-out job does for
    // guild_data.dungeon_mine.
    std::int64_t IntAt(const std::string& path, const std::string& field) {
        const Document stored = Fields(path);
        const docdb::Value* v = docdb::FindPath(stored, field);
        return v ? v->ToInt64() : -1;
    }
};

TEST(GuildDungeonRules, OptionsYieldByTierAndUnknownNamesYieldNothing) {
    const struct {
        const char* name;
        int tier;
        int yield;
        int provisions;
    } rows[] = {
        {"miner1", 3, 1200, 1500}, {"miner2", 3, 2520, 3000}, {"dynamite", 3, 10050, 0},
        {"miner1", 1, 400, 1500},  {"miner1", 4, 0, 1500},    {"shovel", 3, 0, 999999},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " tier " + std::to_string(r.tier));
        // The yield grows with the tier, for miner1 from 400 at tier 1 to 1200 at tier 3. A tier
        // without dungeons yields 0 though the price stays, and an unknown name yields 0 at a
        // price of 999999.
        EXPECT_EQ(GuildDungeonRules::Yield(r.name, r.tier), r.yield);
        EXPECT_EQ(GuildDungeonRules::ProvisionsPrice(r.name), r.provisions);
    }
    // The content's tier battles credit their characters but the player's own entry.
    EXPECT_EQ(GuildDungeonWrites::Kills(), kKills);
    // Tier 3 must exist before the next line follows the pointer, and tier 4 marks the end of the
    // content. The seven characters counted there are one more than the table's six kills, the
    // difference being the player's own entry.
    ASSERT_TRUE(GuildDungeonBattleFor(3));
    EXPECT_EQ(GuildDungeonBattleFor(3)->CountCharacters(), 7);
    EXPECT_FALSE(GuildDungeonBattleFor(4));
}

TEST(GuildDungeonTexts, PanelShowsStocksClampedLogsNewestFirstAndTheLeaderFirst) {
    // A stock of -5 and 1234567 crystals are both out of range on purpose: the first must read as
    // 0, the second must be shown as 999,999.
    const GuildDungeon dungeon("d1", "Cavern", 2, -5, 2, 1234567, true, std::nullopt);
    EXPECT_EQ(GuildDungeonTexts::Title(dungeon), "Cavern (Tier 2)");
    EXPECT_EQ(dungeon.Monsters(), 0);
    EXPECT_EQ(GuildDungeonTexts::Crystals(dungeon.Crystals()), "999,999");
    EXPECT_EQ(GuildDungeonTexts::Monsters(12), "Monsters: 12");
    EXPECT_EQ(GuildDungeonTexts::EnterQuestion("Cavern"), "Enter Cavern Dungeon?\n(5 onigiris)");
    // Tiers outside 1 to 3 fall back to the nearest picture: 0 shows the first and 9 the third.
    for (const auto& [tier, picture] : {std::pair<int, const char*>{0, "tier1"}, {2, "tier2"}, {9, "tier3"}})
        EXPECT_EQ(GuildDungeonTexts::TierPicture(tier), std::string("pictures/guild/dungeons/") + picture + "-dungeon.png");
    // Two equal texts are both kept by their keys and both shown without them.
    EXPECT_EQ(GuildDungeonTexts::Logs({{"z_logs", List{"old|@|ab12", "same|@|cd34", "same|@|ef56"}}}), "same\nsame\nold\n");
    EXPECT_EQ(GuildDungeonTexts::Logs({}), "");
    EXPECT_EQ(GuildDungeonTexts::Leaderboard({{"Leaf", 40}, {"Oak", 12}}),
              "<color=#F8FF92>1. 40 monsters slain\tLeaf</color>\n2. 12 monsters slain\tOak\n");
    const struct {
        std::chrono::seconds left;
        std::optional<std::string> shown;
    } jobs[] = {
        {std::chrono::seconds(3 * 3600 + 25 * 60 + 7), "Mining in progress.\nTime left: 3h 25m 7s"},
        {std::chrono::seconds(1), "Mining in progress.\nTime left: 0h 0m 1s"},
        {std::chrono::seconds(0), std::nullopt},
        {-std::chrono::seconds(30), std::nullopt},
    };
    // The time left is whole hours, minutes and seconds, so 12307 seconds read 3h 25m 7s. At zero
    // the job counts as finished and there is no text, the same boundary at which a payout is
    // accepted.
    for (const auto& j : jobs) EXPECT_EQ(GuildDungeonTexts::MiningLeft(kNow + j.left, kNow), j.shown) << j.left.count();
}

// Each row: the member's guild record, the dungeon and what is tried in order with the
// refusal each gets (empty: done), then fields as they must be stored.
TEST_F(GuildDungeonCommands, BattlesAndMiningPayOnceAndKeepTheStocksAtOrAboveNone) {
    using Make = std::function<std::shared_ptr<const Command>()>;
    // Holds a function that makes the command, so each try posts a new one. EnterIt fits as it is,
    // but WinIt needs a lambda, since a default argument is lost through a function pointer.
    struct Try {
        Make command;
        std::string refusal;
    };
    // One field read after all tries of a row. Refused rows list the untouched value, which shows
    // that a refusal took no payment.
    struct Expect {
        std::string path;
        std::string field;
        std::int64_t value;
    };
    // Monsters are left and no guild leads, so this dungeon can be entered but not mined. The
    // copies below each change a single field, so a refusal can only come from that field.
    const Document open{{"tier", 3}, {"monsters", 10}, {"crystals", 5000}, {"is_open", true}};
    Document nearlyClear = open;
    nearlyClear["monsters"] = 2;
    Document closed = open;
    closed["is_open"] = false;
    Document empty = open;
    empty["monsters"] = 0;
    // The refusal quotes the member's balance, so this text holds only for the row seeded with 999
    // tokens.
    const std::string tooFewTokens = "Insufficient tokens. Your balance 999.";
    const struct {
        const char* what;
        // Prices are tried at their exact edge: 5 onigiri enter and 4 do not, 1500 provisions hire
        // miner1 and 1499 do not.
        Map guildData;
        // Stocks are tried the same way. Against six kills, a stock of 10 drops to 4, while a
        // stock of 2 stops at 0 and credits only 2. A reserve of 1200 is just enough for miner1
        // and 1199 is refused.
        Document dungeon;
        Document more;
        // The tries of a row build on each other. A victory is refused before the entry, refused
        // for another battle, accepted once, then refused again because its battle is used up.
        std::vector<Try> tries;
        // Dynamite pays at once: the reserve goes from 30000 to 19950 and the member's crystals
        // from 5 to 10055. A miner leaves a job instead, and its crystals arrive only with the
        // payout, as in 5 plus 400 making 405.
        std::vector<Expect> stored;
    } rows[] = {
        {"exactly five onigiri enter", Map{{"onigiri", 5}}, open, {}, {{EnterIt, ""}},
         {{kActorPath, "guild_data.onigiri", 0}}},
        {"four onigiri do not", Map{{"onigiri", 4}}, open, {}, {{EnterIt, guild_refusal::kNoOnigiri}},
         {{kActorPath, "guild_data.onigiri", 4}}},
        {"a closed dungeon is not entered", Map{{"onigiri", 10}}, closed, {}, {{EnterIt, guild_refusal::kDungeonClosed}},
         {{kActorPath, "guild_data.onigiri", 10}}},
        {"a cleared dungeon is not entered", Map{{"onigiri", 10}}, empty, {}, {{EnterIt, guild_refusal::kDungeonCleared}},
         {{kActorPath, "guild_data.onigiri", 10}}},
        {"a victory counts its battle once", Map{{"onigiri", 10}}, open, {},
         {{[] { return WinIt(); }, guild_refusal::kNoDungeonBattle}, {EnterIt, ""}, {[] { return WinIt("battle_2"); }, guild_refusal::kNoDungeonBattle},
          {[] { return WinIt(); }, ""}, {[] { return WinIt(); }, guild_refusal::kNoDungeonBattle}},
         {{kDungeonPath, "monsters", 4}, {kEntryPath, "monsters_slain", 6}, {kDungeonPath, "top_slain", 6},
          {kActorPath, "guild_data.onigiri", 5}}},
        {"the last monsters are all a victory takes", Map{{"onigiri", 5}}, nearlyClear, {},
         {{EnterIt, ""}, {[] { return WinIt(); }, ""}},
         {{kDungeonPath, "monsters", 0}, {kEntryPath, "monsters_slain", 2}}},
        {"a miner for exactly its price", Map{{"provisions", 1500}}, Cleared(1200), {}, {{[] { return MineIt("miner1"); }, ""}},
         {{kDungeonPath, "crystals", 0}, {kActorPath, "guild_data.provisions", 0}, {kActorPath, "guild_data.dungeon_mine.crystals", 1200}}},
        {"a miner one provision short", Map{{"provisions", 1499}}, Cleared(5000), {},
         {{[] { return MineIt("miner1"); }, guild_refusal::kMinerProvisions}}, {{kDungeonPath, "crystals", 5000}}},
        {"a reserve below the yield", Map{{"provisions", 5000}}, Cleared(1199), {},
         {{[] { return MineIt("miner1"); }, guild_refusal::kNoReserves}}, {{kDungeonPath, "crystals", 1199}}},
        {"a guild that does not lead", Map{{"provisions", 5000}}, Cleared(5000, kRival), {},
         {{[] { return MineIt("miner1"); }, guild_refusal::kNotTopSlayer}}, {{kDungeonPath, "crystals", 5000}}},
        {"monsters still roaming", Map{{"provisions", 5000}}, open, {},
         {{[] { return MineIt("miner1"); }, guild_refusal::kDungeonNotCleared}}, {{kDungeonPath, "crystals", 5000}}},
        {"a finished job not yet paid is not replaced", Map{{"provisions", 5000}, {"dungeon_mine", Job(400, kNow - std::chrono::hours(1))}},
         Cleared(5000), {}, {{[] { return MineIt("miner2"); }, guild_refusal::kMineRunning}},
         {{kDungeonPath, "crystals", 5000}, {kActorPath, "guild_data.dungeon_mine.crystals", 400}, {kActorPath, "guild_data.provisions", 5000}}},
        {"dynamite for exactly its tokens", Map{{"crystal", 5}}, Cleared(30000), {{"token", 1000}},
         {{[] { return MineIt("dynamite"); }, ""}, {[] { return MineIt("dynamite"); }, std::string("Insufficient tokens. Your balance 0.")}},
         {{kDungeonPath, "crystals", 19950}, {kActorPath, "token", 0}, {kActorPath, "guild_data.crystal", 10055}}},
        {"dynamite one token short", Map{}, Cleared(20000), {{"token", 999}}, {{[] { return MineIt("dynamite"); }, tooFewTokens}},
         {{kDungeonPath, "crystals", 20000}, {kActorPath, "token", 999}}},
        {"a finished job pays once", Map{{"crystal", 5}, {"dungeon_mine", Job(400, kNow)}}, Cleared(0), {},
         {{PayItOut, ""}, {PayItOut, guild_refusal::kNoMine}},
         {{kActorPath, "guild_data.crystal", 405}, {kActorPath, "guild_data.dungeon_mine", -1}}},
        {"a running job pays nothing", Map{{"crystal", 5}, {"dungeon_mine", Job(400, kNow + std::chrono::seconds(1))}}, Cleared(0), {},
         {{PayItOut, guild_refusal::kMineUnfinished}}, {{kActorPath, "guild_data.crystal", 5}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Seed(row.guildData, row.dungeon, row.more);
        for (std::size_t i = 0; i < row.tries.size(); ++i) {
            // The dry run sees the same stored state just before the real one. If it took the five
            // onigiri itself, the real entry would be refused and the two answers would differ.
            const CommandResult answer = PostChecked(row.tries[i].command());
            EXPECT_EQ(answer.reason, row.tries[i].refusal) << "try " << i;
            // The status is checked beside the reason, so a command that failed outright is not
            // taken for a refusal.
            EXPECT_EQ(answer.status, row.tries[i].refusal.empty() ? CommandResult::Status::Done : CommandResult::Status::Refused)
                << "try " << i;
        }
        for (const Expect& e : row.stored) EXPECT_EQ(IntAt(e.path, e.field), e.value) << e.path << " " << e.field;
    }
}

// The dynamite's tokens go to the member's activity log with the mining's commit; a miner's
// provisions do not.
TEST_F(GuildDungeonCommands, TheDynamitesTokensAreLoggedWithTheirReason) {
    const struct {
        const char* option;
        Map guildData;
        std::size_t lines;
    } rows[] = {{"dynamite", Map{}, 1}, {"miner1", Map{{"provisions", 1500}}, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.option);
        // Seed does not touch the log, so the first row's line would still be there when the
        // second row expects none.
        ASSERT_TRUE(store->Delete(std::string("users_logs/") + kActor).ok());
        // Both rows get the same tokens, so a miner wrongly charged in tokens could pay and would
        // leave a line.
        Seed(row.guildData, Cleared(30000), {{"token", 1200}});
        ASSERT_EQ(PostChecked(MineIt(row.option)).status, CommandResult::Status::Done);
        const Document logs = Doc(std::string("users_logs/") + kActor).value_or(Document{});
        const List* lines = docdb::FieldOrNull(logs, "logs").if_list();
        // A log that was never written counts as zero lines. This also guards the reading of the
        // first line below, which needs one to exist.
        ASSERT_EQ(lines ? lines->size() : 0u, row.lines);
        if (!row.lines) continue;
        const docdb::Map& line = *lines->front().if_map();
        EXPECT_EQ(docdb::FieldOrNull(line, "event").ToText(), "use dynamite for crystals");
        EXPECT_EQ(docdb::FieldOrNull(line, "value").ToInt32(), -1000);
        // The balance is the one after the payment: 1200 minus 1000.
        EXPECT_EQ(docdb::FieldOrNull(line, "balance").ToInt32(), 200);
        EXPECT_EQ(docdb::FieldOrNull(line, "type").ToText(), "token_activity");
        EXPECT_EQ(docdb::FieldOrNull(logs, "user_id").ToText(), kActor);
    }
}

TEST_F(GuildDungeonCommands, AVictoryAndAMiningLeaveTheirLinesAndTheLead) {
    // Six monsters are just what one victory kills, so it clears the dungeon for the mining that
    // follows and equals the rival's 6 without passing it.
    Seed(Map{{"onigiri", 5}}, {{"tier", 3}, {"monsters", 6}, {"crystals", 1200}, {"is_open", true},
                               {"top_guild", kRival}, {"top_slain", 6}});
    ASSERT_EQ(PostChecked(EnterIt()).status, CommandResult::Status::Done);
    ASSERT_EQ(PostChecked(WinIt()).status, CommandResult::Status::Done);
    // A tie leaves the lead where it was: only more kills take it.
    Document dungeon = Fields(kDungeonPath);
    EXPECT_EQ(docdb::FieldOrNull(dungeon, "top_guild").ToText(), kRival);
    // The tie left the rival in front, and only the leading guild may mine, so the lead is handed
    // over directly in the store.
    ASSERT_TRUE(store->Merge(kDungeonPath, {{"top_guild", kGuild}}).ok());
    ASSERT_TRUE(store->Merge(kActorPath, {{"guild_data", Map{{"provisions", 1500}}}}).ok());
    ASSERT_EQ(PostChecked(MineIt("miner1")).status, CommandResult::Status::Done);
    // The copy read earlier knows nothing of the mining, so the document is read again.
    dungeon = Fields(kDungeonPath);
    const List* lines = docdb::FieldOrNull(dungeon, "z_logs").if_list();
    // The victory's line comes first and the mining's second, as lines are stored oldest first.
    // Exactly two also shows that entering writes none.
    ASSERT_TRUE(lines && lines->size() == 2);
    const std::string prefix = "<color=#F8FF92>[(UTC+0) ";
    // Finding the prefix at position 0 means the line starts with it. The time that follows is not
    // compared.
    EXPECT_EQ((*lines)[0].ToText().rfind(prefix, 0), 0u);
    const std::string raided = "</color> <color=#E0A030>Bo</color> from Leaf guild have raided this dungeon!|@|k001";
    // The colour and the key are those WinIt passed in, while the two names come from the stored
    // member and guild.
    EXPECT_NE((*lines)[0].ToText().find(raided), std::string::npos) << (*lines)[0].ToText();
    const std::string mined = "</color> <color=#FFFFFF>Bo</color> started mining for 1200 crystals.|@|k002";
    EXPECT_NE((*lines)[1].ToText().find(mined), std::string::npos) << (*lines)[1].ToText();
    // The victory created this entry, since Seed had deleted it, and gave it the guild's name from
    // the guild's document.
    EXPECT_EQ(docdb::FieldOrNull(Fields(kEntryPath), "guild_name").ToText(), "Leaf");
}

}  // namespace
