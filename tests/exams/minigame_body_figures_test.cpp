// The body figures trial played on the virtual clock from a seed: its slides and answer
// grid, its hearts and their paid restore, and the one result every run reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/template.h"
#include "engine/debug_log.h"
#include "engine/time.h"
#include "exams/minigame_body_figures.h"
#include "game_world.h"
#include "layout_check.h"

using namespace testing_support;

namespace {

// Drives the body figures trial from its start button to its result, with short rounds and a
// seeded random source. The fixture builds the game hidden under a holder and collects every
// OnFinish call in one list, which lets the tests prove that a run reports exactly once. A test
// sets its rounds first, then calls Begin, waits for sliding or answering, and picks cells by the
// figure they show. Tests that play several cases destroy the root after each one and build a new
// game for the next.
class BodyFiguresTest : public GameWorld {
protected:
    BodyFiguresTest() : GameWorld(kServices | kWallet) {
        Play();
        SeedUserDocument();
        InstallCatalogues();
        // The template registry outlasts a single test, so registration happens only when the
        // template is not there yet.
        if (!content::Templates::Find(CanvasMinigameBodyFigures::kTemplate)) CanvasMinigameBodyFigures::RegisterTemplate();
        holder = engine::GameObject::Create("ExamWindow");
        Make();
    }
    // The time scale is global; a test that ended while it was 0 would freeze the clock for the
    // next one.
    ~BodyFiguresTest() override { engine::Time::setTimeScale(1); }

    // Builds a game without starting it. The random source belongs to the fixture and is not
    // reseeded here, so a second game in the same test carries on with the draws. A round reads as
    // choices in the grid, figures slid, and seconds per slide: {4, 2, 0.5f} slides two figures
    // for half a second each and offers four choices.
    void Make() {
        root = content::Instantiate(CanvasMinigameBodyFigures::kTemplate, holder);
        game = root->GetComponent<CanvasMinigameBodyFigures>();
        game->random = &random;
        game->rounds = {{4, 2, 0.5f}, {5, 3, 0.4f}};
        game->OnFinish = [this](bool passed) { results.push_back(passed); };
    }
    // Call it after setting the rounds, since the run loads them when it starts.
    void Begin() {
        root->SetActive(true);
        Frames(1);
        ASSERT_TRUE(ButtonAt(root, "BtnStart")->Click());
    }
    bool UntilAnswering(double seconds = 12) {
        return Until([this] { return game->answering(); }, seconds);
    }
    // Finds a cell by its picture, because the place of a figure in the grid depends on the draw.
    // Null means the figure is not among the shown choices.
    engine::GameObject* CellOf(const std::string& figure) const {
        for (engine::GameObject* cell : game->ShownCells()) {
            if (CanvasMinigameBodyFigures::FigureOf(cell) == figure) return cell;
        }
        return nullptr;
    }
    bool Pick(const std::string& figure) {
        engine::GameObject* cell = CellOf(figure);
        return cell && cell->GetComponent<ui::Button>()->Click();
    }
    // The slid figures picked in order: the round is won.
    bool AnswerRight() {
        for (const std::string& figure : game->slidSequence()) {
            if (!Pick(figure)) return false;
        }
        return true;
    }
    // The second child of a cell is the badge with its pick number, active only while the cell is
    // chosen.
    int Badges() const {
        int shown = 0;
        for (engine::GameObject* cell : game->ShownCells()) shown += cell->child(1)->activeSelf() ? 1 : 0;
        return shown;
    }
    // Empty while the pop-up is hidden, so text left over from an earlier banner is not taken for
    // a current one.
    std::string Banner() const {
        return Shown(game->stageChangePopUp) ? game->stageChangeText->text : std::string();
    }
    // Runs 40 seconds on before comparing, so that a late second report would land in the list and
    // fail the check.
    void ExpectOneResult(bool passed) {
        Advance(40);
        EXPECT_EQ(results, std::vector<bool>{passed});
    }

