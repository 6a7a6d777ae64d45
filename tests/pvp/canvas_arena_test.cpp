// The arena played through its window: the opponent search, the record, Fight, a battle won
// end to end, the day's counted wins and the savings claim.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backend/offline_pvp_claim_command.h"
#include "backend/store_seed.h"
#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
#include "battle/battle_system.h"
#include "battle/fighter_catalogue.h"
#include "battle/player.h"
#include "battle/player_ai.h"
#include "battle/spawn_system.h"
#include "battle/stats_override_library.h"
#include "data/catalogue_loader.h"
#include "data/resource_manager.h"
#include "game_world.h"
#include "hub/main_hub.h"
#include "layout_check.h"
#include "pvp/canvas_arena.h"
#include "pvp/canvas_pvp.h"
#include "pvp/pvp_operations.h"
#include "shell/canvas_transition.h"
#include "ui/rect_transform.h"
#include "world/canvas_mission_complete.h"
#include "world/village_screen.h"

using namespace testing_support;

namespace {

// Plays the arena inside a running game: the fixture builds the managers and the hub, and the
// window is reached through the village by clicks. The tests seed opponents as user documents,
// open the arena at the player's level and read the outcome from the window, the played character
// and the stored document. Store and host answers arrive in real time, so checks that depend on
// them wait before reading. The server time is fixed at noon of one day, against which the day
// counts are compared.
const GameUtility::DateTime kNoon = Utc(2026, 12, 31, 12);
// A plain day number, so yesterday is kToday - 1.
const int kToday = OfflinePvpDay(kNoon);

// A stored character the arena may pick, with what the search requires of it.
docdb::Document Opponent(int level) {
    // Matches a player of the same level as it stands. The search cases below spoil one thing at a
    // time: the jutsus, the ban flag or the level.
    return {{"name", "Rival"},
            {"level", level},
            {"is_banned", false},
            {"element", "Fire"},
            {"rank", "Genin"},
            {"stats", docdb::Map{{"ptsHp", 1}}},
            {"gear", docdb::Map{{"weapon_id", 0}}},
            {"jutsus", docdb::List{"fire-0", "EMPTY"}}};
}

// SetUp stops at the main hub. The first OpenArena walks on to the PvP hall and keeps the hall and
// its window for the calls that follow.
class ArenaTest : public GameWorld {
protected:
    ArenaTest() : GameWorld(kServices | kWallet) {}

    void SetUp() override {
        // Both hold static state, so they are reset before and after each test to keep one test's
        // data out of the next.
        FighterCatalogue::Reset();
        StatsOverrideLibrary::Reset();
        // The time probe and the claim both go to the fixture's own host, and are set before the
        // managers are created.
        BackendConfig::probeHost = host->BaseUrl() + "/server-time";
        BackendConfig::claimHost = host->BaseUrl();
        SetServerTime(kNoon);
        SeedUserDocument();
        PlayerData& data = Play();
        data.statPts = 0;
        // A recruit makes the arena refuse the fight, so the list starts empty;
        // TeammatesRefuseTheFight adds one back.
        data.recruits.clear();
        data.activePet.clear();
        // Despite its name this is the device's count of the day's wins: it reads 1 after one win.
        data.tokenSavingsDailyLimit = 0;
        SetLevel(20);
        scene = engine::GameObject::Create("Game");
        scene->AddComponent<ui::RectTransform>()->Stretch();
        bool loaded = false;
        CatalogueLoader::CreateManagers(scene, [&] { loaded = true; });
        // The managers report through the callback some time later, and the hub is built only
        // then. A failure here ends SetUp, and the test body is not run.
        ASSERT_TRUE(Until([&] { return loaded; }, 60));
        hub = MainHub::Create(scene);
        Frames(2);
    }
    void TearDown() override {
        FighterCatalogue::Reset();
        StatsOverrideLibrary::Reset();
        // Static, so the opponent drawn in one test would otherwise still be assigned in the next.
        CanvasArena::assignedOpponentId.clear();
    }

