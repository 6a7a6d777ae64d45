// The battle speed control: the five factors, who is offered it, and every timed wait of the
// battle following the factor only while the control is shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "battle/canvas_battle_info.h"
#include "battle/canvas_battle_speed.h"
#include "data/battle_data.h"
#include "engine/animator.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "game_world.h"

using namespace testing_support;

namespace {

// Records when each of its waits ends, in wall (unscaled) time.
class Timeline : public engine::Behaviour {
public:
    // The name of a wait that has ended, with the wall seconds from `start` to its end.
    struct Mark {
        std::string what;
        double wall;
    };
    // Appended as each wait ends, so the position in the list is the order of ending, and
    // `Order()` needs no sorting.
    std::vector<Mark> marks;

    // Starts three kinds of timed wait together: a coroutine of three 1 s waits, two chained
    // tweens and a 2.5 s animation. At normal speed they end at 0.5, 1, 1.5, 2, 2.5 and 3 s, half
    // a second apart, so a lag of a few frames cannot swap two marks.
    void Begin() {
        StartRoutine(Waits());
        engine::Tweens::To(gameObject(), 0, 1, 0.5, {}, engine::Ease::Linear, [this] {
            Note("tween 1");
            // Started from the first tween's callback, so it is due at 0.5 + 1.0 = 1.5 s, plus the
            // frame lag of both tweens.
            engine::Tweens::To(gameObject(), 0, 1, 1.0, {}, engine::Ease::Linear, [this] { Note("tween 2"); });
        });
        auto* animator = gameObject()->AddComponent<engine::Animator>();
        engine::AnimationClip clip;
        clip.name = "Attack";
        clip.length = 2.5;
        animator->AddState("Attack", clip);
        animator->Play("Attack", [this] { Note("animation"); });
    }
    // Uses unscaled time because scaled time would give the same readings at every battle speed
    // and hide the effect under test.
    void Note(const std::string& what) { marks.push_back({what, engine::Time::unscaledTime() - start}); }
    std::vector<std::string> Order() const {
        std::vector<std::string> out;
        for (const auto& m : marks) out.push_back(m.what);
        return out;
    }
    // Gives the time of the first mark with this name, or -1 when there is none. `Run` relies on
    // the negative value to tell "not yet" from a mark at zero.
    double WallOf(const std::string& what) const {
        for (const auto& m : marks) {
            if (m.what == what) return m.wall;
        }
        return -1;
    }
    double start = engine::Time::unscaledTime();

private:
    // Each wait starts only when the one before has resumed, so the lags add up: the third mark
    // can be late by three frames.
    engine::Routine Waits() {
        for (int i = 1; i <= 3; ++i) {
            co_await engine::Seconds{1.0};
            Note("routine " + std::to_string(i));
        }
    }
};

class BattleSpeed : public GameWorld {
protected:
    BattleSpeed() : GameWorld(kAccess) {}
    // The player's rank is the one entry in `vipCards`, which is what gets the control offered;
    // the test that clears the list is refused it. The control's object starts inactive, so a
    // refused `Show(true)` has to leave it that way.
    void SetUp() override {
        PlayAs("user_speed").rank = "Genin";
        gameManager->vipCards = {"Genin"};
        CanvasBattleSpeed::speedIndex = 0;
        auto* object = engine::GameObject::Create("Speed");
        object->SetActive(false);
        control = object->AddComponent<CanvasBattleSpeed>();
        // The component is added bare, without its usual layout, so the label it writes the factor
        // to is attached by hand.
        control->timeText = object->AddComponent<ui::Text>();
    }
    // Both the index and the time scale are static state that outlives the fixture. Left at 3x,
    // they would speed up the waits of whatever test runs next.
    void TearDown() override {
        CanvasBattleSpeed::speedIndex = 0;
        engine::Time::setTimeScale(1);
    }
    // Runs the timeline for four wall seconds; `onFirstRoutine` runs right after the first wait.
    Timeline* Run(const std::function<void()>& onFirstRoutine) {
        auto* timeline = engine::GameObject::Create("Timeline")->AddComponent<Timeline>();
        // Stamped again right before `Begin()`, so that the marks and the loop below count from
        // the same moment.
        timeline->start = engine::Time::unscaledTime();
        timeline->Begin();
        bool switched = false;
        // The limit is in wall time, so a run takes 4 s at any factor. That leaves room for the
        // slowest case, routine 3 at 3 s.
        while (engine::Time::unscaledTime() - timeline->start < 4.0) {
            Frames(1);
            // `WallOf` stays non-negative once the mark exists, so `switched` is needed to keep
            // the callback from running again on every later frame.
            if (!switched && timeline->WallOf("routine 1") >= 0) {
                switched = true;
                onFirstRoutine();
            }
        }
        return timeline;
    }
    CanvasBattleSpeed* control = nullptr;
};

// Entry i of both arrays is the state after tap i + 1. The fifth tap wraps from 3x to 1x instead
// of stopping at the top.
TEST_F(BattleSpeed, FiveTapsRunThroughEveryFactorAndBack) {
    control->Show(true);
    EXPECT_EQ(control->timeText->text, "1x");
    const char* labels[] = {"1.5x", "2x", "2.5x", "3x", "1x"};
    const double scales[] = {1.5, 2, 2.5, 3, 1};
    for (int i = 0; i < 5; ++i) {
        control->FastForward();
        EXPECT_EQ(control->timeText->text, labels[i]);
        EXPECT_DOUBLE_EQ(engine::Time::timeScale(), scales[i]);
    }
}

TEST_F(BattleSpeed, TheFactorHoldsOnlyWhileShownAndCarriesToTheNextBattle) {
    control->Show(true);
    control->FastForward();
    control->FastForward();
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 2);
    control->Show(false);  // a stage won, a skill asset loading, the village
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 1);
    // Hiding resets the time scale but not the index. Index 2 is the third factor, 2x, and the
    // next `Show(true)` applies it without a tap.
    EXPECT_EQ(CanvasBattleSpeed::speedIndex, 2);
    control->Show(true);
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 2);
    EXPECT_EQ(control->timeText->text, "2x");
}

