// Local notifications: channels, the texts of each kind, and the desktop schedule in the data folder.
#include <gtest/gtest.h>

#include "backend/notification_manager.h"
#include "engine/paths.h"
#include "services/local_notifications.h"
#include "test_world.h"

namespace {

using Kind = NotificationManager::Kind;
using namespace std::chrono_literals;

// Gives each test a freshly reset notification service whose time moves only when the test changes
// now, and whose presenter notes "channel|title" in shown instead of displaying anything. Both
// lambdas capture this, so the destructor resets the service while the members they use still
// exist.
class NotificationTest : public ::testing::Test {
protected:
    NotificationTest() {
        services::NotificationService::Reset();
        local()->SetClock([this] { return now; });
        local()->SetPresenter([this](const services::NotificationChannel& c, const services::LocalNotification& n) {
            shown.push_back(c.id + "|" + n.title);
        });
        // The manager is created after the clock and the presenter are in place, so its first
        // frame already runs on the test's time.
        manager = NotificationManager::Create();
        world.Frames(1);
    }
    ~NotificationTest() override { services::NotificationService::Reset(); }

    // Looks the service up on each call instead of keeping a pointer, because the restart test
    // resets the service halfway through.
    static services::LocalNotifications* local() {
        return dynamic_cast<services::LocalNotifications*>(&services::NotificationService::Installed());
    }

    testing_support::TestWorld world;
    std::chrono::system_clock::time_point now = std::chrono::system_clock::time_point(std::chrono::hours(500000));
    std::vector<std::string> shown;
    NotificationManager* manager = nullptr;
};

TEST_F(NotificationTest, ChannelsAreRegisteredOnceInOrder) {
    std::vector<std::string> ids;
    for (const auto& c : local()->Channels()) {
        ids.push_back(c.id);
        EXPECT_EQ(c.importance, 3);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"guild_onigiri", "mt_vizodu", "expedition", "raid", "mining"}));
    EXPECT_EQ(local()->Channels()[1].name, "Mount Vizodu");
    EXPECT_EQ(local()->Channels()[1].description, "Mount Vizodu energy refresh notification");
    // Creating a notification must not add its channel a second time, so the count stays at five.
    manager->CreateNotification(Kind::Raid, now);
    EXPECT_EQ(local()->Channels().size(), 5u);
}

TEST_F(NotificationTest, EachKindGoesToItsChannelWithItsTexts) {
    // Kinds 4 and 5 share the mining channel and differ only in their texts. The numbers 6 and -1
    // lie outside the kinds, and a null channel marks that nothing may be scheduled for them.
    struct Case {
        int kind;
        const char* channel;
        const char* title;
    } cases[] = {{0, "guild_onigiri", "Onigiri"}, {1, "mt_vizodu", "Mount Vizodu"}, {2, "expedition", "Expedition"},
                 {3, "raid", "Raid"},             {4, "mining", "Guild Dungeon"},   {5, "mining", "Daily Reset"},
                 {6, nullptr, nullptr},           {-1, nullptr, nullptr}};
    for (const Case& c : cases) {
        // The schedule grows from row to row, so each row is measured against the count just
        // before it, and back() is the entry it added.
        std::size_t before = local()->Scheduled().size();
        manager->CreateNotification(static_cast<Kind>(c.kind), now + 1h);
        if (!c.channel) {
            EXPECT_EQ(local()->Scheduled().size(), before) << c.kind;
            continue;
        }
        ASSERT_EQ(local()->Scheduled().size(), before + 1) << c.kind;
        const auto& n = local()->Scheduled().back();
        EXPECT_EQ(n.channelId, c.channel);
        EXPECT_EQ(n.title, c.title);
        EXPECT_EQ(n.smallIcon, "icon_0");
        EXPECT_EQ(n.largeIcon, "icon_1");
    }
    // The rows for 6 and -1 added nothing, so the last entry is still the daily reset of kind 5.
    EXPECT_EQ(local()->Scheduled().back().text,
              "The village is waiting for your return. Login to earn your daily rewards!");
}

TEST_F(NotificationTest, DueNotificationsShowOnceWhileTheGameRunsAndSurviveARestart) {
    manager->CreateNotification(Kind::DailyReset, now + 18h);
    // The same request made twice is kept as two entries; they are not merged, and both show at
    // the end.
    manager->CreateNotification(Kind::DailyReset, now + 18h);
    manager->CreateNotification(Kind::Mining, now + 4h);
    world.Frames(3);
    EXPECT_TRUE(shown.empty());

    now += 5h;
    // Five hours on, only the mining entry due after four is shown. The second frame proves that
    // it is not shown again.
    world.Frames(2);
    EXPECT_EQ(shown, (std::vector<std::string>{"mining|Guild Dungeon"}));

    // A later run of the game reads what is still scheduled from the data folder.
    services::NotificationService::Reset();
    // now already stands at 5h, so this clock reads 18h after the start, exactly when the daily
    // resets are due. An entry therefore counts as due at its own time, not only after it.
    local()->SetClock([this] { return now + 13h; });
    local()->SetPresenter([this](const services::NotificationChannel& c, const services::LocalNotification& n) {
        shown.push_back(c.id + "|" + n.title);
    });
    ASSERT_EQ(local()->Scheduled().size(), 2u);
    world.Frames(1);
    EXPECT_EQ(shown, (std::vector<std::string>{"mining|Guild Dungeon", "mining|Daily Reset", "mining|Daily Reset"}));
    EXPECT_TRUE(local()->Scheduled().empty());
}

TEST(LocalNotificationsTest, DamagedScheduleIsMovedAsideAndTheScheduleStartsEmpty) {
    testing_support::TestWorld world;
    std::filesystem::path file = engine::Paths::DataDir() / "notifications.json";
    // The JSON breaks off before its list and outer object are closed, so it cannot be parsed.
    ASSERT_TRUE(engine::WriteFileAtomic(file, "{\"channels\": [{\"id\": 4}"));
    services::LocalNotifications notifications;
    EXPECT_TRUE(notifications.Channels().empty());
    EXPECT_EQ(engine::ReadFile(file.string() + ".damaged"), "{\"channels\": [{\"id\": 4}");
    // The entry is due at once and otherwise complete, so only the unknown channel can keep it out
    // of the schedule.
    notifications.Schedule({"raid", "Raid", "x", "", "", std::chrono::system_clock::now()});
    EXPECT_TRUE(notifications.Scheduled().empty()) << "no channel registered";
}

}  // namespace
