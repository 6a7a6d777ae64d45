// The title screen: its settings, the probe attempts, sign-in failure, and entering the game.
#include <gtest/gtest.h>

#include "backend/daily_reset_command.h"
#include "backend/notification_manager.h"
#include "backend/server_time.h"
#include "content/template.h"
#include "engine/audio.h"
#include "engine/debug_log.h"
#include "engine/settings.h"
#include "entry/canvas_title_screen.h"
#include "entry/character_creation.h"
#include "entry/gpgs_manager.h"
#include "entry/save_selection.h"
#include "game_world.h"
#include "services/local_notifications.h"
#include "shell/audio_manager.h"
#include "shell/canvas_transition.h"
#include "ui/rect_transform.h"

using namespace testing_support;

namespace {

using namespace std::chrono_literals;

// Notifications live in a service shared beyond one test, so it is reset on both sides; otherwise
// the schedule counted below could hold entries from an earlier test.
class TitleScreenTest : public GameWorld {
protected:
    TitleScreenTest() : GameWorld(kServices) {
        services::NotificationService::Reset();
        // The probe goes to the fixture's own host, so the title screen can get an answer without
        // an outside server.
        BackendConfig::probeHost = host->BaseUrl() + "/server-time";
    }
    ~TitleScreenTest() override { services::NotificationService::Reset(); }

