// The hand-seal memory test played as a player plays it: rounds, entries, time-outs, the
// verdicts, and the one result a run delivers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "content/delivery.h"
#include "content/template.h"
#include "exams/canvas_jounin_exam_hand_seals.h"
#include "game_world.h"
#include "layout_check.h"
#include "ui/layout_check.h"
#include "exams/stage_dialogue_box.h"

using namespace testing_support;

namespace {

using HandSeals = CanvasJouninExamHandSeals;

// Plays the hand-seal test through its buttons and simulated time, from the intro dialogue to the
// reported result. A round goes through RunUpToEntry, which presses Begin and watches the sequence
// until the grid opens, then Enter, then a submission that gives the verdict; PlayRound joins
// these steps. The right answer is read from the test's own `sequence`. The installed dialogue box
// stands between the stages: closing the intro opens the main panel, and closing the final
// dialogue triggers OnFinish, which `finished` counts.
class HandSealsTest : public GameWorld {
protected:
    // The stage is cleared before the user document is seeded, so both start from 0. The dialogue
    // box and catalogues are installed before the test is instantiated, since its intro is already
    // showing when a test body starts.
    HandSealsTest() : GameWorld(kServices) {
        Play().joninExamStage = 0;
        SeedUserDocument();
        Frames(2);
        Settle();
        box.Install();
        catalogues = InstallCatalogues();
        GameUtility::Random().Seed(20260101);
        HandSeals::RegisterTemplate();
        root = content::Instantiate(HandSeals::kTemplate, nullptr);
        test = root->GetComponent<HandSeals>();
        test->OnFinish = [this] { ++finished; };
        Frames(1);
    }
    // The box is a member and is destroyed after this body, so it is uninstalled while it still
    // exists.
    ~HandSealsTest() override { box.Uninstall(); }

    void Press(const std::string& path) { ASSERT_TRUE(ButtonAt(root, path)->Click()) << path; }
    // Past the intro, as the player closes it.
    void CloseIntro() {
        ASSERT_EQ(box.Showing(), HandSeals::kIntroDialogue);
        box.Close();
        ASSERT_TRUE(Shown(test->mainPanel));
    }
    // Begin, the count-in and the sequence shown one seal at a time, up to the open grid.
    void RunUpToEntry() {
        Press("MainPanel/BtnBegin");
        ASSERT_TRUE(Until([&] { return test->phase() == HandSeals::Phase::Showing; }, 3.2));
        // A copy taken at the start of the showing, so each picture is compared with the sequence
        // as it was first read.
        const std::vector<std::string> seq = test->sequence;
        ASSERT_EQ(static_cast<int>(seq.size()), test->roundSizes[test->roundIndex]);
        EXPECT_EQ(std::set<std::string>(seq.begin(), seq.end()).size(), seq.size()) << "seals of a round are distinct";
        // Each seal stays up for its lead and display time; the next takes its place at once.
        const double perSeal = HandSeals::kSealLead + test->sealDisplayTime;
        // Because the seals are distinct, the picture before cannot satisfy the wait for the next
        // one. The limit is one seal's time plus 0.1, so a seal that comes late fails here.
        for (const std::string& seal : seq) {
            ASSERT_TRUE(Until([&] { return Shown(test->handSeal) && test->handSeal->sprite == seal; }, perSeal + 0.1));
            // The name under the picture is the name of the grid cell that enters it.
            EXPECT_EQ(test->sealName->text, HandSeals::SealName(seal));
            // Enter finds its button by this same name, so a shown seal without a matching cell
            // could not be answered.
            EXPECT_NE(ButtonAt(root, "MainPanel/GridSelection/Seal_" + test->sealName->text), nullptr);
            EXPECT_FALSE(Shown(test->gridSelection)) << "the grid waits for the whole sequence";
        }
        ASSERT_TRUE(Until([&] { return test->phase() == HandSeals::Phase::Entry; }, perSeal + 0.1));
        EXPECT_FALSE(Shown(test->handSeal));
        EXPECT_TRUE(Shown(test->gridSelection));
        EXPECT_EQ(test->time->text, "Time: 30");
    }
    int GridIndex(const std::string& seal) const {
        auto it = std::find(test->handSeals.begin(), test->handSeals.end(), seal);
        return static_cast<int>(it - test->handSeals.begin());
    }
    // Presses the cells in the order given; a seal listed twice is pressed twice.
    void Enter(const std::vector<std::string>& seals) {
        for (const std::string& seal : seals) Press("MainPanel/GridSelection/Seal_" + HandSeals::SealName(seal));
    }
    // One whole round, answered right or wrong (the sequence reversed), to its verdict.
    void PlayRound(bool right) {
        RunUpToEntry();
        std::vector<std::string> entry = test->sequence;
        // Reversing makes the answer wrong because the seals are distinct and a round has more
        // than one; a single seal would read the same both ways.
        if (!right) std::reverse(entry.begin(), entry.end());
        Enter(entry);
        Press("MainPanel/Action/BtnSubmit");
        EXPECT_EQ(test->result->text, right ? "Correct" : "Wrong");
        EXPECT_EQ(test->result->color, right ? test->correct : test->wrong);
    }
    // What a player could not read or press: texts cut or drawn over one another, covered controls.
    std::vector<std::string> Faults() {
        // Joins two checks, one of the texts and one of the layout, so a caller needs only an
        // empty list.
        std::vector<std::string> faults = TextFaults(root);
        for (std::string& f : ui::LayoutFaults(root)) faults.push_back(std::move(f));
        return faults;
    }

