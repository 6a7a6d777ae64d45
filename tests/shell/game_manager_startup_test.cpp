// The game manager's start-up checks and run-time state, through the real store.
#include <string>

#include <gtest/gtest.h>

#include "backend/cloud_functions.h"
#include "backend/offline_pvp_claim_command.h"
#include "battle/player.h"
#include "data/resource_manager.h"
#include "data/talent_manager.h"
#include "data/wallet.h"
#include "engine/debug_log.h"
#include "engine/device.h"
#include "engine/settings.h"
#include "game_world.h"
#include "services/cloud_functions_host.h"
#include "services/play_games.h"
#include "shell/canvas_announcement.h"
#include "shell/canvas_maintenance.h"
#include "shell/canvas_settings.h"

using namespace testing_support;

namespace {

// Runs a game manager against the test store and checks the error codes, flags and document fields
// that come out. StartupTest plays as user_me; a case usually seeds documents or injects a
// failure, calls Started() so that the manager's own start reads them, and then looks at the
// result. Requests and timed routines finish only while Settle, Advance or Until runs, so each
// expectation on their outcome has to follow one of these. ReachabilityTest adds a local HTTP
// host, and its probes are waited for in real time with UntilReal. The closing blacklist test
// works on the pending ban routine alone and lets no ban fire.
constexpr const char* kOwn = "user_me";

class StartupTest : public GameWorld {
protected:
    StartupTest() : GameWorld(kAccess) {}
    void SetUp() override { PlayAs(kOwn).name = "Aki"; }

    // A fatal assertion inside a helper leaves only that helper: a failed write marks the test as
    // failed, but the test body still runs on.
    void Config(docdb::Document config) { ASSERT_TRUE(store->Set("system/config", std::move(config)).ok()); }
    void UserDoc(docdb::Document fields) {
        ASSERT_TRUE(store->Set(std::string("users/") + kOwn, std::move(fields)).ok());
    }
    // Dereferences the read result unchecked, so a test must have stored the user document before
    // it calls this.
    docdb::Document UserDocNow() { return *store->Get(std::string("users/") + kOwn).value.data; }
    // The first frames run the manager's start; their requests then complete.
    void Started() {
        Frames(2);
        Settle();
    }
    bool MaintenanceShown() const { return gameManager->canvasMaintenance->gameObject()->activeSelf(); }
};

// ---- Start ---------------------------------------------------------------------------

TEST_F(StartupTest, UnreadableConfigurationEndsOnItsErrorCode) {
    // Injected before the first frame, so that the failure meets the manager's own start-up read
    // of the configuration.
    store->InjectFailure(FailNext(docdb::kOpGet, "system/config"));
    Started();
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantGetSystemConfig));
}

TEST_F(StartupTest, BannedDeviceIsBannedAndFlagged) {
    // The flag starts as false, so a later true can only come from the ban's write.
    UserDoc({{"name", "Aki"}, {"is_banned", false}});
    ASSERT_TRUE(store->Set("ban_list/entry", {{"device_unique_id", engine::Device::Identifier()}}).ok());
    Started();
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::SYS_PlayerBanned));
    EXPECT_NE(gameManager->canvasError->errorCode->text.find("Your account is banned"), std::string::npos);
    EXPECT_TRUE(gameManager->hasBeenBanned);
    // The flag is written once the ban-list answer is in, after the start-up requests.
    EXPECT_TRUE(Until([&] { return UserDocNow().at("is_banned") == docdb::Value(true); }));
}

TEST_F(StartupTest, OtherDevicesInTheBanListChangeNothing) {
    // The list is not empty but names another device: a match on device_unique_id is what bans,
    // not the mere presence of entries.
    ASSERT_TRUE(store->Set("ban_list/entry", {{"device_unique_id", "someone-else"}}).ok());
    Started();
    EXPECT_FALSE(ErrorShown());
    EXPECT_FALSE(gameManager->hasBeenBanned);
}

