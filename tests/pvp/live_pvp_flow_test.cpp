// The live match as one device runs it: each room version handed to its step, the barriers,
// the turn loop and every end, fed the rooms the other device would write.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "battle_field.h"
#include "pvp/canvas_pvp_timer.h"
#include "pvp/canvas_pvp_waiting.h"
#include "pvp/live_pvp_signal.h"
#include "pvp/live_pvp_system.h"
#include "pvp/live_pvp_turn_order.h"
#include "pvp/player_enemy_live.h"

namespace {

using docdb::Map;
using docdb::Value;

// The two ids serve both as the room's "host" and "guest" values and as the identity inside a
// signal, so a test says who acted by naming one of them.
constexpr const char* kHost = "user_Host";
constexpr const char* kGuest = "user_Guest";

// A fighter that keeps every blow it takes instead of playing it.
template <class Base>
class Recorder : public Base {
public:
    // What one call of Hurt received. The element is not kept, so tests can compare damage, crit
    // and effectivity but not the element.
    struct Blow {
        int damage;
        bool isCrit;
        DamageEffectivity effectivity;
    };
    // Base::Hurt is not called, so none of the base class's own handling of a blow runs and the
    // numbers stay exactly as the match passed them.
    void Hurt(int damage, bool isCrit, DamageEffectivity effectivity, Element) override {
        blows.push_back({damage, isCrit, effectivity});
    }
    std::vector<Blow> blows;
};

// The test plays the other device. It builds a room version with Make and Room, hands it over with
// Feed, and reads the outcome from `ends`, `written` and the two fighters. Timed steps are driven
// by advancing `world`, so a delay can be checked just before and just after it runs out.
class LivePvpFlowTest : public testing::Test, public battle_test::Field {
protected:
    LivePvpFlowTest() {
        // The fighters are made first because `rival` is handed to the match as its opponent
        // further down, and `local` becomes Player::Instance.
        local = Fighter<Recorder<Player>>("Me", "Player", WestMid, 10);
        rival = Fighter<Recorder<PlayerEnemyLive>>("Rival", "PlayerEnemyLive", EastMid, 10);
        Player::Instance = local;
        BattleData live;
        live.mode = BattleMode::OnlinePvp;
        system->Begin(live);
        system->Enable({});
        match = engine::GameObject::Create("LivePvp")->AddComponent<LivePvpSystem>();
        match->opponent = rival;
        match->turnOrder = engine::GameObject::Create("Strip")->AddComponent<LivePvpTurnOrder>();
        match->canvasTimer = engine::GameObject::Create("Timer")->AddComponent<CanvasPvpTimer>();
        match->canvasWaiting = engine::GameObject::Create("Waiting")->AddComponent<CanvasPvpWaiting>();
        // Both canvases start hidden, so a later activeSelf() of true shows that the match opened
        // the canvas itself.
        match->canvasTimer->gameObject()->SetActive(false);
        match->canvasWaiting->gameObject()->SetActive(false);
        // Title and reason are joined with " / ", so one string comparison covers both, and the
        // length of `ends` tells how many ends were shown.
        match->onMatchEnd = [this](const std::string& title, const std::string& reason) { ends.push_back(title + " / " + reason); };
        // Only the signal's name is kept and nothing is stored: what the match writes does not
        // come back to it unless the test feeds a room that holds it.
        match->writeSignal = [this](const std::string& name, Map) { written.push_back(name); };
        // Tests start as the host unless they call PlayAs(false) themselves.
        PlayAs(true);
    }

    // Swaps the two ids and clears isBattleFinish, so one match object can run several cases. The
    // fighters are not swapped: `local` stays this device's own fighter on either side.
    void PlayAs(bool host) {
        match->isHost = host;
        match->myUserId = host ? kHost : kGuest;
        match->enemyId = host ? kGuest : kHost;
        match->isBattleFinish = false;
    }