    engine::Random random{5};
    engine::GameObject* holder = nullptr;
    engine::GameObject* root = nullptr;
    CanvasMinigameBodyFigures* game = nullptr;
    std::vector<bool> results;
};

TEST_F(BodyFiguresTest, ScriptedPlayersPassOrFailWithOneResult) {
    struct Case {
        const char* what;
        bool answers;
        bool passes;
    };
    for (const Case& c : {Case{"answers every round", true, true}, Case{"never answers and declines", false, false}}) {
        SCOPED_TRACE(c.what);
        results.clear();
        // The first case uses the game the constructor made; later ones need a new one, as each
        // case destroys its own.
        if (!root) Make();
        Begin();
        // Ends as soon as a result or the restore question appears; the limit of 8 only stops a
        // run that never finishes.
        for (int round = 0; round < 8 && results.empty() && !PopupShown(); ++round) {
            if (!Until([this] { return game->answering() || !results.empty() || PopupShown(); }, 30)) break;
            if (!game->answering()) break;
            // Every slid figure is a different picture, and all of them are among the choices.
            const std::vector<std::string>& slid = game->slidSequence();
            EXPECT_EQ(std::set<std::string>(slid.begin(), slid.end()).size(), slid.size());
            for (const std::string& figure : slid) EXPECT_NE(CellOf(figure), nullptr);
            if (c.answers) {
                ASSERT_TRUE(AnswerRight());
                EXPECT_EQ(Banner(), "Correct!");
                EXPECT_TRUE(Shown(game->clickBlocker));
            }
            // A right answer needs just the time of its banner, while a silent player must outlast
            // the 15 seconds of the round. Three such time-outs take the hearts from 3 to 0 and
            // bring up the restore question.
            Advance(c.answers ? 1.6 : 15.1);
        }
        if (c.passes) {
            ASSERT_TRUE(Until([this] { return !results.empty(); }, 3));
            EXPECT_TRUE(Shown(game->success));
            EXPECT_EQ(game->HeartsLeft(), 3);
        } else {
            ASSERT_TRUE(Until([this] { return PopupShown(); }, 3));
            EXPECT_EQ(Popup(), CanvasMinigameBodyFigures::kRestoreQuestion);
            EXPECT_EQ(game->HeartsLeft(), 0);
            // Declining the restore is what turns the lost hearts into a failed run.
            ASSERT_TRUE(Answer(false));
            ASSERT_TRUE(Until([this] { return !results.empty(); }, 3));
            EXPECT_TRUE(Shown(game->failed));
        }
        ExpectOneResult(c.passes);
        engine::Destroy(root);
        root = nullptr;
        Frames(2);
        // Destroying a game that has already reported must not add another result.
        EXPECT_EQ(results.size(), 1u);
    }
}

// What the player reads while sliding and answering is readable and uncovered.
TEST_F(BodyFiguresTest, ItsTextsCanBeRead) {
    Begin();
    ASSERT_TRUE(Until([this] { return game->sliding(); }, 6));
    EXPECT_EQ(TextFaults(root), std::vector<std::string>{});
    ASSERT_TRUE(UntilAnswering());
    // One pick puts a number badge on a cell, so the second reading covers the badge's text as
    // well.
    Pick(game->slidSequence()[0]);
    EXPECT_EQ(TextFaults(root), std::vector<std::string>{});
}

// Picks in another order neither win nor cost a heart; a chosen cell tapped again clears all.
TEST_F(BodyFiguresTest, PicksInTheWrongOrderAndClearing) {
    game->rounds = {{4, 3, 0.3f}};
    Begin();
    ASSERT_TRUE(UntilAnswering());
    std::vector<std::string> slid = game->slidSequence();
    // Reversing three different figures can never give the right order. From here slid[0] is the
    // figure that slid last and is picked first, hence its badge "1".
    std::reverse(slid.begin(), slid.end());
    for (const std::string& figure : slid) ASSERT_TRUE(Pick(figure));
    EXPECT_EQ(Badges(), 3);
    EXPECT_TRUE(game->answering()) << "a full wrong order stays on screen";
    EXPECT_EQ(CellOf(slid[0])->child(1)->GetComponentInChildren<ui::Text>(true)->text, "1");
    // Tapping the third choice again would leave two badges if it cleared only itself; the count
    // of 0 shows that all go.
    ASSERT_TRUE(Pick(slid[2]));
    EXPECT_EQ(Badges(), 0) << "every choice cleared, not only that cell's";
    EXPECT_EQ(game->HeartsLeft(), 3);
    // After the clearing, the same round can still be won with the right order.
    ASSERT_TRUE(AnswerRight());
    EXPECT_EQ(Banner(), "Correct!");
}

// A time-out costs a heart and plays the same round number again with a new draw.
TEST_F(BodyFiguresTest, ATimeOutReplaysTheSameRound) {
    game->rounds = {{4, 2, 0.3f}, {6, 3, 0.3f}};
    Begin();
    ASSERT_TRUE(UntilAnswering());
    ASSERT_TRUE(AnswerRight());
    // currentRound counts from 1, so this is the second entry of the list.
    ASSERT_TRUE(Until([this] { return game->currentRound() == 2 && game->answering(); }, 12));
    EXPECT_EQ(game->time->text, "15");
    // After 14.5 seconds 14 whole seconds have been counted off, and 15 - 14 leaves "1" on the
    // clock.
    Advance(14.5);
    EXPECT_EQ(game->time->text, "1");
    // Each second's wait ends on a frame, so the 15 of them run a little long.
    Advance(0.9);
    EXPECT_EQ(Banner(), "Time's Up!");
    EXPECT_EQ(game->HeartsLeft(), 2);
    EXPECT_FALSE(Shown(game->time));
    ASSERT_TRUE(Until([this] { return Banner() == "Round Starting..."; }, 2.2));
    EXPECT_EQ(game->roundText->text, "Round 2/2");
    ASSERT_TRUE(UntilAnswering());
    // Three slid figures belong to the second round, as the first has two; together with "Round
    // 2/2" this shows that the run neither went back nor moved on.
    EXPECT_EQ(game->slidSequence().size(), 3u);
}

// Each figure slides to the other door; the side carries on into the next round.
TEST_F(BodyFiguresTest, FiguresSlideToAlternateDoors) {
    game->rounds = {{3, 3, 0.5f}, {3, 2, 0.5f}};
    Begin();
    EXPECT_FALSE(game->slider->activeInHierarchy()) << "no blank figure stands in the lane before the first";
    ASSERT_TRUE(Until([this] { return game->sliding(); }, 6));
    EXPECT_TRUE(game->slider->activeInHierarchy());
    std::vector<int> sides;
    for (int i = 0; i < 3; ++i) {
        // Slightly longer than the 0.5 second slide, so each reading falls just after one figure
        // has reached its door.
        Advance(0.52);
        sides.push_back(game->slideSide());
    }
    // Side 1 is the right door and 0 the left: the first figure goes right, the second left, the
    // third right.
    EXPECT_EQ(sides, (std::vector<int>{1, 0, 1}));
    EXPECT_TRUE(game->answering()) << "the last figure is followed at once by the grid";
    EXPECT_FLOAT_EQ(game->slider->GetComponent<ui::RectTransform>()->position.x, game->doorRight.x);
    ASSERT_TRUE(AnswerRight());
    ASSERT_TRUE(Until([this] { return game->sliding(); }, 9));
    Advance(0.52);
    // The first round ended at side 1, so the next figure goes to 0; a side reset for each round
    // would give 1 again.
    EXPECT_EQ(game->slideSide(), 0) << "from the right door back to the left";
}

// Rounds that the pictures or the grid cannot serve are refused when the run loads them, with
// a line in the log; without any round the first press passes.
TEST_F(BodyFiguresTest, RoundsThatCannotBeDrawnAreRefused) {
    struct Case {
        BodyFiguresRound round;
        std::size_t pictures;
        bool kept;
    };
    const std::size_t cells = game->selectionGrid.size();
    // Each case is a round, the number of pictures and the expected verdict. Four choices from
    // four pictures just fit. The others are refused for sliding five figures with only four
    // choices, asking for five choices from four pictures, needing one cell more than the grid
    // has, and a negative slide count.
    const Case cases[] = {
        {{4, 2, 1}, 4, true},
        {{4, 5, 1}, 8, false},
        {{5, 2, 1}, 4, false},
        {{static_cast<int>(cells) + 1, 2, 1}, 20, false},
        {{2, -1, 1}, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.round.selectionCount) + "/" + std::to_string(c.round.slideCount));
        // Without this the refusal logged by an earlier case would still be found and count for
        // the current one.
        engine::DebugLog::ClearRecent();
        const auto kept = CanvasMinigameBodyFigures::PlayableRounds({c.round}, c.pictures, cells);
        EXPECT_EQ(kept.size(), c.kept ? 1u : 0u);
        EXPECT_EQ(engine::DebugLog::Contains("body figures round 1 refused", engine::LogLevel::Error), !c.kept);
    }
    // Eight entries but three distinct pictures: a round of four choices cannot be drawn.
    game->bodies = {"a", "b", "c", "a", "b", "c", "a", "b"};
    game->rounds = {{4, 2, 0.3f}};
    Begin();
    // The only round was refused, so the total reads 0, and the run then ends as passed.
    EXPECT_EQ(game->roundText->text, "Round 1/0");
    ExpectOneResult(true);
}