TEST_F(StartupTest, BanBeforeACharacterIsEnteredWritesNoDocument) {
    // Dropped before the start: with a character loaded, the ban would have a user id to build a
    // document path from and would write its flag there.
    SaveManager::Instance->data.reset();
    ASSERT_TRUE(store->Set("ban_list/entry", {{"device_unique_id", engine::Device::Identifier()}}).ok());
    Started();
    // The ban's own error stays up: no failed write of "users/" covers it.
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::SYS_PlayerBanned));
}

TEST_F(StartupTest, StartStoresMissionDifficultyZeroAndActivatesSettings) {
    // A value other than the expected 0, so that the test fails if the start leaves the setting
    // alone.
    engine::Settings::SetInt(GameManager::kMsnDifficultyKey, 3);
    gameManager->canvasSettings->gameObject()->SetActive(false);
    Started();
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(engine::Settings::GetInt(GameManager::kMsnDifficultyKey, -1), 0);
    EXPECT_TRUE(gameManager->canvasSettings->gameObject()->activeSelf());
}

TEST_F(StartupTest, ConfigurationFillsTheRunTimeState) {
    // The version is the device's own, which makes the build current. The forced time server is
    // enabled with index 1, so forceTimeServer becomes 1, where -1 stands for none.
    Config({{"game_version", engine::Device::AppVersion()},
            {"enforce_app_update", true},
            {"announcement", docdb::List{"First line", "Second"}},
            {"force_time_server", docdb::Map{{"enabled", true}, {"index", 1}}}});
    Started();
    EXPECT_TRUE(gameManager->isGameVersionCurrent);
    EXPECT_TRUE(gameManager->enforceAppUpdate);
    EXPECT_EQ(gameManager->forceTimeServer, 1);
    EXPECT_EQ(gameManager->canvasAnnouncement->announcements, (std::vector<std::string>{"First line", "Second"}));
    EXPECT_FALSE(ErrorShown());
}

TEST_F(StartupTest, DisabledForcedTimeServerAndMissingConfigurationKeepDefaults) {
    // Index 1 is given but not enabled, so forceTimeServer stays at -1. The version is a number
    // instead of text; that has to end as "not current" without an error on screen.
    Config({{"force_time_server", docdb::Map{{"enabled", false}, {"index", 1}}}, {"game_version", 12}});
    Started();
    EXPECT_EQ(gameManager->forceTimeServer, -1);
    EXPECT_FALSE(gameManager->isGameVersionCurrent);
    EXPECT_FALSE(ErrorShown());
}

// ---- Maintenance -----------------------------------------------------------------------

TEST_F(StartupTest, MaintenanceGate) {
    struct Case {
        const char* name;
        docdb::Document config;
        bool bypass;
        bool noticeShown;
    };
    const Case cases[] = {
        {"active", {{"maintenance", docdb::Map{{"active", true}, {"message", "Back at noon"}}}}, false, true},
        {"active but bypassed", {{"maintenance", docdb::Map{{"active", true}, {"message", "x"}}}}, true, false},
        {"inactive", {{"maintenance", docdb::Map{{"active", false}, {"message", "x"}}}}, false, false},
        {"no maintenance map", {{"game_version", "1"}}, false, false},
    };
    // The start runs once, before any row stores its configuration. The gate must therefore follow
    // the document as it is at the CheckMaintenance call, not values kept from the start.
    Started();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Config(c.config);
        gameManager->bypassMaintenance = c.bypass;
        // The notice of the first row would otherwise still be active in the second, which expects
        // none.
        gameManager->canvasMaintenance->gameObject()->SetActive(false);
        bool ran = false;
        // The action captures a local of this loop pass by reference, so Settle has to complete
        // the request before the pass ends.
        gameManager->CheckMaintenance([&ran] { ran = true; });
        Settle();
        EXPECT_EQ(MaintenanceShown(), c.noticeShown);
        // Notice and action exclude each other: a row shows the notice or runs the action, and a
        // missing maintenance map counts as no maintenance.
        EXPECT_EQ(ran, !c.noticeShown);
        if (c.noticeShown) {
            EXPECT_EQ(gameManager->canvasMaintenance->message->text, "Back at noon");
        }
    }
}