    StageDialogueBox box;
    engine::GameObject* catalogues = nullptr;
    engine::GameObject* root = nullptr;
    HandSeals* test = nullptr;
    int finished = 0;
};

TEST_F(HandSealsTest, TheIntroOpensTheTestAtItsStartAndEveryRoundRunsItsCountIn) {
    EXPECT_FALSE(Shown(test->mainPanel));
    CloseIntro();
    EXPECT_EQ(test->round->text, "Round: 0/7");
    EXPECT_EQ(test->mistakes->text, "Mistakes: 0/3");
    EXPECT_EQ(test->time->text, "Time: 00");
    EXPECT_TRUE(Shown(test->btnBegin));
    EXPECT_TRUE(Faults().empty()) << ::testing::PrintToString(Faults());

    Press("MainPanel/BtnBegin");
    EXPECT_EQ(test->round->text, "Round: 1/7");
    EXPECT_FALSE(Shown(test->btnBegin));
    // Each word must replace the one before within a single step plus 0.05, so a skipped or late
    // word fails at its own name.
    for (const char* word : {"Ready", "Set", "Go"}) {
        ASSERT_TRUE(Until([&] { return test->result->text == word; }, HandSeals::kCountInStep + 0.05)) << word;
        EXPECT_TRUE(Shown(test->result));
        EXPECT_TRUE(Faults().empty()) << word << ::testing::PrintToString(Faults());
    }
    Advance(HandSeals::kCountInStep + 0.05);
    EXPECT_FALSE(Shown(test->result));
    EXPECT_EQ(test->phase(), HandSeals::Phase::Showing);
}

TEST_F(HandSealsTest, AnEntryIsRightOnlyWhenItHoldsTheWholeSequenceInOrder) {
    // `entered` holds indexes into the drawn sequence, not seals, as the draw is random. The first
    // round has two seals, so {0, 1} is the full answer and {0, 1, 0} adds a repeat of the first.
    struct Case {
        const char* name;
        // Positions of the round's sequence entered, in order.
        std::vector<int> entered;
        bool right;
    } cases[] = {
        {"the whole sequence", {0, 1}, true},
        {"fewer seals, each of them right", {0}, false},
        {"the right seals in the other order", {1, 0}, false},
        {"the sequence and one seal more", {0, 1, 0}, false},
        {"nothing entered", {}, false},
    };
    CloseIntro();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is a fresh run of the first round.
        test->Reset();
        // Runs the count-in and the showing again for each case, and fails if the grid does not
        // open in time.
        RunUpToEntry();
        std::vector<std::string> entry;
        for (int i : c.entered) entry.push_back(test->sequence[i]);
        Enter(entry);
        EXPECT_EQ(Shown(test->action), !entry.empty());
        EXPECT_EQ(test->Entry(), entry);
        EXPECT_TRUE(Faults().empty()) << ::testing::PrintToString(Faults());
        // Called directly because the submit button is hidden while nothing is entered, and the
        // last case submits an empty entry.
        test->Submit();
        EXPECT_EQ(test->result->text, c.right ? "Correct" : "Wrong");
        // The count is 1 for every wrong case, not a growing number, because Reset clears the
        // mistakes before each run.
        EXPECT_EQ(test->mistakes->text, c.right ? "Mistakes: 0/3" : "Mistakes: 1/3");
        EXPECT_EQ(test->time->text, "Time: 00");
        EXPECT_FALSE(Shown(test->gridSelection));
        EXPECT_TRUE(test->Entry().empty()) << "the slots are emptied by the verdict";
        EXPECT_TRUE(Faults().empty()) << ::testing::PrintToString(Faults());
    }
}

