// The barrier puzzle played as a player plays it: the scoring of guesses, the slots and the
// submit control, the ten-guess limit, and the pass that records its stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "content/delivery.h"
#include "content/template.h"
#include "exams/canvas_kekkai_puzzle.h"
#include "exams/stage_dialogue_box.h"
#include "game_world.h"
#include "layout_check.h"
#include "ui/layout_check.h"
#include "shell/ui_motion.h"

using namespace testing_support;

namespace {

using Puzzle = CanvasKekkaiPuzzle;
using Tokens = std::vector<std::string>;

// The expected pair reads greens first, then yellows. In the last case, the guess E A B C D
// against the code A B C D E holds every name of the code with none in its own slot, which gives 0
// and 5.
TEST(KekkaiScore, EachTokenNameCountsOnceAndGreenBeforeYellow) {
    struct Case {
        Tokens code, guess;
        int green, yellow;
    } cases[] = {
        {{"A", "B"}, {"B", "A"}, 0, 2},
        // The second A adds nothing: A is already green.
        {{"A", "B", "C"}, {"A", "A", "B"}, 1, 1},
        // B is first counted yellow, then moves to green in its own slot.
        {{"A", "B", "C"}, {"B", "B", "C"}, 2, 0},
        {{"A", "B", "C", "D"}, {"A", "B", "C", "D"}, 4, 0},
        {{"A", "B", "C"}, {"D", "E", "D"}, 0, 0},
        {{"A", "B", "C", "D", "E"}, {"E", "A", "B", "C", "D"}, 0, 5},
    };
    for (const Case& c : cases) {
        // Both token lists go into the trace, so a failing case can be told from the others in the
        // table.
        SCOPED_TRACE(::testing::PrintToString(c.code) + " against " + ::testing::PrintToString(c.guess));
        EXPECT_EQ(Puzzle::Score(c.code, c.guess), std::make_pair(c.green, c.yellow));
    }
}

// Sets up one puzzle in a game world with the Jounin exam at stage 2. The helpers work through the
// controls on the screen, while the tests read the puzzle's public state, the drawn code included,
// to know what to press.
class KekkaiPuzzleTest : public GameWorld {
protected:
    KekkaiPuzzleTest() : GameWorld(kServices) {
        // The stages before the puzzle are passed.
        Play().joninExamStage = 2;
        SeedUserDocument();
        Frames(2);
        Settle();
        box.Install();
        catalogues = InstallCatalogues();
        // Seeded before the puzzle is instantiated, because the codes come from this shared
        // generator. A fixed seed gives each test the same codes on every run.
        GameUtility::Random().Seed(77);
        Puzzle::RegisterTemplate();
        root = content::Instantiate(Puzzle::kTemplate, nullptr);
        puzzle = root->GetComponent<Puzzle>();
        // A counter and not a flag, so that a second result from one run would show as 2.
        puzzle->OnFinish = [this] { ++finished; };
        Frames(1);
    }
    // The destructor body runs before the members and the base class are torn down, so the box is
    // uninstalled while both it and the game world still exist.
    ~KekkaiPuzzleTest() override { box.Uninstall(); }

