// The rank progress widget: fill per band, title, pointer hint and one exam per click.
#include <gtest/gtest.h>

#include "player/rank_progress.h"
#include "data/resource_manager.h"
#include "game_world.h"

using namespace testing_support;

namespace {

// Checks the rank widget by starting play with a chosen rank and level, refreshing it and reading
// its fill, title, hint and click. The fill is the share of the current rank's level band, held
// between 0 and 1. One widget serves a whole test through several refreshes, so anything left over
// from an earlier refresh would show.
class RankProgressTest : public GameWorld {
protected:
    void SetUp() override {
        GameWorld::SetUp();
        auto* resources = engine::GameObject::Create("Resources")->AddComponent<ResourceManager>();
        // The five badges all carry the same rank value, so the expected tutor badge cannot be
        // found through that field.
        for (const char* badge : {"genin", "chunin", "jounin", "special", "tutor"})
            resources->ranks.push_back({NinjaRank::Genin, {std::string("badges/") + badge}});
        widget = RankProgress::Create(nullptr);
        RankProgress::openExam = [this](NinjaRank rank) { opened.push_back(rank); };
    }
    void TearDown() override {
        // The callback is static and captures this fixture, so it must not outlive it.
        RankProgress::openExam = nullptr;
        GameWorld::TearDown();
    }
    void Show(const std::string& rank, int level, int chuninStage = 0) {
        PlayerData d;
        d.rank = rank;
        d.level = level;
        d.chuninExamStage = chuninStage;
        Play(d);
        widget->ShowRankProgress();
    }
    RankProgress* widget = nullptr;
    std::vector<NinjaRank> opened;
};

TEST_F(RankProgressTest, FillByBand) {
    struct Case {
        const char* rank;
        int level;
        float fill;
        const char* title;
    };
    // Genin runs from level 1 to 20, so level 10 gives (10 - 1) / (20 - 1) = 9/19, and level 25
    // stops at 1. Chunin 19 lies below its band and gives 0, not a negative fill; Chunin 30 is
    // half way, which fits a band from 20 to 40.
    const Case cases[] = {
        {"Genin", 1, 0, "Road to Chunin"},          {"Genin", 10, 9.0f / 19, "Road to Chunin"},
        {"Genin", 25, 1, "Road to Chunin"},         {"Chunin", 19, 0, "Road to Jounin"},
        {"Chunin", 30, 0.5f, "Road to Jounin"},     {"Jounin", 50, 0.5f, "Road to Special Jounin"},
        {"SpecialJounin", 70, 0.5f, "Road to Ninja Tutor"},
    };
    for (const Case& c : cases) {
        Show(c.rank, c.level);
        EXPECT_FLOAT_EQ(widget->Fill(), c.fill) << c.rank << " " << c.level;
        EXPECT_EQ(widget->title->text, c.title);
    }
    EXPECT_EQ(widget->nextRankIcon->sprite, "badges/tutor");
}

TEST_F(RankProgressTest, PointerHintOnlyAtTwentyBeforeStageFive) {
    // Level 21 at stage 0 hides the hint, so it belongs to level 20 exactly and not to level 20
    // and above.
    for (const auto& [level, stage, shown] : {std::tuple{20, 4, true}, std::tuple{20, 5, false}, std::tuple{21, 0, false}}) {
        Show("Genin", level, stage);
        EXPECT_EQ(widget->pointerGuide->activeSelf(), shown) << level << "/" << stage;
    }
}

TEST_F(RankProgressTest, EachRefreshReplacesTheClickAction) {
    // If a refresh added a click action instead of replacing it, one click would open five exams.
    for (int i = 0; i < 5; ++i) Show("Chunin", 30);
    ASSERT_TRUE(widget->GetComponent<ui::Button>()->Click());
    EXPECT_EQ(opened, (std::vector<NinjaRank>{NinjaRank::Jounin}));
    Show("NinjaTutor", 90);
    EXPECT_FLOAT_EQ(widget->Fill(), 1);
    widget->GetComponent<ui::Button>()->Click();
    EXPECT_EQ(opened.size(), 1u) << "the top rank has no exam to open";
}

}  // namespace
