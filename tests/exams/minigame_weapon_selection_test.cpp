// The weapon selection trial played on the virtual clock from a seed: its stage numbers, the
// boxes' placing, shuffle and opening, its hearts, and the one result every run reports.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/template.h"
#include "engine/debug_log.h"
#include "engine/time.h"
#include "exams/minigame_weapon_selection.h"
#include "game_world.h"
#include "layout_check.h"

using namespace testing_support;

namespace {

// Plays the weapon selection from memorising through the shuffle to picking, and checks numbers,
// hearts and results. Make builds a screen under an inactive holder and sends its reports to a
// list; Begin activates the holder and presses the screen's button; UntilPicking waits out the
// countdown and shuffle, after which OpenListed and Unlisted choose right or wrong boxes. Helpers
// without an argument act on the fixture's current screen, so that pointer must be cleared before
// a replacement is made.
class WeaponSelectionTest : public GameWorld {
protected:
    WeaponSelectionTest() : GameWorld(kServices) {
        Play();
        InstallCatalogues();
        // Templates outlive a test, so a later test in the same program finds this one already
        // registered.
        if (!content::Templates::Find(CanvasWeaponSelectionMiniGame::kTemplate)) {
            CanvasWeaponSelectionMiniGame::RegisterTemplate();
        }
        holder = engine::GameObject::Create("ExamWindow");
        // Inactive before the screen is made, so a test can still change its settings before it is
        // first shown.
        holder->SetActive(false);
        Make();
    }
    // A test that ends while paused must not leave the next one with a stopped clock.
    ~WeaponSelectionTest() override { engine::Time::setTimeScale(1); }

    // The callbacks keep a pointer to the list, so a list passed in has to last until the screen's
    // last report. The first screen made becomes the current one and later ones leave it alone; to
    // replace a destroyed screen, set game to null first, as clearing root is not enough.
    CanvasWeaponSelectionMiniGame* Make(std::vector<std::string>* into = nullptr) {
        into = into ? into : &results;
        engine::GameObject* made = content::Instantiate(CanvasWeaponSelectionMiniGame::kTemplate, holder);
        auto* minigame = made->GetComponent<CanvasWeaponSelectionMiniGame>();
        minigame->random = &random;
        minigame->maxStage = 2;
        minigame->OnFinish = [into] { into->push_back("passed"); };
        minigame->OnGameOver = [into] { into->push_back("failed"); };
        if (!game) {
            game = minigame;
            root = made;
        }
        return minigame;
    }
    void Begin(CanvasWeaponSelectionMiniGame* which = nullptr) {
        which = which ? which : game;
        // Shows every screen under the holder, not just the chosen one; the button press is what
        // starts a single run.
        holder->SetActive(true);
        Frames(1);
        ASSERT_TRUE(ButtonAt(which->gameObject(), "BtnBegin")->Click());
    }
    bool UntilPicking(CanvasWeaponSelectionMiniGame* which = nullptr) {
        which = which ? which : game;
        // The limit of 20 s leaves room for the longest countdown, 10 s, and the moves that follow
        // it.
        return Until([which] { return which->picking(); }, 20);
    }
    void OpenListed(CanvasWeaponSelectionMiniGame* which = nullptr) {
        which = which ? which : game;
        for (Box* box : which->boxes()) {
            if (which->Listed(box)) box->button->Click();
        }
    }
    Box* Unlisted(int nth = 0) const {
        for (Box* box : game->boxes()) {
            // The count drops only on unlisted boxes, because the name check comes first. With nth
            // 1, the first unlisted box lowers it to 0 and the second is returned. An opened box
            // still counts, so 0 and 1 are two different boxes. Null when there are too few.
            if (!game->Listed(box) && nth-- == 0) return box;
        }
        return nullptr;
    }
    void ExpectOneResult(const std::string& result) {
        // Waits before comparing, so that a late second report is caught too.
        Advance(20);
        EXPECT_EQ(results, std::vector<std::string>{result});
    }

