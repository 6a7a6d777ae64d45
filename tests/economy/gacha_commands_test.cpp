// The roll's and the wish's plans on a real store: prices, allowances, grants and duplicates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/command_path.h"
#include "data/pet_records_codec.h"
#include "economy/gacha_commands.h"
#include "economy/gacha_draw.h"
#include "game_world.h"

using namespace testing_support;

namespace {

// Each case writes a full user document, commits one roll or wish command on it through
// CommandPath, and reads the document back to see what was spent and granted. The rows of a table
// share one store but not their data, because Run overwrites the user first; a wish row that
// expects no token field relies on the row before it leaving none behind. Tables with a single
// entry make the drawn reward certain, so the seed matters just where several entries compete. The
// last test leaves the store out and applies grants straight to a PlayerData.
constexpr const char* kUser = "user_Gacha";
constexpr const char* kPath = "users/user_Gacha";
constexpr int kFemaleClothing = 3;

// With the default weight of 1, an entry alone in its table is drawn on every roll.
SOGachaReward Amount(GachaRewardType type, int value, float weight = 1) {
    SOGachaReward entry;
    entry.probability = weight;
    entry.type = type;
    entry.intValue = value;
    return entry;
}

// Weapons, backs, accessories and clothing are told apart by id, jutsus and pets by key, so those
// rows pass id 0. The gold is what an egg pays when the reward is already held.
SOGachaReward Permanent(CatalogueKind kind, int id, int gold, std::string key = {}, float weight = 1) {
    SOGachaReward entry;
    entry.probability = weight;
    entry.type = GachaRewardType::Permanent;
    entry.permanent = CatalogueRef{kind, id, std::move(key)};
    entry.goldCounterValue = gold;
    if (kind == CatalogueKind::Clothing) entry.femaleClothingId = kFemaleClothing + 10;
    return entry;
}

// The second member lists the clothing ids that mark a character as female. It is compared with
// what the user wears, not with the reward.
GachaTerms Terms(std::vector<SOGachaReward> entries) { return GachaTerms{std::move(entries), {kFemaleClothing}}; }

class GachaCommandsTest : public GameWorld {
protected:
    GachaCommandsTest() : GameWorld(kServices) {}