    // The room as it stands after `signal` was written by the side `byHost` names, with the
    // barrier flags given beside it.
    Map Room(const LivePvpSignal& signal, bool byHost, Map flags = {}) const {
        // The encoder gives only the fields that one write changes, so the fields a stored room
        // has besides are added here.
        Map room = EncodeLivePvpSignal(signal, byHost);
        room["host"] = Value(kHost);
        room["guest"] = Value(kGuest);
        room["signal"] = Value(std::string(LivePvpSignalInfoOf(signal.kind).name));
        // The flags go in last and replace those the encoder set. A guest's turn_change encodes
        // turn_change_guest as 1, for example, and Flags("turn_change", 0, 1) then states both
        // sides outright.
        for (auto& [key, value] : flags) room[key] = value;
        return room;
    }

    // Each signal made here carries the same random key, so two versions in these tests differ by
    // kind, identity or flags and not by key.
    static LivePvpSignal Make(LivePvpSignalKind kind, const std::string& who = {}) {
        LivePvpSignal s;
        s.kind = kind;
        s.who = who;
        s.randomKey = "abcdefghijkl";
        return s;
    }

    // Calls the match's snapshot handler directly, with no store or listener between, so anything
    // the match does inside the handler can be checked on the next line.
    void Feed(const Map& room) { match->OnRoomSnapshot(room); }

    // Flags("turn_change", 1, 0) gives turn_change_host = 1 and turn_change_guest = 0.
    static Map Flags(const char* prefix, int host, int guest) {
        return {{std::string(prefix) + "_host", Value(host)}, {std::string(prefix) + "_guest", Value(guest)}};
    }

    Recorder<Player>* local = nullptr;
    Recorder<PlayerEnemyLive>* rival = nullptr;
    LivePvpSystem* match = nullptr;
    // One "title / reason" entry for each end shown, and below it the names of the signals
    // written, both in call order.
    std::vector<std::string> ends;
    std::vector<std::string> written;
};

// One match object runs all cases. The texts depend on the reading side: with totals of 30 for the
// host and 10 for the guest, the host reads a win with its 30 first, and the guest reads a loss
// with its 10 first.
TEST_F(LivePvpFlowTest, EveryEndShowsItsTitleAndReasonOnEachSide) {
    using K = LivePvpSignalKind;
    struct Case {
        const char* what;
        bool asHost;
        LivePvpSignal signal;
        // Empty when the signal must not end the match.
        std::optional<std::string> end;
    };
    // Either total may be left out, which stands for a side that has not written its own yet.
    auto totals = [](std::optional<int> host, std::optional<int> guest) {
        LivePvpSignal s = Make(K::TotalDamageDone);
        s.hostTotalDamageDone = host;
        s.guestTotalDamageDone = guest;
        return s;
    };
    const Case cases[] = {
        {"own fighter died", true, Make(K::Death, kHost), "You Lose / Better luck next time!"},
        {"opponent died", true, Make(K::Death, kGuest), "You Win / You have proven your strength against your opponent!"},
        {"own run, seen by its writer", false, Make(K::Run, kGuest), "You Lose / You got disconnected"},
        {"opponent ran", false, Make(K::Run, kHost), "You Win / Your opponent disconnected"},
        {"host dealt more", true, totals(30, 10), "You Win / Your damage dealt: 30\nOpponent damage dealt: 10"},
        {"the guest reads its own total", false, totals(30, 10), "You Lose / Your damage dealt: 10\nOpponent damage dealt: 30"},
        {"equal totals", false, totals(7, 7), "TIE! (Counted as Win) / Your damage dealt: 7\nOpponent damage dealt: 7"},
        {"one total alone decides nothing", true, totals(30, std::nullopt), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ends.clear();
        // PlayAs follows the join so that the case has the last word on the role, both ids and
        // isBattleFinish, whatever the join left in them.
        match->SendJoinRoomSignal("r1", c.asHost ? kHost : kGuest);
        PlayAs(c.asHost);
        // The room holds each side's total as that side wrote it.
        Map totalsHeld;
        if (c.signal.hostTotalDamageDone) totalsHeld["host_total_damage_done"] = Value(*c.signal.hostTotalDamageDone);
        if (c.signal.guestTotalDamageDone) totalsHeld["guest_total_damage_done"] = Value(*c.signal.guestTotalDamageDone);
        // A run is written by the side that ran, so the writer follows `who`; the other signals
        // are fed as the host's write.
        Map room = Room(c.signal, c.signal.kind == K::Run ? c.signal.who == kHost : true);
        // The encoder writes a total for the writing side, so both fields are removed and then
        // restored from the case. With totals(30, 10) the room ends up holding both numbers, and
        // with totals(30, nullopt) it holds the host's alone.
        room.erase("host_total_damage_done");
        room.erase("guest_total_damage_done");
        for (auto& [key, value] : totalsHeld) room[key] = value;
        Feed(room);
        // With a single total there is nothing to compare, so the match has to stay open until the
        // second one arrives.
        if (!c.end) {
            EXPECT_TRUE(ends.empty());
            continue;
        }
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0], *c.end);
        EXPECT_TRUE(match->isBattleFinish);
        // The end also lets go of the opponent's id, which is why PlayAs sets it again for the
        // next case.
        EXPECT_TRUE(match->enemyId.empty());
        // A second end close behind the first (a time-out after a death) shows nothing more.
        match->isBattleFinish = false;
        // The finish flag has just been cleared by hand, so what holds back the second end here
        // cannot be that flag alone.
        match->ShowSomethingWentWrong();
        EXPECT_EQ(ends.size(), 1u);
    }
}

