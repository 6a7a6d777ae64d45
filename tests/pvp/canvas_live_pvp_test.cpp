// The PvP hall and the live lobby, played through their buttons: the gates, Fight's checks,
// the clean-up, the search, the waiting room, its cancel and the reservation race.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/backend_config.h"
#include "backend/server_time.h"
#include "data/item_manager.h"
#include "data/jutsu_manager.h"
#include "data/resource_manager.h"
#include "game_world.h"
#include "layout_check.h"
#include "peer_processes.h"
#include "pvp/canvas_arena.h"
#include "pvp/canvas_live_pvp.h"
#include "pvp/canvas_matching_wait.h"
#include "pvp/canvas_pvp.h"
#include "pvp/live_pvp_system.h"
#include "pvp/live_pvp_room.h"
#include "pvp/pvp_lobby_commands.h"
#include "progression/player_still.h"
#include "engine/engine.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"
#include "world/village_screen.h"

using namespace testing_support;

namespace {

// The fixture sets the server time to this same instant, so a room's age in the lobby tests is its
// distance from here and does not drift with the real clock.
const GameUtility::DateTime kNoon = Utc(2026, 12, 31, 12);
// A negative argument gives a time still to come: -5 yields 12:05, which the clean-up test uses
// for a room made in the future.
docdb::Timestamp MinutesAgo(int minutes) { return docdb::Timestamp::FromDateTime(kNoon - std::chrono::minutes(minutes)); }
docdb::Document OpenConfig() {
    return {{"allow_public", true}, {"allow_internal_testers", true}, {"internal_testers", docdb::List{}}};
}

// A test first calls Character, then seeds whatever rooms or record it needs, then opens the hall
// or the lobby. hall and lobby stay null until OpenHall has run, and Press, Fight and Waiting
// dereference them without a check.
class LiveLobby : public GameWorld {
protected:
    LiveLobby() : GameWorld(kServices | kWallet) {
        BackendConfig::probeHost = host->BaseUrl() + "/server-time";
        auto* catalogues = engine::GameObject::Create("Catalogues");
        catalogues->AddComponent<ResourceManager>();
        catalogues->AddComponent<ItemManager>();
        // Only this manager is kept in a member, because one test adds a jutsu to its catalogue.
        jutsus = catalogues->AddComponent<JutsuManager>();
        SetServerTime(kNoon);
    }

    // Level 20 is the lowest that gets through the live entrance: the gates test sees 19 refused.
    // Recruits and equipped jutsus are emptied because a teammate or a trigger susanoo would make
    // Fight refuse. Tests that need them put them back on Played().
    PlayerData& Character(int level = 20) {
        PlayerData& data = Play();
        data.level = level;
        data.weaponId = 0;
        data.backId = -1;
        data.ptsAgi = data.ptsRes = data.ptsFlex = 0;
        data.statPts = 0;
        data.recruits.clear();
        data.equippedJutsus.clear();
        SeedUserDocument();
        return data;
    }
    // Returns null when the village has no such interior, so callers assert on the result before
    // they go on. Setting lobby here does not open it; it merely gives tests a way to check that
    // it stayed closed.
    CanvasPvp* OpenHall() {
        OpenVillage();
        hall = dynamic_cast<CanvasPvp*>(navigation->villageScreen->Interior(CanvasPvp::kTemplate));
        if (!hall) return nullptr;
        VillageScreen* village = navigation->villageScreen;
        // TurnPage takes a step and not a page number, so the difference lands on page 2 from
        // wherever the village stands: from page 0 it turns by 2, from page 2 by 0.
        village->TurnPage(2 - village->curPage);
        EXPECT_TRUE(ButtonAt(village->menuPages[2], "BtnPvpHall")->Click());
        EXPECT_TRUE(hall->IsOpen());
        lobby = hall->canvasLivePvp;
        return hall;
    }
    bool Press(const std::string& entrance) { return ButtonAt(hall->gameObject(), "Body/" + entrance)->Click(); }
    // Through the hall's button with the access switch open to everyone.
    CanvasLivePvp* OpenLobby() {
        // The switch has to be stored before the press, since pressing the button is what reads
        // pvp/config.
        EXPECT_TRUE(store->Set("pvp/config", OpenConfig()).ok());
        if (!OpenHall()) return nullptr;
        Press("BtnLivePvp");
        // Both conditions count: with the loading screen still up, the lobby could be shown but
        // not yet ready for a click.
        EXPECT_TRUE(UntilReal([&] { return Shown(lobby) && !LoadingShown(); }));
        return lobby;
    }
    // Fight, then until the player waits in an own room or has entered one (or is told why not).
    void Fight() {
        // A failed ASSERT leaves only this helper and the test goes on, so callers check the
        // outcome themselves through Waiting, a notice or the store.
        ASSERT_TRUE(lobby->btnFight->Click());
        EXPECT_TRUE(UntilReal([&] { return !lobby->IsSearching() || PopupShown() || ErrorShown(); }));
        Settle();
    }
    bool Waiting() const { return lobby->canvasMatchingWait->IsShown(); }
    // Rooms share the pvp collection with the access switch, so a room seeded under the id
    // "config" would overwrite it.
    void SeedRoom(const std::string& id, docdb::Document room) { ASSERT_TRUE(store->Set("pvp/" + id, room).ok()); }
    // By default an open room one minute old: not full and without a guest. Cases change a single
    // field of it to get a room that is taken, stale or their own.
    docdb::Document Room(const std::string& host, int minutesAgo = 1) {
        return {{"host", host}, {"signal", "join_room"}, {"is_full", false}, {"date_created", MinutesAgo(minutesAgo)}};
    }

