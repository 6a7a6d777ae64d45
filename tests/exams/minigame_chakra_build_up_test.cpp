// The chakra build-up trial played on the virtual clock from a seed: its scatters and meter,
// its paid restart, its taps kept to the screen that placed them, and its one result.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/template.h"
#include "engine/debug_log.h"
#include "engine/input.h"
#include "engine/time.h"
#include "exams/minigame_chakra_build_up.h"
#include "minigame_world.h"
#include "layout_check.h"

using namespace testing_support;

namespace {

// Plays the trial through its own buttons on simulated frames and checks the meter, board, banner
// and clock after each step. A run needs its stages set before Begin, which shows the screen,
// clicks start and waits out the countdown; only then is there a board for Tap and Other to use.
// What a run reports lands in results, so tests that play several runs clear it and hide root
// between them.
class ChakraBuildUpTest : public MinigameWorld<CanvasMinigameChakraBuildUp> {
protected:
    ChakraBuildUpTest() : MinigameWorld(7) { Short(MakeWatched()); }

    static CanvasMinigameChakraBuildUp* Short(CanvasMinigameChakraBuildUp* minigame) {
        // Each stage is the red step, the seconds and the number of cells filled. Two reds clear
        // the first stage (50, 100); the second takes three, as 34, 68 and 102 stop at a full 100.
        minigame->stages = {{50, 10, 4}, {34, 10, 6}};
        return minigame;
    }
    // Shown as the exam screen shows it, then started; playing once the countdown is over.
    void Begin(CanvasMinigameChakraBuildUp* which = nullptr) {
        // With no argument the fixture's own game is started. A failed ASSERT below leaves only
        // this helper, so the calling test would carry on with a game that is not playing.
        which = which ? which : game;
        which->gameObject()->SetActive(true);
        Frames(1);
        ASSERT_TRUE(ButtonAt(which->gameObject(), "BtnStart")->Click());
        ASSERT_TRUE(Until([which] { return which->playing(); }, 6));
    }
    // Clicks the button as a player would, not the cell's own Click. A null cell gives false, so
    // an empty board fails the caller's ASSERT_TRUE instead of crashing.
    static bool Tap(MagatamaClickable* cell) { return cell && cell->GetComponent<ui::Button>()->Click(); }
    static MagatamaClickable* Other(CanvasMinigameChakraBuildUp* which) {
        for (MagatamaClickable* cell : which->Placed()) {
            if (!cell->isRed) return cell;
        }
        // Reached on an empty board or one holding just the red cell; Tap then answers false.
        return nullptr;
    }
    std::string Banner() const {
        // A hidden pop-up reads as empty whatever text it still holds, so an empty string means
        // that no banner is up.
        return Shown(game->stageChangePopUp) ? game->stageChangePopUpText->text : std::string();
    }
    // This overload hides the base's function of the same name, so the call has to be qualified.
    void ExpectOneResult(bool passed) { MinigameWorld::ExpectOneResult(passed, 30); }
};

// Every scatter: one red, the rest blue or orange, each on a cell of its own, named as the
// robot finds them; each tap scatters anew.
TEST_F(ChakraBuildUpTest, EveryScatterHasOneRedAndItsOthersOnCellsOfTheirOwn) {
    // A step of 5 needs 20 reds, so the 12 checked taps reach only 60 and neither stage can end
    // inside the loop. The second stage fills 20 cells to make a shared cell more likely to show.
    game->stages = {{5, 30, 4}, {5, 30, 20}};
    for (const int stage : {0, 1}) {
        SCOPED_TRACE(stage);
        // One run covers both stages: the second is reached by filling the meter at the end of the
        // first pass.
        if (stage == 0) Begin();
        for (int tap = 0; tap < 12; ++tap) {
            const std::vector<MagatamaClickable*> placed = game->Placed();
            ASSERT_EQ(placed.size(), static_cast<std::size_t>(game->stages[stage].maxClickables));
            int reds = 0;
            // The set drops repeats, so two magatamas on one cell would leave it smaller than the
            // placed list.
            std::set<engine::GameObject*> cells;
            for (MagatamaClickable* cell : placed) {
                reds += cell->isRed ? 1 : 0;
                cells.insert(cell->gameObject());
                const std::string& sprite = cell->GetComponent<ui::Image>()->sprite;
                // An orange magatama is named Blue too; only the sprite tells the two apart.
                EXPECT_EQ(cell->gameObject()->name(), cell->isRed ? "Red" : "Blue");
                EXPECT_TRUE(cell->isRed ? sprite == game->red : sprite == game->blue || sprite == game->orange);
            }
            EXPECT_EQ(reds, 1);
            EXPECT_EQ(cells.size(), placed.size());
            ASSERT_TRUE(Tap(game->RedOne()));
        }
        if (stage == 0) {
            // Twenty red taps of 5 fill the meter.
            for (int tap = 12; tap < 20; ++tap) ASSERT_TRUE(Tap(game->RedOne()));
            EXPECT_EQ(Banner(), "Well Done!");
            // The next pass reads the board at once, so wait here until the second stage is in
            // play.
            ASSERT_TRUE(Until([this] { return game->playing(); }, 8));
            EXPECT_EQ(game->stage->text, "Stage: 2/2");
        }
    }
}

// What the player reads in play is readable and uncovered.
TEST_F(ChakraBuildUpTest, ItsTextsCanBeRead) {
    Begin();
    EXPECT_EQ(TextFaults(root), std::vector<std::string>{});
    // Two reds of 50 clear the stage, which empties the board and raises the banner checked next.
    ASSERT_TRUE(Tap(game->RedOne()));
    ASSERT_TRUE(Tap(game->RedOne()));
    EXPECT_EQ(Banner(), "Well Done!");
    // The banner is a pop-up over the emptied board.
    EXPECT_EQ(TextFaults(root, {.coveredByPictures = false, .overIcons = false}), std::vector<std::string>{});
}

// The meter in steps of the red value; a wrong tap takes three steps and never below empty.
TEST_F(ChakraBuildUpTest, TheMeterMovesByTheStagesStep) {
    struct Case {
        int value;
        int reds;
        bool wrongAfter;
        int meter;
        bool cleared;
    };
    // A wrong tap costs three times the step: 5 reds of 10 make 50, less 30 leaves 20, while 2
    // reds of 25 make 50, less 75 stops at 0. At the top, one red of 150 stops at 100. No row
    // pairs a wrong tap with a clear, since a cleared board has no cell left to tap.
    const Case cases[] = {
        {20, 0, true, 0, false},  {30, 3, true, 0, false},   {10, 5, true, 20, false},
        {20, 4, false, 80, false}, {20, 5, false, 100, true}, {100, 1, false, 100, true},
        {150, 1, false, 100, true}, {25, 2, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " x" + std::to_string(c.reds));
        results.clear();
        game->stages = {{c.value, 30, 5}};
        Begin();
        for (int i = 0; i < c.reds; ++i) ASSERT_TRUE(Tap(game->RedOne()));
        if (c.wrongAfter) {
            ASSERT_TRUE(Tap(Other(game)));
        }
        EXPECT_EQ(game->meter(), c.meter);
        // The meter counts whole points from 0 to 100 and the picture's fill runs from 0 to 1, so
        // 20 points show as 0.2.
        EXPECT_FLOAT_EQ(game->meterValue->fillAmount, static_cast<float>(c.meter) / 100.0f);
        EXPECT_EQ(Banner(), c.cleared ? "Well Done!" : "");
        EXPECT_EQ(game->Placed().empty(), c.cleared);
        // Hiding a run in mid-stage makes it report a failure, which the clear at the top of the
        // next round discards.
        root->SetActive(false);
        Frames(2);
    }
}

TEST_F(ChakraBuildUpTest, ScriptedPlayersPassOrFailWithOneResult) {
    struct Case {
        const char* what;
        bool tapsRed;
        bool passes;
    };
    const Case cases[] = {
        {"taps the red one each time", true, true},
        {"taps the others until the time is up and declines", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        Begin();
        // The frame count is only a cap for a run that never finishes. The loop normally ends at a
        // result, or at the retry offer, which waits for an answer.
        for (int frame = 0; frame < 60 * 60 && results.empty() && Popup().empty(); ++frame) {
            // A tap every 20 frames, and only in play, since the board is empty during countdowns
            // and banners. Wrong taps hold the meter at 0, so that player runs out of time in the
            // first stage.
            if (game->playing() && frame % 20 == 0) Tap(c.tapsRed ? game->RedOne() : Other(game));
            Frames(1);
        }
        if (!c.passes) {
            EXPECT_EQ(Popup(), CanvasMinigameChakraBuildUp::kRetryQuestion);
            EXPECT_EQ(game->stageIndex(), 0);
            ASSERT_TRUE(Answer(false));
            ASSERT_TRUE(Until([this] { return !results.empty(); }, 3));
            EXPECT_TRUE(Shown(game->failed));
        } else {
            ASSERT_TRUE(Until([this] { return !results.empty(); }, 3));
            EXPECT_TRUE(Shown(game->success));
            EXPECT_EQ(game->stage->text, "Stage: 2/2");
        }
        ExpectOneResult(c.passes);
        root->SetActive(false);
        Frames(2);
        EXPECT_EQ(results.size(), 1u) << "hiding after the result reports nothing more";
    }
}

// The stage's time: shown from its full count down to 0, then the time is up.
TEST_F(ChakraBuildUpTest, TheTimeRunsOutAfterTheStagesSeconds) {
    game->stages = {{20, 4, 5}};
    Begin();
    EXPECT_EQ(game->timeLeft->text, "4");
    // Half a second is left of the 4, and the display rounds it up to 1.
    Advance(3.5);
    EXPECT_EQ(game->timeLeft->text, "1");
    EXPECT_TRUE(game->playing());
    // 4.1 s have now passed, just beyond the stage's 4.
    Advance(0.6);
    EXPECT_EQ(game->timeLeft->text, "0");
    EXPECT_EQ(Banner(), "Time's Up!");
    EXPECT_TRUE(game->Placed().empty());
    EXPECT_FALSE(PopupShown()) << "the offer comes 2 s later";
    ASSERT_TRUE(Until([this] { return PopupShown(); }, 2.2));
    EXPECT_EQ(Popup(), CanvasMinigameChakraBuildUp::kRetryQuestion);
}

// The space key scatters anew in play only: before the first stage nothing is current.
TEST_F(ChakraBuildUpTest, TheSpaceKeyScattersOnlyInPlay) {
    // Begin is not used here, because the key has to be tried before the start button and again
    // during the countdown.
    root->SetActive(true);
    Frames(1);
    engine::Input::Release(engine::Key::Space);
    Frames(2);
    EXPECT_TRUE(game->Placed().empty());
    ASSERT_TRUE(ButtonAt(root, "BtnStart")->Click());
    engine::Input::Release(engine::Key::Space);
    Frames(2);
    EXPECT_TRUE(game->Placed().empty()) << "nor in the countdown";
    ASSERT_TRUE(Until([this] { return game->playing(); }, 6));
    bool moved = false;
    // A new scatter may put the red one back on the same cell, so one unmoved try proves nothing;
    // a single move within eight is enough.
    for (int i = 0; i < 8 && !moved; ++i) {
        engine::GameObject* before = game->RedOne()->gameObject();
        engine::Input::Release(engine::Key::Space);
        Frames(2);
        ASSERT_EQ(game->Placed().size(), 4u);
        moved = game->RedOne()->gameObject() != before;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(game->meter(), 0) << "a scatter is no tap";
}

// A tap reaches only the screen whose cell it was: not an earlier screen, nor one destroyed.
TEST_F(ChakraBuildUpTest, TapsReachOnlyTheScreenThatPlacedTheMagatama) {
    std::vector<bool> laterResults;
    // The second screen reports into its own list, so a result sent to the wrong screen would show
    // up.
    CanvasMinigameChakraBuildUp* later = Short(Make(laterResults));
    engine::GameObject* laterRoot = later->gameObject();
    Begin(game);
    // The first game keeps running during this countdown. Its 10 s stage outlasts the 6 s that
    // Begin waits at most, so both are in play for the taps below.
    Begin(later);
    ASSERT_TRUE(Tap(game->RedOne()));
    EXPECT_EQ(game->meter(), 50);
    EXPECT_EQ(later->meter(), 0);
    ASSERT_TRUE(Tap(later->RedOne()));
    EXPECT_EQ(game->meter(), 50);
    EXPECT_EQ(later->meter(), 50);

    MagatamaClickable* orphan = later->RedOne();
    // The reference turns false once the cell is destroyed, which shows that it is gone without
    // touching the dead pointer.
    engine::Ref<MagatamaClickable> kept = orphan->RefAs(orphan);
    engine::Destroy(laterRoot);
    orphan->Click();  // in the frame it goes, before it is gone
    Frames(2);
    EXPECT_FALSE(kept);
    EXPECT_EQ(game->meter(), 50);
    // The second red of 50 fills the first game's meter, so the stray click neither added to it
    // nor stopped it. Another stage follows, which is why results is still empty below.
    ASSERT_TRUE(Tap(game->RedOne()));
    EXPECT_EQ(Banner(), "Well Done!");
    Advance(1);
    EXPECT_EQ(laterResults, std::vector<bool>{false}) << "the destroyed one left mid-stage";
    EXPECT_TRUE(results.empty());
}

// Stages whose scatter cannot fit the grid are refused when the run loads them, with a line
// in the log; the rest play.
TEST_F(ChakraBuildUpTest, StagesThatCannotFitTheGridAreRefused) {
    const std::size_t cells = game->grid.size();
    struct Case {
        int maxClickables;
        bool kept;
    };
    // Both edges of the range: a scatter may fill every cell but not one more, and needs at least
    // one magatama.
    const Case cases[] = {{static_cast<int>(cells), true}, {static_cast<int>(cells) + 1, false}, {0, false}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxClickables);
        // Emptied for each case, or the line from an earlier refusal would be found again.
        engine::DebugLog::ClearRecent();
        const auto kept = CanvasMinigameChakraBuildUp::PlayableStages({{20, 10, c.maxClickables}}, cells);
        EXPECT_EQ(kept.size(), c.kept ? 1u : 0u);
        EXPECT_EQ(engine::DebugLog::Contains("chakra build-up stage 1 refused", engine::LogLevel::Error), !c.kept);
    }
    // The refused stage is not counted, so the one that remains reads as 1/1 and a single red of
    // 100 passes the run.
    game->stages = {{100, 10, static_cast<int>(cells) + 5}, {100, 10, 3}};
    Begin();
    EXPECT_EQ(game->stage->text, "Stage: 1/1");
    EXPECT_EQ(game->Placed().size(), 3u);
    ASSERT_TRUE(Tap(game->RedOne()));
    ExpectOneResult(true);
}

// A restart of the stage costs 150 tokens, charged once; it shows the same stage again with
// an empty meter and its full time. Short of 150, the notice ends the run as failed.
TEST_F(ChakraBuildUpTest, ARestartCostsOneHundredFiftyTokensOnce) {
    struct Case {
        int balance;
        bool restarted;
        int left;
    };
    // One token short, exactly enough, and more than enough for two restarts, so that a double
    // charge would show as 100 left instead of 250.
    for (const Case& c : {Case{149, false, 149}, Case{150, true, 0}, Case{400, true, 250}}) {
        SCOPED_TRACE(c.balance);
        results.clear();
        SetBalance("token", c.balance);
        // One red clears the first stage, so the restart is tried in the second, where falling
        // back to the first would be noticed.
        game->stages = {{100, 10, 3}, {20, 3, 4}};
        Begin();
        ASSERT_TRUE(Tap(game->RedOne()));
        ASSERT_TRUE(Until([this] { return game->playing(); }, 8));
        ASSERT_TRUE(Tap(game->RedOne()));
        EXPECT_EQ(game->meter(), 20);
        // No more taps follow, so the 3 s run out and the offer comes 2 s later, within the 8
        // allowed.
        ASSERT_TRUE(Until([this] { return PopupShown(); }, 8));
        ASSERT_TRUE(Answer(true));
        ASSERT_TRUE(Until([this] { return !LoadingShown(); }));
        Settle();
        if (!c.restarted) {
            ASSERT_TRUE(NoticeIs(CanvasMinigameChakraBuildUp::kNotEnoughTokens));
            ASSERT_TRUE(PressYes());
            Advance(3);
            EXPECT_EQ(results, std::vector<bool>{false});
        } else {
            EXPECT_EQ(game->stageIndex(), 1);
            EXPECT_EQ(game->stage->text, "Stage: 2/2");
            EXPECT_EQ(game->meter(), 0);
            EXPECT_EQ(Banner(), "New Round Starting...");
            ASSERT_TRUE(Until([this] { return game->playing(); }, 6));
            EXPECT_EQ(game->secondsLeft(), 3);
            // Five reds of 20 are needed from an empty meter; had the earlier 20 been kept, the
            // fifth tap would find no board.
            for (int i = 0; i < 5; ++i) ASSERT_TRUE(Tap(game->RedOne()));
            ExpectOneResult(true);
        }
        Settle();
        EXPECT_EQ(Balance("token"), c.left);
        root->SetActive(false);
        Frames(2);
    }
}

// Whatever stops the run, it reports once.
TEST_F(ChakraBuildUpTest, InterruptionsStillGiveOneResult) {
    enum class Stop { Pause, Hide, Destroy, GiveUpTwice, GiveUpAtTheOffer };
    struct Case {
        const char* what;
        Stop stop;
        bool passes;
    };
    const Case cases[] = {
        {"paused a minute mid-stage", Stop::Pause, true},
        {"hidden mid-stage", Stop::Hide, false},
        {"destroyed mid-stage", Stop::Destroy, false},
        {"give up pressed twice", Stop::GiveUpTwice, false},
        {"given up while the offer is up", Stop::GiveUpAtTheOffer, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        // The destroy case leaves root null, so the case after it needs a new game. Its stages are
        // set below like those of the others.
        if (!root) MakeWatched();
        game->stages = {{50, 3, 4}};
        Begin();
        switch (c.stop) {
            case Stop::Pause: {
                // With the time scale at 0 a minute of frames takes nothing from the stage's 3 s.
                // The scale is set back to 1 before the taps so that the run can finish.
                engine::Time::setTimeScale(0);
                Advance(60);
                EXPECT_TRUE(game->playing());
                EXPECT_EQ(game->secondsLeft(), 3);
                engine::Time::setTimeScale(1);
                ASSERT_TRUE(Tap(game->RedOne()));
                ASSERT_TRUE(Tap(game->RedOne()));
                break;
            }
            case Stop::Hide:
                root->SetActive(false);
                break;
            case Stop::Destroy:
                engine::Destroy(root);
                // Cleared by hand, as the pointer would dangle; the checks of root below and at
                // the top of the loop rely on it.
                root = nullptr;
                break;
            case Stop::GiveUpTwice:
                ButtonAt(root, "BtnGiveUp")->Click();
                ButtonAt(root, "BtnGiveUp")->Click();
                break;
            case Stop::GiveUpAtTheOffer:
                ASSERT_TRUE(Until([this] { return PopupShown(); }, 8));
                ButtonAt(root, "BtnGiveUp")->Click();
                // Accepting the offer after giving up must not revive the run. The return value is
                // ignored, because the pop-up may already have gone.
                Answer(true);
                break;
        }
        Frames(1);
        ExpectOneResult(c.passes);
        if (root) root->SetActive(false);
        Frames(2);
        // Counted again after hiding, since hiding is itself a way to end a run and must add
        // nothing to one already reported.
        EXPECT_EQ(results.size(), 1u);
    }
}

}  // namespace