TEST_F(LivePvpFlowTest, AFirstSnapshotPastTheJoinStillStartsTheMatchAgainstTheRoomsOtherSide) {
    // The host wrote again before the guest's listener delivered anything: the join is never seen.
    using K = LivePvpSignalKind;
    match->SendJoinRoomSignal("r1", kGuest);
    PlayAs(false);
    // The id set by PlayAs is wiped, so the value checked below can only have come from the room's
    // "host" field.
    match->enemyId.clear();
    int starts = 0;
    match->useLobby = true;
    match->onBattleStart = [&] { ++starts; };
    // The match's first sight of the room is already a canvas_vs_finish. It has to do the work of
    // the join, filling in the opponent and starting the battle, and then still act on the signal
    // itself.
    Feed(Room(Make(K::CanvasVsFinish, kHost), true, Flags("canvas_vs_finish", 1, 0)));
    EXPECT_EQ(match->enemyId, kHost);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(match->watchOpponent) << "the later signal is still played";
    // Another ordinary version must not be taken for a first one, or the battle would start a
    // second time.
    Feed(Room(Make(K::Charge, kHost), true));
    EXPECT_EQ(starts, 1) << "the match starts once";
}

TEST_F(LivePvpFlowTest, EachBarrierFiresOnceWhenBothFlagsAreSet) {
    using K = LivePvpSignalKind;
    // Only the host's flag is set, so this side has to wait: it shows the waiting canvas and
    // writes nothing.
    Feed(Room(Make(K::CanvasVsFinish, kHost), true, Flags("canvas_vs_finish", 1, 0)));
    EXPECT_TRUE(written.empty()) << "one side's intro has ended";
    EXPECT_TRUE(match->watchOpponent);
    EXPECT_TRUE(match->canvasWaiting->gameObject()->activeSelf());
    // The completed pair is fed twice, as happens when a room version with both flags still up
    // arrives again. The step behind the barrier must run once.
    for (int i = 0; i < 2; ++i) Feed(Room(Make(K::CanvasVsFinish, kGuest), false, Flags("canvas_vs_finish", 1, 1)));
    world.Frames(2);
    EXPECT_EQ(written, std::vector<std::string>{"add_first_turn_immunity"}) << "the host's write goes out at once";

    written.clear();
    // Again two versions with both flags up. If each started its own delay, turn_change would be
    // written twice below.
    for (int i = 0; i < 2; ++i)
        Feed(Room(Make(K::AddFirstTurnImmunity, kGuest), false, Flags("add_first_turn_immunity", 1, 1)));
    // 1.9 s and then 0.2 s put the two checks on either side of the 2 s delay, at 1.9 s and 2.1 s.
    world.Advance(1.9);
    EXPECT_TRUE(written.empty()) << "the first turn waits 2 s";
    world.Advance(0.2);
    EXPECT_EQ(written, std::vector<std::string>{"turn_change"});
    EXPECT_FALSE(match->canvasWaiting->gameObject()->activeSelf());

    written.clear();
    // The callback reports into `written` as well, so the same vector shows whether the cast went
    // on and how often.
    match->jutsuLoadFinishCallback = [this] { written.push_back("cast continues"); };
    // One flag first, then both, then both again: the callback must stay silent, run, and stay
    // silent.
    Feed(Room(Make(K::JutsuLoadFinish), true, Flags("jutsu_load_finish", 1, 0)));
    EXPECT_TRUE(written.empty());
    Feed(Room(Make(K::JutsuLoadFinish), false, Flags("jutsu_load_finish", 1, 1)));
    Feed(Room(Make(K::JutsuLoadFinish), false, Flags("jutsu_load_finish", 1, 1)));
    EXPECT_EQ(written, std::vector<std::string>{"cast continues"});
}