    JutsuManager* jutsus = nullptr;
    CanvasPvp* hall = nullptr;
    CanvasLivePvp* lobby = nullptr;
};

// The cases share one open hall and rewrite only the stored switch, so they also show that it is
// read at each press and not once when the hall opens.
TEST_F(LiveLobby, TheAccessSwitchLetsInThePublicAndAllowedTesters) {
    struct Case {
        const char* name;
        docdb::Document config;
        const char* refusal;  // none: the lobby opens
        bool isPublic;
    };
    const docdb::List me{kUserId};
    // Being listed as a tester outweighs the public flag. In "tester refused" the public is let
    // in, yet the listed player is turned away because testers are not allowed. In "neither" the
    // tester flag is on, but the list names somebody else.
    const Case cases[] = {
        {"public", {{"allow_public", true}, {"allow_internal_testers", false}}, nullptr, true},
        {"tester allowed", {{"allow_public", false}, {"allow_internal_testers", true}, {"internal_testers", me}}, nullptr, false},
        {"tester refused", {{"allow_public", true}, {"allow_internal_testers", false}, {"internal_testers", me}},
         CanvasPvp::kTestersRefused, false},
        {"neither", {{"allow_public", false}, {"allow_internal_testers", true}, {"internal_testers", docdb::List{"user_Other"}}},
         CanvasPvp::kNoPermission, false},
    };
    Character();
    ASSERT_NE(OpenHall(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store->Set("pvp/config", c.config).ok());
        ASSERT_TRUE(Press("BtnLivePvp"));
        if (c.refusal) {
            EXPECT_TRUE(NoticeIs(c.refusal));
            DismissPopup();
            EXPECT_FALSE(Shown(lobby));
        } else {
            ASSERT_TRUE(UntilReal([&] { return Shown(lobby) && !LoadingShown(); }));
            EXPECT_EQ(lobby->isOpenForPublic, c.isPublic);
            // The lobby is closed again so that the next case presses the hall's button from the
            // same starting point.
            ASSERT_TRUE(lobby->btnClose->Click());
        }
        EXPECT_FALSE(LoadingShown());
    }
    // The failure is armed for the next read of pvp/config, so it must come after the loop, whose
    // presses would otherwise use it up.
    store->InjectFailure(FailNext(docdb::kOpGet, "pvp/config"));
    ASSERT_TRUE(Press("BtnLivePvp"));
    EXPECT_TRUE(UntilReal([&] { return ErrorShown(); }));
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantGetPvpRoom));
    EXPECT_FALSE(Shown(lobby));
}

