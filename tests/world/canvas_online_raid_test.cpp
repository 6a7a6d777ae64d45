// The online raid building: finding the raid, the free attack on the server clock, token
// attacks paid before they are granted, and other players' names shown as plain text.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "content/template.h"
#include "game_world.h"
#include "world/canvas_online_raid.h"
#include "world/raid_window.h"

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// Plays the raid building against a seeded store and a settable server clock. The raid document
// and the user's metadata.last_raid are written first, then Open() switches the building on and
// waits for its window or a notice, and the tests read the labels, the bought-attack counter and
// the stored fields back. Cases in a loop share one building, so it is switched off again before
// the next Open(). The last test needs no building and calls the leaderboard formatting directly.
class OnlineRaidTest : public GameWorld {
protected:
    OnlineRaidTest() : GameWorld(kServices | kWallet) {}
    void SetUp() override {
        Play();
        SeedUserDocument();
        // Templates are looked up through static calls, so one may already be registered when a
        // test begins; it is registered only when the lookup finds none.
        if (!content::Templates::Find(CanvasOnlineRaid::kTemplate)) CanvasOnlineRaid::RegisterTemplate();
        raid = content::Instantiate(CanvasOnlineRaid::kTemplate, nullptr)->GetComponent<CanvasOnlineRaid>();
    }
    // The default hp is 74.6% of maxHp (186500 of 250000). A failed ASSERT in a helper leaves the
    // helper alone, and the calling test runs on.
    void Raid(int id, int hp = 186500) {
        ASSERT_TRUE(store->Set("raids/ember_titan",
                               {{"active", true}, {"id", id}, {"battleback_id", 99}, {"hp", hp}, {"maxHp", 250000}, {"name", "Titan"}})
                        .ok());
    }
    void LastRaid(std::chrono::seconds ago) {
        // The stamp is counted back from the server's seconds and turned into milliseconds: at
        // second 100000 an attack 1h ago becomes (100000 - 3600) * 1000 = 96400000.
        const std::int64_t millis = (serverSeconds.load() - ago.count()) * 1000;
        ASSERT_TRUE(store->Merge(UserPath(), {{"metadata", docdb::Map{{"last_raid", docdb::Timestamp::FromEpochMillis(millis)}}}}).ok());
    }
    // Opens the building and waits for the window (or the notice).
    bool Open() {
        raid->gameObject()->SetActive(true);
        return Until([&] { return Shown(raid->raidWindow) || PopupShown(); });
    }
    CanvasOnlineRaid* raid = nullptr;
};

TEST_F(OnlineRaidTest, ARaidWithoutAKnownBossIsNoRaid) {
    // The other tests raise their raid with id 0, so both the negative ids and the positive ones
    // without a boss are tried here.
    for (int id : {-1, 1, 7000, -5}) {
        SCOPED_TRACE(id);
        Raid(id);
        ASSERT_TRUE(Open());
        EXPECT_EQ(Popup(), CanvasOnlineRaid::kNoActiveRaid);
        EXPECT_FALSE(Shown(raid->raidWindow));
        // Open() stops waiting as soon as a popup is shown, so a notice left up would end the wait
        // for the next id before its building had answered.
        DismissPopup();
        raid->gameObject()->SetActive(false);
        Frames(2);
    }
}

TEST_F(OnlineRaidTest, TheFreeAttackComesBackTwelveServerHoursAfterTheLast) {
    struct Case {
        const char* what;
        std::chrono::seconds ago;
        const char* label;
        const char* timeLeft;
    };
    // The wait is twelve hours less the time passed, cut to whole minutes and already a little
    // under the round figure when read: "just now" gives 11h : 59m, and 11h 59m ago gives 0h : 0m
    // while the attack is still locked. Exactly twelve hours counts as over.
    const Case cases[] = {
        {"11h 59m ago", 11h + 59min, "0/1", "0h : 0m"},
        {"exactly 12 hours ago", 12h, "1/1", "0h : 0m"},
        {"just now", 0s, "0/1", "11h : 59m"},
    };
    Raid(0, 250000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (SaveManager::Instance->data) SaveManager::Instance->data->bossRaidTokenAttack = 2;
        LastRaid(c.ago);
        ASSERT_TRUE(Open());
        RaidWindow* w = raid->raidWindow;
        EXPECT_EQ(w->attacksLeftLabel->text, c.label);
        EXPECT_EQ(w->timeLeftText, c.timeLeft);
        EXPECT_EQ(w->bossHp->text, "HP: 100.00000%");
        // Opening with the free attack back resets the bought attacks from 2 to 0; while the wait
        // still runs, they keep their 2.
        EXPECT_EQ(SaveManager::Instance->data->bossRaidTokenAttack, w->attacksLeft > 0 ? 0 : 2);
        raid->gameObject()->SetActive(false);
        Frames(2);
    }
}