TEST_F(LivePvpFlowTest, TheTurnLoopTakesOneFighterAPairAndEndsOnTheDamageTotals) {
    using K = LivePvpSignalKind;
    // One entry for each fighter, the local one first. A turn takes its fighter from this queue,
    // so two turns use it up.
    match->turnOrder->turnOrder = {local, rival};
    const Map both = Flags("turn_change", 1, 1);
    Feed(Room(Make(K::TurnChange), false, both));
    EXPECT_EQ(system->WhosTurn(), local);
    EXPECT_TRUE(match->canvasTimer->gameObject()->activeSelf());
    EXPECT_TRUE(match->canvasTimer->isMyTurn);
    EXPECT_EQ(match->turnOrder->curTurnCount, 1);

    // Both flags are still up when the other side's write arrives. Without a guard on the used
    // pair, this version would take `rival` from the queue during the local player's turn.
    Feed(Room(Make(K::TurnChange), true, both));
    EXPECT_EQ(system->WhosTurn(), local) << "a late write of a used pair starts no second turn";
    EXPECT_EQ(match->turnOrder->turnOrder.size(), 1u);

    // turn_clear opens the barrier for the next pair. After it one raised flag still starts
    // nothing, and the second one brings the rival's turn.
    Feed(Room(Make(K::TurnClear), true));
    Feed(Room(Make(K::TurnChange), false, Flags("turn_change", 0, 1)));
    EXPECT_EQ(system->WhosTurn(), local) << "one flag of the pair";
    Feed(Room(Make(K::TurnChange), true, both));
    EXPECT_EQ(system->WhosTurn(), rival);
    EXPECT_FALSE(match->canvasTimer->isMyTurn);
    EXPECT_EQ(match->canvasWaiting->baseText, "Opponent's turn...");

    written.clear();
    // The third pair finds the queue empty, so the match writes its damage total instead of
    // starting a turn. The turn still counts: local 1, rival 2, this one 3.
    Feed(Room(Make(K::TurnClear), false));
    Feed(Room(Make(K::TurnChange), true, both));
    EXPECT_EQ(written, std::vector<std::string>{"total_damage_done"}) << "the queue is used up";
    EXPECT_EQ(match->turnOrder->curTurnCount, 3);
}

// In both cases the host skips, so the room holds turn_change_host = 1 and turn_change_guest = 0.
// Only the guest's flag is missing, so only the guest has something to write.
TEST_F(LivePvpFlowTest, ASkipIsCompletedBySideThatDidNotSkip) {
    using K = LivePvpSignalKind;
    struct Case {
        const char* what;
        bool asHost;
        std::vector<std::string> written;
    };
    for (const Case& c : {Case{"the skipping host's flag is set already", true, {}},
                          Case{"the guest completes the pair", false, {"turn_change"}}}) {
        SCOPED_TRACE(c.what);
        written.clear();
        PlayAs(c.asHost);
        LivePvpSignal skip = Make(K::TurnChange);
        skip.isSkip = true;
        Feed(Room(skip, true, Flags("turn_change", 1, 0)));
        // The checks stand at 1.4 s and 1.6 s, so the guest's answer has to fall between them:
        // neither at once nor much later.
        world.Advance(1.4);
        EXPECT_TRUE(written.empty());
        world.Advance(0.2);
        EXPECT_EQ(written, c.written);
    }
}