    engine::Random random{3};
    engine::GameObject* holder = nullptr;
    engine::GameObject* root = nullptr;
    CanvasWeaponSelectionMiniGame* game = nullptr;
    std::vector<std::string> results;
};

TEST_F(WeaponSelectionTest, StageNumbersRunFromTheFirstStageToTheLast) {
    struct Case {
        int stage, maxStage, boxes, seconds;
        float move;
    };
    // The numbers run evenly from 3 boxes, 10 s and 0.8 s to 8 boxes, 6 s and 0.2 s. Stage 3 of 5
    // is halfway: 8 s and 0.5 s. Stage 9 of 5 is held at the last stage, and a trial of one stage
    // uses the first numbers.
    const Case cases[] = {
        {1, 1, 3, 10, 0.8f}, {1, 5, 3, 10, 0.8f}, {3, 5, 6, 8, 0.5f},  // 5.5 boxes go to the even 6
        {5, 5, 8, 6, 0.2f},  {9, 5, 8, 6, 0.2f},  {2, 3, 6, 8, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + "/" + std::to_string(c.maxStage));
        const auto numbers = CanvasWeaponSelectionMiniGame::NumbersOf(c.stage, c.maxStage);
        EXPECT_EQ(numbers.boxes, c.boxes);
        EXPECT_EQ(numbers.memoriseSeconds, c.seconds);
        EXPECT_FLOAT_EQ(numbers.moveDuration, c.move);
    }
}

// Each box holds a different weapon; the tracker lists all but two; every box moves once to
// a point no other box holds, then all take taps.
TEST_F(WeaponSelectionTest, BoxesArePlacedShuffledAndOpened) {
    game->maxStage = 5;
    Begin();
    EXPECT_EQ(game->time->text, "10");
    ASSERT_TRUE(Until([this] { return game->boxes().size() == 3; }, 2));
    std::set<std::string> weapons;
    for (Box* box : game->boxes()) {
        weapons.insert(box->GetWeaponName());
        EXPECT_TRUE(box->opened()) << "shown until the shuffle";
        EXPECT_FALSE(box->button->interactable);
    }
    EXPECT_EQ(weapons.size(), 3u);
    EXPECT_EQ(game->weaponsToFind().size(), 1u);
    ASSERT_TRUE(UntilPicking());
    // A box's parent is the point it stands on, so three different parents mean that no two boxes
    // share a point.
    std::set<engine::GameObject*> points;
    for (Box* box : game->boxes()) {
        points.insert(box->gameObject()->parent());
        EXPECT_FALSE(box->opened());
        EXPECT_TRUE(box->button->interactable);
    }
    EXPECT_EQ(points.size(), 3u);
    // An unlisted weapon costs a heart; its box stays open and takes no second tap.
    Box* wrong = Unlisted();
    ASSERT_TRUE(wrong->button->Click());
    EXPECT_EQ(game->HeartsLeft(), 2);
    EXPECT_TRUE(Shown(wrong->wrong));
    EXPECT_FALSE(ui::ShownDisabled(wrong->wrong)) << "the mark of an opened box reads as a mark, not as a switched-off control";
    EXPECT_FALSE(ui::ShownDisabled(wrong->weapon->gameObject()));
    // The click itself must be refused, and the heart count below confirms that no second heart
    // went.
    EXPECT_FALSE(wrong->button->Click());
    EXPECT_EQ(game->HeartsLeft(), 2);
    OpenListed();
    EXPECT_EQ(game->currentStage(), 2);
    EXPECT_TRUE(Shown(game->stageClear));
    // Stage 2 of 5 is a quarter of the way from 3 to 8: 4.25, so 4 boxes, of which all but two are
    // listed.
    ASSERT_TRUE(Until([this] { return game->boxes().size() == 4; }, 4));
    EXPECT_EQ(game->stage->text, "Stage 2/5");
    EXPECT_EQ(game->weaponsToFind().size(), 2u);
}

// What the player reads while memorising and picking is readable and uncovered.
TEST_F(WeaponSelectionTest, ItsTextsCanBeRead) {
    game->maxStage = 5;
    Begin();
    ASSERT_TRUE(Until([this] { return game->boxes().size() == 3; }, 2));
    EXPECT_EQ(TextFaults(root), std::vector<std::string>{});
    ASSERT_TRUE(UntilPicking());
    // Leaves a wrong mark on the board, so the texts are also checked beside an opened box.
    Unlisted()->button->Click();
    EXPECT_EQ(TextFaults(root), std::vector<std::string>{});
    OpenListed();
    EXPECT_TRUE(Shown(game->stageClear));
    // The banner is a pop-up over the board.
    EXPECT_EQ(TextFaults(root, {.coveredByPictures = false, .overIcons = false}), std::vector<std::string>{});
}

TEST_F(WeaponSelectionTest, ScriptedPlayersPassOrFailWithOneResult) {
    struct Case {
        const char* what;
        int wrong[2];  // unlisted boxes opened before the listed ones, in each stage
        const char* result;
    };
    // Hearts are never given back: the third goes in the second stage.
    const Case cases[] = {
        {"opens the listed boxes", {0, 0}, "passed"},
        {"opens both unlisted ones first", {2, 0}, "passed"},
        {"loses the third heart", {2, 1}, "failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        if (!root) {
            // Without this Make would keep the destroyed screen as the current one.
            game = nullptr;
            Make();
        }
        Begin();
        for (int stage = 0; stage < 2; ++stage) {
            ASSERT_TRUE(UntilPicking());
            // The index picks a different unlisted box each time; asking for the first again would
            // hit an opened box that takes no tap.
            for (int i = 0; i < c.wrong[stage]; ++i) Unlisted(i)->button->Click();
            // The third heart ends the run during picking, so there is nothing left to open.
            if (!game->picking()) break;
            OpenListed();
            if (stage == 0) {
                ASSERT_TRUE(Shown(game->stageClear));
            }
        }
        EXPECT_EQ(game->HeartsLeft(), 3 - c.wrong[0] - c.wrong[1]);
        ExpectOneResult(c.result);
        engine::Destroy(root);
        root = nullptr;
        Frames(2);
        EXPECT_EQ(results.size(), 1u);
    }
}

// A board without enough weapons, points or slots for its last stage is refused when it is
// shown, with a line in the log; its begin control does nothing, and giving up still reports.
TEST_F(WeaponSelectionTest, BoardsThatCannotHoldTheLastStageAreRefused) {
    struct Case {
        std::size_t weapons, points, slots;
        int maxStage;
        bool refused;
    };
    // The last stage needs as many weapons as boxes, one point more than boxes and a slot for each
    // listed weapon. Five stages end on 8 boxes: 8 weapons, 9 points and 6 slots pass, and one
    // fewer of any is refused. One stage needs 3, 4 and 1. No stages at all is refused whatever
    // the counts.
    const Case cases[] = {
        {8, 9, 6, 5, false}, {7, 9, 6, 5, true}, {8, 8, 6, 5, true}, {8, 9, 5, 5, true},
        {3, 4, 1, 1, false}, {3, 3, 1, 1, true}, {9, 12, 6, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.weapons) + " " + std::to_string(c.points) + " " + std::to_string(c.slots));
        EXPECT_EQ(CanvasWeaponSelectionMiniGame::ContentFault(c.weapons, c.points, c.slots, c.maxStage).empty(),
                  !c.refused);
    }
    // Cleared so that the line found below can only come from this showing.
    engine::DebugLog::ClearRecent();
    // Nine entries but three different weapons. The last of the two stages needs 8, so repeats
    // must not be counted as weapons.
    game->weaponSprites = {"a", "b", "c", "a", "b", "c", "a", "b", "c"};
    holder->SetActive(true);
    Frames(1);
    EXPECT_TRUE(game->refused());
    EXPECT_TRUE(engine::DebugLog::Contains("weapon selection refused", engine::LogLevel::Error));
    game->Begin();
    // Longer than the 10 s countdown, so a run that had started in spite of the refusal would have
    // placed boxes by now.
    Advance(15);
    EXPECT_TRUE(game->boxes().empty());
    ButtonAt(root, "BtnGiveUp")->Click();
    ExpectOneResult("failed");
}