TEST_F(HandSealsTest, RunningOutOfTimeSubmitsThePartialEntryAsAMistake) {
    CloseIntro();
    RunUpToEntry();
    // One of two seals: right as far as it goes, but incomplete when the time ends.
    Enter({test->sequence[0]});
    // 29 full seconds leave 30 - 29 = 1 on the clock; the extra 0.05 puts the check just past the
    // tick instead of on it.
    Advance(29.05);
    EXPECT_EQ(test->time->text, "Time: 01");
    EXPECT_EQ(test->phase(), HandSeals::Phase::Entry);
    Advance(1);
    EXPECT_EQ(test->phase(), HandSeals::Phase::Verdict);
    EXPECT_EQ(test->result->text, "Wrong");
    EXPECT_EQ(test->mistakeCount, 1);
    EXPECT_EQ(test->time->text, "Time: 00");
    // The countdown has stopped: no second submission lands in the next round.
    Advance(HandSeals::kVerdictSeconds);
    EXPECT_TRUE(Shown(test->btnBegin));
    // Longer than a full 30-second countdown, so one left running would expire in here and add a
    // second mistake.
    Advance(40);
    EXPECT_EQ(test->mistakeCount, 1);
    EXPECT_EQ(test->phase(), HandSeals::Phase::Waiting);
}

TEST_F(HandSealsTest, SealsBeyondTheLastSlotChangeNothingAndCancelClearsTheEntry) {
    CloseIntro();
    RunUpToEntry();
    const std::size_t slots = test->selectionSequence->childCount();
    ASSERT_GE(slots, 5u);
    // Presses three seals more than there are slots, going back to the first seal after the
    // twelfth.
    for (std::size_t i = 0; i < slots + 3; ++i)
        Press("MainPanel/GridSelection/Seal_" + HandSeals::SealName(test->handSeals[i % 12]));
    const std::vector<std::string> full = test->Entry();
    ASSERT_EQ(full.size(), slots);
    // The first presses must stay in their slots, which shows that the extra ones were dropped and
    // did not push out or replace earlier ones. Comparing by i alone relies on there being at most
    // 12 slots.
    for (std::size_t i = 0; i < slots; ++i) EXPECT_EQ(full[i], test->handSeals[i]) << "slot " << i;
    EXPECT_TRUE(Faults().empty()) << ::testing::PrintToString(Faults());

    Press("MainPanel/Action/BtnCancel");
    EXPECT_TRUE(test->Entry().empty());
    EXPECT_FALSE(Shown(test->action));
    EXPECT_EQ(test->phase(), HandSeals::Phase::Entry) << "cancel clears the entry, the round goes on";
}