    // EXPECT is used because ASSERT can't appear in a function that returns a value. CommitNow
    // hands back the result directly, so the store can be read as soon as Run returns.
    CommandResult Run(const Command& command, const docdb::Document& user) {
        EXPECT_TRUE(store->Set(kPath, user).ok());
        return CommandPath::CommitNow(*store, command);
    }
    // Dereferences the data without a check, so it may be called only after Run has stored the
    // user.
    docdb::Document Stored() { return *store->Get(kPath).value.data; }
    // Returns -1 for a missing field, which keeps it apart from a stored 0. The document stays in
    // a local because FindPath returns a pointer into it.
    std::int64_t At(const char* path) {
        const docdb::Document user = Stored();
        const docdb::Value* value = docdb::FindPath(user, path);
        return value ? value->ToInt64() : -1;
    }
};

TEST_F(GachaCommandsTest, ARollIsRefusedBelowItsPriceOrLevelAndSpendsExactlyItsPrice) {
    const GachaTerms gold = Terms({Amount(GachaRewardType::Gold, 50)});
    // The rows sit on the edges of each rule: 100 tokens pay for one roll and leave 0, 1000 pay
    // 900 for ten and leave 100, while 99 and 899 are refused. Level 10 is enough and level 9 is
    // not.
    const struct {
        const char* what;
        int level;
        int tokens;
        int count;
        GachaTerms terms;
        // Empty means the roll must succeed; the checks below use that to choose between the
        // granted and the untouched values.
        std::string refusal;
        int tokensAfter;
    } cases[] = {
        {"one roll at exactly its price", 10, 100, 1, gold, "", 0},
        {"ten rolls for 900", 30, 1000, 10, gold, "", 100},
        {"a level below 10", 9, 1000, 1, gold, GachaRoll::kLevelTooLow, 1000},
        {"a token short of one roll", 10, 99, 1, gold, GachaRoll::kInsufficient, 99},
        {"a token short of ten", 10, 899, 10, gold, GachaRoll::kInsufficient, 899},
        {"an empty table", 10, 100, 1, Terms({}), GachaDraw::kInvalidDistribution, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandResult answer =
            Run(GachaRoll(kUser, c.count, c.terms, 7), {{"level", c.level}, {"token", c.tokens}, {"gold", 0}});
        EXPECT_EQ(answer.reason, c.refusal);
        EXPECT_EQ(At("token"), c.tokensAfter);
        // Every egg pays 50, so ten rolls add 500 in one commit. A refused roll must leave the
        // gold at 0.
        EXPECT_EQ(At("gold"), c.refusal.empty() ? 50 * c.count : 0);
        EXPECT_EQ(GachaRoll::EggsOf(answer.result).size(), c.refusal.empty() ? static_cast<std::size_t>(c.count) : 0u);
    }
}

// Every egg of a pull is granted with its payment; an egg whose reward is owned (already, or
// from an earlier egg of the same pull) pays its gold instead.
TEST_F(GachaCommandsTest, APullGrantsEveryEggAndPaysGoldForDuplicates) {
    // The ten eggs of each pull hold the same reward, so a new reward is granted by the first egg
    // and the other nine are duplicates within the pull.
    const struct {
        const char* what;
        SOGachaReward reward;
        docdb::Document owned;
        const char* field;
        // The whole field as it must stand afterwards, order included: back item 1 goes behind the
        // 2 already held. Unreadable pet text must come back unchanged.
        docdb::Value granted;
        // Gold from the first egg alone: 0 when the reward is new, the reward's own gold when the
        // user had it before. Damaged pet records count as owned here, so that row pays from the
        // first egg on.
        int firstGold;
    } cases[] = {
        {"a weapon", Permanent(CatalogueKind::Weapon, 24, 300), {}, "all_weapons", docdb::List{24}, 0},
        {"a weapon owned already", Permanent(CatalogueKind::Weapon, 24, 300), {{"all_weapons", docdb::List{24}}},
         "all_weapons", docdb::List{24}, 300},
        {"a back item", Permanent(CatalogueKind::Back, 1, 100), {{"all_backs", docdb::List{2}}}, "all_backs",
         docdb::List{2, 1}, 0},
        {"an accessory", Permanent(CatalogueKind::Accessory, 0, 100), {}, "all_accessories", docdb::List{0}, 0},
        {"a jutsu", Permanent(CatalogueKind::Jutsu, 0, 100, "fire-1"), {}, "all_jutsus", docdb::List{"fire-1"}, 0},
        {"clothing for a male character", Permanent(CatalogueKind::Clothing, 4, 100), {{"gear", docdb::Map{{"clothing_id", 1}}}},
         "all_clothing", docdb::List{4}, 0},
        {"clothing for a female character", Permanent(CatalogueKind::Clothing, 4, 100),
         {{"gear", docdb::Map{{"clothing_id", kFemaleClothing}}}}, "all_clothing", docdb::List{kFemaleClothing + 10}, 0},
        {"a female character's clothing owned", Permanent(CatalogueKind::Clothing, 4, 100),
         {{"gear", docdb::Map{{"clothing_id", kFemaleClothing}}}, {"all_clothing", docdb::List{kFemaleClothing + 10}}},
         "all_clothing", docdb::List{kFemaleClothing + 10}, 100},
        {"a pet", Permanent(CatalogueKind::Pet, 0, 100, "pet_tide_otter"), {{"pets", R"({"pet_ember_fox":[1,40]})"}}, "pets",
         R"({"pet_ember_fox":[1,40],"pet_tide_otter":[0,0]})", 0},
        {"damaged pet records are kept", Permanent(CatalogueKind::Pet, 0, 100, "pet_tide_otter"), {{"pets", "{oops"}},
         "pets", "{oops", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The row's fields are copied and then completed with a level above the minimum and
        // exactly the price of ten rolls, which is why the tokens must end at 0.
        docdb::Document user = c.owned;
        user["level"] = 12;
        user["token"] = 900;
        user["gold"] = 0;
        const CommandResult answer = Run(GachaRoll(kUser, 10, Terms({c.reward}), 3), user);
        // Stops the test on a refusal, since the egg checks below mean nothing without a completed
        // pull.
        ASSERT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
        const std::vector<GachaEgg> eggs = GachaRoll::EggsOf(answer.result);
        ASSERT_EQ(eggs.size(), 10u);
        EXPECT_EQ(eggs.front().convertedGold, c.firstGold);
        for (std::size_t i = 1; i < eggs.size(); ++i) EXPECT_EQ(eggs[i].convertedGold, c.reward.goldCounterValue);
        // For the new weapon this is 0 + 9 * 300 = 2700; for the weapon owned already it is 300 +
        // 2700 = 3000.
        EXPECT_EQ(At("gold"), c.firstGold + 9 * c.reward.goldCounterValue);
        EXPECT_EQ(At("token"), 0);
        // Comparing the whole value also catches a duplicate that was appended as well as paid
        // for.
        EXPECT_EQ(docdb::FieldOrNull(Stored(), c.field), c.granted);
    }
}

TEST_F(GachaCommandsTest, AWishSpendsTheDaysAllowanceWithItsGrantOrNothing) {
    // The user has no token field in these rows, so a granted wish must create it with 60.
    const GachaTerms tokens = Terms({Amount(GachaRewardType::Token, 60)});
    // Both weapons weigh 1 and the TP 0.01. With weapon 24 owned, the accepted result is weapon 5
    // in about 99 of 100 wishes and the TP in the rest, so the checks below allow for both.
    const GachaTerms weapons = Terms({Permanent(CatalogueKind::Weapon, 24, 300), Permanent(CatalogueKind::Weapon, 5, 300),
                                      Amount(GachaRewardType::Tp, 4, 0.01f)});
    const struct {
        const char* what;
        docdb::Document user;
        GachaTerms terms;
        std::string refusal;
        const char* field;
        // An empty Value means the field must be absent, which shows that a refused wish wrote no
        // tokens.
        docdb::Value after;
    } cases[] = {
        {"the day's wish", {{"metadata", docdb::Map{{"wishing_tree", 1}}}}, tokens, "", "token", 60},
        {"the wish spent", {{"metadata", docdb::Map{{"wishing_tree", 0}}}}, tokens, WishingTreeWish::kAlreadyWished, "token",
         docdb::Value()},
        {"no allowance stored", {{"metadata", docdb::Map{{"reward_rolls", 5}}}}, tokens, WishingTreeWish::kAlreadyWished,
         "token", docdb::Value()},
        {"an empty table", {{"metadata", docdb::Map{{"wishing_tree", 1}}}}, Terms({}), GachaDraw::kInvalidDistribution,
         "metadata.wishing_tree", 1},
        // Drawn again until the weapon not owned (or the rare TP) comes up.
        {"an owned weapon drawn again",
         {{"metadata", docdb::Map{{"wishing_tree", 1}}}, {"all_weapons", docdb::List{24}}, {"tp", 0}}, weapons, "",
         "metadata.wishing_tree", 0},
        {"every reward owned keeps the wish", {{"metadata", docdb::Map{{"wishing_tree", 1}}}, {"all_weapons", docdb::List{24}}},
         Terms({Permanent(CatalogueKind::Weapon, 24, 300)}), WishingTreeWish::kNoWish, "metadata.wishing_tree", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Run stores the user again for every seed, so each wish starts with the row's own
        // allowance.
        for (std::uint64_t seed = 1; seed <= 5; ++seed) {
            const CommandResult answer = Run(WishingTreeWish(kUser, c.terms, seed), c.user);
            EXPECT_EQ(answer.reason, c.refusal);
            const docdb::Document stored = Stored();
            const docdb::Value* after = docdb::FindPath(stored, c.field);
            EXPECT_EQ(after ? *after : docdb::Value(), c.after);
            // A refusal carries no entry, and its allowance may still be 1, as with the empty
            // table, so the checks further down apply to granted wishes only.
            if (!c.refusal.empty()) {
                EXPECT_FALSE(WishingTreeWish::EntryOf(answer.result));
                continue;
            }
            EXPECT_EQ(docdb::FindPath(stored, WishingTreeWish::kAllowanceField)->ToInt64(), 0);
            // 99 lies beyond the largest table here, which has three entries, so a missing entry
            // fails the next assertion instead of being used as an index.
            const std::size_t entry = WishingTreeWish::EntryOf(answer.result).value_or(99);
            ASSERT_LT(entry, c.terms.entries.size());
            // Weapon 24 is held from the start, so a permanent reward can only be weapon 5,
            // appended behind it.
            if (c.terms.entries[entry].permanent) {
                EXPECT_EQ(docdb::FieldOrNull(stored, "all_weapons"), docdb::Value(docdb::List{24, 5}));
            } else if (c.terms.entries[entry].type == GachaRewardType::Tp) {
                EXPECT_EQ(docdb::FieldOrNull(stored, "tp").ToInt64(), 4);
            }
        }
    }
}

// The last argument chooses the female piece: the clothing grant passes true and ends as 13, not
// 4.
TEST(GachaGrant, TheModelGainsWhatTheDocumentGained) {
    PlayerData player;
    player.jsonPets = R"({"pet_ember_fox":[1,40]})";
    ApplyGachaGrant(player, Permanent(CatalogueKind::Weapon, 24, 0), false);
    ApplyGachaGrant(player, Permanent(CatalogueKind::Clothing, 4, 0), true);
    ApplyGachaGrant(player, Permanent(CatalogueKind::Jutsu, 0, 0, "fire-1"), false);
    // Repeats the grant above; the list must still hold the jutsu once.
    ApplyGachaGrant(player, Permanent(CatalogueKind::Jutsu, 0, 0, "fire-1"), false);
    ApplyGachaGrant(player, Permanent(CatalogueKind::Pet, 0, 0, "pet_tide_otter"), false);
    ApplyGachaGrant(player, Amount(GachaRewardType::Gold, 500), false);
    EXPECT_EQ(player.GetAllWeapons(), std::vector<int>{24});
    EXPECT_EQ(player.GetAllClothing(), std::vector<int>{kFemaleClothing + 10});
    EXPECT_EQ(player.allJutsus, std::vector<std::string>{"fire-1"});
    // The new pet joins the existing record with [0,0], the same text the store test expects in
    // the document.
    EXPECT_EQ(player.jsonPets, R"({"pet_ember_fox":[1,40],"pet_tide_otter":[0,0]})");
}

}  // namespace