// The arena case pair sits on either side of its limit: 9 is refused and 10 enters. The live
// entrance is tried only just below its limit, at 19; the tests that open the lobby cover level
// 20.
TEST_F(LiveLobby, EntrancesHaveTheirLevelGates) {
    struct Case {
        int level;
        const char* entrance;
        const char* notice;  // none: the window opens
    };
    const Case cases[] = {
        {19, "BtnLivePvp", CanvasPvp::kLiveLevelText},
        {9, "BtnArena", CanvasPvp::kArenaLevelText},
        {10, "BtnArena", nullptr},
    };
    Character();
    ASSERT_NE(OpenHall(), nullptr);
    EXPECT_EQ(TextFaults(hall->gameObject()), std::vector<std::string>{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entrance + std::string(" at level ") + std::to_string(c.level));
        // The level changes while the hall stays open, so the gate must judge the player's level
        // at the press and not the one the hall was opened with.
        Played()->level = c.level;
        ASSERT_TRUE(Press(c.entrance));
        if (c.notice) {
            EXPECT_TRUE(NoticeIs(c.notice));
            DismissPopup();
        } else {
            EXPECT_TRUE(Shown(hall->canvasArena));
            // This world stores no other character: the arena says so.
            EXPECT_TRUE(NoticeIs(CanvasArena::kNoCandidates));
            DismissPopup();
            ASSERT_TRUE(ButtonAt(hall->canvasArena, "BtnClose")->Click());
        }
        EXPECT_FALSE(Shown(lobby));
    }
}

TEST_F(LiveLobby, TheLobbyShowsTheRecordAndItsTextsFit) {
    Character();
    // Only wins are stored, so the "0" expected for losses shows how a missing count is displayed.
    // The merge follows Character, which seeds the user document, and precedes the opening that
    // reads it.
    ASSERT_TRUE(store->Merge(UserPath(), {{"online_pvp", docdb::Map{{"wins", 7}}}}).ok());
    ASSERT_NE(OpenLobby(), nullptr);
    EXPECT_EQ(lobby->wins->text, "7");
    EXPECT_EQ(lobby->losses->text, "0");
    EXPECT_EQ(LivePvpSystem::Instance->myUserId, kUserId);
    // The lobby covers the hall while it is open, as the hall covers the village.
    EXPECT_EQ(TextFaults(lobby->gameObject()), std::vector<std::string>{});
    // The waiting panel is shown directly, without a search, because only the fit of its text
    // matters here.
    lobby->canvasMatchingWait->Show(CanvasLivePvp::kRoomCreated);
    EXPECT_EQ(TextFaults(lobby->canvasMatchingWait->gameObject()), std::vector<std::string>{});
}

