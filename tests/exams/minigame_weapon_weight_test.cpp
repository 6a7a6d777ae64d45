// The weapon weights trial played on the virtual clock from a seed: its legend and plates, its
// 21 questions, its hearts and their paid restore, and the one result every run reports.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/template.h"
#include "data/item_manager.h"
#include "engine/debug_log.h"
#include "engine/time.h"
#include "exams/minigame_hearts.h"
#include "exams/minigame_weapon_weight.h"
#include "minigame_world.h"

using namespace testing_support;

namespace {

// Drives one watched minigame through many runs: Begin starts a run, Question waits for the next
// decision, Pick answers it. A loop of cases reuses the same screen and the same `results`, so a
// case clears `results` and hides `root` to keep an earlier run out of its counts.
class WeaponWeightTest : public MinigameWorld<CanvasMinigameWeaponWeight> {
protected:
    WeaponWeightTest() : MinigameWorld(7) { MakeWatched(); }

    // Switching `root` off and on starts the screen afresh, and the seed is set first so that
    // draws from then on follow it. Call it with `root` hidden: hiding a run in progress reports a
    // failure, which would land in `results`. A failed assertion here leaves this helper, not the
    // test that called it.
    void Begin(std::uint64_t seed = 7) {
        random.Seed(seed);
        root->SetActive(false);
        root->SetActive(true);
        Frames(1);
        ASSERT_TRUE(ButtonAt(root, "BtnStart")->Click());
    }
    // Until an answer is awaited; false once the run has come to its offer or its end.
    bool Question(double seconds = 10) {
        // The wait also stops on a result, the restore offer or an end screen, so a finished run
        // returns false at once instead of using up the time. A result left over from an earlier
        // case would stop it too.
        Until([this] {
            return game->asking() || !results.empty() || Popup() == CanvasMinigameWeaponWeight::kRestoreQuestion ||
                   Shown(game->complete) || Shown(game->failed);
        }, seconds);
        return game->asking();
    }
    // The heavier side, or the lighter one; on equal plates both are right.
    void Pick(bool right) {
        // With 10 on the left and 14 on the right, `leftHeavier` is false: Pick(true) clicks the
        // right button and Pick(false) the left. A tie counts as left heavier, so Pick(true) then
        // goes left.
        const bool leftHeavier = game->leftWeight >= game->rightWeight;
        ASSERT_TRUE(ButtonAt(root, right == leftHeavier ? "Field/BtnChooseLeft" : "Field/BtnChooseRight")->Click());
    }
    // A hidden popup reads as an empty string, which lets an expected "" mean that no notice is
    // up.
    std::string PopUp() const { return Shown(game->stageChangePopUp) ? game->stageChangePopUpText->text : std::string(); }
    std::vector<std::string> Legend() const {
        std::vector<std::string> out;
        // Picture and weight are joined in legend order, so two legends compare unequal if a
        // picture, a weight or the order differs.
        for (const WeaponWeightEntry& entry : game->weaponEntries) out.push_back(entry.icon + "=" + std::to_string(entry.weight));
        return out;
    }
};

TEST_F(WeaponWeightTest, PlatesGrowWithTheRoundAndStage) {
    // Rows are rounds and columns are stages. A row is the one above it plus one, and the count
    // stands still from stage 3 to 4 and from 6 to 7.
    const int kCounts[3][7] = {{3, 4, 5, 5, 6, 7, 7}, {4, 5, 6, 6, 7, 8, 8}, {5, 6, 7, 7, 8, 9, 9}};
    for (int round = 1; round <= 3; ++round) {
        for (int stage = 1; stage <= 7; ++stage) {
            EXPECT_EQ(CanvasMinigameWeaponWeight::PlateWeaponCount(round, stage), kCounts[round - 1][stage - 1])
                << round << "." << stage;
        }
    }
    // Out of range, the result stays between 1 and 9. Round -5 gives 1 and not the 3 of round 1,
    // so the lower bound applies to the count itself.
    EXPECT_EQ(CanvasMinigameWeaponWeight::PlateWeaponCount(9, 9), 9);
    EXPECT_EQ(CanvasMinigameWeaponWeight::PlateWeaponCount(-5, 1), 1);
}

// 21 questions: each with a legend of distinct weights and pictures, plates loaded from it.
TEST_F(WeaponWeightTest, ScriptedPlayersPassOrFailWithOneResult) {
    // `right` is read only when `answers` is set; otherwise the clock decides the questions.
    struct Case {
        const char* what;
        std::uint64_t seed;
        bool answers;
        bool right;
        bool passes;
    };
    const Case cases[] = {
        {"always the heavier", 3, true, true, true},
        {"always the heavier, another seed", 11, true, true, true},
        {"always the lighter, declines new hearts", 3, true, false, false},
        {"never answers, declines new hearts", 5, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        Begin(c.seed);
        EXPECT_EQ(PopUp(), "3");
        int questions = 0;
        // The body must leave `asking()` false, by an answer or by the clock, or the same question
        // would be counted twice.
        while (Question(20)) {
            ++questions;
            const std::string at = game->round->text + " " + game->stage->text;
            EXPECT_EQ(game->time->text, "15") << at;
            const int count = CanvasMinigameWeaponWeight::PlateWeaponCount(game->currentRound, game->currentStage);
            int shown = 0;
            for (std::size_t i = 0; i < game->leftPlateGrid->childCount(); ++i) shown += Shown(game->leftPlateGrid->child(i)) ? 1 : 0;
            EXPECT_EQ(shown, count) << at;
            // Sets drop duplicates, so a legend of six with one repeated picture or weight would
            // give 5 here.
            std::set<std::string> pictures;
            std::set<int> weights;
            for (const WeaponWeightEntry& entry : game->weaponEntries) {
                pictures.insert(entry.icon);
                weights.insert(entry.weight);
                EXPECT_GE(entry.weight, 1);
                EXPECT_LE(entry.weight, 12);
            }
            EXPECT_EQ(pictures.size(), 6u) << at;
            EXPECT_EQ(weights.size(), 6u) << at;
            if (!c.answers) {
                // Sixteen seconds outlast the 15 on the clock, so the question has to close
                // without an answer.
                ASSERT_TRUE(Until([this] { return !game->asking(); }, 16));
                continue;
            }
            // Equal plates have no lighter side, so even the player who is always wrong keeps the
            // heart on a tie and the loop simply goes on to another question.
            Pick(c.right || game->leftWeight == game->rightWeight);
        }
        if (c.passes) {
            // Three rounds of seven stages, with no heart lost on the way.
            EXPECT_EQ(questions, 21);
            EXPECT_EQ(game->round->text, "Round: 3/3");
            EXPECT_EQ(game->stage->text, "Stage: 7/7");
            ExpectOneResult(true);
        } else {
            ASSERT_TRUE(Until([this] { return Popup() == CanvasMinigameWeaponWeight::kRestoreQuestion; }, 5));
            EXPECT_EQ(game->HeartsLeft(), 0);
            ASSERT_TRUE(Answer(false));
            ExpectOneResult(false);
        }
        // Hiding a run that has already reported must not report it again as abandoned.
        root->SetActive(false);
        Frames(2);
        EXPECT_EQ(results.size(), 1u);
    }
}

TEST_F(WeaponWeightTest, AWrongAnswerOrTheClockCostsAHeartAndMovesOn) {
    struct Case {
        const char* what;
        bool answer;
        bool equal;
        bool heavier;
        int hearts;
        const char* notice;
    };
    const Case cases[] = {
        {"the heavier side", true, false, true, 3, ""},
        {"equal plates, either side", true, true, false, 3, ""},
        {"the lighter side", true, false, false, 2, ""},
        {"time runs out", false, false, false, 2, "Time's Up!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        Begin(21);
        ASSERT_TRUE(Question());
        // The seed decides the plates, so the test adjusts the weights after the draw: copied to
        // make a tie, or raised by one to break it, as 14 and 14 become 15 and 14.
        if (c.equal) game->rightWeight = game->leftWeight;
        if (!c.equal && game->leftWeight == game->rightWeight) ++game->leftWeight;
        if (c.answer) {
            Pick(c.heavier || c.equal);
            const bool sawRight = c.heavier || c.equal;
            // The mark is read from whichever side shows one, since the side Pick chose depends on
            // the weights.
            EXPECT_EQ(Shown(game->feedbackLeft) ? game->feedbackLeft->sprite : game->feedbackRight->sprite,
                      sawRight ? game->correct : game->wrong);
            EXPECT_FALSE(Shown(game->btnChooses[0])) << "one answer a stage";
            EXPECT_FALSE(ButtonAt(root, "Field/BtnChooseLeft")->Click());
        } else {
            // Just past the 15 seconds, while the notice is still up and before the next stage
            // replaces it.
            Advance(15.05);
            EXPECT_EQ(game->time->text, "0");
            EXPECT_EQ(PopUp(), c.notice);
        }
        EXPECT_EQ(game->HeartsLeft(), c.hearts);
        ASSERT_TRUE(Question());
        EXPECT_EQ(game->stage->text, "Stage: 2/7") << "the next stage, never the same one again";
        // The second question is still open, so hiding here reports a failure. It has to happen
        // before the next case clears `results`; left to Begin, that failure would come after the
        // clearing and end Question early.
        root->SetActive(false);
        Frames(2);
    }
}

// Three new hearts cost 150 tokens, charged once where they are stored; the same round and
// stage are played again with new weapons. Short of 150, the notice ends the run as failed.
TEST_F(WeaponWeightTest, NewHeartsCostOneHundredFiftyTokensOnce) {
    struct Case {
        const char* what;
        int balance;
        bool restored;
        int left;
    };
    // One token short, exactly enough, and more than enough: 400 less one charge is 250, where a
    // double charge would leave 100.
    const Case cases[] = {
        {"149 tokens", 149, false, 149},
        {"150 tokens", 150, true, 0},
        {"400 tokens", 400, true, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        SetBalance("token", c.balance);
        Begin(13);
        ASSERT_TRUE(Question());
        Pick(true);
        // The last heart goes to the clock of the second stage.
        ASSERT_TRUE(Question());
        // The right answer kept three hearts; two are taken directly, so the clock takes the
        // third.
        minigame_hearts::LoseOne(game->life);
        minigame_hearts::LoseOne(game->life);
        const std::string labels = game->round->text + " " + game->stage->text;
        ASSERT_EQ(labels, "Round: 1/3 Stage: 2/7");
        Advance(15.05);
        EXPECT_EQ(PopUp(), "") << "no notice when the last heart goes";
        // Taken before the offer is answered, because restoring draws a new legend and the old one
        // could no longer be compared.
        const std::vector<std::string> before = Legend();
        ASSERT_TRUE(Until([this] { return Popup() == CanvasMinigameWeaponWeight::kRestoreQuestion; }, 3));
        ASSERT_TRUE(Answer(true));
        // The purchase runs behind the loading screen, so its outcome is looked at only after that
        // has gone.
        ASSERT_TRUE(Until([this] { return !LoadingShown(); }));
        Settle();
        if (!c.restored) {
            ASSERT_TRUE(NoticeIs(CanvasMinigameWeaponWeight::kNotEnoughTokens));
            ASSERT_TRUE(PressYes());
            Advance(3);
            // Braces make a list of one element, false; parentheses would make an empty vector.
            EXPECT_EQ(results, std::vector<bool>{false});
        } else {
            EXPECT_EQ(game->HeartsLeft(), 3);
            ASSERT_TRUE(Question());
            EXPECT_EQ(game->round->text + " " + game->stage->text, labels);
            EXPECT_NE(Legend(), before) << "new weapons";
            EXPECT_TRUE(results.empty());
        }
        Settle();
        EXPECT_EQ(Balance("token"), c.left);
        root->SetActive(false);
        Frames(2);
    }
}

// A catalogue that cannot fill the legend with distinct pictures is said so once, and the
// legend holds what it can; a draw never waits for a picture that does not exist.
TEST_F(WeaponWeightTest, ACatalogueTooSmallForTheLegendIsRefusedAndTheDrawEnds) {
    // `legend` is the number of distinct pictures, not of weapons: five weapons sharing three
    // pictures give 3.
    struct Case {
        const char* what;
        std::vector<std::string> pictures;
        std::size_t legend;
        bool starts;
    };
    const Case cases[] = {
        {"three distinct pictures", {"a.png", "b.png", "c.png", "a.png", "b.png"}, 3, true},
        {"one picture for every weapon", {"a.png", "a.png", "a.png", "a.png", "a.png", "a.png", "a.png"}, 1, false},
        {"no weapons", {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The screen is hidden while the catalogue changes, so that the next activation is the one
        // that meets the new weapons.
        root->SetActive(false);
        ItemManager::Instance->weaponsInfo.clear();
        for (const std::string& picture : c.pictures) {
            SOWeapon weapon;
            weapon.icon.reference = picture;
            ItemManager::Instance->weaponsInfo.push_back(weapon);
        }
        // Marks the log before activation, so a line written by an earlier case cannot satisfy
        // this one.
        const std::uint64_t written = engine::DebugLog::Written();
        root->SetActive(true);
        Frames(1);
        bool said = false;
        for (const engine::DebugLog::Line& line : engine::DebugLog::Since(written)) {
            said = said || line.message.find("weapon weights: the legend has 6 slots") != std::string::npos;
        }
        EXPECT_TRUE(said);
        EXPECT_EQ(game->LegendSize(), static_cast<int>(c.legend));
        ASSERT_TRUE(ButtonAt(root, "BtnStart")->Click());
        if (!c.starts) {
            // The start button still accepts the click, but no question may follow from it.
            Advance(5);
            EXPECT_FALSE(game->asking());
            continue;
        }
        // Several stages in a row show that repeated draws also come to an end. Right answers keep
        // the hearts out of it.
        for (int stage = 0; stage < 3; ++stage) {
            ASSERT_TRUE(Question());
            EXPECT_EQ(game->weaponEntries.size(), c.legend);
            std::set<std::string> pictures;
            for (const WeaponWeightEntry& entry : game->weaponEntries) pictures.insert(entry.icon);
            EXPECT_EQ(pictures.size(), c.legend);
            std::size_t shown = 0;
            for (std::size_t i = 0; i < game->weaponsGrid->childCount(); ++i) shown += Shown(game->weaponsGrid->child(i)) ? 1 : 0;
            EXPECT_EQ(shown, c.legend) << "empty slots are hidden";
            Pick(true);
        }
    }
}

TEST_F(WeaponWeightTest, PausingLeavingAndGivingUpEachReportOnce) {
    enum class Stop { Pause, Hide, Close, GiveUpTwice, DuringTheOffer };
    struct Case {
        const char* what;
        Stop stop;
    };
    const Case cases[] = {
        {"paused, then given up", Stop::Pause},
        {"hidden mid-stage", Stop::Hide},
        {"screen closed mid-stage", Stop::Close},
        {"given up twice", Stop::GiveUpTwice},
        {"hidden while new hearts are offered", Stop::DuringTheOffer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        // The Close case destroys the screen, so the next case builds another and connects the
        // same random source and `results`.
        if (!root) {
            root = content::Instantiate(CanvasMinigameWeaponWeight::kTemplate, holder);
            game = root->GetComponent<CanvasMinigameWeaponWeight>();
            game->random = &random;
            game->OnFinish = [this](bool passed) { results.push_back(passed); };
        }
        Begin(9);
        ASSERT_TRUE(Question());
        switch (c.stop) {
            case Stop::Pause:
                // Sixty seconds would use up four question clocks if the pause did not hold them.
                // The scale goes back to 1 before giving up, so that the end of the run can play
                // out.
                engine::Time::setTimeScale(0);
                Advance(60);
                EXPECT_EQ(game->time->text, "15");
                EXPECT_EQ(game->HeartsLeft(), 3);
                engine::Time::setTimeScale(1);
                ButtonAt(root, "BtnGiveUp")->Click();
                break;
            case Stop::Hide:
                root->SetActive(false);
                break;
            case Stop::Close:
                engine::Destroy(root);
                // Cleared so that the hiding below skips the destroyed screen and the next case
                // knows to build one.
                root = nullptr;
                break;
            case Stop::GiveUpTwice:
                ButtonAt(root, "BtnGiveUp")->Click();
                ButtonAt(root, "BtnGiveUp")->Click();
                break;
            case Stop::DuringTheOffer:
                for (int i = 0; i < 3; ++i) {
                    ASSERT_TRUE(Question());
                    Pick(false);
                    // A tie costs no heart, so that turn is repeated until three have gone. The
                    // weights are compared before time moves on, while they still belong to the
                    // question just answered.
                    if (game->leftWeight == game->rightWeight) --i;
                }
                ASSERT_TRUE(Until([this] { return Popup() == CanvasMinigameWeaponWeight::kRestoreQuestion; }, 3));
                game->Choose(true);
                EXPECT_EQ(game->HeartsLeft(), 0) << "no answer while the offer is up";
                // The offer stays up after its screen is hidden, so it can still be accepted once
                // the run has failed.
                root->SetActive(false);
                Frames(1);
                ASSERT_TRUE(Answer(true));
                Settle();
                break;
        }
        Frames(1);
        ExpectOneResult(false);
        if (root) root->SetActive(false);
        Frames(2);
        EXPECT_EQ(results.size(), 1u);
    }
    // No case here sets a balance, so 20 is what the wallet started with.
    EXPECT_EQ(Balance("token"), 20) << "an offer accepted after the run ended charges nothing";
}

}  // namespace
