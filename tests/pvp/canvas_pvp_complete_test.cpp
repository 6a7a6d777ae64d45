// The live match's result panel: what each result books, once per room whatever ends it how
// often (from two processes too), and the way back to the village.
#include <gtest/gtest.h>

#include <string>

#include "battle/battle_screen.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "game_world.h"
#include "layout_check.h"
#include "peer_processes.h"
#include "pvp/canvas_pvp_complete.h"
#include "pvp/live_pvp_system.h"
#include "pvp/pvp_operations.h"
#include "world/village_screen.h"

using namespace testing_support;

namespace {

// The tests drive the result panel directly instead of playing a match: End names the room and
// shows a result, Settle lets the booking reach the store, and Wins, Losses and Coins read the
// character's document back. The constructor seeds that document before it fetches the screen, so
// every booking lands on known fields.
class PvpCompleteTest : public GameWorld {
protected:
    PvpCompleteTest() : GameWorld(kServices) {
        Play();
        SeedUserDocument();
        Frames(2);
        Settle();
        screen = navigation->battleScreen;
        panel = screen->canvasPvpComplete;
        // The game's own controller, made with the battle screen.
        live = LivePvpSystem::Instance;
    }
    void ShowBattle() {
        BattleData record;
        record.mode = BattleMode::OnlinePvp;
        screen->Show(record);
    }
    // The room id has to be set before Show, because the booking is made for the room the panel
    // holds at that moment. The same id stands for the same match, a new id for a new one.
    void End(const std::string& room, const std::string& title, const std::string& reason) {
        panel->roomId = room;
        panel->Show(title, reason);
    }
    // A counter that was never booked reads as -1, not 0. Tests that compare before and after
    // therefore raise the reading to 0 first.
    int Wins() { return IntAt(UserPath(), "online_pvp.wins"); }
    int Losses() { return IntAt(UserPath(), "online_pvp.losses"); }
    int Coins() { return IntAt(UserPath(), "metadata.pvp_coin"); }
    // Destroyed cells stay children of the grid until the engine removes them, so childCount alone
    // would still include the cells of a panel just hidden. Those already marked for destruction
    // are left out.
    std::size_t Cells() {
        std::size_t live = 0;
        for (std::size_t i = 0; i < panel->rewardGrid->childCount(); ++i)
            live += panel->rewardGrid->child(i)->destroyPending() ? 0 : 1;
        return live;
    }