TEST_F(BattleSpeed, LiveBattlesAndPlayersWithoutVipNeverSeeIt) {
    // Index 4 is the 3x factor, so a time scale of 1 below proves that a refused control does not
    // apply the remembered speed.
    CanvasBattleSpeed::speedIndex = 4;
    BattleData live;
    live.mode = BattleMode::OnlinePvp;
    BattleState& battle = navigation->battleScreen->battleSystem->state();
    battle.record = live;
    battle.running = true;
    control->Show(true);
    EXPECT_FALSE(control->gameObject()->activeSelf());
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 1);

    // Only `running` is cleared; the record still holds the online battle. The refusal is now
    // checked with an empty card list.
    battle.running = false;
    gameManager->vipCards.clear();
    control->Show(true);
    EXPECT_FALSE(control->gameObject()->activeSelf());
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 1);
}

TEST_F(BattleSpeed, ALiveBattleRunsAtNormalSpeedAfterAFastBattleAndTheNextBattleGetsItBack) {
    BattleSystem* battle = navigation->battleScreen->battleSystem;
    // This test uses the battle system's own control, not the fixture's, because `Begin` has to
    // act on the one it holds.
    CanvasBattleSpeed* shown = battle->canvasBattleSpeed;
    navigation->battleScreen->gameObject()->SetActive(true);
    shown->Show(true);
    for (int tap = 0; tap < 4; ++tap) shown->FastForward();
    ASSERT_DOUBLE_EQ(engine::Time::timeScale(), 3);
    // The last battle ended with the control still up; the live one begins under it.
    BattleData live;
    live.mode = BattleMode::OnlinePvp;
    battle->Begin(live);
    // Checked before any call to `Show`: `Begin` itself has to bring the scale down from 3, or the
    // versus intro would run fast.
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 1);
    shown->Show(true);  // the stage begins after the versus intro
    EXPECT_FALSE(shown->gameObject()->activeSelf());
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 1);

    battle->Begin(BattleData{});
    shown->Show(true);
    // The live battle left the index alone, so the 3x chosen by the four taps returns by itself.
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 3);
    shown->Show(false);
}

TEST_F(BattleSpeed, AChangeMidBattleShortensTheNextWaitsButKeepsTheirOrder) {
    // Four frames at 60 per second, about 0.067 s. The longest chain has three waits, each up to a
    // frame late, so this covers it with one frame to spare.
    constexpr double kFrames = 4.0 / 60;
    control->Show(true);
    // The baseline run makes no taps, so the second run also starts at 1x. All its waits are over
    // before the 4 s are up.
    Timeline* normal = Run([] {});
    const std::vector<std::string> order{"tween 1", "routine 1", "tween 2", "routine 2", "animation", "routine 3"};
    EXPECT_EQ(normal->Order(), order);
    EXPECT_NEAR(normal->WallOf("tween 2"), 1.5, kFrames);
    EXPECT_NEAR(normal->WallOf("routine 3"), 3.0, kFrames);

    // Each wait ends in the first frame after its time, so marks lag by up to a frame per wait.
    // At 1 s the player taps twice: 2x. What is left of every wait runs at twice the pace.
    Timeline* faster = Run([this] {
        control->FastForward();
        control->FastForward();
    });
    EXPECT_EQ(faster->Order(), order);
    EXPECT_NEAR(faster->WallOf("routine 1"), 1.0, kFrames);
    // At the switch, 1.5 - 1.0 = 0.5 s of this tween is left, which takes 0.25 s at 2x. The
    // animation has 1.5 s left, so 0.75 s, and ends at 1.75. Routines 2 and 3 take half a second
    // each, ending at 1.5 and 2.0.
    EXPECT_NEAR(faster->WallOf("tween 2"), 1.25, kFrames);
    EXPECT_NEAR(faster->WallOf("routine 2"), 1.5, kFrames);
    EXPECT_NEAR(faster->WallOf("animation"), 1.75, kFrames);
    EXPECT_NEAR(faster->WallOf("routine 3"), 2.0, kFrames);
}

TEST(BattleInfo, SettingTheTextShowsTheLabelAndHidingHidesIt) {
    testing_support::TestWorld world;
    auto* holder = engine::GameObject::Create("Info");
    auto* info = holder->AddComponent<CanvasBattleInfo>();
    info->info = engine::GameObject::Create("Text", holder)->AddComponent<ui::Text>();
    // Label and holder both start switched off, so `SetInfo` has to turn on each of them, not just
    // the parent.
    info->info->gameObject()->SetActive(false);
    holder->SetActive(false);
    info->SetInfo("Area: 2/5");
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_TRUE(info->info->gameObject()->activeSelf());
    EXPECT_EQ(info->info->text, "Area: 2/5");
    holder->SetActive(false);
    // `activeSelf` is the label's own flag, which a hidden parent does not change. The component
    // must therefore switch the label off itself when its holder is hidden.
    EXPECT_FALSE(info->info->gameObject()->activeSelf());
}

}  // namespace