// ---- The play gate -----------------------------------------------------------------------

TEST_F(StartupTest, PlayGateTable) {
    struct Case {
        const char* name;
        bool current, enforce, official, banned;
        bool canPlay;
        std::string code;
    };
    // A mismatch blocks only when the build is old, the update is enforced and the version check
    // is on. Row five has an old build and enforcement, yet plays because the check is off; row
    // six differs from it only in the ban, which blocks regardless of the version check.
    const Case cases[] = {
        {"current build", true, true, true, false, true, ""},
        {"old build, update not enforced", false, false, true, false, true, ""},
        {"old build, update enforced", false, true, true, false, false, CodeOf(ErrorCode::SYS_GameVersionMismatch)},
        {"version check off", false, true, false, false, true, ""},
        {"version check off, banned", false, true, false, true, false, CodeOf(ErrorCode::SYS_PlayerBanned)},
    };
    Started();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ShownCode reads what is on screen, so an error left from the previous row would spoil a
        // row that expects an empty code.
        gameManager->canvasError->gameObject()->SetActive(false);
        // This flag makes BanPlayer act once; left set by one row, it could keep a later row's ban
        // from acting.
        gameManager->hasBeenBanned = false;
        gameManager->isGameVersionCurrent = c.current;
        gameManager->enforceAppUpdate = c.enforce;
        gameManager->checkForOfficialVersion = c.official;
        gameManager->isBanned = c.banned;
        EXPECT_EQ(gameManager->CanPlay(), c.canPlay);
        EXPECT_EQ(ShownCode(), c.code);
    }
}

TEST_F(StartupTest, BanPlayerTwiceWritesTheFlagOnce) {
    UserDoc({{"name", "Aki"}, {"is_banned", false}});
    Started();
    gameManager->BanPlayer("first");
    Settle();
    EXPECT_EQ(UserDocNow().at("is_banned"), docdb::Value(true));
    // The flag is put back to false by hand, so that a second write would be visible. It is still
    // false after the second BanPlayer, while the ban's error is on screen.
    ASSERT_TRUE(store->Update(std::string("users/") + kOwn, {{"is_banned", false}}).ok());
    gameManager->BanPlayer("second");
    Settle();
    EXPECT_EQ(UserDocNow().at("is_banned"), docdb::Value(false));
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::SYS_PlayerBanned));
}

TEST_F(StartupTest, TimedBanWaitsThenBansOnceWithoutTheOnceFlag) {
    UserDoc({{"name", "Aki"}, {"is_banned", false}});
    Started();
    gameManager->BanPlayerTimed("first");
    // Keeps the handle of the first routine, to show that a second call while one is pending
    // neither replaces nor restarts it.
    auto pending = gameManager->timedBanRoutine;
    gameManager->BanPlayerTimed("ignored");
    EXPECT_EQ(gameManager->timedBanRoutine, pending);
    Advance(3.5);
    EXPECT_FALSE(ErrorShown());
    // That makes 9.5 seconds since the call, with nothing shown after 3.5. The test pins the delay
    // only to lie between these two, so it also holds for a delay that varies within them.
    Advance(6);
    Settle();
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::SYS_PlayerBanned));
    EXPECT_EQ(UserDocNow().at("is_banned"), docdb::Value(true));
    // The handle is emptied once the ban has fired, which lets a later timed ban start. Unlike a
    // ban through BanPlayer, this path leaves hasBeenBanned unset.
    EXPECT_FALSE(gameManager->timedBanRoutine.has_value());
    EXPECT_FALSE(gameManager->hasBeenBanned);
}