// Three new hearts cost 150 tokens, charged once; the same round plays again.
TEST_F(BodyFiguresTest, NewHeartsCostOneHundredFiftyTokensOnce) {
    struct Case {
        int balance;
        bool restored;
        int left;
    };
    // 149 is one token short and stays untouched, 150 is exactly enough and leaves 0, and 400
    // leaves 250.
    for (const Case& c : {Case{149, false, 149}, Case{150, true, 0}, Case{400, true, 250}}) {
        SCOPED_TRACE(c.balance);
        results.clear();
        if (!root) Make();
        SetBalance("token", c.balance);
        game->rounds = {{4, 2, 0.3f}};
        Begin();
        // Two hearts are taken directly, so a single time-out loses the last one and brings up the
        // question.
        game->LoseHeart();
        game->LoseHeart();
        ASSERT_TRUE(UntilAnswering());
        Advance(15.1);
        ASSERT_TRUE(Until([this] { return PopupShown(); }, 3));
        ASSERT_TRUE(Answer(true));
        // The purchase has to finish before its outcome can be read, either a notice or new
        // hearts.
        ASSERT_TRUE(Until([this] { return !LoadingShown(); }));
        Settle();
        if (!c.restored) {
            ASSERT_TRUE(NoticeIs(CanvasMinigameBodyFigures::kNotEnoughTokens));
            // The failed result is looked for only after this notice has been dismissed.
            ASSERT_TRUE(PressYes());
            Advance(3);
            EXPECT_EQ(results, std::vector<bool>{false});
        } else {
            EXPECT_EQ(game->HeartsLeft(), 3);
            EXPECT_EQ(game->roundText->text, "Round 1/1");
            EXPECT_EQ(Banner(), "Round Starting...");
            ASSERT_TRUE(UntilAnswering());
            ASSERT_TRUE(AnswerRight());
            ExpectOneResult(true);
        }
        Settle();
        // Read after the replayed round is over, so a second charge at any point would show: 400
        // would have fallen to 100 instead of 250.
        EXPECT_EQ(Balance("token"), c.left);
        engine::Destroy(root);
        root = nullptr;
        Frames(2);
    }
}