    // One frame runs before the screen is handed out, so that its start-up has restored settings
    // and set its widgets. Anything that start-up reads must be in place before this call.
    CanvasTitleScreen* Make() {
        CanvasTitleScreen* title = CanvasTitleScreen::Create();
        world->Frames(1);
        return title;
    }
    // Enters the game with the filled character and its user document at server time `now`.
    CanvasTitleScreen* Enter(GameUtility::DateTime now) {
        // The server time is fixed first, because entering judges bans and the daily reset by it.
        SetServerTime(now);
        CanvasTitleScreen* title = Make();
        title->EnterGame();
        // Entering ends either with the title hidden or with an error on show. Waiting for both
        // keeps a refused entry from running into the time limit, so callers have to check which
        // of the two they got.
        EXPECT_TRUE(Until([&] { return !title->gameObject()->activeSelf() || ErrorShown(); }));
        Settle();
        return title;
    }
};

TEST_F(TitleScreenTest, StoredSettingsAreRestoredWithoutWritingThemAgain) {
    // Both values are stored before the screen exists, so they can reach the widgets only through
    // its start-up.
    engine::Settings::SetInt(CanvasTitleScreen::kTimeServerKey, 2);
    engine::Settings::SetInt(CanvasTitleScreen::kTosKey, 1);
    CanvasTitleScreen* title = Make();
    EXPECT_EQ(title->timeServerSelection->value(), 2);
    EXPECT_EQ(ServerTime::SourceIndex, 2);
    EXPECT_TRUE(engine::DebugLog::Contains("time server loaded: 2"));
    // Restoring logs a load but no set: putting the stored value into the dropdown must not pass
    // for a choice by the player. The choice made at the end does log one.
    EXPECT_FALSE(engine::DebugLog::Contains("time server set"));
    EXPECT_TRUE(title->tglTosAgree->isOn());
    EXPECT_TRUE(title->btnMsgOk->interactable);
    EXPECT_EQ(title->version->text, "Build v" + engine::Device::AppVersion());

    ASSERT_TRUE(Until([&] { return title->btnPlay->activeSelf(); }));
    EXPECT_TRUE(title->messagePanel->activeSelf());
    // The tick was restored as on, so this click removes it, switches OK off and stores 0 straight
    // away.
    ASSERT_TRUE(title->tglTosAgree->Click());
    EXPECT_FALSE(title->btnMsgOk->interactable);
    EXPECT_EQ(engine::Settings::GetInt(CanvasTitleScreen::kTosKey), 0);
    title->timeServerSelection->Choose(1);
    EXPECT_EQ(engine::Settings::GetInt(CanvasTitleScreen::kTimeServerKey), 1);
    EXPECT_TRUE(engine::DebugLog::Contains("time server set: 1"));
}

// Nothing has been stored here, so the box starts empty. The clicks alternate on, off, on, and the
// check mark has to follow each of them.
TEST_F(TitleScreenTest, TermsTickShowsTheStoredValueAndEveryClick) {
    CanvasTitleScreen* title = Make();
    ui::Toggle* tos = title->tglTosAgree;
    ASSERT_NE(tos->graphic, nullptr) << "the box has a check mark to show";
    EXPECT_FALSE(tos->graphic->activeSelf());
    ASSERT_TRUE(Until([&] { return title->btnPlay->activeSelf(); }));
    EXPECT_TRUE(ui::ShownDisabled(title->btnMsgOk->gameObject())) << "OK before the tick looks switched off";
    // A refused press still does something: it brings up the popup that asks for the tick.
    EXPECT_FALSE(title->btnMsgOk->Click());
    world->Frames(1);
    EXPECT_EQ(Popup(), CanvasTitleScreen::kAgreeFirstText) << "and says why it refuses";
    // The popup is cleared away so that the following clicks start without a window on top.
    OverlayManager::Instance->ForceHideAllWindows();
    ASSERT_TRUE(tos->Click());
    EXPECT_TRUE(tos->graphic->activeInHierarchy()) << "a tick drawn after the click";
    EXPECT_FALSE(ui::ShownDisabled(title->btnMsgOk->gameObject()));
    ASSERT_TRUE(tos->Click());
    EXPECT_FALSE(tos->graphic->activeSelf());
    // The third click leaves the value on, which is what the second screen is expected to find.
    ASSERT_TRUE(tos->Click());
    engine::Destroy(title->gameObject());
    world->Frames(1);

    // A later start reads the stored value back from the settings file.
    engine::Settings::Reload();
    title = Make();
    EXPECT_TRUE(title->tglTosAgree->isOn());
    EXPECT_TRUE(title->tglTosAgree->graphic->activeSelf()) << "the restored value shows its tick";
    EXPECT_TRUE(title->btnMsgOk->interactable);
}

TEST_F(TitleScreenTest, SignOutLeavesTheBuildLabelInView) {
    CanvasTitleScreen* title = Make();
    // The button is switched on by hand, since its place can be checked without signing in.
    title->btnLogout->SetActive(true);
    ui::Rect label = ui::WorldRectOf(title->version->gameObject());
    ui::Rect button = ui::WorldRectOf(title->btnLogout);
    // Two rectangles that do not meet give an intersection without a positive width or height;
    // either one is enough to keep them apart.
    ui::Rect both = label.Intersect(button);
    EXPECT_TRUE(both.w <= 0 || both.h <= 0) << "\"Sign out\" lies over \"" << title->version->text << "\"";
}

TEST_F(TitleScreenTest, FailedSignInAsksToCheckTheAccount) {
    CanvasTitleScreen* title = Make();
    // The failure is set up for the next sign-in alone, so it must be in place before Play.
    services::PlayGames::LocalAccounts()->FailNextAuthenticate(services::SignInStatus::Canceled);
    title->Play();
    ASSERT_TRUE(Until([&] { return Popup() == CanvasTitleScreen::kSignInFailedText; }));
    EXPECT_FALSE(LoadingShown());
    // The failed attempt still leaves the sign-out button on show, while the save selection stays
    // closed. dnsIndex also stays at 0, so a cancelled sign-in does not move it on.
    EXPECT_TRUE(title->btnLogout->activeSelf());
    EXPECT_FALSE(title->saveSelection->gameObject()->activeSelf());
    EXPECT_EQ(gameManager->dnsIndex, 0);
}

TEST_F(TitleScreenTest, SignInOpensTheSaveSelectionAndSignOutGoesBackToTheTitle) {
    CanvasTitleScreen* title = Make();
    title->Play();
    // The selection is shown before its saves have necessarily arrived, so both the visible state
    // and the loaded state are awaited.
    ASSERT_TRUE(Until([&] { return title->saveSelection->gameObject()->activeSelf() && title->saveSelection->IsLoaded(); }));
    EXPECT_FALSE(title->mainMenu->activeSelf());
    EXPECT_TRUE(title->btnLogout->activeSelf());
    Settle();
    // A missing account document becomes an empty one, and the check below then fails on the field
    // instead of reading an empty optional.
    docdb::Document account = Doc(std::string("user_accounts/") + kEmail).value_or(docdb::Document{});
    EXPECT_TRUE(account["is_email_verified"].ToBool());

    title->SignOutAccount();
    ASSERT_TRUE(Until([&] { return title->mainMenu->activeSelf(); }));
    EXPECT_EQ(Popup(), CanvasTitleScreen::kSignedOutText);
    EXPECT_FALSE(title->saveSelection->gameObject()->activeSelf());
    EXPECT_FALSE(title->btnLogout->activeSelf());
    // Signing out has to forget the account as well as change the view: a remembered address or
    // filled slots would show one player's saves to the next.
    EXPECT_EQ(GameUtility::GetPlayerEmail(), "");
    EXPECT_TRUE(title->saveSelection->slotData.empty());
}

// Signing in taps with the sound every button shares, not a clip of its own that the content
// does not hold.
TEST_F(TitleScreenTest, SigningInTapsWithTheSharedButtonSound) {
    ASSERT_NE(AudioManager::Instance, nullptr);
    // The record of played clips is emptied so that sounds from the set-up do not count.
    engine::AudioMixer::Reset();
    CanvasTitleScreen* title = Make();
    title->Play();
    ASSERT_TRUE(Until([&] { return title->saveSelection->gameObject()->activeSelf(); }));
    std::vector<std::string> clips;
    for (const engine::PlayedClip& played : engine::AudioMixer::Played())
        if (played.group == "SFX") clips.push_back(played.clip);  // the title's music aside
    // The lists are compared whole, so a second tap sound would fail this as surely as a wrong
    // one.
    EXPECT_EQ(clips, std::vector<std::string>{AudioManager::Instance->buttonTap->clip});
}

// The reset depends on the distance between the stored stamp and the server time, in either
// direction, and a document without a stamp counts as due.
TEST_F(TitleScreenTest, DailyResetRunsFromEighteenHoursEitherWay) {
    const GameUtility::DateTime now = Utc(2024, 3, 10, 12);
    struct Case {
        std::optional<GameUtility::TimeSpan> resetAgo;
        // From 12:00 on 10 March, a stamp 17:59 old (18:01 the day before) is too recent, and one
        // of exactly 18 hours resets. The negative case is a stamp 20 hours in the future, 08:00
        // on 11 March, which resets as well.
        bool resets;
    } cases[] = {{std::nullopt, true}, {17h + 59min, false}, {18h, true}, {-20h, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resetAgo ? std::to_string(std::chrono::duration_cast<std::chrono::minutes>(*c.resetAgo).count()) : "none");
        // The character is filled afresh for each case, because a reset in the case before has
        // emptied the values checked here.
        PlayerData& d = Play();
        d.isDailyRewardClaimed = true;
        d.curDailyRewardDay = 29;
        d.bossRaidTokenAttack = 4;
        SeedUserDocument();
        // The claims are merged in after seeding, so the rest of the document's metadata is kept
        // beside them.
        ASSERT_TRUE(store->Merge(UserPath(), {{"metadata", docdb::Map{{"completed_challenges", docdb::List{1, 2}}}}}).ok());
        // The first case writes no stamp at all, which stands for a document that has never been
        // reset.
        if (c.resetAgo) {
            ASSERT_TRUE(store->Update(UserPath(), {{"last_daily_reset", docdb::Timestamp::FromDateTime(now - *c.resetAgo)}}).ok());
        }
        CanvasTitleScreen* title = Enter(now);
        EXPECT_FALSE(ErrorShown()) << ShownTitle();
        EXPECT_EQ(title->isDailyReset, c.resets);
        EXPECT_EQ(saves->data->curDailyRewardDay, c.resets ? 0 : 29);
        // The save's claimed last day came into the document first, so the reset moved it on there.
        EXPECT_EQ(docdb::FieldOrNull(*UserDoc().at("metadata").if_map(), daily_reset::kLoginDayField).ToInt32(), c.resets ? 0 : 29);
        // The flag was set on the save before entering, so it is still true in the document when
        // nothing reset it.
        EXPECT_EQ(docdb::FieldOrNull(*UserDoc().at("metadata").if_map(), daily_reset::kLoginClaimedField).ToBool(), !c.resets);
        EXPECT_EQ(saves->data->bossRaidTokenAttack, c.resets ? 0 : 4);
        EXPECT_EQ(saves->data->completedChallengeIds.empty(), c.resets);
        // The day's hunted bosses are free again only on the server's new day.
        EXPECT_EQ(saves->data->completedOfflineBossIds.empty(), c.resets);
        docdb::Document user = UserDoc();
        const docdb::Value* claimed = docdb::FindPath(user, "metadata.completed_challenges");
        ASSERT_NE(claimed, nullptr);
        EXPECT_EQ(claimed->if_list()->empty(), c.resets) << "the day's challenge claims go with the reset";
        // The rolls stand at 5 after a reset and at 3 otherwise. If metadata were not a map, an
        // empty one takes its place and the comparison fails on the number.
        EXPECT_EQ(docdb::FieldOrNull(docdb::FieldOrNull(user, "metadata").if_map() ? *docdb::FieldOrNull(user, "metadata").if_map() : docdb::Map{}, "reward_rolls").ToInt32(), c.resets ? 5 : 3);
        if (c.resets) {
            auto stored = docdb::FieldOrNull(user, "last_daily_reset").ToDateTime();
            ASSERT_TRUE(stored);
            // The new stamp is the server time of this entry, so the next 18 hours are measured
            // from here.
            EXPECT_EQ(*stored, now);
        }
        engine::Destroy(title->gameObject());
        world->Frames(1);
        // A transition still running from this entry would reach into the next case, so it has to
        // end first.
        Until([&] { return !gameManager->canvasTransition->IsBusy(); });
    }
    // The installed service is reached through its general interface; the cast yields null if
    // another implementation is in place, hence the check before use.
    auto* notifications = dynamic_cast<services::LocalNotifications*>(&services::NotificationService::Installed());
    ASSERT_NE(notifications, nullptr);
    // The four entries above leave three notifications in all, so entering again does not pile up
    // further copies.
    EXPECT_EQ(notifications->Scheduled().size(), 3u);
    EXPECT_EQ(notifications->Scheduled().back().title, "Daily Reset");
}

TEST_F(TitleScreenTest, TemporaryBanStopsEntryUntilItHasEnded) {
    const GameUtility::DateTime now = Utc(2024, 3, 10, 12);
    Play();
    SeedUserDocument();
    // The field holds the moment the ban ends, not a yes or no. One hour after 12:00 is the 13:00
    // that the message shows.
    ASSERT_TRUE(store->Update(UserPath(), {{"is_banned_temp", docdb::Timestamp::FromDateTime(now + 1h)}}).ok());
    Enter(now);
    ASSERT_TRUE(ErrorShown());
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::SYS_PlayerBanned));
    EXPECT_NE(ShownTitle().find("Your character is banned until 2024-03-10 13:00:00 UTC+0."), std::string::npos) << ShownTitle();
}

