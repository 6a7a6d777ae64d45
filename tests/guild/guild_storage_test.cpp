// The guild storage, the onigiri bar and the activity log, played through their buttons: what
// each donation, purchase, refill and clearing leaves in the stored documents and shows.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "backend/notification_manager.h"
#include "engine/device.h"
#include "services/local_notifications.h"
#include "game_world.h"
#include "guild/canvas_guild_storage.h"
#include "guild/canvas_onigiri_provisions.h"
#include "content/template.h"
#include "guild/guild_operations.h"
#include "guild/guild_screen.h"
#include "guild/guild_activity_lines.h"
#include "guild/guild_activity_panel.h"
#include "guild/guild_status.h"
#include "guild/guild_storage_commands.h"
#include "ui/text.h"
#include "ui/widgets.h"

using namespace testing_support;

namespace {

using docdb::List;
using docdb::Map;

constexpr const char* kGuild = "guild_LeafLeafLeaf";
const std::string kGuildPath = std::string("guilds/") + kGuild;

// The common ground of the storage, onigiri and log tests: one member, one guild holding 100
// provisions, and a server clock set to kNow. A test shapes the member's record with Member,
// builds a panel under a canvas of its own, works its buttons, and then reads the documents back.
// Tests that loop destroy the canvas after each row, so that no earlier panel reacts to the next
// row's data.
class GuildStorageWorld : public GameWorld {
protected:
    // Checks with EXPECT because ASSERT cannot be used in a constructor. kNow is declared further
    // down but has its value already, since members are initialised before the constructor's body
    // runs.
    GuildStorageWorld() : GameWorld(kServices) {
        PlayAs(kUserId, "Aki");
        SeedUserDocument();
        SetServerTime(kNow);
        GuildStatus::GuildId = kGuild;
        EXPECT_TRUE(store->Set(kGuildPath, {{"guild_id", kGuild}, {"name", "Leaf"}, {"members", List{kUserId}}, {"provisions", 100}}).ok());
    }
    // Merges into the seeded user, so fields not named here keep their values from an earlier
    // call. guild, name and guild_data are written over entries of the same name in more.
    void Member(docdb::Map guildData, docdb::Document more = {}) {
        more["guild"] = kGuild;
        more["name"] = "Aki";
        more["guild_data"] = std::move(guildData);
        ASSERT_TRUE(store->Merge(UserPath(), more).ok());
    }
    // Counted back from the server's time, not the device's. A negative value lies ahead: with
    // kNow at 12:00, 60 gives 11:00 and -60 gives 13:00.
    docdb::Timestamp Ago(std::chrono::minutes by) { return docdb::Timestamp::FromDateTime(kNow - by); }
    // The log as stored, oldest line first, which is the reverse of how the panel shows it. A
    // guild without the field gives an empty list.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        const docdb::Document guild = Fields(kGuildPath);
        if (const docdb::List* stored = docdb::FieldOrNull(guild, "z_activities").if_list())
            for (const docdb::Value& v : *stored) lines.push_back(v.ToText());
        return lines;
    }

    // A fixed moment lets stamps be compared for equality, such as a donation's date with kNow
    // itself.
    const GameUtility::DateTime kNow = Utc(2026, 12, 31, 12);
};

class GuildStorage : public GuildStorageWorld {
protected:
    // The storage can be used once the server's time has arrived and the loading screen is gone,
    // so callers may type and click right away. The storage hangs under a new canvas, which the
    // caller destroys through the parent.
    CanvasGuildStorage* Open() {
        auto* storage = CanvasGuildStorage::Build(engine::GameObject::Create("Canvas"));
        storage->Open();
        EXPECT_TRUE(UntilReal([&] { return storage->serverNow.has_value() && !LoadingShown(); }));
        return storage;
    }
};