    // A click that is accepted does not mean that the token was placed: with all slots full the
    // button still clicks, yet the guess stays as it was. The assertion leaves only this helper,
    // so a failed pick is recorded and the calling test runs on.
    void Pick(const std::string& token) { ASSERT_TRUE(ButtonAt(root, "MainPanel/Tokens/Token_" + token)->Click()) << token; }
    // Expects empty slots and exactly as many tokens as the barrier has slots, since the submit
    // control appears only when all are filled. A wrong guess empties the slots again, which lets
    // tests call this several times in a row.
    void Guess(const Tokens& guess) {
        for (const std::string& t : guess) Pick(t);
        ASSERT_TRUE(Shown(puzzle->btnActive));
        ASSERT_TRUE(puzzle->btnActive->Click());
    }
    // The history's children lie in the order of the guesses, so row 0 is the first guess on the
    // current barrier.
    HistoryEntry* Row(int i) { return puzzle->history->child(static_cast<std::size_t>(i))->GetComponent<HistoryEntry>(); }
    // Green first, then yellow, as the strings on the screen; tests therefore compare with "2" and
    // not with 2.
    std::pair<std::string, std::string> Counts(int i) { return {Row(i)->green->text, Row(i)->yellow->text}; }
    // The barrier's own code, as drawn, breaks it; the next one follows a second later.
    void Break() {
        // Read before the guess, because the level changes once the barrier is gone. The wait ends
        // when the level has risen by one, so this helper suits every barrier but the last, which
        // sets `solved` and has no successor.
        const int level = puzzle->level;
        Guess(puzzle->code);
        ASSERT_TRUE(Until([&] { return puzzle->level == level + 1; }, Puzzle::kUnsealSeconds + 0.1));
    }
    // A token of the set that is not in the code.
    std::string Outsider() const {
        // The set holds picture files while the code holds bare names, so each picture is turned
        // into its name before the comparison. With eight pictures and at most five slots in a
        // code, some name is left over.
        for (const std::string& picture : puzzle->tokens) {
            std::string name = Puzzle::PictureName(picture);
            if (std::find(puzzle->code.begin(), puzzle->code.end(), name) == puzzle->code.end()) return name;
        }
        // Reached only if every token of the set is part of the code.
        return {};
    }
    // What a player could not read or press: texts cut or drawn over one another, covered controls.
    std::vector<std::string> Faults() {
        std::vector<std::string> faults = TextFaults(root);
        for (std::string& f : ui::LayoutFaults(root)) faults.push_back(std::move(f));
        return faults;
    }

    StageDialogueBox box;
    engine::GameObject* catalogues = nullptr;
    engine::GameObject* root = nullptr;
    Puzzle* puzzle = nullptr;
    // Counts the calls of the puzzle's OnFinish.
    int finished = 0;
};

TEST_F(KekkaiPuzzleTest, EachBarrierDrawsDistinctTokensAndShowsThePictureOfItsCount) {
    // The level number is also the number of tokens in the code: the first barrier is level 2 with
    // two tokens, the last is level 5 with five.
    for (int level = Puzzle::kFirstLevel; level <= Puzzle::kLastLevel; ++level) {
        SCOPED_TRACE(level);
        ASSERT_EQ(puzzle->level, level);
        ASSERT_EQ(puzzle->codeLength, level);
        ASSERT_EQ(static_cast<int>(puzzle->code.size()), level);
        // A set drops repeats, so the sizes agree only when all the drawn names differ. A code of
        // A, B, A would give 2 against 3.
        EXPECT_EQ(std::set<std::string>(puzzle->code.begin(), puzzle->code.end()).size(), puzzle->code.size());
        EXPECT_EQ(Puzzle::PictureName(puzzle->barrier->sprite), "barrier_" + std::to_string(level));
        EXPECT_EQ(puzzle->barrier->color.a, 1.0f) << "a fresh barrier is whole again";
        int shown = 0;
        // Each visible slot adds one. The container may hold more slots than the barrier uses, and
        // the surplus has to be hidden.
        for (std::size_t i = 0; i < puzzle->sequenceContainer->childCount(); ++i) shown += Shown(puzzle->sequenceContainer->child(i));
        EXPECT_EQ(shown, level);
        for (int r = 0; r < Puzzle::kGuesses; ++r) EXPECT_FALSE(Row(r)->hasData) << "row " << r;
        EXPECT_TRUE(Faults().empty()) << ::testing::PrintToString(Faults());
        // The last barrier is left standing, since Break would wait for a level 6 that does not
        // come.
        if (level < Puzzle::kLastLevel) Break();
    }
}

TEST_F(KekkaiPuzzleTest, AGuessGoesInOnlyOnceEverySlotOfTheBarrierIsFilled) {
    const std::string a = puzzle->code[0], b = puzzle->code[1];
    EXPECT_TRUE(Shown(puzzle->btnInactive));
    EXPECT_FALSE(Shown(puzzle->btnActive));
    EXPECT_FALSE(Shown(puzzle->btnClearSelection));
    Pick(a);
    EXPECT_TRUE(Shown(puzzle->btnInactive));
    EXPECT_FALSE(Shown(puzzle->btnActive));
    EXPECT_TRUE(Shown(puzzle->btnClearSelection));
    // The greyed control refuses the click. Submit is then called directly, to show that the
    // puzzle itself turns down an incomplete guess, whatever the controls allow.
    EXPECT_FALSE(puzzle->btnInactive->Click());
    puzzle->Submit();
    EXPECT_FALSE(Row(0)->hasData) << "half a guess is no guess";

    Pick(b);
    Pick(Outsider());
    EXPECT_EQ(puzzle->Guess(), (Tokens{a, b})) << "a token beyond the barrier's slots goes nowhere";
    EXPECT_TRUE(Shown(puzzle->btnActive));
    EXPECT_FALSE(Shown(puzzle->btnInactive));
    EXPECT_TRUE(Faults().empty()) << ::testing::PrintToString(Faults());

    ASSERT_TRUE(puzzle->btnClearSelection->Click());
    // An empty slot is read back as the name of the placeholder picture, so a cleared guess still
    // has one entry per slot.
    const std::string empty = Puzzle::PictureName(puzzle->emptySlot);
    EXPECT_EQ(puzzle->Guess(), (Tokens{empty, empty}));
    EXPECT_TRUE(Shown(puzzle->sequenceContainer->child(0)->child(0))) << "the placeholder mark is back";
    EXPECT_TRUE(Shown(puzzle->btnInactive));
    EXPECT_FALSE(Shown(puzzle->btnClearSelection));
}

TEST_F(KekkaiPuzzleTest, TheHistoryShowsTheCountsOfEachGuessOnTheDrawnCode) {
    const Tokens two = puzzle->code;
    // The two tokens are swapped: both belong to the code and neither is in its place, hence 0
    // green and 2 yellow.
    Guess({two[1], two[0]});
    EXPECT_EQ(Counts(0), std::make_pair(std::string("0"), std::string("2")));
    EXPECT_EQ(puzzle->attempts, 1);
    ASSERT_TRUE(Until([&] { return !puzzle->barrierShake->enabled(); }, 1));
    Break();
    EXPECT_FALSE(Row(0)->hasData) << "a new barrier starts a new history";

    const Tokens three = puzzle->code;
    // With the code t0 t1 t2, the guess t0 t0 t1 has t0 green in the first slot, nothing for its
    // repeat, and t1 yellow in the third: 1 and 1. The next guess, t1 t1 t2, first counts t1
    // yellow, then green in the second slot, and t2 is green in the third: 2 and 0.
    Guess({three[0], three[0], three[1]});
    Guess({three[1], three[1], three[2]});
    EXPECT_EQ(Counts(0), std::make_pair(std::string("1"), std::string("1")));
    EXPECT_EQ(Counts(1), std::make_pair(std::string("2"), std::string("0")));
    EXPECT_EQ(puzzle->attempts, 2);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Shown(Row(1)->tokens[i])) << i;
    EXPECT_EQ(Row(1)->tokens[0]->sprite, Row(1)->tokens[1]->sprite) << "the row shows the guess as it was set";
    // The row has room for longer guesses; on a barrier of three tokens its fourth picture stays
    // hidden.
    EXPECT_FALSE(Shown(Row(1)->tokens[3]));
    EXPECT_TRUE(Faults().empty()) << ::testing::PrintToString(Faults());
}