    // The played character's level, on the device and in its stored document alike.
    void SetLevel(int level) {
        Played()->level = level;
        SetBalance("level", level);
    }
    void SeedOpponent(const std::string& id, docdb::Document doc) {
        ASSERT_TRUE(store->Set("users/" + id, std::move(doc)).ok());
    }
    bool Idle() const { return !gameManager->canvasTransition->IsBusy(); }
    // Through the village's PvP hall, as a player enters it; settled once the search answered.
    CanvasArena* OpenArena() {
        // Only the first call walks through the village; later ones go straight to the arena
        // button in the hall already found.
        if (!hall) {
            EXPECT_TRUE(hub->btnVillage->Click());
            EXPECT_TRUE(Until([&] { return navigation->villageScreen && Idle(); }, 60));
            VillageScreen* village = navigation->villageScreen;
            if (!village) return nullptr;
            // TurnPage takes a step, not a page number: from page 0 this turns by 2, from page 3
            // by -1.
            village->TurnPage(2 - village->curPage);
            EXPECT_TRUE(ButtonAt(village->menuPages[2], "BtnPvpHall")->Click());
            // Null when the interior is of another type. The caller then receives null and stops
            // at its own ASSERT.
            hall = dynamic_cast<CanvasPvp*>(village->Interior(CanvasPvp::kTemplate));
            if (!hall) return nullptr;
            arena = hall->canvasArena->GetComponent<CanvasArena>();
        }
        EXPECT_TRUE(ButtonAt(hall->gameObject(), "Body/BtnArena")->Click());
        Settle();
        // Ends when loading is over or a notice is up, since a search that finds nobody answers
        // with a popup. Without the settle before it, the wait could end before the search has
        // begun.
        EXPECT_TRUE(UntilReal([&] { return !LoadingShown() || PopupShown(); }));
        Settle();
        return arena;
    }
    void CloseArena() {
        // Cleared first, so that a notice from this opening is not taken for one of the next.
        DismissPopup();
        ASSERT_TRUE(ButtonAt(arena->gameObject(), "BtnClose")->Click());
    }
    bool FightOffered() const { return arena->btnFight->interactable; }
    std::string Stored(const std::string& fieldPath) {
        const docdb::Document user = UserDoc();
        const docdb::Value* value = docdb::FindPath(user, fieldPath);
        // A missing field reads "-" and a stored zero "0", so a test can tell that a record was
        // never written.
        return value ? value->ToText() : "-";
    }