// A box's opening reaches only the screen that made it, not an earlier or destroyed one.
TEST_F(WeaponSelectionTest, BoxesReachOnlyTheScreenThatMadeThem) {
    std::vector<std::string> laterResults;
    CanvasWeaponSelectionMiniGame* later = Make(&laterResults);
    later->maxStage = 1;
    game->maxStage = 1;
    Begin(game);
    // Pressed directly, since the Begin above has already shown both screens.
    ASSERT_TRUE(ButtonAt(later->gameObject(), "BtnBegin")->Click());
    ASSERT_TRUE(UntilPicking(game));
    ASSERT_TRUE(UntilPicking(later));
    OpenListed(later);
    EXPECT_EQ(later->foundCount(), 1);
    EXPECT_EQ(game->foundCount(), 0);
    EXPECT_TRUE(game->picking());
    // Fetched while the screen is still current. An unlisted box is chosen because its opening
    // would cost a heart on whichever screen it reached.
    Box* kept = Unlisted();
    engine::Destroy(root);
    root = nullptr;
    kept->Click();  // in the frame it goes
    Frames(2);
    EXPECT_EQ(later->HeartsLeft(), 3);
    Advance(20);
    EXPECT_EQ(laterResults, std::vector<std::string>{"passed"});
    EXPECT_EQ(results, std::vector<std::string>{"failed"}) << "the destroyed one left mid-run";
}

