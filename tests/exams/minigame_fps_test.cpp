// The shooting gallery played headless from a seed: a player who taps every normal dummy
// passes, one who taps none fails, and every way a run can end reports exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/template.h"
#include "engine/camera2d.h"
#include "engine/hit_area.h"
#include "engine/time.h"
#include "exams/minigame_fps.h"
#include "exams/minigame_hearts.h"
#include "ui/widgets.h"
#include "test_world.h"

using namespace testing_support;

namespace {

class MinigameFpsTest : public ::testing::Test {
protected:
    MinigameFpsTest() : random(2026) {
        MinigameFps::RegisterTemplate();
        root = content::Instantiate("MinigameFps", nullptr);
        game = root->GetComponent<MinigameFps>();
        game->random = &random;
        game->OnFinish = [this](bool passed) { results.push_back(passed); };
        game->Show();
        game->Begin();
    }

    // Taps the middle of every dummy that a player should: the normal ones whose hit box is up.
    void TapNormals() {
        for (Dummy* d : game->Standing()) {
            if (d->bomb || !d->hitbox || !d->hitbox->IsActiveAndEnabled()) continue;
            auto* t = d->GetComponent<engine::Transform2D>();
            const engine::Vec2 at = game->camera->WorldToScreen(t->TransformPoint(d->hitbox->offset));
            game->TapAt(at.x, at.y);
        }
    }
    void PlayFor(double seconds) {
        for (double t = 0; t < seconds && results.empty(); t += 0.1) {
            TapNormals();
            world.Advance(0.1);
        }
    }
    int Hearts() const { return minigame_hearts::CountFull(game->life); }

    TestWorld world;
    engine::Random random;
    engine::GameObject* root = nullptr;
    MinigameFps* game = nullptr;
    std::vector<bool> results;
};

TEST_F(MinigameFpsTest, APlayerWhoTapsEveryDummyClearsThreeStagesAndPassesOnce) {
    PlayFor(180);
    ASSERT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(game->stageIndex(), 3);
    EXPECT_EQ(game->sky->sprite, game->skies[2]) << "the last clear does not change the sky";
    world.Advance(5);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_TRUE(game->Standing().empty()) << "nothing is left standing after the pass";
}

TEST_F(MinigameFpsTest, APlayerWhoTapsNothingLosesAHeartPerExplosionAndFailsAtTheThird) {
    std::vector<int> heartsSeen;
    for (double t = 0; t < 60 && results.empty(); t += 0.05) {
        world.Advance(0.05);
        if (heartsSeen.empty() || heartsSeen.back() != Hearts()) heartsSeen.push_back(Hearts());
    }
    ASSERT_EQ(results, std::vector<bool>{false});
    // Dummies of one wave may explode in the same frame; the hearts only ever go down, to none.
    EXPECT_TRUE(std::is_sorted(heartsSeen.rbegin(), heartsSeen.rend()));
    EXPECT_EQ(heartsSeen.back(), 0);
    world.Frames(2);
    EXPECT_TRUE(game->Standing().empty());
    for (std::size_t i = 0; i < game->spawnPoints->childCount(); ++i) {
        EXPECT_EQ(game->spawnPoints->child(i)->childCount(), 0u) << "removed dummies are destroyed";
    }
    world.Advance(10);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(MinigameFpsTest, WavesPlaceTheirCountAndBombDummiesFoldForFree) {
    struct Case {
        int min, max;
        double bombs;
        int heartsAfter;
    } cases[] = {{2, 2, 0, 3}, {1, 3, 0, 3}, {2, 2, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " bombs " + std::to_string(c.bombs));
        game->OnFinish = [this](bool passed) { results.push_back(passed); };
        game->stageConfigs[0] = {100, 1.0, 2.5, c.min, c.max, c.bombs};
        root->SetActive(false);
        game->Show();
        game->Begin();
        for (int wave = 0; wave < 3; ++wave) {
            world.Frames(1);
            std::size_t fresh = 0;
            for (Dummy* d : game->Standing()) fresh += d->isHit ? 0 : 1;
            EXPECT_GE(static_cast<int>(fresh), c.min);
            EXPECT_LE(static_cast<int>(fresh), c.max);
            if (c.bombs == 0) TapNormals();
            for (Dummy* d : game->Standing()) {
                if (!d->bomb) d->Hit();
            }
            world.Advance(2.5);
        }
        EXPECT_EQ(Hearts(), c.heartsAfter);
        EXPECT_TRUE(results.empty());
    }
}

TEST_F(MinigameFpsTest, PausingGivingUpAndALastHeartAtTheClearEachReportOnce) {
    // Paused: nothing explodes, however long.
    world.Advance(0.5);
    engine::Time::setTimeScale(0);
    world.Advance(30);
    EXPECT_EQ(Hearts(), 3);
    EXPECT_TRUE(results.empty());
    engine::Time::setTimeScale(1);

    // The clearing hit lands while another dummy is already exploding: the clear removes it, so
    // neither a heart nor a second result follows.
    game->stageConfigs = {{1, 0.5, 5, 2, 2, 0}, {1, 0.5, 5, 2, 2, 0}, {1, 0.5, 5, 2, 2, 0}};
    root->SetActive(false);
    game->Show();
    game->Begin();
    for (int stage = 0; stage < 3; ++stage) {
        ASSERT_TRUE(world.Until([&] { return game->Standing().size() == 2 && game->Standing()[0]->hitbox->IsActiveAndEnabled(); }, 5))
            << "stage " << stage << " standing " << game->Standing().size() << " playing " << game->playing();
        // Both dummies reach the end of their idle time; one is hit just then.
        world.Advance(0.6);
        std::vector<Dummy*> standing = game->Standing();
        ASSERT_EQ(standing.size(), 2u);
        standing[0]->hitbox->SetEnabled(true);
        standing[0]->Hit();
        // The next stage comes 3 s after the clear.
        world.Advance(2.9);
    }
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(Hearts(), 3);

    // Giving up is one failure, however often it is pressed.
    results.clear();
    root->SetActive(false);
    game->Show();
    game->Begin();
    world.Advance(1);
    auto* giveUp = root->FindDescendant("BtnGiveUp")->GetComponent<ui::Button>();
    giveUp->Click();
    giveUp->Click();
    world.Advance(10);
    EXPECT_EQ(results, std::vector<bool>{false});

    // Given up in the break after a clear, the praise goes with the run.
    results.clear();
    root->SetActive(false);
    game->Show();
    game->Begin();
    ASSERT_TRUE(world.Until([&] {
        TapNormals();
        return game->wellDone->activeSelf();
    }, 60));
    giveUp->Click();
    world.Advance(5);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(game->wellDone->activeSelf());
}

}  // namespace