// ---- The user document -------------------------------------------------------------------

TEST_F(StartupTest, LoadFirestoreDataFillsStateAndRunsTheAction) {
    // Created before the load, because the balances are checked in this canvas's labels and need
    // it to exist when the document arrives.
    CanvasFunds* funds = CanvasFunds::Create(nullptr);
    // Two clearly different moments, so that mixing up last_online and is_banned_temp would show.
    const auto lastOnline = Utc(2026, 3, 4, 5, 6, 7);
    const auto tempBan = Utc(2026, 12, 31);
    UserDoc({{"name", "Aki"},
             {"is_banned", false},
             {"last_online", docdb::Timestamp::FromDateTime(lastOnline)},
             {"is_banned_temp", docdb::Timestamp::FromDateTime(tempBan)},
             {"gold", 1200},
             {"token", 35},
             {"callout", 4},
             {"name_color_active", "FF8800"},
             {"vip_cards", docdb::List{"Chunin"}}});
    Started();
    bool ran = false;
    gameManager->LoadFirestoreData([&ran] { ran = true; });
    Settle();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(gameManager->isBanned);
    // A static member of Player and not a field of the manager, unlike the values around it.
    EXPECT_EQ(Player::lastOnline, lastOnline);
    EXPECT_EQ(gameManager->temporaryBanUntil, tempBan);
    EXPECT_EQ(funds->gold->text, "1200");
    EXPECT_EQ(funds->token->text, "35");
    EXPECT_EQ(gameManager->playerCallout, 4);
    EXPECT_EQ(gameManager->nameColor, "FF8800");
    EXPECT_EQ(gameManager->vipCards, std::vector<std::string>{"Chunin"});
    EXPECT_TRUE(engine::DebugLog::Contains("Firestore data loaded Aki"));
}

TEST_F(StartupTest, LoadFirestoreDataFillsTheMainPlayersTalents) {
    auto* talents = engine::GameObject::Create("Talents")->AddComponent<TalentManager>();
    Talent storm;
    storm.name = "Storm";
    // The catalogue knows Storm alone, which is what makes "Retired" in the document below a
    // talent that cannot be resolved.
    talents->SetTalents({storm});
    // Slot index 2 is filled beforehand and has no field in the document, so it must come through
    // the load untouched. The field talent_secret_1 belongs to slot index 0.
    talents->mainPlayerTalent->SetSecretTalent(2, TalentData{{"Storm", docdb::Map{}}});
    UserDoc({{"name", "Aki"},
             {"talent_extreme", docdb::Map{{"Storm", docdb::Map{{"Spark", std::int64_t{4}}}}}},
             {"talent_secret_1", docdb::Map{{"Retired", docdb::Map{{"Old", 2}}}}}});
    Started();
    gameManager->LoadFirestoreData({});
    Settle();
    const PlayerTalent& own = *talents->mainPlayerTalent;
    EXPECT_EQ(own.GetExtremeTalentName(), "Storm");
    EXPECT_EQ(own.GetExtremeTalentSkillLevel("Spark"), 4);
    EXPECT_FALSE(own.HasSecretTalent(0)) << "a talent the catalogue no longer has is an empty slot";
    EXPECT_TRUE(own.HasSecretTalent(2)) << "the document fills only the slots it holds";
    EXPECT_FALSE(ErrorShown());
}

TEST_F(StartupTest, BannedUserDocumentBansAndNeverRunsTheAction) {
    UserDoc({{"name", "Aki"}, {"is_banned", true}});
    Started();
    bool ran = false;
    gameManager->LoadFirestoreData([&ran] { ran = true; });
    Settle();
    EXPECT_FALSE(ran);
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::SYS_PlayerBanned));
}