TEST_F(KekkaiPuzzleTest, TheTenthWrongGuessOnTheFourTokenBarrierFailsTheStage) {
    Break();
    Break();
    ASSERT_EQ(puzzle->codeLength, 4);
    const std::int64_t saved = SavedGame().first;
    // One token repeated four times is a valid guess, and as it is not in the code it can never
    // break the barrier.
    const Tokens wrong(4, Outsider());
    for (int i = 0; i < Puzzle::kGuesses; ++i) Guess(wrong);
    EXPECT_EQ(puzzle->attempts, Puzzle::kGuesses);
    EXPECT_TRUE(Row(Puzzle::kGuesses - 1)->hasData);
    // Stops 0.1 seconds short of the failure; the next step of 0.15 goes just past it. Together
    // they pin the delay from both sides.
    Advance(Puzzle::kFailSeconds - 0.1);
    EXPECT_TRUE(box.Showing().empty()) << "the failure waits for the shake";
    Advance(0.15);
    EXPECT_EQ(box.Showing(), Puzzle::kFailedDialogue);
    // Guesses after the tenth are ignored while the failure plays.
    for (const std::string& t : puzzle->code) Pick(t);
    // The tokens just picked spell the right code, so this is the guess that would win if guesses
    // still counted.
    puzzle->Submit();
    EXPECT_EQ(puzzle->level, 4);
    EXPECT_FALSE(puzzle->solved);
    EXPECT_EQ(finished, 0);
    // Closing the dialogue is what reports the result, so the count moves from 0 to 1 here and not
    // when the failure was decided.
    box.Close();
    EXPECT_EQ(finished, 1);
    Advance(10);
    EXPECT_EQ(finished, 1) << "one result a run";
    EXPECT_EQ(Played()->joninExamStage, 2) << "a failure records nothing";
    EXPECT_EQ(SavedGame().first, saved);
}

