// The battle questions and the generated battles (golden file).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "battle/battle_fighter.h"
#include "battle/battle_generator.h"
#include "battle/battle_questions.h"
#include "battle/battle_system.h"
#include "data/battle_data.h"
#include "data/resource_manager.h"
#include "golden_file.h"
#include "shell/game_utility.h"
#include "test_world.h"

namespace {

// Every kind of fighter answers at most one of the three identity questions, and the
// combined question is exactly their union.
TEST(BattleQuestions, EachFighterHasOneIdentity) {
    // The last two rows expect no from all three questions. PlayerEnemyNPC shares the "Player"
    // prefix with the first three tags, so matching on the prefix alone would give it a wrong
    // identity.
    struct Case {
        BattleFighter fighter;
        bool player, ai, live;
    };
    const Case cases[] = {
        {{"Player", false, 100, {}}, true, false, false},
        {{"PlayerAllyNPC", true, 100, {}}, false, true, false},
        {{"PlayerEnemyLive", false, 100, {}}, false, false, true},
        {{"PlayerEnemyNPC", false, 100, {}}, false, false, false},
        {{"Pet", false, 100, {}}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fighter.tag);
        EXPECT_EQ(BattleQuestions::IsPlayer(&c.fighter), c.player);
        EXPECT_EQ(BattleQuestions::IsAiTeammate(&c.fighter), c.ai);
        EXPECT_EQ(BattleQuestions::IsLiveEnemy(&c.fighter), c.live);
        // This sum checks the table itself: a new row with two flags set fails here even if the
        // questions agree with it.
        EXPECT_LE(int(c.player) + int(c.ai) + int(c.live), 1);
        EXPECT_EQ(BattleQuestions::IsPlayerLike(&c.fighter), c.player || c.ai || c.live);
    }
    EXPECT_FALSE(BattleQuestions::IsPlayerLike(nullptr));
    // Asked before the world and its battle system exist, so the question has to answer false
    // instead of reading through a missing system.
    EXPECT_FALSE(BattleQuestions::IsOnlinePvp()) << "no battle screen";
    testing_support::TestWorld world;
    auto* system = engine::GameObject::Create("Battle")->AddComponent<BattleSystem>();
    BattleData live;
    live.mode = BattleMode::OnlinePvp;
    system->Begin(live);
    system->Enable({});
    EXPECT_TRUE(BattleQuestions::IsOnlinePvp());
}

TEST(BattleQuestions, EffectCalculations) {
    BattleFighter f;
    f.maxHp = 999;
    // Without a Freeze effect the answer is -1, which no real HP threshold can be mistaken for.
    EXPECT_EQ(BattleQuestions::GetFreezeHp(f), -1);
    f.effects = {{EffectKind::CpCost, {}, 0, 0.25f}, {EffectKind::Freeze, {}, 0, 0.1f},
                 {EffectKind::CpCost, {}, 0, 0.25f}, {EffectKind::Freeze, {}, 0, 0.5f}};
    // The 0.1 entry alone decides: 999 × 0.1 = 99.9, cut to 99. The 0.5 entry would give 499, and
    // the two added up 599.
    EXPECT_EQ(BattleQuestions::GetFreezeHp(f), 99);
    // The two cost effects compound: 10 × 1.25 × 1.25 = 15.625, which ends as 16. Adding the
    // shares first would give only 15.
    EXPECT_EQ(BattleQuestions::ApplyCpCostEffects(10, f), 16);
    EXPECT_EQ(BattleQuestions::ApplyCpCostEffects(0, f), 0);
}

// Fills a resource manager with a few known names, so a test can tell from a reference where a
// fighter came from. Genin has three enemies, Chunin one, and the other ranks have no list at all,
// which the last test relies on.
class RandomBattle : public ::testing::Test {
protected:
    RandomBattle() {
        // The constructor body runs after the members are initialised, so world already exists
        // when this object is created.
        resources = engine::GameObject::Create("Resources")->AddComponent<ResourceManager>();
        resources->mainPlayer = {"player"};
        for (int i = 0; i < 6; ++i) resources->battleBacks.push_back({"back_" + std::to_string(i)});
        resources->enemyLists.push_back({NinjaRank::Genin, {{"bandit"}, {"wolf"}, {"rogue_ninja"}}});
        resources->enemyLists.push_back({NinjaRank::Chunin, {{"only_one"}}});
    }
    static std::string Describe(const BattleData& b) {
        std::ostringstream out;
        out << "back " << b.battleBackId << " rank " << ToString(b.expeditionRank) << " expedition "
            << b.Is(BattleMode::Expedition) << "\n";
        for (const BattleStage& s : b.stages) {
            out << "stage back " << s.overrideBattleBackId << ":";
            for (const Characters& c : s.characters) out << " " << c.position << "=" << c.assetRef.reference;
            out << "\n";
        }
        return out.str();
    }
    testing_support::TestWorld world;
    ResourceManager* resources = nullptr;
};

TEST_F(RandomBattle, SameSeedSameBattleAndGolden) {
    std::string all;
    for (int stages : {1, 5}) {
        // The engine is shared and moves on with each draw, so it is seeded again before the
        // second call; otherwise that call would continue the sequence.
        GameUtility::Random().seed(20240301);
        BattleData first = BattleGenerator::GenerateBattleData(NinjaRank::Genin, stages, true);
        GameUtility::Random().seed(20240301);
        BattleData second = BattleGenerator::GenerateBattleData(NinjaRank::Genin, stages, true);
        EXPECT_EQ(first, second);
        all += Describe(first);
    }
    testing_support::ExpectGolden(all, "battle/golden/random_battle_seed20240301.txt");
}

TEST_F(RandomBattle, StagesBackgroundsAndPlaces) {
    for (int seed = 0; seed < 40; ++seed) {
        GameUtility::Random().seed(seed);
        BattleData b = BattleGenerator::GenerateBattleData(NinjaRank::Genin, 5, false);
        ASSERT_EQ(b.stages.size(), 5u);
        EXPECT_FALSE(b.Is(BattleMode::OfflinePvp) || b.Is(BattleMode::OnlinePvp) || b.Is(BattleMode::Expedition));
        // Stages share a background in pairs: 0 with 1, 2 with 3, while stage 4 starts a new pair
        // and its background is also the battle's.
        EXPECT_EQ(b.stages[0].overrideBattleBackId, b.stages[1].overrideBattleBackId);
        EXPECT_EQ(b.stages[2].overrideBattleBackId, b.stages[3].overrideBattleBackId);
        EXPECT_EQ(b.battleBackId, b.stages[4].overrideBattleBackId);
        for (std::size_t j = 0; j < b.stages.size(); ++j) {
            const auto& chars = b.stages[j].characters;
            // Only stage 0 holds the player, at index 0, so its enemies start at index 1. With two
            // or three enemies, it has 3 to 4 fighters and the later stages 2 to 3.
            std::size_t player = j == 0 ? 1 : 0;
            ASSERT_GE(chars.size(), 2 + player);
            ASSERT_LE(chars.size(), 3 + player);
            if (j == 0) {
                EXPECT_EQ(chars[0].position, 0);
                EXPECT_EQ(chars[0].assetRef.reference, "player");
            }
            for (std::size_t k = player; k < chars.size(); ++k) {
                // Enemy places run from 3 upwards without gaps: in stage 0, k = 1 gives 3 + 1 - 1
                // = 3, and in a later stage k = 0 gives 3 as well.
                EXPECT_EQ(chars[k].position, static_cast<int>(3 + k - player));
                EXPECT_NE(chars[k].assetRef.reference, "player");
            }
        }
    }
}

TEST_F(RandomBattle, OneReferenceFillsEveryPlaceAndOneStageOneBackground) {
    GameUtility::Random().seed(7);
    BattleData b = BattleGenerator::GenerateBattleData(NinjaRank::Chunin, 1, true);
    ASSERT_EQ(b.stages.size(), 1u);
    EXPECT_EQ(b.stages[0].overrideBattleBackId, b.battleBackId);
    for (std::size_t k = 1; k < b.stages[0].characters.size(); ++k)
        EXPECT_EQ(b.stages[0].characters[k].assetRef.reference, "only_one");
    std::vector<AssetRef> given{{"given"}};
    // There is no Jounin list in the fixture, so the enemies can come only from the list passed
    // in.
    b = BattleGenerator::GenerateBattleData(NinjaRank::Jounin, 2, false, &given);
    EXPECT_EQ(b.stages[1].characters[0].assetRef.reference, "given");
    // A rank without a list gives stages without enemies rather than a crash.
    b = BattleGenerator::GenerateBattleData(NinjaRank::NinjaTutor, 2, false);
    EXPECT_EQ(b.stages[0].characters.size(), 1u);
    EXPECT_TRUE(b.stages[1].characters.empty());
}

}  // namespace
