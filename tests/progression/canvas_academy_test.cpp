// The jutsu academy building: the monthly Zova window on the server's time and its texts.
#include <gtest/gtest.h>

#include "content/template.h"
#include "game_world.h"
#include "progression/academy_menu.h"
#include "progression/canvas_academy.h"

using namespace testing_support;

namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;

TEST(CanvasAcademyTimeTest, TimeLeftReadsWholeDaysAndHours) {
    // Hours are cut, not rounded: 12 days 23:59 stays "12d 23h" and 59 minutes reads as nothing. A
    // negative span is held at zero, and two digits are a minimum width, so 120 days keeps all
    // three.
    const std::pair<GameUtility::TimeSpan, const char*> cases[] = {
        {days{3} + hours{7}, "03d 07h"},
        {days{12} + hours{23} + minutes{59}, "12d 23h"},
        {minutes{59}, "00d 00h"},
        {GameUtility::TimeSpan{0}, "00d 00h"},
        {-hours{5}, "00d 00h"},
        {days{120}, "120d 00h"},
    };
    for (const auto& [span, text] : cases) EXPECT_EQ(CanvasAcademy::TimeLeftText(span), text);
}

TEST(CanvasAcademyTimeTest, TheZovaAcademyOpensFourDaysBeforeTheMonthsLastDay) {
    // The opening is the month's last day minus four, at midnight: 31 gives 27, 30 gives 26, and
    // February gives 24, or 25 in the leap year 2028. It belongs to the month of the given time
    // even when already past, so January 31 still answers January 27, not February's date.
    const std::pair<GameUtility::DateTime, GameUtility::DateTime> cases[] = {
        {Utc(2027, 1, 15, 13), Utc(2027, 1, 27)},
        {Utc(2027, 1, 31, 23, 59), Utc(2027, 1, 27)},
        {Utc(2027, 2, 1), Utc(2027, 2, 24)},
        {Utc(2028, 2, 10), Utc(2028, 2, 25)},
        {Utc(2027, 4, 30), Utc(2027, 4, 26)},
        {Utc(2027, 12, 2), Utc(2027, 12, 27)},
    };
    for (const auto& [now, opening] : cases) EXPECT_EQ(CanvasAcademy::ZovaOpening(now), opening);
    // MonthLastDay is the midnight that starts the last day, while MonthEnd is the first moment of
    // the next month, one day later. The December case checks that the year rolls over.
    EXPECT_EQ(CanvasAcademy::MonthLastDay(Utc(2028, 2, 10, 8)), Utc(2028, 2, 29));
    EXPECT_EQ(CanvasAcademy::MonthEnd(Utc(2027, 12, 31, 8)), Utc(2028, 1, 1));
}

class CanvasAcademyTest : public GameWorld {
protected:
    CanvasAcademyTest() : GameWorld(kServices | kWallet) {
        Play();
        SeedUserDocument();
    }
    // Toggles the building open and waits until the loading screen is gone, so the door state is
    // final when a test reads it. The wait uses EXPECT because gtest's ASSERT macros cannot be
    // used in a function that returns a value.
    CanvasAcademy* Open() {
        academy = content::InstantiateAs<CanvasAcademy>(CanvasAcademy::kTemplate, nullptr, &CanvasAcademy::RegisterTemplate);
        academy->Toggle();
        Frames(2);
        EXPECT_TRUE(Until([&] { return !LoadingShown(); }));
        Settle();
        Frames(2);
        return academy;
    }

    CanvasAcademy* academy = nullptr;
};