TEST_F(LivePvpFlowTest, BattleSignalsRunOnTheFighterTheyName) {
    using K = LivePvpSignalKind;
    // For both damage signals `who` is the side that deals the blow, so the fighter hurt is the
    // other one: the guest's weapon lands on `local`, the host's jutsu on `rival`.
    LivePvpSignal weapon = Make(K::WeaponAttackInflictDamage, kGuest);
    weapon.damage = 40;
    weapon.isCrit = true;
    Feed(Room(weapon, false));
    LivePvpSignal jutsu = Make(K::JutsuInflictDamage, kHost);
    jutsu.damage = 75;
    // A damage info of 2 has to reach the fighter as Critical. The weapon signal sets none, and
    // its blow arrives as None.
    jutsu.damageInfo = 2;
    Feed(Room(jutsu, true));
    ASSERT_EQ(local->blows.size(), 1u) << "the guest's weapon hurts the host's fighter";
    EXPECT_EQ(local->blows[0].damage, 40);
    EXPECT_TRUE(local->blows[0].isCrit);
    EXPECT_EQ(local->blows[0].effectivity, DamageEffectivity::None);
    ASSERT_EQ(rival->blows.size(), 1u);
    EXPECT_EQ(rival->blows[0].effectivity, DamageEffectivity::Critical);

    LivePvpSignal add = Make(K::AddEffects);
    for (EffectKind kind : {EffectKind::Burn, EffectKind::Bleed, EffectKind::Burn}) {
        // Each effect names the guest as receiver, so all of them belong on `rival`. The keys
        // become k0, k1 and k2, because the size is read before the entry is added.
        Effect e = battle_test::MakeEffect(kind);
        e.receiver = kGuest;
        add.effects.push_back({e, false, "k" + std::to_string(add.effects.size())});
    }
    Feed(Room(add, true));
    ASSERT_EQ(rival->effects.size(), 3u);
    EXPECT_EQ(rival->effects[1].name, EffectKind::Bleed) << "in the order written";
    EXPECT_TRUE(local->effects.empty());

    int turnStarts = 0;
    match->postApplyEffects = [&turnStarts] { ++turnStarts; };
    LivePvpSignal apply = Make(K::ApplyEffects);
    // Two entries with different receivers in one batch. If the turn start ran for each entry, the
    // counter would reach 2.
    apply.applies = {{kGuest, "a1", true}, {kHost, "a2", true}};
    Feed(Room(apply, true));
    EXPECT_EQ(turnStarts, 1) << "the turn start runs once, after the first entry";
    EXPECT_EQ(rival->effects[0].turnsLeft, 2);

    LivePvpSignal clear = Make(K::DebuffClear, kGuest);
    Feed(Room(clear, true));
    // The clear removes all three effects, the bleed between the two burns included.
    EXPECT_TRUE(rival->effects.empty()) << "burns and bleeds are no buffs";
}

TEST_F(LivePvpFlowTest, ThirtySilentSecondsEndTheMatchAsTheOpponentsDisconnect) {
    Feed(Room(Make(LivePvpSignalKind::CanvasVsFinish, kHost), true, Flags("canvas_vs_finish", 1, 0)));
    // The second version comes at 20 s and the first check at 49 s. A watch counted from the first
    // version would have run out by then, but only 29 s have passed since the second; two more
    // seconds make it 31.
    world.Advance(20);
    Feed(Room(Make(LivePvpSignalKind::TurnClear), false));
    world.Advance(29);
    EXPECT_TRUE(ends.empty()) << "every version renews the watch, a turn_clear too";
    world.Advance(2);
    EXPECT_EQ(ends, std::vector<std::string>{"You Win / Your opponent disconnected"});
}

}  // namespace