TEST_F(KekkaiPuzzleTest, BreakingTheFiveTokenBarrierRecordsTheStageSavesAndPlaysThePass) {
    // Breaks the barriers of two, three and four tokens and stops in front of the fifth level.
    for (int level = Puzzle::kFirstLevel; level < Puzzle::kLastLevel; ++level) Break();
    ASSERT_EQ(puzzle->codeLength, 5);
    EXPECT_EQ(Played()->joninExamStage, 2) << "only the last barrier passes the stage";
    const std::int64_t saved = SavedGame().first;
    // Guess and not Break, because the level does not rise after the last barrier. The unsealing
    // animation starts with the guess, while the dialogue waits until `solved` is set.
    Guess(puzzle->code);
    EXPECT_EQ(puzzle->barrierAnimator->currentState(), Puzzle::kUnsealState);
    EXPECT_TRUE(box.Showing().empty());
    ASSERT_TRUE(Until([&] { return puzzle->solved; }, Puzzle::kUnsealSeconds + 0.1));
    EXPECT_EQ(Played()->joninExamStage, 3);
    EXPECT_EQ(box.Showing(), Puzzle::kPassedDialogue);
    EXPECT_TRUE(box.OpeningLines());
    // The save and the user document follow a little after the pass, so both are waited for. The
    // first number of SavedGame grows with a new save.
    ASSERT_TRUE(Until([&] { return SavedGame().first > saved; }));
    EXPECT_TRUE(Until([&] { return IntAt(UserPath(), "exam_jounin_stage") == 3; })) << "the user document mirrors the stage";
    EXPECT_EQ(finished, 0) << "the result waits for its dialogue";
    box.Close();
    EXPECT_EQ(finished, 1);
    puzzle->Submit();
    Advance(10);
    EXPECT_EQ(finished, 1) << "one result a run";
}

TEST_F(KekkaiPuzzleTest, ShowingThePuzzleAgainStartsFromTheFirstBarrier) {
    Break();
    // A wrong guess on the second barrier, which has three slots, so that level, attempts and
    // history all have something to reset when the puzzle is shown again.
    Guess(Tokens(3, Outsider()));
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(puzzle->level, Puzzle::kFirstLevel);
    EXPECT_EQ(puzzle->attempts, 0);
    EXPECT_FALSE(Row(0)->hasData);
    EXPECT_EQ(puzzle->intro.id, Puzzle::kIntroDialogue);
    EXPECT_FALSE(puzzle->passed.preDialogues.empty());
    EXPECT_FALSE(puzzle->failed.preDialogues.empty());
}

TEST_F(KekkaiPuzzleTest, TheSameSeedDrawsTheSameCodes) {
    std::vector<Tokens> runs;
    for (int run = 0; run < 2; ++run) {
        // The seed has to be set before the puzzle is shown, because showing it draws the first
        // code.
        GameUtility::Random().Seed(4242);
        root->SetActive(false);
        root->SetActive(true);
        Tokens codes = puzzle->code;
        Break();
        // Joins the second barrier's code to the first, five names in all. The comparison thus
        // also covers the draw that follows a broken barrier.
        codes.insert(codes.end(), puzzle->code.begin(), puzzle->code.end());
        runs.push_back(codes);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(KekkaiPuzzleTest, EveryPictureAndSoundItNamesIsAContentFile) {
    std::vector<std::string> files = puzzle->audioClips;
    files.insert(files.end(), puzzle->tokens.begin(), puzzle->tokens.end());
    files.insert(files.end(), puzzle->barriers.begin(), puzzle->barriers.end());
    files.push_back(puzzle->emptySlot);
    EXPECT_EQ(puzzle->tokens.size(), 8u);
    EXPECT_EQ(puzzle->audioClips.size(), 3u);
    // The names are paths relative to the content directory. A directory or a missing file fails
    // the check, and the message gives the path.
    for (const std::string& file : files) EXPECT_TRUE(std::filesystem::is_regular_file(content::Delivery::ContentDir() / file)) << file;
}

}  // namespace