TEST_F(StartupTest, UnreadableUserDocumentShowsItsCode) {
    Started();
    // Injected after the start, so that a start-up read cannot use up the single failure. The
    // pattern "users/" covers the path users/user_me.
    store->InjectFailure(FailNext(docdb::kOpGet, "users/"));
    bool ran = false;
    gameManager->LoadFirestoreData([&ran] { ran = true; });
    Settle();
    EXPECT_FALSE(ran);
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantGetUser));
}

TEST_F(StartupTest, VipFollowsTheCardsAndTheCurrentRank) {
    UserDoc({{"name", "Aki"}, {"is_banned", false}});
    Started();
    gameManager->LoadFirestoreData({});
    Settle();
    EXPECT_TRUE(gameManager->vipCards.empty());
    EXPECT_FALSE(gameManager->IsVip());

    ASSERT_TRUE(store->Update(std::string("users/") + kOwn, {{"vip_cards", docdb::List{"Chunin"}}}).ok());
    // The card is for Chunin and the rank is Genin: holding a card for another rank gives no VIP
    // status.
    SaveManager::Instance->data->rank = "Genin";
    bool refreshed = false;
    gameManager->RefreshPlayerData([&refreshed] { refreshed = true; });
    Settle();
    EXPECT_TRUE(refreshed);
    EXPECT_FALSE(gameManager->IsVip());
    // Only the rank changes and nothing is loaded again, so IsVip has to compare cards and rank at
    // the time of the call.
    SaveManager::Instance->data->rank = "Chunin";
    EXPECT_TRUE(gameManager->IsVip());
}

// ---- Reachability ------------------------------------------------------------------------

class ReachabilityTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        CloudFunctions::Create();
        host = std::make_unique<services::CloudFunctionsHost>(*store, OfflinePvpClaimer::Shared());
        ASSERT_TRUE(static_cast<bool>(host->Start()));
    }
    // Stops the host before the fixture is destroyed, and with it the store the host was built on.
    void TearDown() override { host->Stop(); }
    // A loopback port nothing listens on: the probe is refused at once.
    static constexpr const char* kDeadHost = "http://127.0.0.1:1/server-time";
    std::unique_ptr<services::CloudFunctionsHost> host;
};

TEST_F(ReachabilityTest, WatchShowsNoInternetWhileTheProbeFails) {
    // Set before the first frame, so that the watch's first probe already goes to the dead
    // address.
    BackendConfig::probeHost = kDeadHost;
    Frames(1);
    // The probe is a real network request that simulated time does not drive, hence the wait of up
    // to 10 real seconds.
    EXPECT_TRUE(UntilReal([&] { return ErrorShown(); }, 10));
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::SYS_NO_INTERNET));
    EXPECT_NE(gameManager->canvasError->errorCode->text.find(GameManager::kNoInternetTitle), std::string::npos);
    EXPECT_TRUE(engine::DebugLog::Contains(std::string("dns connection to ") + kDeadHost + " FAILED!"));
    // Every 5 seconds again while it lasts.
    gameManager->canvasError->gameObject()->SetActive(false);
    Advance(5.5);
    EXPECT_TRUE(UntilReal([&] { return ErrorShown(); }, 10));
}

TEST_F(ReachabilityTest, AHealthyConnectionKeepsTheLogQuiet) {
    BackendConfig::probeHost = host->BaseUrl() + "/server-time";
    Started();
    // Cleared after the start, so that only lines logged during the three rounds below count.
    engine::DebugLog::ClearRecent();
    for (int i = 0; i < 3; ++i) {
        // Half a second more than the interval, so that each round passes at least one probe time.
        Advance(GameManager::kReachabilityInterval + 0.5);
        Settle();
    }
    EXPECT_FALSE(ErrorShown());
    for (const auto& line : engine::DebugLog::Recent())
        EXPECT_EQ(line.message.find("dns"), std::string::npos) << "logged by a healthy watch: " << line.message;
}

