// The live match's room on the real store: joining or creating it, what each side may write
// into it, a lost write ending the match, and its deletion.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game_world.h"
#include "pvp/live_pvp_room.h"
#include "pvp/live_pvp_system.h"

using namespace testing_support;

namespace {

using docdb::Document;
using docdb::Map;

// The player under test. The second id is the opponent already stored in a room, so kMe acts as
// host or guest depending on the document.
constexpr const char* kMe = "user_me";
constexpr const char* kRival = "user_rival";

// Here the match writes to a store and hears its own writes back through its listener, so a test
// waits for an entry in `signals` or `disconnects` before it checks anything.
class LiveRoomTest : public GameWorld {
protected:
    LiveRoomTest() : GameWorld(kServices) {}
    void SetUp() override {
        PlayAs(kMe);
        SetServerTime(Utc(2026, 12, 31, 9));
    }
    // A new match whose observer notes the "signal" field of each room version it is shown and
    // whose disconnect handler notes the reason. A test has to set useLobby before joining if it
    // wants it.
    LivePvpSystem* Match() {
        auto* match = engine::GameObject::Create("LivePvp")->AddComponent<LivePvpSystem>();
        match->onDisconnect = [this](const std::string& why) { disconnects.push_back(why); };
        match->roomObserver = [this](const Document& room, std::int64_t) {
            signals.push_back(docdb::FieldOrNull(room, "signal").ToText());
        };
        return match;
    }
    // Reasons given for a disconnect; its size tells how often the match ended that way.
    std::vector<std::string> disconnects;
    std::vector<std::string> signals;
};

// Each case states what the store holds before the join, and a refused join must leave exactly
// that behind.
TEST_F(LiveRoomTest, JoiningTakesAnOpenRoomOrCreatesAMissingOne) {
    // The room is marked full although no guest is named in it. The join must still succeed: what
    // keeps a player out is another guest's id, as in the "r_full" case.
    const Document open = {{"host", kRival}, {"signal", "join_room"}, {"is_full", true}};
    const struct Case {
        const char* name;
        const char* room;
        // Without a value the room does not exist before the join.
        std::optional<Document> stored;
        bool lobby;
        bool host;  // the joiner ends as the room's host
        bool ends;  // the match ends as this side's disconnect, the room as it was
    } cases[] = {
        {"missing room, made at once", "r_plain", std::nullopt, false, true, false},
        {"missing room, made by a lobby", "r_lobby", std::nullopt, true, true, false},
        {"open room", "r_open", open, true, false, false},
        {"room with another guest", "r_full", Document{{"host", kRival}, {"guest", "user_third"}, {"signal", "join_room"}}, true, false, true},
        {"own room", "r_own", Document{{"host", kMe}, {"signal", "join_room"}}, true, false, true},
        {"fixed document", "config", Document{{"allow_public", true}}, true, false, true},
        {"not one segment", "a/b", std::nullopt, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        disconnects.clear();
        signals.clear();
        const std::string path = std::string("pvp/") + c.room;
        // Cases without a stored document skip this, so the join meets a missing room.
        if (c.stored) {
            ASSERT_TRUE(store->Set(path, *c.stored).ok());
        }
        LivePvpSystem* match = Match();
        match->useLobby = c.lobby;
        match->SendJoinRoomSignal(c.room, kMe);
        // Either outcome ends the wait. Settling afterwards gives a second snapshot or a second
        // disconnect time to show up and fail the counts below.
        ASSERT_TRUE(UntilReal([&] { return !signals.empty() || !disconnects.empty(); }));
        Settle();
        EXPECT_EQ(disconnects.size(), c.ends ? 1u : 0u);
        EXPECT_EQ(match->isHost, c.host);
        const std::optional<Document> now = Doc(path);
        if (c.ends) {
            // Both sides are optionals, so this also covers the room id with a slash, where
            // nothing was stored and nothing may have been created.
            EXPECT_EQ(now, c.stored) << "the room stays as it was";
            EXPECT_TRUE(signals.empty()) << "nothing is listened to";
        } else {
            ASSERT_TRUE(now.has_value());
            EXPECT_EQ(signals, std::vector<std::string>{"join_room"});
            EXPECT_EQ(docdb::FieldOrNull(*now, "host").ToText(), c.host ? kMe : kRival);
            EXPECT_EQ(docdb::FieldOrNull(*now, "guest").ToText(), c.host ? "" : kMe);
            // A creation date and a cleared barrier flag are part of a room made by a lobby; a
            // room made at once lacks both, and a joined room does not gain them.
            EXPECT_EQ(docdb::FindField(*now, "date_created") != nullptr, c.host && c.lobby);
            EXPECT_EQ(docdb::FindField(*now, "jutsu_load_finish_guest") != nullptr, c.host && c.lobby);
            EXPECT_EQ(docdb::FieldOrNull(*now, "is_full").ToBool(), !c.host) << "only the lobby reserves a room";
        }
        // The match is destroyed and settled before the next case, or a late callback could add to
        // vectors that case has just cleared.
        engine::Destroy(match->gameObject());
        Settle();
    }
}

// What the host may merge into a room that has a guest; anything else is refused whole.
TEST_F(LiveRoomTest, ASideWritesOnlyItsOwnFlagsAndPayloads) {
    // The guest's turn flag is already 1, so the clearing case really lowers it. The case that
    // raises it through a turn_clear would write the same 1 again and has to be refused all the
    // same.
    const Document room = {{"host", kMe}, {"guest", kRival}, {"signal", "join_room"}, {"turn_change_guest", 1}};
    // A payload in its accepted form, a map. The refused cases that use it therefore fail because
    // of the field beside it or because of the writer.
    const Map keyed = {{"random_key", "abcdefghijkl"}};
    const struct Case {
        const char* name;
        const char* writer;
        const char* signal;
        Map fields;
        // False means refused as a whole: a good "charge" payload must not be stored when
        // "is_full" comes with it.
        bool written;
    } cases[] = {
        {"own flag and payload", kMe, "turn_change", {{"turn_change", keyed}, {"turn_change_host", 1}}, true},
        {"own total", kMe, "total_damage_done", {{"host_total_damage_done", 40}}, true},
        {"a list payload", kMe, "add_effects", {{"add_effects", docdb::List{keyed}}}, true},
        {"both sides cleared", kMe, "turn_clear", {{"turn_change_host", 0}, {"turn_change_guest", 0}}, true},
        {"the other side's flag", kMe, "turn_change", {{"turn_change_guest", 1}}, false},
        {"the other side's total", kMe, "total_damage_done", {{"guest_total_damage_done", 40}}, false},
        {"the other side raised by a clear", kMe, "turn_clear", {{"turn_change_guest", 1}}, false},
        {"a room field", kMe, "charge", {{"charge", keyed}, {"is_full", false}}, false},
        {"the guest renamed", kMe, "charge", {{"guest", kMe}}, false},
        {"a dotted path", kMe, "charge", {{"charge.random_key", "x"}}, false},
        {"a bare payload value", kMe, "charge", {{"charger", kMe}}, false},
        {"the signal field itself", kMe, "charge", {{"signal", "death"}}, false},
        {"a join as a signal", kMe, "join_room", {}, false},
        {"someone outside the room", "user_third", "charge", {{"charge", keyed}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The room is stored anew for each case, so an accepted write does not carry over into the
        // next one.
        ASSERT_TRUE(store->Set("pvp/r_write", room).ok());
        // The command is committed directly, without a match object, so the result shows the rule
        // of the command itself and not a check made earlier by the match.
        const CommandResult r = CommandPath::CommitNow(*store, PvpRoomSignal("r_write", c.writer, c.signal, c.fields));
        EXPECT_EQ(r.status, c.written ? CommandResult::Status::Done : CommandResult::Status::Refused) << r.reason;
        const Document now = Fields("pvp/r_write");
        EXPECT_EQ(docdb::FieldOrNull(now, "signal").ToText(), c.written ? c.signal : "join_room");
        // The whole document is compared, so a field written in part would show even though the
        // signal stayed at "join_room".
        if (!c.written) {
            EXPECT_EQ(now, room);
        }
    }
}

TEST_F(LiveRoomTest, ALostWriteIsTriedOnceMoreThenEndsTheMatch) {
    ASSERT_TRUE(store->Set("pvp/r_lost", {{"host", kRival}, {"signal", "join_room"}}).ok());
    LivePvpSystem* match = Match();
    match->SendJoinRoomSignal("r_lost", kMe);
    ASSERT_TRUE(UntilReal([&] { return !signals.empty(); }));
    // One failure uses up the first try and the second gets through; two failures use up both. The
    // order matters, because the second round leaves the match disconnected and unable to write.
    for (int failures : {1, 2}) {
        SCOPED_TRACE(failures);
        const std::size_t before = signals.size();
        // The failures are set just before the write, so they hit the charge and not the join,
        // which has already been seen.
        store->InjectFailure(FailNext(docdb::kOpTransaction, "pvp/", failures));
        // After a disconnect writeSignal is empty, and calling an empty std::function throws.
        ASSERT_TRUE(match->writeSignal);
        match->writeSignal("charge", {{"charge", Map{{"charger", kMe}, {"random_key", "key" + std::to_string(failures)}}}});
        ASSERT_TRUE(UntilReal([&] { return signals.size() > before || !disconnects.empty(); }));
        Settle();
        EXPECT_EQ(disconnects.size(), failures == 2 ? 1u : 0u);
        EXPECT_EQ(match->IsDisconnected(), failures == 2);
        // One new version in the first round: the retry must store the signal, and not twice. No
        // new version in the second round.
        EXPECT_EQ(signals.size(), before + (failures == 2 ? 0 : 1)) << "the retry landed once";
    }
    EXPECT_FALSE(match->writeSignal) << "a disconnected side writes nothing more";
    EXPECT_FALSE(ErrorShown()) << "the match tells the player itself";
}

TEST_F(LiveRoomTest, EveryWriteArrivesOnceInTheOrderWrittenAndDeletionEndsTheRoom) {
    LivePvpSystem* match = Match();
    bool gone = false;
    match->onRoomGone = [&] { gone = true; };
    // No room is stored under this name, so the join creates it and the player is its host.
    match->SendJoinRoomSignal("r_order", kMe);
    ASSERT_TRUE(UntilReal([&] { return !signals.empty(); }));
    // "run" stands twice so that two equal signals in a row must both arrive and not be merged
    // into one.
    const std::vector<std::string> sent = {"charge", "cast_jutsu", "remove_other_susanoos", "run", "run"};
    // The writes go out back to back without waiting for any to land, so keeping them in order is
    // up to the match.
    for (const std::string& signal : sent) match->writeSignal(signal, {{signal, Map{{"who", kMe}}}});
    // The extra one is the join_room version at the front, which the comparison below skips.
    ASSERT_TRUE(UntilReal([&] { return signals.size() == sent.size() + 1; }));
    EXPECT_EQ(std::vector<std::string>(signals.begin() + 1, signals.end()), sent);
    match->DeleteRoom();
    // Settling gives the listener time to report the deletion if it were still running; `gone`
    // staying false shows that it was not.
    Settle();
    EXPECT_TRUE(Missing("pvp/r_order"));
    EXPECT_FALSE(gone) << "the listener stopped before the deletion";
    EXPECT_FALSE(match->writeSignal);
}

}  // namespace