// Whatever stops the run, it reports once.
TEST_F(WeaponSelectionTest, InterruptionsStillGiveOneResult) {
    enum class Stop { PauseMidShuffle, Hide, Destroy, GiveUpTwice };
    struct Case {
        const char* what;
        Stop stop;
        const char* result;
    };
    const Case cases[] = {
        {"paused a minute mid-shuffle", Stop::PauseMidShuffle, "passed"},
        {"hidden mid-stage", Stop::Hide, "failed"},
        {"destroyed mid-stage", Stop::Destroy, "failed"},
        {"give up pressed twice", Stop::GiveUpTwice, "failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        if (!root) {
            game = nullptr;
            Make();
        }
        game->maxStage = 1;
        Begin();
        // The countdown reaching 0 marks the start of the shuffle, so the interruptions below
        // strike between memorising and picking.
        ASSERT_TRUE(Until([this] { return game->time->text == "0"; }, 12));
        switch (c.stop) {
            case Stop::PauseMidShuffle:
                Advance(1.2);
                engine::Time::setTimeScale(0);
                // A minute is far more than the shuffle needs, so still not picking means that the
                // moves stood still.
                Advance(60);
                EXPECT_FALSE(game->picking());
                engine::Time::setTimeScale(1);
                ASSERT_TRUE(UntilPicking());
                OpenListed();
                break;
            case Stop::Hide:
                holder->SetActive(false);
                break;
            case Stop::Destroy:
                engine::Destroy(root);
                root = nullptr;
                break;
            case Stop::GiveUpTwice:
                ButtonAt(root, "BtnGiveUp")->Click();
                ButtonAt(root, "BtnGiveUp")->Click();
                break;
        }
        Frames(1);
        ExpectOneResult(c.result);
        // A new screen is made for the next case; destroying this one after its report must not
        // add another.
        if (root) {
            engine::Destroy(root);
            root = nullptr;
        }
        Frames(2);
        EXPECT_EQ(results.size(), 1u);
    }
}

// Each showing is a fresh run: the hearts one run lost are back in the next.
TEST_F(WeaponSelectionTest, AShowingAfterHeartsWereLostStartsWithEveryHeart) {
    Begin();
    game->LoseHeart();
    holder->SetActive(false);
    Frames(1);
    holder->SetActive(true);
    // Checked with no frame in between, so the hearts have to be refilled by the showing itself.
    EXPECT_EQ(game->HeartsLeft(), 3);
}

}  // namespace