TEST_F(StartupTest, AFreshBackEndStartsWithoutAWarning) {
    // No document is seeded here: missing ones must be taken as normal and log nothing above Info.
    engine::DebugLog::ClearRecent();
    Started();
    for (const auto& line : engine::DebugLog::Recent())
        EXPECT_EQ(line.level, engine::LogLevel::Info) << line.message;
}

TEST_F(ReachabilityTest, ProbeOfALiveHostRunsTheActions) {
    BackendConfig::probeHost = host->BaseUrl() + "/server-time";
    UserDoc({{"name", "Aki"}, {"device_id", engine::Device::Identifier()}});
    Started();
    bool ensured = false, checked = false;
    gameManager->EnsureInternetConnection([&ensured] { ensured = true; });
    gameManager->CheckInternetConnection([&checked] { checked = true; });
    EXPECT_TRUE(UntilReal([&] { return ensured && checked; }, 10));
    EXPECT_FALSE(ErrorShown());
    // A probe asked for by a caller logs its success, whereas the periodic watch stays silent when
    // all is well.
    EXPECT_TRUE(engine::DebugLog::Contains("dns connection to " + BackendConfig::probeHost + " OK!"));
}

TEST_F(ReachabilityTest, FailedProbeNeverRunsTheAction) {
    Started();
    // Switched after the start, so that the start-up requests are done before the connection goes
    // bad.
    BackendConfig::probeHost = kDeadHost;
    bool ran = false;
    gameManager->EnsureInternetConnection([&ran] { ran = true; });
    EXPECT_TRUE(UntilReal([&] { return ErrorShown(); }, 10));
    // Checked only once the error is up; earlier, false could just mean that the probe had not
    // answered yet.
    EXPECT_FALSE(ran);
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::SYS_NO_INTERNET));
}

TEST_F(StartupTest, ProbeAddressFollowsTheIndexWithoutAHost) {
    gameManager->dnsIndex = 2;
    EXPECT_EQ(gameManager->ProbeAddress(), std::string(GameUtility::ConnectivityCheckUrls[2]));
    // An index beyond the list falls back to the first address instead of reading past the end.
    gameManager->dnsIndex = 99;
    EXPECT_EQ(gameManager->ProbeAddress(), std::string(GameUtility::ConnectivityCheckUrls[0]));
}

}  // namespace

// ---- The e-mail blacklist ------------------------------------------------------------------

TEST_F(StartupTest, EmailBlacklistStartsTheTimedBanOnAContainedEntry) {
    Started();
    auto* resources = engine::GameObject::Create("Catalogues")->AddComponent<ResourceManager>();
    struct Case {
        const char* what;
        std::vector<std::string> entries;
        const char* email;
        bool banned;
    };
    const Case cases[] = {
        {"entry inside the address", {"@spam.example"}, "mika@spam.example", true},
        {"no entry matches", {"@spam.example"}, "mika@mail.example", false},
        {"an empty entry matches nothing", {""}, "mika@mail.example", false},
        {"no account e-mail", {"@spam.example"}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A ban pending from an earlier row would keep the handle filled, and a new timed ban is
        // ignored while one is pending. Stopping the routine and emptying the handle gives each
        // row a clean start.
        if (gameManager->timedBanRoutine) gameManager->StopRoutine(*gameManager->timedBanRoutine);
        gameManager->timedBanRoutine.reset();
        resources->blackListEmails = c.entries;
        // An empty literal begins with its terminator, so this test is false for the row without
        // an account, which signs out instead.
        if (*c.email) {
            services::PlayGames::LocalAccounts()->SignInAs(c.email);
        } else {
            services::PlayGames::LocalAccounts()->SignOut({});
        }
        GameUtility::CheckEmailBlacklist();
        // No time is advanced here, so the filled or empty handle is the whole result and the ban
        // itself does not run.
        EXPECT_EQ(gameManager->timedBanRoutine.has_value(), c.banned);
    }
}