// Each row: what the record holds, what is typed, and what the member is told; a donation
// that goes moves the provisions, the day's count and the log, a refused one moves nothing.
TEST_F(GuildStorage, DonationsKeepTheMinimumTheCapAndTheProvisionsHeld) {
    // The rows circle three limits. A donation needs at least 500, but with 2600 already given
    // today 400 is accepted; the day's cap is 3000, so 2600 + 400 just fits and 2600 + 401 does
    // not; and nobody gives more than they hold.
    const struct {
        const char* name;
        int daily;
        // How long ago the last donation was. 24 * 60 is exactly one day, and the row expects that
        // to be enough for a new cap.
        int minutesAgo;
        int held;
        bool restricted;
        // Typed text is read up to the first character that is not a digit: "12abc" counts as 12
        // and is then held to the same limits, while "abc" and an empty field are invalid.
        const char* typed;
        int given;  // 0: refused with `notice`
        const char* notice;
        bool asked;  // a refusal the command makes comes after the question
        int dailyAfter;
    } cases[] = {
        {"a first donation", 0, 60, 5000, false, "500", 500, "", false, 500},
        {"below the minimum", 0, 60, 5000, false, "499", 0, "At-least 500 provisions is required to donate.", false, 0},
        {"past 2500 the minimum goes", 2600, 60, 5000, false, "400", 400, "", false, 3000},
        {"one past the cap", 2600, 60, 5000, false, "401", 0, "Unable to donate provisions higher than the daily cap.", false, 2600},
        {"digits then letters, minimum waived", 2600, 60, 5000, false, "12abc", 12, "", false, 2612},
        {"digits then letters below the minimum", 0, 60, 5000, false, "12abc", 0,
         "At-least 500 provisions is required to donate.", false, 0},
        {"an empty amount", 0, 60, 5000, false, "", 0, "Invalid amount", false, 0},
        {"no digit at all", 0, 60, 5000, false, "abc", 0, "Invalid amount", false, 0},
        {"a full day later the cap is new", 3000, 24 * 60, 5000, false, "3000", 3000, "", false, 3000},
        {"more than held", 0, 60, 400, false, "500", 0, "Not enough provisions.", true, 0},
        {"a restricted guild", 0, 60, 5000, true, "500", 0, "Unable to donate provisions. This guild has been restricted.", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lifetime contribution starts at 7 and not 0, so the check below can tell adding from
        // overwriting: 500 given must leave 507.
        Member({{"provisions", c.held}, {"daily_contribution", c.daily}, {"last_date_contributed", Ago(std::chrono::minutes(c.minutesAgo))},
                {"provisions_contribution", 7}});
        // Back to 100 provisions, since a donation in an earlier row raised the guild's store.
        ASSERT_TRUE(store->Merge(kGuildPath, {{"provisions", 100}, {"is_restricted", c.restricted}}).ok());
        // Removes the log field altogether, so Lines() later holds nothing but what this row
        // wrote.
        ASSERT_TRUE(store->Update(kGuildPath, {{"z_activities", docdb::DeleteField()}}).ok());
        // The restriction exists in the guild document and in the static status; both are set
        // alike so they cannot contradict each other.
        GuildStatus::isRestricted = c.restricted;
        CanvasGuildStorage* storage = Open();
        // Mirrors the expected rule: after a full day the old count no longer shows, so 3000 given
        // a day ago reads as 0 / 3000.
        const int dailyShown = c.minutesAgo >= 24 * 60 ? 0 : c.daily;
        EXPECT_EQ(storage->donatedToday->text, "Daily Donation: " + std::to_string(dailyShown) + " / 3000");
        // Opening alone brings the stored count up to date, before anything is donated. Waiting
        // for it here keeps that write from mixing with the donation's.
        EXPECT_TRUE(UntilReal([&] { return IntAt(UserPath(), "guild_data.daily_contribution") == dailyShown; }))
            << "a passed window starts again in the record";
        storage->amount->SetText(c.typed);
        ASSERT_TRUE(storage->btnDonate->Click());
        if (c.given == 0) {
            // Holding too little is found only by the command, so its row has to answer the
            // question first. The other refusals appear straight after the click.
            if (c.asked) {
                ASSERT_TRUE(UntilReal([&] { return PopupShown(); }));
                ASSERT_TRUE(PressYes());
            }
            EXPECT_TRUE(NoticeIs(c.notice)) << Popup();
        } else {
            ASSERT_TRUE(UntilReal([&] { return PopupShown(); }));
            // The question names the amount as it was read, so "12abc" must ask about 12.
            EXPECT_EQ(Popup(), "Would you like to donate " + std::to_string(c.given) + " provisions to your guild?");
            ASSERT_TRUE(PressYes());
            EXPECT_TRUE(NoticeIs("You have donated " + std::to_string(c.given) + " provisions to your guild.")) << Popup();
        }
        DismissPopup();
        const int given = c.given;
        // given is 0 for a refusal, so these three lines also prove that a refused donation moved
        // nothing: the guild stays at 100, the member at what was held, the total at 7.
        EXPECT_EQ(IntAt(kGuildPath, "provisions"), 100 + given);
        EXPECT_EQ(IntAt(UserPath(), "guild_data.provisions"), c.held - given);
        EXPECT_EQ(IntAt(UserPath(), "guild_data.provisions_contribution"), 7 + given);
        if (given > 0) {
            // The day's count goes on from what was shown: 2600 + 400 = 3000 within the day, but 0
            // + 3000 = 3000 once the window has passed.
            EXPECT_EQ(IntAt(UserPath(), "guild_data.daily_contribution"), c.dailyAfter);
            const docdb::Document user = UserDoc();
            EXPECT_EQ(docdb::FindPath(user, "guild_data.last_date_contributed")->ToDateTime(), kNow);
            // The whole log is compared, so a donation has to write exactly one line, with the
            // server's time in it.
            EXPECT_EQ(Lines(), (std::vector<std::string>{GuildActivityLines::Donated(kNow, GuildPosition::Member, "Aki", given)}));
        } else {
            EXPECT_TRUE(Lines().empty());
        }
        // Destroying the parent canvas takes the storage with it, and a frame runs before the next
        // row builds its own.
        engine::Destroy(storage->gameObject()->parent());
        Frames(1);
    }
}

// The storage closes for a guild whose war_season equals the configured season, 4, while the time
// lies between the war's begin and end. Here that is 11:00 to 17:00 with the clock at 12:00, so
// season 4 is shut out and season 3 is not.
TEST_F(GuildStorage, OpeningDuringTheGuildsWarClosesIt) {
    Member({{"provisions", 5000}});
    ASSERT_TRUE(store->Set("system/config", {{"guild_season", 4},
                                             {"guild_war_begins", Ago(std::chrono::minutes(60))},
                                             {"guild_war_ends", docdb::Timestamp::FromDateTime(kNow + std::chrono::hours(5))}})
                    .ok());
    const struct {
        int season;
        bool closed;
    } cases[] = {{4, true}, {3, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(store->Merge(kGuildPath, {{"war_season", c.season}}).ok());
        // Built by hand because the fixture's Open expects the storage to finish loading for use,
        // while the closed row ends in a notice and a hidden panel.
        auto* storage = CanvasGuildStorage::Build(engine::GameObject::Create("Canvas"));
        storage->Open();
        if (c.closed) {
            EXPECT_TRUE(NoticeIs("The war has started. Storage is temporarily closed."));
            EXPECT_FALSE(Shown(storage));
            // The donate button must be off too, so that hiding the panel is not the only thing
            // that stops a donation.
            EXPECT_FALSE(storage->btnDonate->interactable);
        } else {
            EXPECT_TRUE(UntilReal([&] { return storage->serverNow.has_value(); }));
            EXPECT_TRUE(Shown(storage));
        }
        DismissPopup();
        engine::Destroy(storage->gameObject()->parent());
        Frames(1);
    }
}

// Adds the device's local notifications to the guild world, because a refill also schedules a
// reminder. They are held by a service shared across tests, so it is reset before and after each
// one.
class OnigiriBar : public GuildStorageWorld {
protected:
    OnigiriBar() {
        services::NotificationService::Reset();
        // The manager may already exist from an earlier test; creating it only when missing keeps
        // a single instance.
        if (!NotificationManager::Instance) NotificationManager::Create();
        Frames(1);
    }
    ~OnigiriBar() override { services::NotificationService::Reset(); }
    // Gives an empty list when the installed service is of another type. The refill test would
    // then fail on its count and not crash.
    static std::vector<services::LocalNotification> Scheduled() {
        auto* local = dynamic_cast<services::LocalNotifications*>(&services::NotificationService::Installed());
        return local ? local->Scheduled() : std::vector<services::LocalNotification>{};
    }
    // The bar has no opening step here: building it is enough to make it load the record and
    // refill if due.
    CanvasOnigiriProvisions* Bar() {
        auto* bar = CanvasOnigiriProvisions::Build(engine::GameObject::Create("Canvas"));
        Settle();
        return bar;
    }
};

// A refill is due once its stored time has passed; it fills to 10 whatever was left and
// stamps the next one 2.5 hours on. A record without onigiri starts with 10.
TEST_F(OnigiriBar, RefillsWhenDueAndStampsTheNext) {
    // Two separate effects are told apart: filling the stock and stamping the next time. A due
    // refill does both, a missing time only stamps, missing onigiri only fill, and a refill not
    // yet due does neither.
    const struct {
        const char* name;
        std::optional<int> stock;
        // Counted from kNow: -1 was due at 11:59, 60 is due at 13:00.
        std::optional<int> dueInMinutes;  // none: no time stored
        int shown;
        bool stamped;
        // Minutes ahead on the device's clock. It need not equal the stamp's 150: the row with a
        // due refill expects 180, the one without a stored time 150.
        int notifyInMinutes;  // 0: nothing scheduled
    } cases[] = {
        {"due a minute ago", 3, -1, 10, true, 180},
        {"due in an hour", 3, 60, 3, false, 0},
        {"no time stored yet", 3, std::nullopt, 3, true, 150},
        {"no onigiri stored", std::nullopt, 60, 10, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        docdb::Map data{{"provisions", 1200}};
        if (c.stock) data["onigiri"] = *c.stock;
        // Update replaces both maps as a whole, so the stock and the time of the row before are
        // gone. A merge would keep them and the rows with nothing stored would not test that.
        ASSERT_TRUE(store->Update(UserPath(), {{"guild", kGuild}, {"guild_data", data}, {"metadata", docdb::Map{}}}).ok());
        if (c.dueInMinutes) {
            // Ago counts backwards, hence the minus: a refill due in 60 minutes is stored as
            // 13:00.
            ASSERT_TRUE(store->Merge(UserPath(), {{"metadata", Map{{"last_onigiri_refresh", Ago(std::chrono::minutes(-*c.dueInMinutes))}}}}).ok());
        }
        // The service keeps what earlier rows scheduled, so each row compares with the count
        // before its own bar was built.
        const std::size_t scheduledBefore = Scheduled().size();
        CanvasOnigiriProvisions* bar = Bar();
        const std::string shown = std::to_string(c.shown) + "/10";
        EXPECT_TRUE(UntilReal([&] { return bar->onigiri->text == shown && !LoadingShown(); })) << bar->onigiri->text;
        if (c.stamped) {
            // The time is polled for on its own, as the text on the bar does not tell whether the
            // stamp has been written. The next refill is 12:00 plus 150 minutes, 14:30.
            EXPECT_TRUE(UntilReal([&] {
                const docdb::Document user = UserDoc();
                const docdb::Value* next = docdb::FindPath(user, "metadata.last_onigiri_refresh");
                return next && next->ToDateTime() == kNow + std::chrono::minutes(150);
            }));
        }
        Settle();
        EXPECT_EQ(bar->provisions->text, "1200");
        // The stored stock has to match the bar, which for the row without onigiri means that the
        // starting 10 was written and not just displayed.
        EXPECT_EQ(IntAt(UserPath(), "guild_data.onigiri"), c.shown);
        const docdb::Document user = UserDoc();
        const docdb::Value* next = docdb::FindPath(user, "metadata.last_onigiri_refresh");
        ASSERT_TRUE(next);
        // Without a stamp the stored time is still the 13:00 seeded above, so it must differ from
        // 14:30.
        if (c.stamped) EXPECT_EQ(next->ToDateTime(), kNow + std::chrono::minutes(150));
        else EXPECT_NE(next->ToDateTime(), kNow + std::chrono::minutes(150));
        // The notice goes by the device's clock.
        const std::vector<services::LocalNotification> scheduled = Scheduled();
        ASSERT_EQ(scheduled.size(), scheduledBefore + (c.notifyInMinutes ? 1 : 0));
        if (c.notifyInMinutes) {
            // back() is the notification this row added. The device's clock runs on during the
            // test, so the distance may be off by up to a minute, and it is kept as a fraction so
            // that it is not rounded first.
            const auto ahead = scheduled.back().fireTime - std::chrono::system_clock::now();
            using Minutes = std::chrono::duration<double, std::ratio<60>>;
            EXPECT_NEAR(Minutes(ahead).count(), c.notifyInMinutes, 1.0);
        }
        engine::Destroy(bar->gameObject()->parent());
        Frames(1);
    }
}

// A purchase fills the stock to 10 (not 10 more) for 100 tokens, once the tokens cover it.
TEST_F(OnigiriBar, BuyingFillsTheStockForItsTokens) {
    // Exactly 100 tokens are enough and leave 0, while 99 buy nothing. The stock is set to 10 and
    // not raised by 10, so a member holding 12 ends with 10.
    const struct {
        int tokens;
        int stock;
        const char* notice;
        int tokensAfter;
        int stockAfter;
    } cases[] = {
        {150, 3, "You have bought 10 onigiris!", 50, 10},
        {100, 12, "You have bought 10 onigiris!", 0, 10},
        {99, 3, "Insufficient tokens. Your tokens: 99.", 99, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tokens);
        // The next refill is put an hour ahead. If it were due, the bar would fill the stock by
        // itself and the purchase could not be seen.
        Member({{"onigiri", c.stock}}, {{"token", c.tokens},
                                        {"metadata", Map{{"last_onigiri_refresh", Ago(std::chrono::minutes(-60))}}}});
        CanvasOnigiriProvisions* bar = Bar();
        ASSERT_TRUE(UntilReal([&] { return !LoadingShown(); }));
        ASSERT_TRUE(bar->btnBuy->Click());
        ASSERT_TRUE(UntilReal([&] { return PopupShown(); }));
        // The same question comes up with 99 tokens; the lack of them is reported only after yes.
        EXPECT_EQ(Popup(), "Buy 10 onigiri for 100 tokens?");
        ASSERT_TRUE(PressYes());
        EXPECT_TRUE(NoticeIs(c.notice)) << Popup();
        DismissPopup();
        EXPECT_EQ(IntAt(UserPath(), "token"), c.tokensAfter);
        EXPECT_EQ(IntAt(UserPath(), "guild_data.onigiri"), c.stockAfter);
        engine::Destroy(bar->gameObject()->parent());
        Frames(1);
    }
}

// The deduction is read back without a wait, so it has to change the text at once and not by way
// of a new read of the record.
TEST_F(OnigiriBar, ASpendShowsOneLess) {
    Member({{"onigiri", 7}}, {{"metadata", Map{{"last_onigiri_refresh", Ago(std::chrono::minutes(-60))}}}});
    CanvasOnigiriProvisions* bar = Bar();
    ASSERT_TRUE(UntilReal([&] { return bar->onigiri->text == "7/10"; }));
    bar->DeductOnigiriText();
    EXPECT_EQ(bar->onigiri->text, "6/10");
}

// Works on a log written straight into the guild document. A member is stored first with empty
// guild data, which is enough for the panel to know whose guild it shows.
class ActivityLog : public GuildStorageWorld {
protected:
    ActivityLog() { Member({}); }
    // The list given replaces the stored one and is not added to it: storing 150 lines after a row
    // with 3 leaves 150.
    void Store(const std::vector<std::string>& lines) {
        docdb::List stored(lines.begin(), lines.end());
        ASSERT_TRUE(store->Merge(kGuildPath, {{"z_activities", stored}}).ok());
    }
    // Counts from 1 with the oldest first, the order of the stored log, so the highest number is
    // the newest line.
    static std::vector<std::string> Numbered(int count) {
        std::vector<std::string> lines;
        for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
        return lines;
    }
    // Building the panel makes it read the log, and with it clear one that is too long.
    GuildActivityPanel* Panel() {
        auto* panel = GuildActivityPanel::Build(engine::GameObject::Create("Canvas"), "GuildActivity");
        Settle();
        return panel;
    }
};

// Up to the limit the lines show newest first; past it the log keeps the notice and the
// newest line it had, newest on top.
TEST_F(ActivityLog, ShowsNewestFirstAndClearsPastTheLimit) {
    const struct {
        int stored;
        const char* count;
        std::string top;
        std::size_t after;
    } cases[] = {
        {0, "0/150", "", 0},
        {3, "3/150", "line 3\n", 3},
        {150, "150/150", "line 150\n", 150},
        {151, "2/150", "line 151\n" + GuildActivityLines::LogCleared() + "\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Store(Numbered(c.stored));
        GuildActivityPanel* panel = Panel();
        ASSERT_TRUE(UntilReal([&] { return panel->logCount->text == c.count; })) << panel->logCount->text;
        // Compares just the beginning of the text, so the long logs need no full text in the
        // table. The row with three lines checks the whole order below.
        EXPECT_EQ(panel->log->text.substr(0, c.top.size()), c.top);
        EXPECT_EQ(Lines().size(), c.after);
        if (c.stored == 3) {
            EXPECT_EQ(panel->log->text, "line 3\nline 2\nline 1\n");
        }
        engine::Destroy(panel->gameObject()->parent());
        Frames(1);
    }
}

// The clearing names what its reader saw: a line another member adds between that read and
// the clearing's commit stays, after the kept newest line.
TEST_F(ActivityLog, ALineAddedWhileClearingSurvives) {
    Store(Numbered(151));
    ASSERT_TRUE(store->Update(kGuildPath, {{"z_activities", docdb::ArrayUnion({"added meanwhile"})}}).ok());
    // The answer comes later through a callback that writes into this local by reference, so the
    // test waits for it before reading on.
    std::optional<CommandResult> answer;
    GuildStorageWrites::ClearActivities(kGuild, 151, "line 151", [&](const CommandResult& r) { answer = r; });
    ASSERT_TRUE(UntilReal([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->status, CommandResult::Status::Done);
    EXPECT_EQ(Lines(), (std::vector<std::string>{GuildActivityLines::LogCleared(), "line 151", "added meanwhile"}));
    // A clearing from a read the log no longer starts with (cleared already) changes nothing.
    answer.reset();
    GuildStorageWrites::ClearActivities(kGuild, 151, "line 151", [&](const CommandResult& r) { answer = r; });
    ASSERT_TRUE(UntilReal([&] { return answer.has_value(); }));
    // The same call again finds a log of three lines that no longer matches the description. The
    // answer reports no change, and the three lines stay.
    EXPECT_FALSE(docdb::FieldOrNull(answer->result, kGuildChangedField).ToBool());
    EXPECT_EQ(Lines().size(), 3u);
}

// The label is read before each second passes, giving 21 readings: "20" at second 0, "1" at second
// 19 and "Refresh" at second 20. The button may be pressed only at that last reading.
TEST_F(ActivityLog, TheRefreshButtonCountsDownFromTwenty) {
    Store(Numbered(2));
    GuildActivityPanel* panel = Panel();
    std::vector<std::string> labels;
    for (int second = 0; second <= 20; ++second) {
        labels.push_back(panel->refreshLabel->text);
        EXPECT_EQ(panel->btnRefresh->interactable, second == 20) << second;
        // Moves the test's clock on by a second and runs a frame, so that the panel can update its
        // label without the test waiting in real time.
        Advance(1.0);
        Frames(1);
    }
    std::vector<std::string> expected;
    for (int n = 20; n >= 1; --n) expected.push_back(std::to_string(n));
    expected.push_back("Refresh");
    EXPECT_EQ(labels, expected);
}

TEST_F(ActivityLog, CopyAndHelpSayWhatTheyDid) {
    Store(Numbered(2));
    GuildActivityPanel* panel = Panel();
    // The log has to be loaded before it is copied, and the count shows that it is.
    ASSERT_TRUE(UntilReal([&] { return panel->logCount->text == "2/150"; }));
    ASSERT_TRUE(ButtonAt(panel->gameObject(), "BtnCopy")->Click());
    EXPECT_TRUE(NoticeIs("Guild activity has been copied."));
    // What is copied is the text as shown, newest line first, not the stored order.
    EXPECT_EQ(engine::Device::ClipboardText(), "line 2\nline 1\n");
    DismissPopup();
    ASSERT_TRUE(ButtonAt(panel->gameObject(), "BtnHelp")->Click());
    EXPECT_TRUE(NoticeIs("The total number of entries. Auto clears after logs reached (+-) 150th"));
}

// The guild screen shows the member's bar and opens both panels from its menu's buttons.
TEST_F(GuildStorageWorld, TheGuildScreenOpensTheLogAndTheStorage) {
    // The refill lies an hour ahead, so the 4 onigiri stay 4 and the bar can be checked against
    // the record.
    Member({{"provisions", 700}, {"onigiri", 4}}, {{"metadata", Map{{"last_onigiri_refresh", Ago(std::chrono::minutes(-60))}}}});
    ASSERT_TRUE(store->Merge(kGuildPath, {{"z_activities", List{"hello"}}}).ok());
    auto* screen = content::InstantiateAs<GuildScreen>(GuildScreen::kTemplate, nullptr, &GuildScreen::RegisterTemplate);
    ASSERT_NE(screen, nullptr);
    engine::GameObject* root = screen->gameObject();
    screen->Show(true, false);
    ASSERT_TRUE(UntilReal([&] { return screen->onigiriBar->onigiri->text == "4/10"; }));
    EXPECT_EQ(screen->onigiriBar->provisions->text, "700");
    // Both panels belong to the screen from the start and have to stay hidden until their menu
    // buttons are pressed.
    EXPECT_FALSE(Shown(screen->activityPanel));
    EXPECT_FALSE(Shown(screen->storagePanel));
    // The buttons pressed next are part of the menu, which shows only after the membership has
    // loaded.
    ASSERT_TRUE(UntilReal([&] { return Shown(screen->canvasGuildMenu); }));
    ASSERT_TRUE(ButtonAt(root, "Menu/BtnLog")->Click());
    EXPECT_TRUE(UntilReal([&] { return screen->activityPanel->log->text == "hello\n"; }));
    ASSERT_TRUE(ButtonAt(root, "Menu/BtnStorage")->Click());
    EXPECT_TRUE(UntilReal([&] { return Shown(screen->storagePanel) && screen->storagePanel->serverNow.has_value(); }));
    // The record holds no daily count, and a missing one counts as 0.
    EXPECT_EQ(screen->storagePanel->donatedToday->text, "Daily Donation: 0 / 3000");
    // A donation from the screen refreshes the bar and leaves nothing loading behind it.
    screen->storagePanel->amount->SetText("500");
    ASSERT_TRUE(screen->storagePanel->btnDonate->Click());
    ASSERT_TRUE(UntilReal([&] { return PopupShown(); }));
    ASSERT_TRUE(PressYes());
    EXPECT_TRUE(NoticeIs("You have donated 500 provisions to your guild.")) << Popup();
    // The bar is a panel apart from the storage, yet it has to follow the donation: 700 - 500 =
    // 200.
    EXPECT_TRUE(UntilReal([&] { return !LoadingShown() && screen->onigiriBar->provisions->text == "200"; }));
    // Answers the donation's notice, which is still open; the storage's line for the day is
    // checked after that.
    ASSERT_TRUE(PressYes());
    EXPECT_TRUE(UntilReal([&] { return screen->storagePanel->donatedToday->text == "Daily Donation: 500 / 3000"; }));
    EXPECT_TRUE(UntilReal([&] { return !LoadingShown(); }));
}

}  // namespace

namespace {

// A member whose onigiri were never refilled: the refill after a donation is checked against
// the device, and nothing is left loading once it is done.
TEST_F(GuildStorageWorld, ADonationByAMemberNeverRefilledLeavesNothingLoading) {
    // No refill time is given here, unlike in the test above, so the bar meets a member without
    // one.
    Member({{"provisions", 700}, {"onigiri", 4}});
    auto* screen = content::InstantiateAs<GuildScreen>(GuildScreen::kTemplate, nullptr, &GuildScreen::RegisterTemplate);
    ASSERT_NE(screen, nullptr);
    screen->Show(true, false);
    // Waits until the first load is over, so that a loading screen seen later can only come from
    // the storage or the donation.
    ASSERT_TRUE(UntilReal([&] { return screen->onigiriBar->provisions->text == "700" && !LoadingShown(); }));
    screen->OpenStorage();
    ASSERT_TRUE(UntilReal([&] { return screen->storagePanel->serverNow.has_value() && !LoadingShown(); }));
    screen->storagePanel->amount->SetText("500");
    ASSERT_TRUE(screen->storagePanel->btnDonate->Click());
    ASSERT_TRUE(UntilReal([&] { return PopupShown(); }));
    ASSERT_TRUE(PressYes());
    EXPECT_TRUE(NoticeIs("You have donated 500 provisions to your guild.")) << Popup();
    EXPECT_TRUE(UntilReal([&] { return screen->onigiriBar->provisions->text == "200"; }));
    // The short limit is the point of the test: a loading screen that is shown once more than it
    // is hidden would stay up and run into it.
    EXPECT_TRUE(UntilReal([&] { return !LoadingShown(); }, 5));
}

}  // namespace