TEST_F(CanvasAcademyTest, TheZovaDoorFollowsTheServersMonthUnlessForcedOpen) {
    struct Case {
        const char* name;
        GameUtility::DateTime now;
        std::optional<bool> forced;
        bool open;
        std::string away;  // the away panel's text while closed
    };
    // From January 1 10:00 to the opening on January 27 00:00 is 25 days 14 hours. At 23:30 the
    // night before, half an hour is left, which reads "00d 00h" while the door is still shut; the
    // opening moment itself counts as open.
    const std::vector<Case> cases = {
        {"first day of the month", Utc(2027, 1, 1, 10), std::nullopt, false, "25d 14h"},
        {"just before the opening", Utc(2027, 1, 26, 23, 30), std::nullopt, false, "00d 00h"},
        {"the opening moment", Utc(2027, 1, 27), std::nullopt, true, ""},
        {"the month's last hour", Utc(2027, 1, 31, 23), std::nullopt, true, ""},
        {"forced open on the first day", Utc(2027, 1, 1, 10), true, true, ""},
        {"not forced keeps the month", Utc(2027, 1, 1, 10), false, false, "25d 14h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty optional means the config has no entry for the override at all, which is a
        // different case from an entry that says false.
        if (c.forced) {
            ASSERT_TRUE(store->Set(FirebaseManager::kSystemConfigPath,
                                   {{"force_open_zova_academy",
                                     docdb::Map{{"is_force_open", *c.forced},
                                                {"end_date", docdb::Timestamp::FromDateTime(Utc(2027, 1, 3, 12))}}}})
                            .ok());
        } else {
            ASSERT_TRUE(store->Set(FirebaseManager::kSystemConfigPath, {{"event_board", docdb::Map{}}}).ok());
        }
        SetServerTime(c.now);
        // The first case creates the building; later ones switch the same object off and on, which
        // makes it take in the new server time and config.
        if (academy) {
            academy->gameObject()->SetActive(false);
            academy->gameObject()->SetActive(true);
            ASSERT_TRUE(Until([&] { return !LoadingShown(); }));
            Settle();
            Frames(2);
        } else {
            Open();
        }
        EXPECT_EQ(academy->zovaAcademy->interactable, c.open);
        EXPECT_EQ(academy->awayPanel->activeSelf(), !c.open);
        if (!c.open) {
            EXPECT_EQ(academy->awayTimeLeft->text, c.away);
        }
        // With the override on, the count goes to its end_date instead: January 1 10:00 to January
        // 3 12:00 is 2 days 2 hours. The text is set even though the away panel is hidden.
        if (c.forced && *c.forced) {
            EXPECT_EQ(academy->awayTimeLeft->text, "02d 02h");
        }
        // Called for shut doors too, where it must leave the window closed. The close afterwards
        // gives the next case a clean start.
        academy->OpenZovaAcademy();
        EXPECT_EQ(academy->zovaWindow->activeSelf(), c.open);
        academy->CloseZovaAcademy();
    }
}

// The count runs to the month's end, so the open last day never reads as over.
TEST_F(CanvasAcademyTest, TheZovaTimerShowsTheTimeUntilTheMonthEnds) {
    ASSERT_TRUE(store->Set(FirebaseManager::kSystemConfigPath, {{"event_board", docdb::Map{}}}).ok());
    SetServerTime(Utc(2027, 1, 28, 6));
    Open();
    academy->OpenZovaAcademy();
    auto* timer = academy->zovaWindow->FindChild("Side")->FindChild("TimeLeft")->GetComponent<ui::Text>();
    // The timer starts out empty and is filled a little later, so the text is awaited before it is
    // compared.
    ASSERT_TRUE(Until([&] { return !timer->text.empty(); }));
    // January 28 06:00 to February 1 00:00 is 3 days 18 hours. Counting to the start of the last
    // day would give 02d 18h.
    EXPECT_EQ(timer->text, "03d 18h");
    EXPECT_FALSE(academy->menu->gameObject()->activeSelf());
    academy->CloseZovaAcademy();
    EXPECT_TRUE(academy->menu->gameObject()->activeSelf());
    EXPECT_EQ(academy->zovaMenu->metadataFilter, AcademyMenu::kZovaFlag);
}

}  // namespace
