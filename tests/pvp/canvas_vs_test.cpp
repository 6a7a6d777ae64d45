// The versus intro of a live match: the turn order made from both fighters, the callouts, the
// wait for the opponent's fighter and the end of the intro reported to the room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_screen.h"
#include "battle_field.h"
#include "game_world.h"
#include "pvp/canvas_vs.h"
#include "pvp/live_pvp_system.h"
#include "pvp/live_pvp_turn_order.h"
#include "pvp/player_enemy_live.h"

using namespace testing_support;

namespace {

// The intro runs on a battle whose state is filled in by hand, with the local fighter in place and
// the opponent added only when a test calls OpponentArrives. That makes both orders possible: the
// opponent before the intro, or the intro before the opponent.
class LiveIntro : public GameWorld {
protected:
    LiveIntro() : GameWorld(kServices) {
        // The game's own controller, made with the battle screen's turn order strip.
        pvp = LivePvpSystem::Instance;
        pvp->myUserId = "user_me";
        pvp->enemyId = "user_rival";
        pvp->isHost = true;
        // Only the names of the signals are kept, in the order sent, so a test can tell that the
        // end of the intro was reported once and not before its time.
        pvp->writeSignal = [this](const std::string& name, docdb::Map) { sent.push_back(name); };
        screen = navigation->battleScreen;
        screen->gameObject()->SetActive(true);
        BattleSystem* battle = screen->battleSystem;
        BattleData record;
        record.mode = BattleMode::OnlinePvp;
        battle->state().record = record;
        // The online mode and the running flag together stand in for a started battle, and SetUp
        // confirms that the game takes it for a live match. Otherwise the intro would take the way
        // of an ordinary battle.
        battle->state().running = true;
        local = Speaking(battle_test::MakePlayer());
        local->agi = 10;
        screen->spawnSystem->characters.push_back(local);
    }
    void SetUp() override {
        ASSERT_NE(pvp, nullptr);
        ASSERT_NE(pvp->turnOrder, nullptr);
        ASSERT_EQ(Player::Instance, local);
        ASSERT_EQ(SpawnSystem::Instance, screen->spawnSystem);
        ASSERT_TRUE(BattleQuestions::IsOnlinePvp());
    }
    // The opponent's fighter stands on the field, twice as fast as the local player.
    void OpponentArrives() {
        // The fighter is entered twice, as the controller's opponent and among the characters on
        // the field, just as the local one already is. Its agility of 20 against 10 is what the
        // expected turn order rests on.
        auto* object = engine::GameObject::Create("Rival");
        object->AddComponent<engine::Transform2D>();
        auto* live = object->AddComponent<PlayerEnemyLive>();
        live->tag = "PlayerEnemyLive";
        live->agi = 20;
        rival = Speaking(live);
        pvp->opponent = rival;
        screen->spawnSystem->characters.push_back(rival);
    }
    static Player* Speaking(Player* fighter) {
        fighter->callout = "Ready!";
        fighter->speechBubble = engine::GameObject::Create("Bubble", fighter->gameObject());
        // The bubble starts hidden, so finding it active later proves that the intro opened it.
        fighter->speechBubble->SetActive(false);
        return fighter;
    }
    CanvasVs* Intro() const { return screen->canvasVs; }
    std::string LoadingText() const { return gameManager->canvasLoading->desc->text; }
    // The queue as "P" (local) and "E" (opponent).
    std::string Queue() const {
        std::string order;
        // Whoever is not the local fighter counts as the opponent, which is enough with two on the
        // field.
        for (Character* c : pvp->turnOrder->turnOrder) order += c == local ? 'P' : 'E';
        return order;
    }

    LivePvpSystem* pvp = nullptr;
    BattleScreen* screen = nullptr;
    Player* local = nullptr;
    Player* rival = nullptr;
    std::vector<std::string> sent;
};

TEST_F(LiveIntro, TheIntroMakesTheTurnOrderAndReportsItsEndInsteadOfStartingTheMeters) {
    OpponentArrives();
    screen->ShowCanvasVs();
    EXPECT_TRUE(local->speechBubble->activeSelf());
    EXPECT_TRUE(rival->speechBubble->activeSelf());
    ASSERT_TRUE(Until([&] { return !Shown(Intro()); }, 10));
    EXPECT_EQ(sent, (std::vector<std::string>{"canvas_vs_finish"}));
    ASSERT_EQ(pvp->turnOrder->turnOrder.size(), std::size_t{LivePvpTurnOrder::kMaxTurns});
    // Twice the agility gives twice the turns: these nine hold six for the opponent and three for
    // the local player, with the faster one first.
    EXPECT_EQ(Queue().substr(0, 9), "EPEEPEEPE");
    EXPECT_EQ(screen->battleSystem->WhosTurn(), nullptr) << "no meter runs in a live match";
    EXPECT_FALSE(LoadingShown());
}

TEST_F(LiveIntro, AnIntroEndingBeforeTheOpponentExistsWaitsForIt) {
    screen->ShowCanvasVs();
    // Thirty frames take the intro to its end, where it must stay open and neither report nor make
    // a turn order, since one fighter is not there yet.
    Frames(30);
    EXPECT_TRUE(Intro()->waiting());
    EXPECT_TRUE(LoadingShown());
    EXPECT_EQ(LoadingText(), CanvasVs::kWaitingText);
    EXPECT_EQ(gameManager->canvasLoading->bg->color.a, 0) << "the field stays in view";
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(pvp->turnOrder->turnOrder.empty());

    // The intro is not shown again: it has to notice the arrival by itself, then make the order,
    // report once and take the loading cover away.
    OpponentArrives();
    ASSERT_TRUE(Until([&] { return !Shown(Intro()); }, 10));
    EXPECT_EQ(sent, (std::vector<std::string>{"canvas_vs_finish"}));
    EXPECT_EQ(pvp->turnOrder->turnOrder.size(), std::size_t{LivePvpTurnOrder::kMaxTurns});
    EXPECT_FALSE(LoadingShown());
}

}  // namespace