    BattleScreen* screen = nullptr;
    CanvasPvpComplete* panel = nullptr;
    LivePvpSystem* live = nullptr;
};

const std::string kDamage = "Your damage dealt: 120\nOpponent damage dealt: 80";

TEST_F(PvpCompleteTest, EachResultBooksItsRecordAndCoinsOnceTheButtonWaitsForIt) {
    // Both coin bounds are inclusive; a pair of zeros means that nothing may be granted.
    struct Case {
        const char* title;
        std::string reason;
        bool win;
        int minCoins, maxCoins;
    };
    // Title and reason decide together, whatever their case. "You Lose" pays 7 to 14 coins with
    // "Better luck next time!" but nothing after a disconnection or with the damage text, and
    // "Match aborted" books a loss without coins even with the reason that pays a loser. A tie
    // counts and pays as a win.
    const Case cases[] = {
        {"You Win", "Your opponent disconnected", true, 30, 60},
        {"You Win", "You have proven your strength against your opponent!", true, 30, 60},
        {"TIE! (Counted as Win)", kDamage, true, 30, 60},
        {"you WIN", "", true, 30, 60},
        {"You Lose", "Better luck next time!", false, 7, 14},
        {"YOU LOSE", "BETTER luck", false, 7, 14},
        {"You Lose", kDamage, false, 0, 0},
        {"You Lose", "You got disconnected", false, 0, 0},
        {"Match aborted", "Something went wrong", false, 0, 0},
        {"Match aborted", "Better luck next time!", false, 0, 0},
    };
    ShowBattle();
    // Each row gets a room of its own, r_0, r_1 and so on. With a shared room, the rows after the
    // first would find the match booked and change nothing.
    int room = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " / " + c.reason);
        // On the first row Wins() is -1 before and 1 after the booking; raised to 0 the difference
        // is the expected 1, where the raw readings would give 2.
        const int wins = std::max(Wins(), 0), losses = std::max(Losses(), 0), coins = std::max(Coins(), 0);
        int raised = 0;
        // OnWin is static and the handler refers to this round's local counter, so it is replaced
        // in every round and cleared after the loop. Left in place, it would write to a variable
        // that is gone.
        CanvasPvpComplete::OnWin = [&raised] { ++raised; };
        End("r_" + std::to_string(room++), c.title, c.reason);
        EXPECT_TRUE(Shown(panel));
        EXPECT_EQ(panel->title->text, c.title);
        EXPECT_EQ(panel->reason->text, c.reason);
        EXPECT_FALSE(panel->btnBackToVillage->interactable) << "not before the booking is written";
        EXPECT_TRUE(LoadingShown());
        // The win is announced within Show itself, before the booking is written, so this is
        // checked ahead of Settle.
        EXPECT_EQ(raised, c.win ? 1 : 0);
        EXPECT_TRUE(Shown(c.win ? panel->winAudio : panel->loseAudio));
        Settle();
        EXPECT_TRUE(panel->btnBackToVillage->interactable);
        EXPECT_FALSE(LoadingShown());
        EXPECT_EQ(std::max(Wins(), 0) - wins, c.win ? 1 : 0);
        EXPECT_EQ(std::max(Losses(), 0) - losses, c.win ? 0 : 1);
        const int granted = std::max(Coins(), 0) - coins;
        EXPECT_GE(granted, c.minCoins);
        EXPECT_LE(granted, c.maxCoins);
        EXPECT_EQ(Cells(), granted > 0 ? 1u : 0u);
        EXPECT_TRUE(TextFaults(panel->gameObject()).empty()) << ::testing::PrintToString(TextFaults(panel->gameObject()));
        // The sounds are switched off by hand, so the next row's check passes only if that row's
        // own Show turned the right one on.
        panel->winAudio->gameObject()->SetActive(false);
        panel->loseAudio->gameObject()->SetActive(false);
        panel->Hide();
        Frames(1);
        EXPECT_EQ(Cells(), 0u) << "the cells go with the panel";
    }
    CanvasPvpComplete::OnWin = {};
}

// A second end while shown, the panel opened again for the same room, and a replayed end
// after the way back all find the match booked.
TEST_F(PvpCompleteTest, OneRoomIsBookedOnceHoweverOftenItEnds) {
    ShowBattle();
    End("r_once", "You Win", "Your opponent disconnected");
    // The second result comes without a Settle in between, while the first booking may still be on
    // its way. The panel keeps the first title and the losing result leaves no trace.
    End("r_once", "You Lose", "Better luck next time!");
    Settle();
    const int coins = Coins();
    EXPECT_EQ(panel->title->text, "You Win");
    EXPECT_EQ(Wins(), 1);
    EXPECT_EQ(Losses(), -1);
    panel->Hide();
    // After Hide the panel does open again for the same room. The booking then finds the room
    // done, grants nothing, and still has to free the button, or the player could not leave.
    End("r_once", "You Win", "Your opponent disconnected");
    Settle();
    EXPECT_EQ(Wins(), 1);
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(Cells(), 0u) << "nothing granted, nothing shown";
    EXPECT_TRUE(panel->btnBackToVillage->interactable);
    panel->Hide();
    End("r_next", "You Win", "Your opponent disconnected");
    Settle();
    EXPECT_EQ(Wins(), 2) << "the next match counts";
}

// Leaving the app books the loss of the match, and so does the result panel its "run" brings
// up, in either order: one match, one loss.
TEST_F(PvpCompleteTest, LeavingTheAppAndTheResultPanelBookOneLoss) {
    // The two rounds use different rooms but one document, so the second starts with the first
    // one's loss already counted and only the difference is compared.
    for (const bool panelFirst : {false, true}) {
        SCOPED_TRACE(panelFirst ? "panel first" : "pause first");
        const std::string room = panelFirst ? "r_panel" : "r_pause";
        const int losses = std::max(Losses(), 0);
        // The controller and the panel each hold a room id. Both must name the same room here,
        // since that is what lets the two ways of losing meet in one booking.
        live->roomId = room;
        screen->isDisconnected = false;
        ShowBattle();
        if (panelFirst) End(room, "You Lose", "You got disconnected");
        engine::Application::NotifyPause(true);
        Settle();
        // Pausing and quitting are two signals for one departure, so together with the panel this
        // makes three chances to book the same loss.
        engine::Application::NotifyQuit();
        if (!panelFirst) End(room, "You Lose", "You got disconnected");
        Settle();
        EXPECT_EQ(Losses() - losses, 1);
        engine::Application::NotifyPause(false);
        gameManager->canvasError->gameObject()->SetActive(false);
        panel->Hide();
        screen->Hide();
    }
}

