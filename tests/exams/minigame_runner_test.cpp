// The runner played headless from a seed on the physics of its world: a player who answers
// every obstacle runs three laps and passes, one who does nothing fails, and every way a run
// ends reports exactly once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/template.h"
#include "engine/time.h"
#include "exams/minigame_hearts.h"
#include "exams/minigame_runner.h"
#include "test_world.h"
#include "ui/text.h"
#include "ui/widgets.h"

using namespace testing_support;

namespace {

// Runs the obstacle course headless from a fixed seed and checks laps, hearts, timing and results.
// The fixture builds the game from its template and turns its two callbacks into words in one
// list, so a second report of either kind shows as an extra entry. Answer plays the good player
// from the distances Ahead gives; tests that want a failure just let the frames pass. The virtual
// clock of the test world drives it all, and its time scale must be back at 1 after a pause.
class MinigameRunnerTest : public ::testing::Test {
protected:
    MinigameRunnerTest() : random(4242) {
        MinigameRunner::RegisterTemplate();
        root = content::Instantiate("MinigameRunner", nullptr);
        game = root->GetComponent<MinigameRunner>();
        game->random = &random;
        game->OnPassed = [this] { results.push_back("passed"); };
        game->OnFail = [this] { results.push_back("failed"); };
    }

    // Positive while the obstacle is to the right of the runner, negative once it has passed. Both
    // positions are local, so the difference is a distance only while the two share a frame of
    // reference.
    float Ahead(const Obstacle* o) const {
        const auto* t = o->GetComponent<engine::Transform2D>();
        const auto* me = game->playerRunner->GetComponent<engine::Transform2D>();
        return t->localPosition.x - me->localPosition.x;
    }
    // What a good player does: jump a pole, slide under a bomb, cut a ninja down.
    void Answer() {
        // Called once a frame, so a move is asked for again on each frame the obstacle is within
        // reach: a pole at 2.5 is left alone, one at 2.3 gets a jump. Touched obstacles are
        // skipped, as nothing can be won from them any more. The object's name decides the kind,
        // and the cast to Ninja relies on it.
        for (Obstacle* o : game->Obstacles()) {
            if (o->touched()) continue;
            const float dx = Ahead(o);
            const std::string kind = o->gameObject()->name();
            if (kind == "Pole" && dx > 0 && dx < 2.4f) game->Jump();
            if (kind == "Bomb" && dx > 0 && dx < 2.2f) game->Slide();
            if (kind == "Ninja" && dx > 0 && dx < 3.2f && !static_cast<Ninja*>(o)->felled()) game->Attack();
        }
    }
    int Hearts() const { return minigame_hearts::CountFull(game->life); }