    engine::GameObject* scene = nullptr;
    MainHub* hub = nullptr;
    // Null until the first OpenArena, like the arena below; use them only after that call.
    CanvasPvp* hall = nullptr;
    CanvasArena* arena = nullptr;
};

TEST_F(ArenaTest, TheAuthoredMissionIsAnOfflinePvpBattle) {
    const MissionData& mission = CanvasArena::ArenaMission();
    EXPECT_FALSE(mission.name.empty());
    EXPECT_TRUE(mission.battleData.Is(BattleMode::OfflinePvp));
    EXPECT_FALSE(mission.IsStoryResult()) << "no stars, no double offer";
}

TEST_F(ArenaTest, ASearchWithoutUsableCandidatesOffersNoFight) {
    struct Case {
        const char* name;
        docdb::Document doc;
        bool whitelisted;
    };
    docdb::Document noJutsus = Opponent(20), banned = Opponent(20), banUnknown = Opponent(20), otherLevel = Opponent(21);
    noJutsus.erase("jutsus");
    banned["is_banned"] = true;
    // A missing flag must not pass as "not banned": this character has to be left out just like
    // the banned one.
    banUnknown.erase("is_banned");
    const Case cases[] = {
        {"nobody but the player", {}, false},
        {"whitelisted", Opponent(20), true},
        {"no jutsus", noJutsus, false},
        {"banned", banned, false},
        {"no ban flag", banUnknown, false},
        {"another level", otherLevel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own id. The list below keeps its entry for the rest of the test, so
        // with a shared id the later cases would be refused for being whitelisted and not for
        // their own fault.
        const std::string id = std::string("user_Cand") + std::to_string(&c - cases);
        // An empty document stands for the case with no candidate: nothing is stored, and nothing
        // has to be deleted below.
        if (!c.doc.empty()) SeedOpponent(id, c.doc);
        // Being on this list keeps a character out of the search, even one that fits in everything
        // else.
        if (c.whitelisted) ResourceManager::Instance->whiteListCharacterIds.push_back(id);
        ASSERT_NE(OpenArena(), nullptr);
        EXPECT_TRUE(NoticeIs(CanvasArena::kNoCandidates));
        EXPECT_FALSE(FightOffered());
        EXPECT_TRUE(arena->opponentCandidates.empty());
        CloseArena();
        if (!c.doc.empty()) {
            ASSERT_TRUE(store->Delete("users/" + id).ok());
        }
    }
}

// The sample world holds someone to fight at the levels players reach, the robot's strong
// character's included.
TEST_F(ArenaTest, TheSampleWorldOffersAnOpponentAtTheLevelsPlayersReach) {
    const StoreSeed::Result seeded = StoreSeed::Apply(*store);
    ASSERT_TRUE(seeded.error.empty()) << seeded.error;
    for (int level : {10, 20, 80}) {
        SCOPED_TRACE(level);
        // A new level makes the arena search again, so each pass is a query of its own and not a
        // draw from the previous list.
        SetLevel(level);
        ASSERT_NE(OpenArena(), nullptr);
        EXPECT_FALSE(PopupShown()) << Popup();
        EXPECT_TRUE(FightOffered());
        CloseArena();
    }
}

TEST_F(ArenaTest, ReopeningAtTheSameLevelDrawsFromTheSameListWithoutAQuery) {
    SeedOpponent("user_RivalA", Opponent(20));
    SeedOpponent("user_RivalB", Opponent(20));
    ASSERT_NE(OpenArena(), nullptr);
    EXPECT_FALSE(PopupShown()) << Popup();
    EXPECT_TRUE(FightOffered());
    // A copy, so the later comparisons show that the window's list has not changed since the first
    // search.
    const std::vector<std::string> found = arena->opponentCandidates;
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(TextFaults(arena->gameObject()), std::vector<std::string>{});
    CloseArena();

    // A query now would find nobody: the draw can only come from the list kept.
    ASSERT_TRUE(store->Delete("users/user_RivalA").ok());
    ASSERT_TRUE(store->Delete("users/user_RivalB").ok());
    // Each opening draws an opponent again, so one pass would prove little; all four draws must
    // land on one of the two ids found.
    for (int reopen = 0; reopen < 4; ++reopen) {
        ASSERT_NE(OpenArena(), nullptr);
        EXPECT_FALSE(PopupShown()) << Popup();
        EXPECT_TRUE(FightOffered());
        EXPECT_EQ(arena->opponentCandidates, found);
        EXPECT_NE(std::find(found.begin(), found.end(), CanvasArena::GetAssignedOpponentId()), found.end());
        CloseArena();
    }
    SetLevel(21);
    ASSERT_NE(OpenArena(), nullptr);
    EXPECT_TRUE(NoticeIs(CanvasArena::kNoCandidates)) << "another level searches again";
    EXPECT_FALSE(FightOffered());
}

TEST_F(ArenaTest, TeammatesRefuseTheFight) {
    SeedOpponent("user_RivalA", Opponent(20));
    Played()->recruits.push_back("user_Ally");
    ASSERT_NE(OpenArena(), nullptr);
    // The button stays clickable with a teammate along; the refusal comes from the click.
    ASSERT_TRUE(arena->btnFight->Click());
    EXPECT_TRUE(NoticeIs(CanvasArena::kTeammates));
    // Leaves time for a transition to start by mistake before checking that none did.
    Frames(10);
    EXPECT_FALSE(gameManager->canvasTransition->IsBusy());
    EXPECT_FALSE(Shown(navigation->battleScreen->gameObject()));
}

// The result screen's win handler, at the day's counts on the device and in the store: the
// store's count holds even where the device's was reset or skipped.
TEST_F(ArenaTest, OnlyTheDaysFirst24WinsFromLevel20AreCounted) {
    struct Case {
        const char* name;
        int level;
        int deviceWins;  // tokenSavingsDailyLimit before the win
        int storedWins;  // counted in the store before the win
        int storedDay;   // the day of that count, from today
        bool counted;
        bool warning;
    };
    // The 24th win finds 23 stored and is the last to count. A 25th finds 24 and is refused. With
    // the device reset to 0, the store's 24 still refuses it, but no warning shows because the
    // device is only at 1. A count of 24 from yesterday does not weigh on today.
    const Case cases[] = {
        {"below level 20", 19, 0, 0, 0, false, false},
        {"the 24th", 20, 23, 23, 0, true, false},
        {"the 25th", 20, 24, 24, 0, false, true},
        {"the device forgot its count", 20, 0, 24, 0, false, false},
        {"yesterday's count", 20, 3, 24, -1, true, false},
    };
    SeedOpponent("user_RivalA", Opponent(20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from 5 wins and 2 savings, so a counted win must read 6 and 3 and a
        // refused one 5 and 2.
        ASSERT_TRUE(store->Merge(UserPath(), {{"offline_pvp", docdb::Map{{"wins", 5}, {"savings", 2}}}}).ok());
        ASSERT_TRUE(store->Update(UserPath(), {{OfflinePvpWin::kTodayField,
                                                docdb::Map{{"day", kToday + c.storedDay}, {"wins", c.storedWins}}}}).ok());
        SetLevel(c.level);
        Played()->tokenSavingsDailyLimit = c.deviceWins;
        ASSERT_NE(OpenArena(), nullptr);
        // Called directly, with no battle behind it. At level 19 the search has found nobody,
        // which does not matter to this handler.
        arena->OnArenaWin();
        if (c.counted) {
            EXPECT_TRUE(UntilReal([&] { return arena->tokenSavings->text == "3"; }));
        } else {
            // A refused win changes nothing that could be waited for, so this condition never
            // holds and simply lets time pass in which a wrong write would land.
            UntilReal([] { return false; }, 2);
        }
        Settle();
        EXPECT_FALSE(LoadingShown());
        // The device counts the win even when the store refuses it, and below level 20 too.
        EXPECT_EQ(Played()->tokenSavingsDailyLimit, c.deviceWins + 1);
        EXPECT_EQ(Stored("offline_pvp.wins"), c.counted ? "6" : "5");
        EXPECT_EQ(Stored("offline_pvp.savings"), c.counted ? "3" : "2");
        // Follows the device's count, not the store's: 24 going to 25 shows it, 23 going to 24
        // does not.
        EXPECT_EQ(Shown(arena->limitWarning), c.warning);
        if (c.warning) {
            EXPECT_EQ(TextFaults(arena->gameObject()), std::vector<std::string>{});
        }
        EXPECT_FALSE(ErrorShown()) << ShownTitle();
        CloseArena();
    }
}

TEST_F(ArenaTest, AnArenaBattleWonEndToEndCountsTheWinAndItsSaving) {
    SeedOpponent("user_RivalA", Opponent(20));
    ASSERT_NE(OpenArena(), nullptr);
    EXPECT_EQ(arena->wins->text, "0");
    ASSERT_TRUE(FightOffered());
    ASSERT_TRUE(arena->btnFight->Click());
    BattleScreen* screen = navigation->battleScreen;
    // An active screen is not enough: the enemy is looked up below, so the battle's set-up has to
    // be finished as well.
    ASSERT_TRUE(Until([&] { return screen->gameObject()->activeSelf() && screen->battleStarter->setupDone(); }, 60));
    ASSERT_TRUE(Until([&] { return Idle(); }, 60));
    EXPECT_FALSE(Shown(navigation->villageScreen->gameObject())) << "the village hides behind the battle";
    ASSERT_TRUE(BattleSystem::Instance->state().record->Is(BattleMode::OfflinePvp));
    auto* opponent = dynamic_cast<PlayerAi*>(screen->spawnSystem->GetAvailableEnemy());
    ASSERT_NE(opponent, nullptr);
    // The stored character is read after the fighter exists, so its id and level are checked only
    // once the document has arrived.
    ASSERT_TRUE(UntilReal([&] { return opponent->document.has_value(); })) << "built from the stored character";
    EXPECT_EQ(opponent->userId, "user_RivalA");
    EXPECT_EQ(opponent->aiData.level, 20);
    // Takes the enemy's full health and waits for the result, again if needed. No enemy may be
    // available at a given moment, hence the null check, and ten tries keep a battle that never
    // ends from hanging the test.
    for (int guard = 0; guard < 10 && !Shown(screen->canvasMissionComplete->gameObject()); ++guard) {
        if (Character* enemy = screen->spawnSystem->GetAvailableEnemy()) enemy->CutHp(enemy->MaxHp());
        Until([&] { return Shown(screen->canvasMissionComplete->gameObject()); }, 20);
    }
    ASSERT_TRUE(Shown(screen->canvasMissionComplete->gameObject()));
    // The count is written after the result appears. Once it is there, the saving and the day of
    // the same win can be read.
    EXPECT_TRUE(UntilReal([&] { return Stored("offline_pvp.wins") == "1"; }));
    Settle();
    EXPECT_EQ(Stored("offline_pvp.savings"), "1");
    EXPECT_EQ(Stored(std::string(OfflinePvpWin::kTodayField) + ".day"), std::to_string(kToday));
    EXPECT_EQ(Stored("offline_pvp.losses"), "-");
    EXPECT_EQ(Played()->tokenSavingsDailyLimit, 1);
    // The window is refreshed on its own, later than the store, so its labels get a separate wait.
    EXPECT_TRUE(UntilReal([&] { return arena->wins->text == "1" && arena->tokenSavings->text == "1"; }));
    EXPECT_FALSE(ErrorShown()) << ShownTitle();
}

TEST_F(ArenaTest, RunningFromTheBattleCountsALoss) {
    SeedOpponent("user_RivalA", Opponent(20));
    ASSERT_NE(OpenArena(), nullptr);
    ASSERT_TRUE(arena->btnFight->Click());
    BattleScreen* screen = navigation->battleScreen;
    ASSERT_TRUE(Until([&] { return screen->battleStarter->setupDone() && Idle(); }, 60));
    // Exactly one handler is expected, so the loop below reports the run once and a single loss is
    // right.
    ASSERT_EQ(Player::OnRun.size(), 1u);
    // Walks a copy, because a handler may change the static list while it is being called.
    for (auto runs = Player::OnRun; auto& run : runs) run();
    EXPECT_TRUE(UntilReal([&] { return Stored("offline_pvp.losses") == "1"; }));
    EXPECT_EQ(Stored("offline_pvp.wins"), "-");
    EXPECT_EQ(arena->lossCount, 1);
}

TEST_F(ArenaTest, TheClaimPaysTheDaysSavingsOnceAndLogsThem) {
    struct Case {
        const char* name;
        int level;
        int savings;  // stored before the claim; -1 leaves the store as the last case left it
        const char* notice;
        int tokenGain;
    };
    const Case cases[] = {
        {"below level 20", 19, 5, CanvasArena::kNotEligible, 0},
        {"savings", 20, 5, "You have claimed 5 savings.", 5},
        {"again the same day", 20, 3, services::kClaimedToday, 0},
        {"nothing saved", 20, 0, services::kClaimNothing, 0},
    };
    ASSERT_NE(OpenArena(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The paid claim has marked today. Moving the mark back a day lets this case past the
        // once-a-day refusal, so that it reaches the answer for empty savings.
        if (std::string(c.name) == "nothing saved") {
            ASSERT_TRUE(store->Update(UserPath(), {{OfflinePvpSavingsClaim::kClaimDayField, kToday - 1}}).ok());
        }
        ASSERT_TRUE(store->Merge(UserPath(), {{"offline_pvp", docdb::Map{{"savings", c.savings}}}}).ok());
        SetLevel(c.level);
        // Read anew for each case, as the paid claim raises the balance for those after it.
        const int tokens = Balance("token");
        ASSERT_TRUE(arena->btnClaim->Click());
        EXPECT_TRUE(UntilReal([&] { return Popup() == c.notice; })) << Popup();
        Settle();
        EXPECT_FALSE(LoadingShown());
        EXPECT_EQ(Balance("token"), tokens + c.tokenGain);
        // A paid claim empties the savings. A refused one leaves them alone: 5 stays 5 below level
        // 20, and 3 stays 3 on the second claim of the day.
        EXPECT_EQ(IntAt(UserPath(), "offline_pvp.savings"), c.tokenGain > 0 ? 0 : c.savings);
        if (c.tokenGain > 0) {
            EXPECT_TRUE(UntilReal([&] { return arena->tokenSavings->text == "0"; }));
        }
        DismissPopup();
    }
    const docdb::Document logs = Fields(std::string("users_logs/") + kUserId);
    const docdb::List* lines = docdb::FieldOrNull(logs, "logs").if_list();
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->size(), 1u) << "one log, for the paid claim";
    const docdb::Map& line = *lines->front().if_map();
    EXPECT_EQ(line.at("event").ToText(), "Arena offline claim token savings 5");
    EXPECT_EQ(line.at("type").ToText(), "token_activity");
    EXPECT_EQ(line.at("value").ToInt32(), 5);
    // The log holds the balance after the payment. The claims that followed paid nothing, so the
    // current balance is still the same number.
    EXPECT_EQ(line.at("balance").ToInt32(), Balance("token"));
}

TEST_F(ArenaTest, ASuccessWithoutNumbersClaimsAndLogsZero) {
    ASSERT_NE(OpenArena(), nullptr);
    // Hands the window a success with both numbers at 0, without asking the host. It must still
    // show the notice and write its log line, with zero as the amount.
    arena->OnSavingsClaimed(true, "success", 0, 0);
    EXPECT_TRUE(NoticeIs("You have claimed 0 savings."));
    const docdb::Document logs = Fields(std::string("users_logs/") + kUserId);
    const docdb::List* lines = docdb::FieldOrNull(logs, "logs").if_list();
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->size(), 1u);
    EXPECT_EQ(lines->front().if_map()->at("event").ToText(), "Arena offline claim token savings 0");
    EXPECT_EQ(lines->front().if_map()->at("value").ToInt32(), 0);
}

}  // namespace