TEST_F(HandSealsTest, SevenRoundsPassUnlessAThirdMistakeFailsThreeSecondsAfterItsVerdict) {
    // Two mistakes still pass, even when the second falls in the seventh round. The third one ends
    // the run where it happens, so {1, 4, 6} stops at round 6.
    struct Case {
        const char* name;
        std::set<int> wrongRounds;  // from 1
        bool passes;
        int lastRound;
    } cases[] = {
        {"two mistakes early, five right rounds", {1, 2}, true, 7},
        {"a wrong seventh round with one mistake before", {3, 7}, true, 7},
        {"a third mistake in the sixth round", {1, 4, 6}, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A passing case leaves the stage at 1, which would hide whether the next case recorded
        // anything.
        Played()->joninExamStage = 0;
        finished = 0;
        // Switching the object off and on starts a new showing, with its intro, on the same
        // instance.
        root->SetActive(false);
        root->SetActive(true);
        CloseIntro();
        const std::int64_t saved = SavedGame().first;
        for (int r = 1; r <= c.lastRound; ++r) {
            PlayRound(!c.wrongRounds.count(r));
            // Begin comes back only between rounds; after the last one the run moves on to its
            // result.
            if (r < c.lastRound) {
                ASSERT_TRUE(Until([&] { return Shown(test->btnBegin); }, HandSeals::kVerdictSeconds + 0.1));
            }
        }
        // Stops 0.1 short of the verdict's end to prove that nothing happens early; the 0.2 that
        // follows goes 0.1 past it.
        Advance(HandSeals::kVerdictSeconds - 0.1);
        EXPECT_TRUE(box.Showing().empty()) << "the verdict stays up for its three seconds";
        EXPECT_EQ(Played()->joninExamStage, 0);
        Advance(0.2);
        if (c.passes) {
            // A pass is saved before its dialogue opens, so this needs a wait. A failure has
            // nothing to save, and its dialogue is expected at once.
            ASSERT_TRUE(Until([&] { return !box.Showing().empty(); }));
            EXPECT_EQ(box.Showing(), HandSeals::kPassedDialogue);
            EXPECT_EQ(Played()->joninExamStage, 1);
            EXPECT_GT(SavedGame().first, saved) << "the pass is saved before its dialogue";
            // The stage also has to reach the user document, separately from the saved game, so it
            // gets a wait of its own.
            EXPECT_TRUE(Until([&] { return IntAt(UserPath(), "exam_jounin_stage") == 1; }));
            EXPECT_FALSE(LoadingShown());
        } else {
            EXPECT_EQ(box.Showing(), HandSeals::kFailedDialogue);
            EXPECT_EQ(Played()->joninExamStage, 0);
        }
        EXPECT_EQ(finished, 0) << "the result waits for its dialogue";
        box.Close();
        EXPECT_EQ(finished, 1);
        // A long stretch of time in which a leftover timer or callback would report a second
        // result.
        Advance(60);
        EXPECT_EQ(finished, 1) << "one result a run";
        if (!c.passes) {
            EXPECT_EQ(SavedGame().first, saved) << "a failure records nothing";
        }
    }
}

TEST_F(HandSealsTest, APassSavedAfterItsShowingEndedIsKeptButNotDeliveredToTheNext) {
    CloseIntro();
    for (int r = 1; r <= 7; ++r) {
        PlayRound(true);
        if (r < 7) {
            ASSERT_TRUE(Until([&] { return Shown(test->btnBegin); }, HandSeals::kVerdictSeconds + 0.1));
        }
    }
    // Taken before the verdict runs out, so any later increase comes from saving this pass.
    const std::int64_t saved = SavedGame().first;
    ASSERT_TRUE(Until([&] { return test->phase() == HandSeals::Phase::Over; }, HandSeals::kVerdictSeconds + 0.1));
    // Ends the showing and starts another while the save of the pass is still on its way.
    root->SetActive(false);
    root->SetActive(true);
    // Makes sure the save has finished before the checks; otherwise an untouched new showing would
    // prove nothing.
    ASSERT_TRUE(Until([&] { return SavedGame().first > saved; }));
    Settle();
    Advance(1);
    EXPECT_EQ(Played()->joninExamStage, 1) << "the pass was real";
    EXPECT_EQ(box.Showing(), HandSeals::kIntroDialogue) << "the new showing is not handed the old result";
    EXPECT_EQ(finished, 0);
}

TEST_F(HandSealsTest, TheSameSeedDrawsTheSameSequence) {
    CloseIntro();
    std::vector<std::vector<std::string>> runs;
    for (int run = 0; run < 2; ++run) {
        test->Reset();
        // Seeded after Reset and right before the round, so both draws start from the same
        // generator state whatever Reset itself may use.
        GameUtility::Random().Seed(4242);
        RunUpToEntry();
        runs.push_back(test->sequence);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(HandSealsTest, ItsDialoguesAndSealPicturesComeFromTheContent) {
    // A dialogue without lines would leave the player facing an empty box, so each one must bring
    // its text along with the right id.
    for (const SODialogue* d : {&test->dlgIntro, &test->dlgPassed, &test->dlgFailed}) EXPECT_FALSE(d->preDialogues.empty()) << d->id;
    EXPECT_EQ(test->dlgIntro.id, HandSeals::kIntroDialogue);
    EXPECT_EQ(test->dlgPassed.id, HandSeals::kPassedDialogue);
    EXPECT_EQ(test->dlgFailed.id, HandSeals::kFailedDialogue);
    EXPECT_TRUE(box.OpeningLines());
    // One grid cell for each seal, and no seal listed twice, so each seal can be entered and a
    // cell stands for one seal only.
    EXPECT_EQ(test->handSeals.size(), test->gridSelection->childCount());
    EXPECT_EQ(std::set<std::string>(test->handSeals.begin(), test->handSeals.end()).size(), test->handSeals.size());
    // A seal is identified by its picture's path relative to the content directory, the same
    // string that the shown sprite is compared with.
    for (const std::string& seal : test->handSeals)
        EXPECT_TRUE(std::filesystem::is_regular_file(content::Delivery::ContentDir() / seal)) << seal;
}

}  // namespace