TEST_F(LiveLobby, FightRefusesTeammatesAndTriggerSusanoos) {
    SOJutsu susanoo;
    // The id links the two sides: the catalogue holds the jutsu with its trigger type, while the
    // player's equipped list holds only the string "fire-susanoo".
    susanoo.id = "fire-susanoo";
    susanoo.susanooType = SusanooType::Trigger;
    jutsus->fireJutsus.push_back(susanoo);
    struct Case {
        std::vector<std::string> recruits, jutsus;
        const char* notice;
    };
    // Each case sets one reason and leaves the other list empty, so a notice can come from that
    // reason alone.
    const Case cases[] = {
        {{"ally_1"}, {}, CanvasLivePvp::kTeammates},
        {{}, {"fire-susanoo"}, CanvasLivePvp::kSusanoo},
    };
    Character();
    ASSERT_NE(OpenLobby(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        Played()->recruits = c.recruits;
        Played()->equippedJutsus = c.jutsus;
        Fight();
        EXPECT_TRUE(NoticeIs(c.notice));
        DismissPopup();
        EXPECT_FALSE(Waiting());
        EXPECT_FALSE(LoadingShown());
    }
    EXPECT_EQ(LivePvpSystem::Instance->roomId, "") << "no room was made";
}

// Stale rooms and the player's own leftovers go; a fresh room of another stays. With no open
// room left the player waits in a room of their own.
TEST_F(LiveLobby, TheSearchCleansUpThenCreatesARoomWhenNoneIsOpen) {
    Character();
    SeedRoom("stale", Room("user_Old", 30));
    SeedRoom("own", Room(kUserId, 1));
    // At 29 minutes this room is one short of the age at which "stale" is removed. Its guest alone
    // marks it as taken, since is_full is still false, and the search must neither join nor delete
    // it.
    docdb::Document taken = Room("user_Other", 29);
    taken["guest"] = "user_Third";
    SeedRoom("taken", taken);
    SeedRoom("full", [&] { auto r = Room("user_Other"); r["is_full"] = true; return r; }());
    // A document in the same collection that is no joinable room: it has a host, but no signal, no
    // is_full and no creation time.
    SeedRoom("lobby_chat", {{"host", "user_Other"}, {"chat_log", docdb::List{}}});
    SeedRoom("hostless", {{"signal", "join_room"}, {"date_created", MinutesAgo(1)}});
    ASSERT_NE(OpenLobby(), nullptr);
    Fight();
    ASSERT_TRUE(Waiting());
    EXPECT_EQ(lobby->canvasMatchingWait->waitingText->text, CanvasLivePvp::kRoomCreated);
    // The waiting room can show before the deletions reach the store, so they are awaited. The
    // check of the kept rooms comes after this, when a wrong deletion has had time to show.
    EXPECT_TRUE(UntilReal([&] { return Missing("pvp/stale") && Missing("pvp/own"); }));
    for (const char* kept : {"taken", "full", "lobby_chat"}) EXPECT_FALSE(Missing(std::string("pvp/") + kept)) << kept;
    const std::string roomId = LivePvpSystem::Instance->roomId;
    // rfind with position 0 matches only at the very start, so this tests the prefix and leaves
    // the rest of the id free.
    EXPECT_EQ(roomId.rfind("Aki-99's room ", 0), 0u) << roomId;
    EXPECT_TRUE(UntilReal([&] { return !Missing("pvp/" + roomId); }));
    EXPECT_EQ(Fields("pvp/" + roomId)["host"], docdb::Value(kUserId));
    EXPECT_FALSE(LoadingShown());
}

TEST_F(LiveLobby, TheSearchReservesTheFirstOpenRoomAndEntersIt) {
    Character();
    // A room without a host gives the player nobody to fight, so the search has to pass over it
    // and take "open".
    SeedRoom("hostless", {{"signal", "join_room"}, {"date_created", MinutesAgo(1)}});
    SeedRoom("open", Room("user_Host"));
    ASSERT_NE(OpenLobby(), nullptr);
    ASSERT_TRUE(lobby->btnFight->Click());
    // Waits on the stored guest, which proves that the reservation reached the store; is_full is
    // then expected to be there already, as part of the same reservation.
    EXPECT_TRUE(UntilReal([&] { return Fields("pvp/open")["guest"] == docdb::Value(kUserId); }));
    EXPECT_EQ(Fields("pvp/open")["is_full"], docdb::Value(true));
    EXPECT_EQ(LivePvpSystem::Instance->roomId, "open");
    EXPECT_FALSE(Waiting());
}

TEST_F(LiveLobby, RoomsWithinAMinuteAreAnnouncedOnce) {
    std::vector<std::string> posted;
    gameManager->postSystemChatLine = [&](const std::string& line) { posted.push_back(line); };
    Character();
    ASSERT_NE(OpenLobby(), nullptr);
    // Two rooms are created about 20 seconds apart, inside one minute, so the list compared below
    // must hold a single line.
    for (int i = 0; i < 2; ++i) {
        lobby->CreateRoom();
        Settle();
        Advance(20);
    }
    EXPECT_EQ(posted, std::vector<std::string>{"[LIVE PVP] <color=#FFFFFF>Aki-99</color> is looking for a fight!"});
    // The clock has moved 40 seconds in the loop; 30 more make 70 since the first announcement,
    // which is past the minute.
    Advance(30);
    lobby->CreateRoom();
    EXPECT_EQ(posted.size(), 2u) << "a minute on, the next room is announced";
    lobby->isOpenForPublic = false;
    // A further 61 seconds rule out the one-minute limit as the reason for the silence, leaving
    // only the closed public flag.
    Advance(61);
    lobby->CreateRoom();
    EXPECT_EQ(posted.size(), 2u) << "a lobby opened to testers only announces nothing";
}

TEST_F(LiveLobby, CancellingDeletesTheRoomAndSaysSo) {
    Character();
    ASSERT_NE(OpenLobby(), nullptr);
    Fight();
    ASSERT_TRUE(Waiting());
    const std::string roomId = LivePvpSystem::Instance->roomId;
    // The room must be in the store before the cancel. Otherwise the later check that it is
    // missing could pass for a room that had not been written yet.
    ASSERT_TRUE(UntilReal([&] { return !Missing("pvp/" + roomId); }));
    ASSERT_TRUE(lobby->canvasMatchingWait->btnCancel->Click());
    Frames(1);
    EXPECT_EQ(Popup(), CanvasLivePvp::kCancelQuestion);
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs(CanvasLivePvp::kAborted));
    EXPECT_TRUE(Missing("pvp/" + roomId));
    EXPECT_FALSE(Waiting());
    EXPECT_FALSE(LivePvpSystem::Instance->isHost);
}