// The free attack is spent by one write on the server's clock: a first raider's opening
// writes nothing, the spend starts the twelve hours, and an attack spent meanwhile elsewhere
// (another session of the account) starts no battle but shows the wait.
TEST_F(OnlineRaidTest, TheFreeAttackIsSpentOnceOnTheServerClock) {
    SaveManager::Instance->data->recruits.clear();
    Raid(0);
    ASSERT_TRUE(Open());
    RaidWindow* w = raid->raidWindow;
    EXPECT_EQ(w->attacksLeftLabel->text, "1/1");
    EXPECT_EQ(docdb::FindPath(UserDoc(), "metadata.last_raid"), nullptr) << "opening the window spends nothing";
    w->StartRaid();
    ASSERT_TRUE(Until([&] { return docdb::FindPath(UserDoc(), "metadata.last_raid") != nullptr; }));
    Settle();
    // The stamp must equal the server's second exactly, so one taken from the device's clock would
    // not pass.
    EXPECT_EQ(docdb::FindPath(UserDoc(), "metadata.last_raid")->ToDateTime(),
              GameUtility::DateTime{std::chrono::seconds(serverSeconds.load())});
    raid->gameObject()->SetActive(false);
    Frames(2);

    LastRaid(13h);
    ASSERT_TRUE(Open());
    EXPECT_EQ(w->attacksLeftLabel->text, "1/1");
    LastRaid(1h);  // spent from another session while the window was open
    w->StartRaid();
    // The label still says 1/1 from the opening, so its change to 0/1 shows that the press found
    // the newer stamp in the store.
    ASSERT_TRUE(Until([&] { return w->attacksLeftLabel->text == "0/1"; }));
    Settle();
    EXPECT_FALSE(PopupShown()) << "a refused spend starts no battle and asks nothing";
    EXPECT_EQ(w->timeLeftText, "10h : 59m");
    w->StartRaid();
    ASSERT_TRUE(Until([&] { return PopupShown(); }));
    EXPECT_NE(Popup().find("Spend 75 Tokens"), std::string::npos) << "the next press offers a bought attack";
}

TEST_F(OnlineRaidTest, ATokenAttackIsGrantedOnlyOnceItsSpendIsWritten) {
    struct Case {
        int tokens;
        int wantTokens;
        int wantBought;
    };
    // An attack costs 75 tokens: 50 are too few and stay 50 with nothing bought, while 100 leave
    // 25 and one bought attack.
    const Case cases[] = {{50, 50, 0}, {100, 25, 1}};
    Raid(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tokens);
        SaveManager::Instance->data->bossRaidTokenAttack = 0;
        SaveManager::Instance->data->recruits.clear();
        SetBalance("token", c.tokens);
        // The free attack must be spent, or StartRaid() would use it instead of asking for tokens.
        LastRaid(1h);
        ASSERT_TRUE(Open());
        raid->raidWindow->StartRaid();
        ASSERT_TRUE(Until([&] { return PopupShown(); }));
        EXPECT_NE(Popup().find("(Remaining: 3)"), std::string::npos) << Popup();
        ASSERT_TRUE(Answer(true));
        // Both cases answer yes; the shortage is told after that answer, not in place of the
        // question.
        if (c.wantBought == 0) {
            EXPECT_TRUE(NoticeIs(RaidWindow::kNotEnoughTokens));
            DismissPopup();
        } else {
            EXPECT_TRUE(Until([&] { return SaveManager::Instance->data->bossRaidTokenAttack == 1; }));
        }
        Settle();
        EXPECT_EQ(Balance("token"), c.wantTokens);
        EXPECT_EQ(SaveManager::Instance->data->bossRaidTokenAttack, c.wantBought);
        raid->gameObject()->SetActive(false);
        Frames(2);
    }
}

TEST_F(OnlineRaidTest, OtherPlayersNamesAndColoursAreShownAsPlainText) {
    struct Case {
        docdb::Document entry;
        const char* shown;
        std::optional<ui::Color> color;
    };
    // A colour counts only as six bare hex digits, E0A030 becoming the bytes E0, A0 and 30. A
    // missing one, one with a leading # or one carrying markup gives no colour, and the name is
    // still shown. Angle brackets in a name become the look-alikes U+2039 and U+203A, so the text
    // cannot form a tag.
    const Case cases[] = {
        {{{"name", "Kenta"}, {"name_color", "E0A030"}, {"score", 7}}, "Kenta", ui::Color::FromBytes(0xE0, 0xA0, 0x30)},
        {{{"name", "Kenta"}, {"score", 7}}, "Kenta", std::nullopt},
        {{{"name", "Kenta"}, {"name_color", "red><size=200"}, {"score", 7}}, "Kenta", std::nullopt},
        {{{"name", "Kenta"}, {"name_color", "#E0A030"}, {"score", 7}}, "Kenta", std::nullopt},
        {{{"name", "<color=red>Boss</color>"}, {"name_color", "FFFFFF"}, {"score", 7}},
         "\u2039color=red\u203aBoss\u2039/color\u203a", ui::Color::FromBytes(0xFF, 0xFF, 0xFF)},
    };
    for (const Case& c : cases) {
        const LeaderboardLine line = RaidWindow::DisplayLine(c.entry);
        EXPECT_EQ(line.name, c.shown);
        EXPECT_EQ(line.score, 7);
        EXPECT_EQ(line.nameColor, c.color) << c.shown;
    }
}

}  // namespace