    TestWorld world;
    engine::Random random;
    engine::GameObject* root = nullptr;
    MinigameRunner* game = nullptr;
    std::vector<std::string> results;
};

TEST_F(MinigameRunnerTest, APlayerWhoAnswersEveryObstacleRunsThreeLapsAndPassesOnce) {
    game->Show();
    int lapsSeen = 1;
    float furthestLeft = 0;
    // Ends on the frame of the first result; the 200 s limit turns a run that never finishes into
    // a failed check instead of a hang.
    for (double t = 0; t < 200 && results.empty(); t += 1.0 / 60) {
        Answer();
        world.Frames(1);
        lapsSeen = std::max(lapsSeen, game->lap());
        for (Obstacle* o : game->Obstacles()) furthestLeft = std::min(furthestLeft, o->GetComponent<engine::Transform2D>()->localPosition.x);
    }
    ASSERT_EQ(results, std::vector<std::string>{"passed"});
    EXPECT_EQ(lapsSeen, 3);
    EXPECT_GT(furthestLeft, -12.5f) << "nothing lingers past the left edge";
    EXPECT_FALSE(game->countdown->gameObject()->activeSelf()) << "no countdown after the third goal";
    EXPECT_GT(Hearts(), 0);
    // Longer than the 5 s an obstacle lasts, so even one placed just before the goal must be gone.
    world.Advance(8);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_TRUE(game->Obstacles().empty()) << "obstacles go 5 s after they were placed";
    // Obstacles could be dropped from the list and still exist, so the world's children are
    // searched as well.
    for (std::size_t i = 0; i < game->world->childCount(); ++i) {
        EXPECT_EQ(game->world->child(i)->GetComponent<Obstacle>(), nullptr) << "and are destroyed";
    }
}

TEST_F(MinigameRunnerTest, ThreeTouchedObstaclesFailTheRunTwoSecondsLaterOnce) {
    game->Show();
    // A negative value means not yet seen, so the time is taken on the first frame without hearts
    // and not overwritten later.
    double lastHeartAt = -1;
    for (double t = 0; t < 60 && results.empty(); t += 1.0 / 60) {
        world.Frames(1);
        if (lastHeartAt < 0 && Hearts() == 0) lastHeartAt = engine::Time::time();
    }
    ASSERT_EQ(results, std::vector<std::string>{"failed"});
    // The loop stopped on the frame of the report, so the clock still shows its time. The
    // tolerance of 0.05 s is three frames.
    EXPECT_NEAR(engine::Time::time() - lastHeartAt, 2.0, 0.05);
    EXPECT_TRUE(game->failed->activeSelf());
    EXPECT_EQ(game->lap(), 1);
    world.Advance(10);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(MinigameRunnerTest, TheCountdownHoldsTheRunAndTheFirstObstacleComesAfterThreeSeconds) {
    game->Show();
    EXPECT_TRUE(game->isPaused);
    EXPECT_EQ(game->meters->text, "400m");
    world.Advance(4.9);
    EXPECT_TRUE(game->isPaused) << "5, 4, 3, 2, 1";
    EXPECT_TRUE(game->Obstacles().empty());
    ASSERT_TRUE(world.Until([&] { return !game->isPaused; }, 1));
    const double ran = engine::Time::time();
    ASSERT_TRUE(world.Until([&] { return !game->Obstacles().empty(); }, 10));
    EXPECT_GT(engine::Time::time() - ran, 3.0);
}

TEST_F(MinigameRunnerTest, AnObstacleOnScreenStillCostsAHeartAfterTheSpawnerStops) {
    // A short lap: the first pole comes at about 30 m and reaches the figure past 19 m.
    game->obstacles = {"Pole"};
    game->distance = 60;
    game->Show();
    // Overwritten at each poll, so it ends up holding the state on the frame the heart was lost.
    // Starting at true makes the check below fail unless a poll saw the spawner stopped.
    bool spawningWhenHit = true;
    ASSERT_TRUE(world.Until([&] {
        spawningWhenHit = game->spawning();
        return Hearts() < 3;
    }, 20));
    EXPECT_FALSE(spawningWhenHit);
    EXPECT_EQ(Hearts(), 2);
    ASSERT_TRUE(world.Until([&] { return game->lap() == 2; }, 10)) << "the lap still ends at its goal";
    EXPECT_TRUE(results.empty());
}

TEST_F(MinigameRunnerTest, PausingAndGivingUpReportOnceAndAnAttackFellsANinja) {
    game->obstacles = {"Ninja"};
    game->Show();
    ASSERT_TRUE(world.Until([&] { return !game->Obstacles().empty(); }, 15));
    Obstacle* ninja = game->Obstacles().front();
    // Attacks from 2.4, well inside the 3.2 at which Answer would strike.
    ASSERT_TRUE(world.Until([&] { return Ahead(ninja) < 2.4f; }, 5));
    game->Attack();
    // The blow may take some frames to land, so felling is awaited rather than expected at once.
    ASSERT_TRUE(world.Until([&] { return static_cast<Ninja*>(ninja)->felled(); }, 1));
    world.Advance(1.5);
    EXPECT_EQ(Hearts(), 3) << "a felled ninja costs nothing";

    // The game paused: the obstacles and the distance hold still.
    const int metres = game->metres();
    engine::Time::setTimeScale(0);
    world.Advance(20);
    EXPECT_EQ(game->metres(), metres);
    EXPECT_TRUE(results.empty());
    // The time scale is global. The checks made during the pause are EXPECTs, so a failure there
    // still reaches this line.
    engine::Time::setTimeScale(1);

    auto* giveUp = root->FindDescendant("BtnGiveUp")->GetComponent<ui::Button>();
    giveUp->Click();
    giveUp->Click();
    world.Advance(10);
    EXPECT_EQ(results, std::vector<std::string>{"failed"});
}

}  // namespace