// Server time that never answers fails the search and the creation on the error screen.
TEST_F(LiveLobby, AWaitForServerTimeEnds) {
    Character();
    ASSERT_NE(OpenLobby(), nullptr);
    for (const bool search : {true, false}) {
        SCOPED_TRACE(search ? "search" : "creation");
        // The index is static and outlives a pass, which is why it is set back to 0 at the end of
        // each one.
        ServerTime::SourceIndex = 99;
        // Calls the lobby's own Fight, not the fixture's: that one would wait for the search to
        // end before the clock is moved, and here it ends only once the clock has moved.
        if (search) lobby->Fight();
        else lobby->CreateRoom();
        Advance(LivePvpSystem::kServerTimeWait + 1);
        EXPECT_TRUE(UntilReal([&] { return ErrorShown(); }));
        EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::SYS_ConnectionTimedout));
        // An error screen left up would satisfy the next pass's wait at once, before its own
        // timeout had happened.
        gameManager->canvasError->gameObject()->SetActive(false);
        ServerTime::SourceIndex = 0;
        lobby->canvasMatchingWait->Hide();
    }
}

// Opaque pictures drawn after `figure` over its centre, the figure's own parts aside.
std::vector<std::string> PicturesOver(const engine::GameObject* figure) {
    std::vector<const engine::GameObject*> order;
    // Parents go in before their children and siblings in child order, which gives the drawing
    // order. An inactive object drops out with its whole subtree.
    std::function<void(const engine::GameObject*)> collect = [&](const engine::GameObject* o) {
        if (!o->activeInHierarchy()) return;
        order.push_back(o);
        for (std::size_t i = 0; i < o->childCount(); ++i) collect(o->child(i));
    };
    for (engine::GameObject* root : engine::Engine::Current().RootsInDrawOrder()) collect(root);
    const ui::Rect at = ui::WorldRectOf(figure);
    const float cx = at.x + at.w / 2, cy = at.y + at.h / 2;
    std::vector<std::string> over;
    bool after = false;
    for (const engine::GameObject* o : order) {
        bool own = false;
        // Climbs from the object to its root; meeting the figure on the way, or being it, makes
        // the object one of the figure's own parts.
        for (const engine::GameObject* up = o; up; up = up->parent()) own = own || up == figure;
        if (o == figure) after = true;
        const ui::Image* image = o->GetComponent<ui::Image>();
        // Pictures with an alpha under 0.99 count as see-through and are not reported.
        if (!after || own || !image || !image->enabled() || image->color.a < 0.99f) continue;
        if (ui::WorldRectOf(o).Contains(cx, cy)) over.push_back(o->name());
    }
    return over;
}

// The village draws its figure beneath its interiors; in the lobby it stands over the lobby.
TEST_F(LiveLobby, TheFigureStandsInTheLobbyAndGoesBackToTheVillage) {
    Character();
    ASSERT_NE(OpenLobby(), nullptr);
    VillageScreen* village = navigation->villageScreen;
    ASSERT_TRUE(UntilReal([&] { return village->playerStill && !LoadingShown(); }));
    EXPECT_EQ(village->playerStill->gameObject()->parent(), lobby->figureSpot);
    EXPECT_EQ(PicturesOver(village->playerStill->gameObject()), std::vector<std::string>{});
    ASSERT_TRUE(lobby->btnClose->Click());
    // The still is read from the village again and not kept from before, so the check holds
    // whether the figure was moved back or built anew.
    EXPECT_TRUE(UntilReal([&] { return village->playerStill && !LoadingShown(); }));
    EXPECT_NE(village->playerStill->gameObject()->parent(), lobby->figureSpot);
}