// Whatever stops the run, it reports once.
TEST_F(BodyFiguresTest, InterruptionsStillGiveOneResult) {
    enum class Stop { PauseMidSlide, Hide, Destroy, GiveUpTwice };
    struct Case {
        const char* what;
        Stop stop;
        bool passes;
    };
    const Case cases[] = {
        {"paused a minute mid-slide", Stop::PauseMidSlide, true},
        {"hidden mid-round", Stop::Hide, false},
        {"destroyed mid-round", Stop::Destroy, false},
        {"give up pressed twice", Stop::GiveUpTwice, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        if (!root) Make();
        game->rounds = {{4, 2, 0.5f}};
        Begin();
        // Every case is stopped at the same point, while a figure is sliding and no result has
        // been given.
        ASSERT_TRUE(Until([this] { return game->sliding(); }, 6));
        switch (c.stop) {
            case Stop::PauseMidSlide:
                // At scale 0 a minute passes without moving the slide, so the run is still sliding
                // afterwards. The scale must be back at 1 before the wait for the grid, which
                // would otherwise never come.
                engine::Time::setTimeScale(0);
                Advance(60);
                EXPECT_TRUE(game->sliding());
                engine::Time::setTimeScale(1);
                ASSERT_TRUE(UntilAnswering());
                ASSERT_TRUE(AnswerRight());
                break;
            case Stop::Hide:
                root->SetActive(false);
                break;
            case Stop::Destroy:
                engine::Destroy(root);
                // Cleared at once so that the clean-up below does not destroy the object a second
                // time; the result list lives in the fixture and survives.
                root = nullptr;
                break;
            case Stop::GiveUpTwice:
                ButtonAt(root, "BtnGiveUp")->Click();
                // Pressed again with no frame in between, before the first press has had time to
                // close anything.
                ButtonAt(root, "BtnGiveUp")->Click();
                break;
        }
        Frames(1);
        ExpectOneResult(c.passes);
        if (root) {
            engine::Destroy(root);
            root = nullptr;
        }
        Frames(2);
        EXPECT_EQ(results.size(), 1u);
    }
}

// Each showing is a fresh run: the hearts one run lost are back in the next.
TEST_F(BodyFiguresTest, AShowingAfterHeartsWereLostStartsWithEveryHeart) {
    Begin();
    game->LoseHeart();
    game->LoseHeart();
    // Hiding ends the first run with one heart left, so a game that kept its hearts would show 1
    // in the next.
    root->SetActive(false);
    Frames(1);
    root->SetActive(true);
    // Read straight after activation with no frame pumped, so the hearts must be refilled by the
    // showing itself and not by the start button.
    EXPECT_EQ(game->HeartsLeft(), 3);
    EXPECT_NE(root->FindDescendant("Heart1"), nullptr) << "the row names its hearts full again";
}

}  // namespace
