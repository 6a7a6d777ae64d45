// The live match's turn queue: the same on both devices whatever agilities the two sides
// bring, and its strip of cells and counter.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "battle/enemy_npc.h"
#include "pvp/live_pvp_turn_order.h"
#include "pvp/player_enemy_live.h"
#include "test_world.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace {

// The queue as the host's device lists the fighters ([host, guest]) and as the guest's
// does ([guest, host]), each written as 'H' and 'G'.
std::string Sequence(float host, float guest, bool guestView, int turns = 12) {
    std::vector<LiveTurnFighter> fighters = {{host, true}, {guest, false}};
    // The swap changes which index means which fighter, so raw indices from the two views cannot
    // be compared. Turning each one into a letter through isHost makes the results comparable.
    if (guestView) std::swap(fighters[0], fighters[1]);
    std::string out;
    for (int index : LivePvpTurnOrder::BuildQueue(fighters, turns)) out += fighters[index].isHost ? 'H' : 'G';
    return out;
}

TEST(LivePvpTurnOrder, BothDevicesBuildTheSameQueueWhateverTheAgilities) {
    // NaN compares false with everything, so it has to be replaced by a number before agilities
    // can be ranked; it must then act like the zero case, GHGGGG and so on.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float host, guest;
        const char* first12;
    };
    // The strings fit one rule: each side gets one turn, the faster first, then the higher agility
    // divided by turns taken goes next. For 20 against 10, after HG, 20/1 beats 10/1, 20/2 ties
    // 10/1 and goes to H, then 20/3 loses to 10/1, giving HGHHG. Agilities that count as equal
    // alternate from the host, even at 15.0001 against 15.0002, where the guest's is larger.
    const Case cases[] = {
        {"twice as fast: ratio ties go to the faster", 20, 10, "HGHHGHHGHHGH"},
        {"the guest twice as fast", 10, 20, "GHGGHGGHGGHG"},
        {"equal agility: strict alternation from the host", 15, 15, "HGHGHGHGHGHG"},
        {"equal within a thousandth", 15.0001f, 15.0002f, "HGHGHGHGHGHG"},
        {"a thousandth apart", 15.001f, 15.002f, "GHGHGHGHGHGH"},
        {"zero agility is the slowest", 0, 10, "GHGGGGGGGGGG"},
        {"negative agility counts as the least", -50, 0.001f, "HGHGHGHGHGHG"},
        {"both negative", -5, -900, "HGHGHGHGHGHG"},
        {"not a number counts as the least", nan, 5, "GHGGGGGGGGGG"},
        {"huge agility is bounded", 1e30f, 1e20f, "HGHGHGHGHGHG"},
        {"infinite against fair", inf, 1, "HGHHHHHHHHHH"},
        {"three to two", 30, 20, "HGHGHHGHGHHG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Sequence(c.host, c.guest, false), c.first12);
        // The literals cover 12 turns from the host's view; this compares both views over the full
        // length, so a late divergence shows as well.
        EXPECT_EQ(Sequence(c.host, c.guest, false, LivePvpTurnOrder::kMaxTurns),
                  Sequence(c.host, c.guest, true, LivePvpTurnOrder::kMaxTurns));
    }
    // Limits on the length: kMaxTurns gives 40 turns, a huge request is cut to kQueueLimit, and a
    // negative count or an empty list of fighters gives an empty queue.
    EXPECT_EQ(Sequence(3, 1, false, LivePvpTurnOrder::kMaxTurns).size(), 40u);
    EXPECT_EQ(Sequence(3, 1, false, 1 << 30).size(), static_cast<std::size_t>(LivePvpTurnOrder::kQueueLimit));
    EXPECT_TRUE(Sequence(3, 1, false, -4).empty());
    EXPECT_TRUE(LivePvpTurnOrder::BuildQueue({}, 40).empty());
}

class TurnOrderStripTest : public ::testing::Test {
protected:
    TurnOrderStripTest() {
        root = engine::GameObject::Create("Root");
        order = LivePvpTurnOrder::Build(root);
        local = engine::GameObject::Create("Local")->AddComponent<EnemyNPC>();
        rival = engine::GameObject::Create("Rival")->AddComponent<EnemyNPC>();
    }
    // Joins the text of each cell's first child in child order, so the string reads as the turn
    // order: P for the local fighter's turn, E for the opponent's.
    std::string Labels() const {
        std::string out;
        for (std::size_t i = 0; i < order->grid->childCount(); ++i) {
            out += order->grid->child(i)->child(0)->GetComponent<ui::Text>()->text;
        }
        return out;
    }
    testing_support::TestWorld world;
    engine::GameObject* root = nullptr;
    LivePvpTurnOrder* order = nullptr;
    EnemyNPC* local = nullptr;
    EnemyNPC* rival = nullptr;
};

