// The market's sales and the settlements' upgrades against the stored guild: who may, what
// they cost and bring, and what a refusal leaves.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "backend/command_path.h"
#include "game_world.h"
#include "guild/canvas_settlements.h"
#include "guild/guild_action_rights.h"
#include "guild/guild_market_commands.h"
#include "guild/guild_operations.h"
#include "guild/guild_status.h"
#include "ui/text.h"
#include "ui/widgets.h"

using namespace testing_support;

namespace {

using docdb::Map;

// Commits market sales and settlement upgrades to the stored guild and checks the answer together
// with the numbers left behind. A row first calls Seed, which writes the config, the user and the
// guild, then commits one command through CommandPath::CommitNow with kUser as the actor, and
// reads the outcome through At and Guild. Refused rows must leave the checked fields as seeded.
// The last two tests leave the stored guild aside and check the texts and the button a settlement
// shows.
constexpr const char* kUser = "user_MarketElder01";
constexpr const char* kGuild = "guild_MarketMarket";
const std::string kGuildPath = std::string("guilds/") + kGuild;

class GuildMarketTest : public GameWorld {
protected:
    GuildMarketTest() : GameWorld(kAccess) {}

    // The rate is a document value and not an int, so that rows can store 2.5 or a word in the
    // config. memberOf changes only the user's own record.
    void Seed(int position, docdb::Document guild, docdb::Value rate = 3, std::string memberOf = kGuild) {
        ASSERT_TRUE(store->Set("system/config", {{GuildMarketRules::kRateField, std::move(rate)}}).ok());
        ASSERT_TRUE(store->Set(std::string("users/") + kUser,
                               {{"name", "Aki"}, {"guild", memberOf}, {"guild_data", Map{{"position", position}}}})
                        .ok());
        // The guild lists the user even when memberOf names another guild, so that row is refused
        // for what the user's record says and not for a missing list entry.
        guild["members"] = docdb::List{kUser};
        ASSERT_TRUE(store->Set(kGuildPath, std::move(guild)).ok());
    }
    // A failed read or a missing guild gives an empty document, which At then reports as -1.
    docdb::Document Guild() {
        const auto read = store->Get(kGuildPath);
        return read.ok() && read.value.exists() ? *read.value.data : docdb::Document{};
    }
    // Returns -1 for a field that is not there, which keeps it apart from a stored 0. The document
    // stays in a local because the found value points into it.
    std::int64_t At(const char* fieldPath) {
        const docdb::Document guild = Guild();
        const docdb::Value* v = docdb::FindPath(guild, fieldPath);
        return v ? v->ToInt64() : -1;
    }
    const GameUtility::DateTime kNow = Utc(2026, 12, 31, 12);
};

// Each row: the seller's position, the stock, the rate and the amount; a sale moves both
// counters and logs once, a refusal moves nothing.
TEST_F(GuildMarketTest, ASaleTakesTheProvisionsAndPaysTheRoundedUpWarfund) {
    const struct {
        const char* name;
        int position;
        int provisions;
        docdb::Value rate;
        int amount;
        const char* refusal;  // null: sold
        // The war fund gained by the sale, not the total: 5000 / 3 is 1666.67 and pays 1667, while
        // 12000 / 4 pays exactly 3000.
        int warfund;
        const char* memberOf = kGuild;
    } cases[] = {
        {"5000 at 3 rounds up", 2, 5000, 3, 5000, nullptr, 1667},
        {"an exact quotient", 4, 12000, 4, 12000, nullptr, 3000},
        {"below the minimum", 2, 9000, 3, 4999, guild_refusal::kSaleMinimum, 0},
        {"more than stored", 3, 5999, 3, 6000, guild_refusal::kInsufficientProvisions, 0},
        {"an elite", 1, 9000, 3, 5000, guild_refusal::kElderOrHigher, 0},
        {"a rate of 0", 2, 9000, 0, 5000, guild_refusal::kNoMarketRate, 0},
        {"a fractional rate", 2, 9000, 2.5, 5000, guild_refusal::kNoMarketRate, 0},
        {"a rate in words", 2, 9000, "three", 5000, guild_refusal::kNoMarketRate, 0},
        {"a record of another guild", 4, 9000, 3, 5000, guild_refusal::kNotInGuild, 0, "guild_OtherOther"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The war fund starts at 10 to show that a sale adds to it: the first row must end at
        // 1677, not 1667.
        Seed(c.position, {{"provisions", c.provisions}, {"warfund", 10}}, c.rate, c.memberOf);
        const CommandResult answer = CommandPath::CommitNow(*store, GuildMarketSale(kGuild, c.amount, kNow, kUser));
        if (c.refusal) {
            EXPECT_EQ(answer.status, CommandResult::Status::Refused);
            EXPECT_EQ(answer.reason, c.refusal);
            EXPECT_EQ(At("provisions"), c.provisions);
            EXPECT_EQ(At("warfund"), 10);
            // A refusal must not even create the activity list; the seeded guild has none.
            EXPECT_FALSE(docdb::FindField(Guild(), "z_activities"));
            continue;
        }
        ASSERT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
        EXPECT_EQ(At("provisions"), c.provisions - c.amount);
        EXPECT_EQ(At("warfund"), 10 + c.warfund);
        // The answer carries the same gain that was added to the stored war fund.
        EXPECT_EQ(docdb::FieldOrNull(answer.result, kReceivedField).ToInt64(), c.warfund);
        const docdb::Document stored = Guild();
        const docdb::List* log = docdb::FieldOrNull(stored, "z_activities").if_list();
        ASSERT_TRUE(log && log->size() == 1u);
        EXPECT_NE(log->front().ToText().find(" sold " + std::to_string(c.amount) + " provisions for " +
                                             std::to_string(c.warfund) + " warfund"),
                  std::string::npos);
    }
}

// Each row: the upgrader's position, the stored settlements and war fund; an upgrade pays the
// cost of the level reached and raises that building alone.
TEST_F(GuildMarketTest, AnUpgradePaysTheNextLevelsCostUpToTheTop) {
    const struct {
        const char* name;
        int position;
        // A null value means the guild has no settlements field at all; the upgrade must then
        // start from level 0 and reach 1.
        docdb::Value settlements;  // null: none stored
        int warfund;
        const char* building;
        const char* refusal;
        // The level stored afterwards. Refused rows repeat the seeded level, and the unknown
        // building expects -1 because no such field may appear.
        int level;
    } cases[] = {
        {"from 1 with just enough", 2, Map{{"ramen", 1}}, 2750, "ramen", nullptr, 2},
        {"from 4 to the top", 3, Map{{"armory", 4}}, 6000, "armory", nullptr, 5},
        {"none stored yet", 2, docdb::Value(), 2000, "temple", nullptr, 1},
        {"one short", 2, Map{{"ramen", 1}}, 2749, "ramen", guild_refusal::kInsufficientWarfunds, 1},
        {"at the top", 4, Map{{"training_hall", 5}}, 99999, "training_hall", guild_refusal::kSettlementMaxed, 5},
        {"past the top by hand", 4, Map{{"ramen", 7}}, 99999, "ramen", guild_refusal::kSettlementMaxed, 7},
        {"an elite", 1, Map{{"ramen", 0}}, 99999, "ramen", guild_refusal::kElderOrHigher, 0},
        {"no such building", 4, Map{{"ramen", 0}}, 99999, "forge", guild_refusal::kNoSuchSettlement, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        docdb::Document guild{{"warfund", c.warfund}};
        // A null is left out instead of being stored, so the row tests a missing field and not a
        // null one.
        if (!c.settlements.is_null()) guild["settlements"] = c.settlements;
        Seed(c.position, std::move(guild));
        const CommandResult answer = CommandPath::CommitNow(*store, GuildSettlementUpgrade(kGuild, c.building, kUser));
        const std::string level = std::string("settlements.") + c.building;
        if (c.refusal) {
            EXPECT_EQ(answer.status, CommandResult::Status::Refused);
            EXPECT_EQ(answer.reason, c.refusal);
            EXPECT_EQ(At("warfund"), c.warfund);
            EXPECT_EQ(At(level.c_str()), c.level);
            continue;
        }
        ASSERT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
        EXPECT_EQ(At(level.c_str()), c.level);
        // The price is that of the level reached, not the one left: going from 1 to 2 takes all of
        // 2750, and 2749 is refused as one short.
        EXPECT_EQ(At("warfund"), c.warfund - GuildStatus::GetSettlementUpgradeCost(c.level));
        for (const char* other : GuildMarketRules::kSettlements) {
            if (std::string(other) == c.building) continue;
            // The other buildings may be absent, read as -1, or stored as 0; both mean not built,
            // hence at most 0 and not an exact value.
            EXPECT_LE(At((std::string("settlements.") + other).c_str()), 0) << other;
        }
    }
}

TEST(Settlement, TextsShowTheBonusInPercentAndTheKeyAsWords) {
    // The rows fit a fixed step a level: 20 percent for ramen and armory, 8 for temple and 10 for
    // training_hall, so temple at 3 gives 24. An unknown key gives an empty text.
    const struct {
        const char* key;
        int level;
        const char* buff;
    } cases[] = {{"ramen", 3, "+60% Max HP and CP"}, {"armory", 5, "+100% Damage"}, {"temple", 3, "+24% Debuff Resist"},
                 {"temple", 0, "+0% Debuff Resist"}, {"training_hall", 5, "+50% Agility"}, {"forge", 2, ""}};
    for (const auto& c : cases) EXPECT_EQ(Settlement::BuffText(c.key, c.level), c.buff) << c.key << " " << c.level;
    // Each word of the key gets a capital and a space before it, the first word included, so the
    // names begin with a space.
    EXPECT_EQ(Settlement::DisplayName("training_hall"), " Training Hall");
    EXPECT_EQ(Settlement::DisplayName("ramen"), " Ramen");
}

// Below the top a building offers its next level; at the top its button says so and takes no tap.
TEST_F(GuildMarketTest, ABuildingAtTheTopLevelIsMaxed) {
    CanvasSettlements* page = CanvasSettlements::Build(engine::GameObject::Create("Canvas"));
    for (const auto& [level, caption, open] : {std::tuple{4, Settlement::kLevelUp, true}, std::tuple{5, Settlement::kMaxed, false}}) {
        // The level is set before SetData, which brings the texts and the button in line with it;
        // set afterwards, it would not be in what SetData shows.
        page->ramen->currentLevel = level;
        page->ramen->SetData("ramen");
        EXPECT_EQ(page->ramen->level->text, "Level: " + std::to_string(level));
        EXPECT_EQ(page->ramen->btnUpgradeText->text, caption);
        EXPECT_EQ(page->ramen->btnUpgrade->interactable, open);
    }
}

}  // namespace
