// The fruit slicing trial played on the virtual clock from a seed: its stages and banners,
// its hearts and their paid restore, and the one result every run reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/template.h"
#include "engine/time.h"
#include "exams/minigame_fruit_ninja.h"
#include "fruit_slicing_player.h"
#include "minigame_world.h"

using namespace testing_support;

namespace {

class FruitSlicingTest : public MinigameWorld<MinigameFruitNinja> {
protected:
    FruitSlicingTest() : MinigameWorld(7) {
        MakeWatched();
        game->stages = {{3, 0.4f, 0.7f, 0}, {3, 0.4f, 0.7f, 0.3f}};
    }

    // Shown as the exam screen shows it, then started.
    void Begin(std::uint64_t seed = 7) {
        random.Seed(seed);
        game->main->SetActive(true);
        root->SetActive(true);
        Frames(1);
        ASSERT_TRUE(ButtonAt(root, "BtnStart")->Click());
    }
    std::string Banner() const {
        return Shown(game->stageChangePopUp) ? game->stageChangePopUpText->text : std::string();
    }
    bool Playing() const { return game->inputActive(); }
    // Plays on until a result comes or the offer of hearts is up.
    bool UntilResultOrOffer(FruitSlicingPlayer& player, double seconds = 200) {
        return player.PlayUntil([this] { return !results.empty() || Popup() == MinigameFruitNinja::kRestoreQuestion; },
                                seconds);
    }
};

TEST_F(FruitSlicingTest, ScriptedPlayersPassOrFailWithOneResult) {
    struct Case {
        const char* what;
        std::uint64_t seed;
        bool tapTargets;
        bool passes;
    };
    const Case cases[] = {
        {"taps every target", 3, true, true},
        {"taps every target, another seed", 11, true, true},
        {"taps nothing and declines new hearts", 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        Begin(c.seed);
        FruitSlicingPlayer player(game);
        player.tapTargets = c.tapTargets;
        ASSERT_TRUE(UntilResultOrOffer(player));
        if (!c.passes) {
            EXPECT_EQ(game->HeartsLeft(), 0);
            EXPECT_EQ(game->stageIndex(), -1) << "three misses of the first stage";
            ASSERT_TRUE(Answer(false));
            EXPECT_TRUE(player.PlayUntil([this] { return !results.empty(); }, 5));
            EXPECT_TRUE(Shown(game->failed));
        } else {
            EXPECT_TRUE(Shown(game->complete));
            EXPECT_EQ(game->HeartsLeft(), 3);
            EXPECT_EQ(game->stage->text, "Stage: 2/2");
        }
        ExpectOneResult(c.passes);
        root->SetActive(false);
        Frames(2);
        EXPECT_EQ(results.size(), 1u) << "hiding after the result reports nothing more";
    }
}

// A stage ends 5 s after its last throw, however early its targets were hit; a missed one
// costs a heart, names what was missed and plays again.
TEST_F(FruitSlicingTest, StageEndsNameWhatWasMissed) {
    struct Case {
        int letFall;
        const char* banner;
        int hearts;
        int stageAfter;  // the stage index once the banner is gone
    };
    const Case cases[] = {
        {0, "Stage Clear", 3, 1},
        {1, "Missed 1 target", 2, 0},
        {3, "Missed 3 targets", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner);
        Begin();
        FruitSlicingPlayer player(game);
        player.letFallPerStage = c.letFall;
        ASSERT_TRUE(player.PlayUntil([this] { return game->thrown() == 3; }, 30));
        EXPECT_EQ(Banner(), "");
        player.PlayUntil([this] { return !Banner().empty(); }, 4.9);
        EXPECT_EQ(Banner(), "") << "not before 5 s";
        ASSERT_TRUE(player.PlayUntil([this] { return !Banner().empty(); }, 0.3));
        EXPECT_EQ(Banner(), c.banner);
        EXPECT_FALSE(Playing()) << "no taps count once the stage is over";
        EXPECT_TRUE(game->Thrown().empty());
        EXPECT_EQ(game->HeartsLeft(), c.hearts);
        Advance(1.6);
        EXPECT_EQ(game->stageIndex(), c.stageAfter);
        EXPECT_EQ(Banner(), "New Round Starting...");
        EXPECT_EQ(game->stage->text, "Stage: " + std::to_string(c.stageAfter + 1) + "/2");
        root->SetActive(false);
        Frames(2);
    }
}

// Every bomb is a heart; a stage of bombs only still throws its targets, so it can end.
TEST_F(FruitSlicingTest, BombsCostHeartsAndNeverFillAStage) {
    game->stages = {{3, 0.3f, 0.5f, 1.0f}};
    Begin(5);
    FruitSlicingPlayer player(game);
    player.tapBombs = true;
    ASSERT_TRUE(UntilResultOrOffer(player, 60));
    ASSERT_EQ(results, std::vector<bool>{}) << "three bombs come before three targets with this seed";
    EXPECT_EQ(game->HeartsLeft(), 0);
    ASSERT_TRUE(Answer(false));
    Advance(3);
    EXPECT_EQ(results, std::vector<bool>{false});
    results.clear();
    root->SetActive(false);
    Frames(1);

    Begin(5);
    FruitSlicingPlayer careful(game);
    ASSERT_TRUE(UntilResultOrOffer(careful, 60));
    EXPECT_EQ(careful.taps, 3);
    ExpectOneResult(true);
}

// Whatever stops the run, it reports once: paused, left, given up, or out of hearts at the
// last moment of a stage.
TEST_F(FruitSlicingTest, InterruptionsStillGiveOneResult) {
    enum class Stop { Pause, HideWindow, CloseScreen, GiveUpTwice, LastHeartByBomb, LastHeartAtStageEnd };
    struct Case {
        const char* what;
        Stop stop;
        bool passes;
    };
    const Case cases[] = {
        {"paused a minute mid-stage", Stop::Pause, true},
        {"the window hidden mid-stage", Stop::HideWindow, false},
        {"the screen closed mid-stage", Stop::CloseScreen, false},
        {"give up pressed twice", Stop::GiveUpTwice, false},
        {"the last heart lost to a bomb", Stop::LastHeartByBomb, false},
        {"the last heart lost as the stage ends", Stop::LastHeartAtStageEnd, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        if (!root) {
            root = content::Instantiate(MinigameFruitNinja::kTemplate, holder);
            game = root->GetComponent<MinigameFruitNinja>();
            game->random = &random;
            game->stages = {{3, 0.4f, 0.7f, 0.5f}};
            game->OnFinish = [this](bool passed) { results.push_back(passed); };
        }
        game->stages = {{3, 0.4f, 0.7f, 0.5f}};
        Begin(9);
        FruitSlicingPlayer player(game);
        ASSERT_TRUE(player.PlayUntil([this] { return game->thrown() == 1; }, 20));
        switch (c.stop) {
            case Stop::Pause: {
                const int thrown = game->thrown();
                engine::Time::setTimeScale(0);
                Advance(60);
                EXPECT_EQ(game->thrown(), thrown);
                EXPECT_EQ(results.size(), 0u);
                engine::Time::setTimeScale(1);
                ASSERT_TRUE(UntilResultOrOffer(player));
                break;
            }
            case Stop::HideWindow:
                root->SetActive(false);
                break;
            case Stop::CloseScreen:
                engine::Destroy(root);
                root = nullptr;
                break;
            case Stop::GiveUpTwice:
                ButtonAt(root, "BtnGiveUp")->Click();
                ButtonAt(root, "BtnGiveUp")->Click();
                break;
            case Stop::LastHeartByBomb:
                game->LoseHeart();
                game->LoseHeart();
                player.tapBombs = true;
                ASSERT_TRUE(UntilResultOrOffer(player));
                EXPECT_TRUE(Playing() == false);
                Advance(12);  // past where the stage would have ended
                ASSERT_TRUE(Answer(false));
                EXPECT_FALSE(PopupShown()) << "one offer";
                break;
            case Stop::LastHeartAtStageEnd:
                game->LoseHeart();
                game->LoseHeart();
                player.tapTargets = false;
                ASSERT_TRUE(player.PlayUntil([this] { return !Banner().empty(); }, 30));
                EXPECT_EQ(game->HeartsLeft(), 0);
                // A bomb tapped in the very frame the stage ended costs nothing more.
                ASSERT_TRUE(PhysObject::OnClick);
                PhysObject::OnClick(true);
                EXPECT_EQ(game->HeartsLeft(), 0);
                ASSERT_TRUE(UntilResultOrOffer(player));
                ASSERT_TRUE(Answer(false));
                EXPECT_FALSE(PopupShown()) << "one offer";
                break;
        }
        Frames(1);
        ExpectOneResult(c.passes);
        EXPECT_TRUE(!root || game->Thrown().empty());
        if (root) root->SetActive(false);
        Frames(2);
        EXPECT_EQ(results.size(), 1u);
    }
}

// Three new hearts cost 150 tokens, charged once where they are spent; the stage in play
// starts again from its announcement. Short of 150, the notice ends the run as failed.
TEST_F(FruitSlicingTest, NewHeartsCostOneHundredFiftyTokensOnce) {
    struct Case {
        const char* what;
        int balance;
        bool byBomb;  // else by a missed stage
        bool restored;
        int left;
    };
    const Case cases[] = {
        {"149 tokens", 149, true, false, 149},
        {"150 tokens, out by a bomb", 150, true, true, 0},
        {"400 tokens, out at a stage end", 400, false, true, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        SetBalance("token", c.balance);
        game->stages = {{2, 0.4f, 0.6f, 0}, {3, 0.4f, 0.6f, 0.5f}};
        Begin(13);
        FruitSlicingPlayer player(game);
        ASSERT_TRUE(player.PlayUntil([this] { return game->stageIndex() == 1 && Playing(); }, 60));
        game->LoseHeart();
        game->LoseHeart();
        player.tapBombs = c.byBomb;
        player.tapTargets = c.byBomb;
        ASSERT_TRUE(UntilResultOrOffer(player));
        ASSERT_TRUE(Answer(true));
        ASSERT_TRUE(Until([this] { return !LoadingShown(); }));
        Settle();
        if (!c.restored) {
            ASSERT_TRUE(NoticeIs(MinigameFruitNinja::kNotEnoughTokens));
            ASSERT_TRUE(PressYes());
            Advance(3);
            EXPECT_EQ(results, std::vector<bool>{false});
        } else {
            EXPECT_FALSE(LoadingShown());
            EXPECT_EQ(game->HeartsLeft(), 3);
            EXPECT_EQ(game->stageIndex(), 1);
            EXPECT_EQ(game->stage->text, "Stage: 2/2");
            EXPECT_EQ(Banner(), "New Round Starting...");
            FruitSlicingPlayer careful(game);
            ASSERT_TRUE(UntilResultOrOffer(careful));
            ExpectOneResult(true);
        }
        Settle();
        EXPECT_EQ(Balance("token"), c.left);
        root->SetActive(false);
        Frames(2);
    }
}

// Thrown objects go with their bodies and handlers: out of sight, after 6 s, or at a run's end.
TEST_F(FruitSlicingTest, ThrownObjectsAreRemovedWithTheirBodies) {
    game->stages = {{3, 0.4f, 0.5f, 0}};
    Begin();
    FruitSlicingPlayer idle(game);
    idle.tapTargets = false;
    ASSERT_TRUE(idle.PlayUntil([this] { return game->Thrown().size() == 1; }, 10));
    PhysObject* first = game->Thrown().front();
    engine::Ref<PhysObject> kept = first->RefAs(first);
    kept->outOfSightY = -1000;  // kept from falling or flying away: only its time ends it
    kept->outOfSightX = 1000;
    idle.PlayUntil([] { return false; }, 5.8);
    EXPECT_TRUE(kept) << "still there before 6 s";
    idle.PlayUntil([] { return false; }, 0.3);
    EXPECT_FALSE(kept) << "gone at 6 s";
    for (PhysObject* other : game->Thrown()) EXPECT_FALSE(other->clicked());
    idle.PlayUntil([this] { return game->Thrown().empty() && game->thrown() == 3; }, 5);
    EXPECT_TRUE(game->Thrown().empty()) << "each fell out of sight before its 6 s";
    EXPECT_EQ(game->physicsWorld->bodyCount(), 0u);
    root->SetActive(false);
    Frames(2);
    EXPECT_FALSE(PhysObject::OnClick) << "no handler outlives the run";
}

}  // namespace