// The clean-up reads only the player's own rooms; another's room goes only when the search
// meets it open and the clean-up's plan finds it stale. Only another's fresh room is joined.
TEST_F(LiveLobby, OnlyOwnAndStaleOpenRoomsGoAndOnlyAFreshRoomOfAnotherIsJoined) {
    struct Case {
        const char* name;
        docdb::Document room;
        bool deleted;
        bool joined;
    };
    auto full = [](docdb::Document room) {
        room["is_full"] = true;
        return room;
    };
    // Age matters only for another's open room: 31 minutes is deleted, 29 is joined. A full one
    // stays even at 45, because the search does not meet it open, while the player's own goes full
    // or not. A room with no creation time, or one in the future, is left alone and not joined.
    // The fresh room stands last because entering it ends the test.
    const Case cases[] = {
        {"own open", Room(kUserId), true, false},
        {"own taken", full(Room(kUserId)), true, false},
        {"another's stale open", Room("user_Other", 31), true, false},
        {"another's stale taken", full(Room("user_Other", 45)), false, false},
        {"another's without a creation time", {{"host", "user_Other"}, {"is_full", false}}, false, false},
        {"another's made in the future", Room("user_Other", -5), false, false},
        {"another's fresh", Room("user_Other", 29), false, true},
    };
    Character();
    ASSERT_NE(OpenLobby(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeedRoom("room", c.room);
        Fight();
        if (c.joined) {
            EXPECT_TRUE(UntilReal([&] { return Fields("pvp/room")["guest"] == docdb::Value(kUserId); }));
            EXPECT_FALSE(Waiting());
            break;
        }
        ASSERT_TRUE(Waiting());
        if (c.deleted) EXPECT_TRUE(UntilReal([&] { return Missing("pvp/room"); }));
        else EXPECT_FALSE(Missing("pvp/room"));
        // Leaves the waiting room, so that the next case starts a new search from the lobby.
        lobby->CancelMatchmaking();
        EXPECT_TRUE(NoticeIs(CanvasLivePvp::kAborted));
        DismissPopup();
        // Every case reuses the id "room". For the deleted cases the document is already gone, and
        // the store must still answer ok.
        ASSERT_TRUE(store->Delete("pvp/room").ok());
    }
}

// Rooms that others take between the read and the reservation: the search tries the next
// room of its read, then reads again; after kMaxLostRaces losses it stops and says so.
TEST_F(LiveLobby, LostRacesMoveOnAndEndWithAMessage) {
    Character();
    ASSERT_NE(OpenLobby(), nullptr);
    Fight();  // the lobby learns the server time it ages rooms by
    ASSERT_TRUE(Waiting());
    // The cancel has to find the room stored; the query at the end of the first case expects no
    // room hosted by the player.
    ASSERT_TRUE(UntilReal([&] { return !Missing("pvp/" + LivePvpSystem::Instance->roomId); }));
    lobby->CancelMatchmaking();
    ASSERT_TRUE(NoticeIs(CanvasLivePvp::kAborted));
    DismissPopup();
    struct Case {
        int takenMeanwhile;
        bool openStored;
    };
    // The first case offers more lost rooms than the limit, so the search gives up within the read
    // it was handed. In the second, 3 losses must stay below kMaxLostRaces, or the search would
    // stop before it reads again and finds "open".
    const Case cases[] = {{CanvasLivePvp::kMaxLostRaces + 2, false}, {3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.takenMeanwhile);
        std::vector<docdb::Snapshot> read;
        for (int k = 0; k < c.takenMeanwhile; ++k) {
            const std::string id = "taken_" + std::to_string(k);
            docdb::Document room = Room("user_Other" + std::to_string(k));
            // The order of these steps makes the race: the snapshot keeps the room as open, and
            // only afterwards is the stored copy marked full. A reservation based on the snapshot
            // therefore loses.
            read.push_back(docdb::Snapshot{"pvp/" + id, id, room, 1});
            room["is_full"] = true;
            SeedRoom(id, room);
        }
        if (c.openStored) SeedRoom("open", Room("user_Host"));
        // Hands the outdated read straight to the lobby. "open" is not in it, so joining that room
        // proves a second read from the store.
        lobby->OnRoomsLoaded(read);
        if (c.openStored) {
            EXPECT_TRUE(UntilReal([&] { return Fields("pvp/open")["guest"] == docdb::Value(kUserId); }));
            continue;
        }
        EXPECT_TRUE(UntilReal([&] { return PopupShown(); }));
        EXPECT_TRUE(NoticeIs(CanvasLivePvp::kRoomsTaken));
        DismissPopup();
        EXPECT_FALSE(LoadingShown());
        EXPECT_FALSE(Waiting());
        EXPECT_FALSE(lobby->IsSearching());
        const auto own = store->RunQuery(docdb::Query("pvp").WhereEqual("host", kUserId));
        ASSERT_TRUE(own.ok());
        EXPECT_TRUE(own.value.empty()) << "no room of its own was made";
    }
}

// ---- Two joiners race for a host's room ---------------------------------------------------

constexpr int kRaceRounds = 12;

// Separate processes meet in the same room only because each works out the same name from the
// round number.
std::string RaceRoom(int i) { return "race_" + std::to_string(i); }

class RoomReservePeer : public GameWorld {
protected:
    // Turns the callback into a blocking call: it runs the world until the answer is in. If none
    // comes, the expectation fails and a default result is returned.
    CommandResult Commit(std::shared_ptr<const Command> command) {
        std::optional<CommandResult> answer;
        CommandPath::Commit(*sharedStore, std::move(command), [&](const CommandResult& r) { answer = r; });
        EXPECT_TRUE(UntilReal([&] { return answer.has_value(); }));
        return answer.value_or(CommandResult{});
    }
};

// Peer 0 hosts a fresh room each round; the two others, let go together once it stands,
// reserve it as their lobbies would.
TEST_F(RoomReservePeer, PeerProcessHostsOrReservesEachRound) {
    // In an ordinary run of the test program there are no peers to join, so the test skips itself.
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a reservation race";
    const std::string me = "user_Peer" + std::to_string(peer->index());
    for (int i = 0; i < kRaceRounds; ++i) {
        if (peer->index() == 0) {
            // The host commits before it calls Ready, so the room is stored by the time the
            // joiners are let go.
            const CommandResult made =
                Commit(std::make_shared<const PvpRoomCreate>(RaceRoom(i), me, 0, docdb::Timestamp::Now()));
            ASSERT_EQ(made.status, CommandResult::Status::Done) << made.reason;
        }
        // The meeting point of the round. Every peer, the host included, calls it once per round,
        // which keeps the three in step.
        peer->Ready();
        if (peer->index() == 0) continue;
        const CommandResult taken = Commit(std::make_shared<const PvpRoomReserve>(RaceRoom(i), me, docdb::Timestamp::Now()));
        // Losing the room is an expected answer and not a failure: any status other than Done or
        // Failed is reported as "lost".
        ASSERT_NE(taken.status, CommandResult::Status::Failed) << taken.reason;
        peer->Report((taken.status == CommandResult::Status::Done ? "reserved " : "lost ") + std::to_string(i));
    }
}

class RoomReserveRace : public SharedStoreRace {};

TEST_P(RoomReserveRace, OfTwoJoinersExactlyOneReservesTheHostsRoom) {
    // The string must match the fixture and test name above exactly. Three peers make one host and
    // two joiners.
    const auto peers = Race("RoomReservePeer.PeerProcessHostsOrReservesEachRound", 3);
    for (int i = 0; i < kRaceRounds; ++i) {
        // Both counts are needed. Two winners would give 2 and 0, while a joiner that stopped
        // early would report neither, which a check for one "reserved" alone could miss.
        EXPECT_EQ(CountReports(peers, "reserved " + std::to_string(i)), 1) << i;
        EXPECT_EQ(CountReports(peers, "lost " + std::to_string(i)), 1) << i;
    }
}

// Runs the race once for each kind of store in kBothStores, so the single winner is required of
// both.
INSTANTIATE_TEST_SUITE_P(BothStores, RoomReserveRace, kBothStores, SharedKindParamName);

}  // namespace
