// The roll of an expedition reward card by kind and rank.
#include <gtest/gtest.h>

#include <set>

#include "battle/battle_system.h"
#include "content/template.h"
#include "engine/random.h"
#include "game_world.h"
#include "ui/rect_transform.h"
#include "world/expedition_reward.h"

using namespace testing_support;

namespace {

// Cards are dealt from their templates into a battle record whose rank sets the range of the roll,
// and are then read back through quantity, label and star. The main test drives the roll through
// the static generator pointer of ExpeditionReward, one seed at a time, and checks the ranges as
// well as that both outcomes occur. The scroll test is the counterpart, where the quantity is a
// constant.
class ExpeditionRewardTest : public GameWorld {
protected:
    ExpeditionRewardTest() {
        ExpeditionReward::RegisterTemplates();
        root = engine::GameObject::Create("Grid");
        root->AddComponent<ui::RectTransform>()->Stretch();
    }

    // Deals a card of the template in a battle of the rank.
    ExpeditionReward* Deal(const char* name, NinjaRank rank) {
        // The battle is filled in before the template is instantiated, since callers read the
        // rolled quantity as soon as Deal returns.
        BattleData record;
        record.mode = BattleMode::Expedition;
        record.expeditionRank = rank;
        BattleState& battle = BattleSystem::Instance->state();
        battle.record = record;
        battle.running = true;
        engine::GameObject* card = content::Instantiate(name, root);
        return card ? card->GetComponent<ExpeditionReward>() : nullptr;
    }

    engine::GameObject* root = nullptr;
};

TEST_F(ExpeditionRewardTest, EachKindRollsItsQuantityAndTheStarMarksALuckyRoll) {
    struct Case {
        const char* name;
        const char* cardTemplate;
        NinjaRank rank;
        int low, high;       // without the star
        // The star doubles gold: a plain Genin roll of 100 to 399 becomes 200 to 798. The rank
        // scales both ends, so Jounin has three times the Genin range (300 to 1197) and Ninja
        // Tutor five times.
        int starLow, starHigh;  // with it
        // Doubled gold is even. A starred token card may hold 3, so it is left out of that check.
        bool starEven;
    } cases[] = {
        {"Genin gold", ExpeditionReward::kGoldTemplate, NinjaRank::Genin, 100, 399, 200, 798, true},
        {"Jounin gold", ExpeditionReward::kGoldTemplate, NinjaRank::Jounin, 300, 1197, 600, 2394, true},
        {"Ninja Tutor gold", ExpeditionReward::kGoldTemplate, NinjaRank::NinjaTutor, 500, 1995, 1000, 3990, true},
        {"tokens", ExpeditionReward::kTokenTemplate, NinjaRank::Jounin, 1, 1, 2, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<int> seen;
        bool starred = false, plain = false;
        for (int seed = 1; seed <= 200; ++seed) {
            // A fresh generator for each seed makes a failing deal repeatable from its seed alone.
            engine::Random random(seed);
            ExpeditionReward::random = &random;
            ExpeditionReward* card = Deal(c.cardTemplate, c.rank);
            ASSERT_NE(card, nullptr);
            const bool star = card->star->activeSelf();
            const int q = card->quantity;
            EXPECT_EQ(card->itemQty->text, "x" + std::to_string(q));
            if (star) {
                starred = true;
                EXPECT_GE(q, c.starLow);
                EXPECT_LE(q, c.starHigh);
                if (c.starEven) {
                    EXPECT_EQ(q % 2, 0) << q;
                }
            } else {
                plain = true;
                EXPECT_GE(q, c.low);
                EXPECT_LE(q, c.high);
            }
            if (q == 3) {
                EXPECT_TRUE(star) << "x3 always carries the star";
            }
            seen.insert(q);
            // Removed before the next deal, or 200 cards per case would pile up under the grid.
            engine::Destroy(card->gameObject());
        }
        EXPECT_TRUE(starred && plain) << "both rolls come up over 200 seeds";
        // This compares pointers, not text. It works because the table stores the very same
        // constant.
        if (c.cardTemplate == ExpeditionReward::kTokenTemplate) {
            // Equality of the sets demands that 1, 2 and 3 all turn up and that nothing else does.
            EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
        }
    }
    // The pointer last aimed at a generator local to the loop, so it must not outlive the test.
    ExpeditionReward::random = nullptr;
}

TEST_F(ExpeditionRewardTest, AScrollCardKeepsTheCountItsTemplateShows) {
    ExpeditionReward* card = Deal(ExpeditionReward::kScrollTemplate, NinjaRank::Genin);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->itemQty->text, ExpeditionReward::kScrollCount);
    EXPECT_EQ(card->quantity, ExpeditionReward::kScrollQuantity);
    EXPECT_FALSE(card->star->activeSelf());
}

}  // namespace