TEST_F(TurnOrderStripTest, CellsShowWhoseTurnAndThePastTurnHides) {
    local->agi = 10;
    rival->agi = 20;
    // The second argument is the host's index in the list, here the rival. With 20 against 10 the
    // faster rival opens, so the labels are the HGHHGH pattern written with E and P.
    order->SetTurnOrder({local, rival}, 1);
    ASSERT_EQ(order->turnOrder.size(), 40u);
    EXPECT_EQ(Labels().substr(0, 6), "EPEEPE");
    EXPECT_EQ(local->turnCount + rival->turnCount, 40);
    // The pattern repeats every three turns with two for the rival: 13 rounds make 39 turns and 26
    // of the rival's, and turn 40 is the rival's again, which gives 27.
    EXPECT_EQ(rival->turnCount, 27);
    engine::GameObject* first = order->grid->child(0);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->GetComponent<ui::Image>()->color, order->enemyTurnColor);
    EXPECT_EQ(order->grid->child(1)->GetComponent<ui::Image>()->color, order->yourTurnColor);

    // The first increment only starts the counter, because cell 0 is the turn now being played.
    // From the second one on, the cell of the turn just finished is hidden.
    order->IncrementTurnCount();
    EXPECT_EQ(order->turnCount->text, "Turn # 1");
    EXPECT_TRUE(first->activeSelf()) << "the first turn hides nothing";
    order->IncrementTurnCount();
    EXPECT_EQ(order->turnCount->text, "Turn # 2");
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(order->grid->child(1)->activeSelf());
    // The current turn's cell moves up to the strip's left edge, where the first one stood.
    auto x = [this](std::size_t i) { return order->grid->child(i)->GetComponent<ui::RectTransform>()->position.x; };
    const float left = -order->grid->GetComponent<ui::RectTransform>()->size.x / 2;
    // Positions are cell centres measured from the middle of the grid, so half a cell's width is
    // taken off to compare the cell's edge with the strip's.
    EXPECT_FLOAT_EQ(x(1) - order->grid->child(1)->GetComponent<ui::RectTransform>()->size.x / 2, left);
    EXPECT_LT(x(1), x(2));

    engine::GameObject::Create("Layout", order->grid);
    order->ClearTurnSlots();
    // The children are counted after a frame has run, so that removal put off until then is
    // finished too.
    world.Frames(1);
    ASSERT_EQ(order->grid->childCount(), 1u) << "only cells made from the template go";
    EXPECT_EQ(order->grid->child(0)->name(), "Layout");
}

// The versus intro's preparation on two opponents with no gear: equal agilities leave the
// host's fighter 1.0 faster, so it opens the match on both devices.
TEST_F(TurnOrderStripTest, EqualAgilityGoesToTheHostOnBothDevices) {
    for (bool localIsHost : {true, false}) {
        SCOPED_TRACE(localIsHost ? "on the host" : "on the guest");
        auto* mine = engine::GameObject::Create("Mine")->AddComponent<PlayerEnemyLive>();
        auto* theirs = engine::GameObject::Create("Theirs")->AddComponent<PlayerEnemyLive>();
        // PrepareAgility changes agi in place, so both fighters start each pass from the same
        // 12.5; only the host's may rise, to 13.5.
        mine->agi = theirs->agi = 12.5f;
        LivePvpTurnOrder::PrepareAgility(*mine, *theirs, localIsHost);
        EXPECT_FLOAT_EQ((localIsHost ? mine : theirs)->agi, 13.5f);
        EXPECT_FLOAT_EQ((localIsHost ? theirs : mine)->agi, 12.5f);
        // The local fighter is listed first on either device, so the host's index is 0 on the host
        // and 1 on the guest.
        order->SetTurnOrder({mine, theirs}, localIsHost ? 0 : 1);
        EXPECT_EQ(order->turnOrder.front(), localIsHost ? mine : theirs);
        order->ClearTurnSlots();
        world.Frames(1);
    }
}

}  // namespace