TEST_F(PvpCompleteTest, BackToVillageReturnsToTheVillageAndSaves) {
    ShowBattle();
    End("r_back", "You Win", "You have proven your strength against your opponent!");
    Settle();
    // Read after the booking has settled, so that a higher value later can come only from the way
    // back.
    const std::int64_t saved = SavedGame().first;
    panel->btnBackToVillage->onClick.Invoke();
    ASSERT_TRUE(Until([&] { return !Shown(screen); }));
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(panel->winAudio->gameObject()->activeSelf());
    // The village screen is tested for null first, since the condition is polled while the way
    // back is still under way and the screen may not be there yet.
    ASSERT_TRUE(Until([&] { return navigation->villageScreen && Shown(navigation->villageScreen); }));
    ASSERT_TRUE(Until([&] { return SavedGame().first > saved; }));
}

// ---- Two processes -----------------------------------------------------------------------

constexpr const char* kRacer = "user_PvpRacer";
constexpr int kPeers = 4;

class PvpCompletePeer : public GameWorld {
protected:
    PvpCompletePeer() : GameWorld(kAccess) {}
};

// In an ordinary run JoinPeers gives no peer and the test skips itself. The race below starts it
// by name in several processes, all playing the same account and ending the same room.
TEST_F(PvpCompletePeer, PeerProcessBooksTheRoom) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a booking race";
    PlayAs(kRacer);
    CanvasPvpComplete* panel = navigation->battleScreen->canvasPvpComplete;
    ASSERT_NE(panel, nullptr);
    // Ready comes after the login and the panel lookup, so that what is raced is the booking and
    // not the start-up.
    peer->Ready();
    panel->roomId = "r_raced";
    panel->Show("You Win", "Your opponent disconnected");
    ASSERT_TRUE(UntilReal([&] { return panel->btnBackToVillage->interactable; }));
    // Every process shows the win and gets its button back, but a reward cell appears only where
    // coins were granted. The cell therefore tells which process made the booking.
    if (panel->rewardGrid->childCount() > 0) peer->Report("booked");
}

class PvpCompleteRace : public SharedStoreRace {};

TEST_P(PvpCompleteRace, OneRoomEndedInSeveralProcessesIsBookedOnce) {
    // The account is written once, before any peer starts, with the device id the peers use, so
    // that they all find the same character.
    ASSERT_TRUE(db().Set(std::string("users/") + kRacer, {{"device_id", Peer::kDeviceId}, {"name", "Aki"}}).ok());
    const auto peers = Race("PvpCompletePeer.PeerProcessBooksTheRoom", kPeers);
    EXPECT_EQ(CountReports(peers, "booked"), 1);
    const docdb::Result<docdb::Snapshot> stored = db().Get(std::string("users/") + kRacer);
    ASSERT_TRUE(stored.ok() && stored.value.exists());
    // The peers' reports say what each process believed; the stored document says what was really
    // written. Four bookings would leave 4 wins here, however the reports came out.
    EXPECT_EQ(docdb::FindPath(*stored.value.data, "online_pvp.wins")->ToInt32(), 1);
    const int coins = docdb::FindPath(*stored.value.data, "metadata.pvp_coin")->ToInt32();
    EXPECT_GE(coins, CanvasPvpComplete::kWinCoinsMin);
    EXPECT_LE(coins, CanvasPvpComplete::kWinCoinsMax);
}

INSTANTIATE_TEST_SUITE_P(BothStores, PvpCompleteRace, kBothStores, SharedKindParamName);

}  // namespace