TEST_F(TitleScreenTest, BanThatEndedASecondAgoLetsThePlayerIn) {
    const GameUtility::DateTime now = Utc(2024, 3, 10, 12);
    Play();
    SeedUserDocument();
    // The field is still filled, but its time lies one second before the server time, so the ban
    // no longer counts. The hidden title is the sign that entry went through.
    ASSERT_TRUE(store->Update(UserPath(), {{"is_banned_temp", docdb::Timestamp::FromDateTime(now - 1s)}}).ok());
    CanvasTitleScreen* title = Enter(now);
    EXPECT_FALSE(ErrorShown());
    EXPECT_FALSE(title->gameObject()->activeSelf());
}

TEST_F(TitleScreenTest, JutsuSlotsLockOnceTheirTimeLimitHasPassed) {
    const GameUtility::DateTime now = Utc(2024, 3, 10, 12);
    // The limit is stored as whole seconds since the epoch, so the times are converted before they
    // go into the cases.
    auto unix = [](GameUtility::DateTime t) { return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count(); };
    struct Case {
        std::int64_t limit;
        // A limit equal to the current time has already passed, and 0, which stands for no running
        // limit, locks as well. Only the limit one hour ahead keeps the slots.
        bool locks;
    } cases[] = {{0, true}, {unix(now), true}, {unix(now - 1h), true}, {unix(now + 1h), false}};
    CanvasTitleScreen* title = Make();
    for (const Case& c : cases) {
        PlayerData& d = Play();
        d.equippedJutsus = {"fire-0", "a", "b", "c"};
        d.jutsuSlotsUpgradeTimeLimit = c.limit;
        // Nobody enters the game here, so the screen is given its player data by hand, and the
        // current time is passed straight to the check.
        title->playerData = &d;
        title->CheckJutsuSlotTimeLimit(now);
        EXPECT_EQ(d.equippedJutsus[3] == "LOCKED", c.locks) << c.limit;
        // Locking replaces the third and fourth entries, "b" and "c", and leaves the second alone.
        // The limit then drops to 0, and as the first case shows, a later check with 0 gives the
        // same locked result.
        EXPECT_EQ(d.equippedJutsus[2] == "LOCKED", c.locks) << c.limit;
        EXPECT_EQ(d.equippedJutsus[1], "a");
        EXPECT_EQ(d.jutsuSlotsUpgradeTimeLimit, c.locks ? 0 : c.limit);
    }
}

}  // namespace
