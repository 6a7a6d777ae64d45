// The talent quick-time event, played with the pointer as the window plays it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle/canvas_qte_talent.h"
#include "test_world.h"
#include "ui/pointer.h"
#include "ui/rect_transform.h"

namespace {

// Plays the talent event by dragging a coloured token onto the slot of its colour with a simulated
// pointer. Open places the first token, Carry does one press, move and release, and Drop carries
// to a right or wrong slot and waits for the next token. Positions are the centres of world
// rectangles, read afresh because each token is a new object. At the end OnQTEFinish reports the
// correct drops together with the number of tokens asked for.
ui::Vec2 Centre(const engine::GameObject* o) {
    ui::Rect r = ui::WorldRectOf(o);
    return {r.x + r.w / 2, r.y + r.h / 2};
}

class TalentQte : public ::testing::Test {
protected:
    TalentQte() {
        auto* canvas = engine::GameObject::Create("Canvas");
        qte = CanvasQteTalent::Build(canvas);
        qte->OnQTEFinish = [this](int correct, int tokens) { results.emplace_back(correct, tokens); };
    }
    void Open(int tokens, float seconds) {
        qte->Toggle(JutsuQTE{tokens, seconds});
        world.Frames(1);  // the token takes its colour on its first update
    }
    // The token is held in a static of the class and replaced after each drop, so it is fetched
    // anew on every call; it is null once the event has ended.
    TokenTalent* token() const { return CanvasQteTalent::tokenTalent.get(); }
    TokenSlot* Slot(bool right) const {
        const int c = static_cast<int>(token()->GetColor());
        // A wrong slot is the one of the next colour, wrapping from the last colour to the first,
        // so it never equals the right one.
        return qte->SlotOf(static_cast<TokenColor>(right ? c : (c + 1) % kTokenColorCount));
    }
    // Picks the token up, carries it to the point, holds it there a frame and lets go.
    void Carry(ui::Vec2 to) {
        pointer.Press(Centre(token()->gameObject()));
        pointer.Move(to);
        // The slot notices the token during a frame while it is held there; without this frame the
        // release would come too early.
        world.Frames(1);
        pointer.Release(to);
    }
    void Drop(bool right) {
        Carry(Centre(Slot(right)->gameObject()));
        world.Advance(0.5);  // the pulse, then the next token
    }

    testing_support::TestWorld world;
    ui::Pointer pointer;
    CanvasQteTalent* qte = nullptr;
    std::vector<std::pair<int, int>> results;
};

TEST_F(TalentQte, RightWrongRightReportsTwoOfThreeAndTheCountShowsEachDrop) {
    Open(3, 10);
    struct Step {
        bool right;
        const char* shown;
        ui::Color colour;
    } steps[] = {
        {true, "2", CanvasQteTalent::kRight},
        {false, "1", CanvasQteTalent::kWrong},
        {true, "0", CanvasQteTalent::kRight},
    };
    EXPECT_EQ(qte->tokenRemaining->text, "3");
    EXPECT_EQ(qte->tokenRemaining->color, (ui::Color{1, 1, 1, 1}));
    for (const Step& s : steps) {
        ASSERT_NE(token(), nullptr) << s.shown;
        Drop(s.right);
        EXPECT_EQ(qte->tokenRemaining->text, s.shown);
        EXPECT_EQ(qte->tokenRemaining->color, s.colour) << s.shown;
    }
    EXPECT_EQ(results, (std::vector<std::pair<int, int>>{{2, 3}}));
    EXPECT_FALSE(qte->IsOpen());
    // 15 s is longer than the 10 s limit, so a time bar still running would report again.
    world.Advance(15);
    EXPECT_EQ(results.size(), 1u) << "the time bar stopped with the panel";
}

TEST_F(TalentQte, ATokenLandsOnlyNearerThanFiftyUnitsToTheSlotCentre) {
    struct Case {
        float offset;
        // The limit is strict: 49 units away lands, exactly 50 does not.
        bool lands;
    } cases[] = {{0, true}, {49, true}, {50, false}, {65, false}};
    for (const Case& c : cases) {
        // Clears what the case before left here, including anything reported when it was given up.
        results.clear();
        Open(1, 10);
        const ui::Vec2 at = Centre(Slot(true)->gameObject());
        Carry({at.x + c.offset, at.y});
        world.Advance(0.5);
        EXPECT_EQ(results, c.lands ? (std::vector<std::pair<int, int>>{{1, 1}}) : (std::vector<std::pair<int, int>>{}))
            << c.offset;
        if (!c.lands) {
            EXPECT_EQ(token()->gameObject()->GetComponent<ui::RectTransform>()->position, token()->defaultPos)
                << "let go away from a slot, the token flies back: " << c.offset;
            // A token that did not land leaves the event open, so it is ended before the next case
            // opens its own.
            qte->GiveUp();
        }
    }
}

TEST_F(TalentQte, NoSecondDropBeforeThePulseEndsAndTheNextTokenIsPlaced) {
    Open(2, 10);
    TokenTalent* first = token();
    const ui::Vec2 right = Centre(Slot(true)->gameObject());
    // Two colours further on modulo 5 is always a slot other than the right one.
    const ui::Vec2 other = Centre(qte->SlotOf(static_cast<TokenColor>((static_cast<int>(first->GetColor()) + 2) % 5))->gameObject());
    pointer.Press(Centre(first->gameObject()));
    pointer.Move(right);
    world.Frames(1);
    // The drop counts while the pointer is still down; letting go is not what lands a token.
    EXPECT_EQ(qte->tokenRemaining->text, "1");
    // Still held: carried on to another slot and pressed again while the slot pulses.
    pointer.Move(other);
    world.Frames(1);
    pointer.Release(other);
    pointer.Press(Centre(first->gameObject()));
    pointer.Move(right);
    world.Frames(1);
    pointer.Release(right);
    EXPECT_EQ(qte->tokenRemaining->text, "1") << "the taken token counts once";
    world.Advance(0.5);
    ASSERT_NE(token(), nullptr);
    EXPECT_NE(token(), first) << "the next token is placed after the pulse";
    Drop(true);
    EXPECT_EQ(results, (std::vector<std::pair<int, int>>{{2, 2}}));
}

TEST_F(TalentQte, TheTimeRunningOutEndsWithTheDropsSoFarAndTheBarFollowsIt) {
    Open(3, 2);
    Drop(true);
    // Drop waits 0.5 s of the 2 s, leaving 1.5 / 2 = 0.75; the tolerance covers the extra frames
    // run by Open and Carry.
    EXPECT_NEAR(qte->progressBar->fillAmount, 0.75, 0.05);
    world.Advance(2);
    EXPECT_EQ(results, (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_FALSE(qte->IsOpen());
    EXPECT_EQ(token(), nullptr);
}

}  // namespace
