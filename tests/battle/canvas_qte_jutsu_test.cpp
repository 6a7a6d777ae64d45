// The jutsu quick-time event: hits, a miss and its shake, the time-out, letters and keys.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "battle/canvas_qte_jutsu.h"
#include "engine/input.h"
#include "test_world.h"
#include "ui/rect_transform.h"

namespace {

// Plays the jutsu quick-time event by button, by key and by letting its time run out. Open starts
// a sequence of tokens under a time limit; Hit and Miss look up the current token and press the
// matching or another button. Correct hits are counted one by one through OnTokenHitCorrect, while
// OnQTEFinish adds one entry to results per event, true only when every token was hit. Many tests
// run the clock on after the end to show that no second result follows.
class JutsuQte : public ::testing::Test {
protected:
    JutsuQte() {
        auto* canvas = engine::GameObject::Create("Canvas");
        qte = CanvasQteJutsu::Build(canvas);
        qte->OnQTEFinish = [this](bool perfect) { results.push_back(perfect); };
        qte->OnTokenHitCorrect = [this] { ++correct; };
    }
    void Open(int tokens, float seconds) { qte->Toggle(JutsuQTE{tokens, seconds}); }
    // The button of the token to hit now, or a wrong one.
    void Hit() { qte->PressButton(qte->CurrentToken()->colorIndex); }
    // Adding 1 modulo 3 gives an index from 0 to 2 that is never the right one: 0 becomes 1, and 2
    // becomes 0.
    void Miss() { qte->PressButton((qte->CurrentToken()->colorIndex + 1) % 3); }

    testing_support::TestWorld world;
    CanvasQteJutsu* qte = nullptr;
    std::vector<bool> results;
    int correct = 0;
};

TEST_F(JutsuQte, EveryTokenHitIsPerfectAtTheLastPressAndTheTimerNeverFiresAfter) {
    Open(3, 3.0f);
    EXPECT_TRUE(qte->IsOpen());
    ASSERT_EQ(qte->sequenceContainer->childCount(), 3u);
    auto x = [](engine::GameObject* o) { return o->GetComponent<ui::RectTransform>()->position.x; };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(x(qte->arrow), x(qte->CurrentToken()->gameObject())) << "the arrow points at the token to hit";
        EXPECT_EQ(x(qte->pulsingSLot), x(qte->CurrentToken()->gameObject()));
        Hit();
        // The arrow and the pulsing slot are compared again on the next pass, so they get a frame
        // to reach the next token.
        world.Frames(1);
    }
    EXPECT_EQ(results, (std::vector<bool>{true}));
    EXPECT_EQ(correct, 3);
    EXPECT_FALSE(qte->IsOpen());
    // 5 s is more than the whole 3 s limit, so a timer left running would add a second result.
    world.Advance(5);
    EXPECT_EQ(results.size(), 1u) << "the time-out was cancelled with the panel";
}

TEST_F(JutsuQte, AWrongPressFailsAfterTheShakeAndEarlierHitsStillFedTheMeter) {
    Open(3, 3.0f);
    Hit();
    world.Frames(1);
    Miss();
    EXPECT_TRUE(qte->missed->activeSelf());
    EXPECT_FALSE(qte->triangle->activeSelf());
    EXPECT_TRUE(results.empty()) << "the shake comes first";
    Hit();
    EXPECT_EQ(correct, 1) << "no press counts while the panel shakes";
    // Failure is reported only once the shake is over, which fits within these 2 s.
    world.Advance(2);
    EXPECT_EQ(results, (std::vector<bool>{false}));
    EXPECT_FALSE(qte->IsOpen());
    world.Advance(5);
    EXPECT_EQ(results.size(), 1u) << "the paused timer never ends it again";
}

TEST_F(JutsuQte, AMissAtTheFirstTokenFailsAndTheTimeRunningOutCountsWhatWasHit) {
    Open(3, 3.0f);
    Miss();
    world.Advance(2);
    EXPECT_EQ(results, (std::vector<bool>{false}));
    EXPECT_EQ(correct, 0);

    // The first event's result has to go, as the comparison below expects a list with one entry.
    results.clear();
    Open(3, 3.0f);
    Hit();
    world.Frames(1);
    Hit();
    // 3.5 s runs past the 3 s limit with one token still to hit.
    world.Advance(3.5);
    EXPECT_EQ(results, (std::vector<bool>{false})) << "two of three in time is not perfect";
    EXPECT_EQ(correct, 2);
    EXPECT_EQ(qte->sequenceContainer->childCount(), 0u) << "the tokens left go with the panel";
}

TEST_F(JutsuQte, GivingUpEndsTheEventOnceAsNotPerfect) {
    Open(3, 3.0f);
    Hit();
    world.Frames(1);
    qte->GiveUp();
    // The second call meets a closed event and must not report again.
    qte->GiveUp();
    world.Advance(5);
    EXPECT_EQ(results, (std::vector<bool>{false}));
    EXPECT_EQ(correct, 1);
    EXPECT_FALSE(qte->IsOpen());
}

TEST_F(JutsuQte, TokensCarryTheLetterOfTheirButton) {
    // The button order is B, A, C, not alphabetical: index 0 is B and index 1 is A.
    const char* letters[] = {"B", "A", "C"};
    for (int index = 0; index < 3; ++index) {
        EXPECT_STREQ(TokenJutsu::LetterOf(index), letters[index]);
        EXPECT_EQ(TokenJutsu::IndexOfLetter(letters[index][0]), index);
    }
    Open(6, 3.0f);
    for (std::size_t i = 0; i < qte->sequenceContainer->childCount(); ++i) {
        auto* token = qte->sequenceContainer->child(i)->GetComponent<TokenJutsu>();
        EXPECT_EQ(token->letter->text, TokenJutsu::LetterOf(token->colorIndex));
    }
    // The button named by a letter passes that letter's index.
    std::vector<int> pressed;
    for (std::size_t i = 0; i < qte->triangle->childCount(); ++i) {
        auto* b = qte->triangle->child(i)->GetComponent<TriangleButton>();
        // This takes the place of the button's own handler, so the presses below are only recorded
        // and do not play the event.
        b->OnPressed = [&pressed](int index) { pressed.push_back(index); };
    }
    qte->PressButton(0);
    qte->PressButton(1);
    qte->PressButton(2);
    EXPECT_EQ(pressed, (std::vector<int>{0, 1, 2}));
}

TEST_F(JutsuQte, TheLetterKeysPressTheButtonsInTheWindow) {
    Open(4, 3.0f);
    // In the same B, A, C order as the button indices, so a token's colorIndex picks its key.
    const engine::Key keys[] = {engine::Key::B, engine::Key::A, engine::Key::C};
    for (int i = 0; i < 4; ++i) {
        engine::Input::Press(keys[qte->CurrentToken()->colorIndex]);
        // Key presses are taken up as frames run, unlike the direct PressButton calls of the other
        // tests.
        world.Frames(2);
    }
    EXPECT_EQ(results, (std::vector<bool>{true}));
    EXPECT_EQ(correct, 4);
}

}  // namespace
