// The war screen as a member meets it: the season's rows by points with the eliminated mark,
// the checklist, and the answers a row gives before any attack is asked for.
#include <gtest/gtest.h>

#include <string>

#include "game_world.h"
#include "guild/canvas_guild_leaderboard.h"
#include "guild/guild_status.h"
#include "guild/guild_war_commands.h"

using namespace testing_support;

namespace {

constexpr int kSeason = 4;

class CanvasGuildLeaderboardTest : public GameWorld {
protected:
    CanvasGuildLeaderboardTest() : GameWorld(kServices) {}

    // Four guilds are stored: three in season 4 and one from season 3. The old one has the most
    // points, 5000, so it would head the list if the season were ignored. The screen is built
    // last, once the signed-in user, the guild status and the stored data are in place.
    void SetUp() override {
        PlayAs("user_Member");
        GuildStatus::GuildId = "g_Own";
        GuildStatus::position = GuildPosition::Member;
        ASSERT_TRUE(store->Set("system/config", {{"guild_season", kSeason}}).ok());
        const auto guild = [](const char* name, int season, int points, bool eliminated) {
            return docdb::Document{{"name", name}, {"war_season", season}, {"points", points}, {"is_eliminated", eliminated}};
        };
        ASSERT_TRUE(store->Set("guilds/g_Own", guild("Own", kSeason, 300, false)).ok());
        ASSERT_TRUE(store->Set("guilds/g_Top", guild("Top", kSeason, 900, false)).ok());
        ASSERT_TRUE(store->Set("guilds/g_Out", guild("Out", kSeason, 500, true)).ok());
        ASSERT_TRUE(store->Set("guilds/g_Old", guild("Old", kSeason - 1, 5000, false)).ok());
        screen = CanvasGuildLeaderboard::Build(engine::GameObject::Create("Root"));
    }
    // GuildId is static and would otherwise carry over into the next test in this process.
    void TearDown() override { GuildStatus::GuildId.clear(); }

    // A row marked for destruction can still be a child of the grid, so it is skipped; otherwise
    // rows from an earlier opening could be counted with the new ones.
    std::vector<GuildLeaderboardEntry*> Rows() {
        std::vector<GuildLeaderboardEntry*> rows;
        for (std::size_t i = 0; i < screen->grid->childCount(); ++i) {
            engine::GameObject* row = screen->grid->child(i);
            if (!row->destroyPending()) rows.push_back(row->GetComponent<GuildLeaderboardEntry>());
        }
        return rows;
    }
    void Open() {
        screen->Open();
        // Three of the four stored guilds belong to the current season.
        ASSERT_TRUE(Until([&] { return Rows().size() == 3; }));
        Settle();
    }
    // The popup's text is copied before it is dismissed, so the next row's answer starts with no
    // popup left from this one.
    std::string Answer(GuildLeaderboardEntry* row) {
        row->Click();
        Frames(2);
        const std::string shown = Popup();
        DismissPopup();
        return shown;
    }

    CanvasGuildLeaderboard* screen = nullptr;
};

TEST_F(CanvasGuildLeaderboardTest, TheSeasonsGuildsByPointsAndWhatARowAnswers) {
    Open();
    EXPECT_EQ(screen->title->text, "Guild War Season 4");
    const auto rows = Rows();
    const struct {
        const char* name;
        const char* points;
    } expected[] = {{"Top", "900"}, {"<color=red>[E]</color> Out", "500"}, {"Own", "300"}};
    // Rank is the place in the sorted list, starting at 1. The eliminated guild keeps its place by
    // points, 500 between 900 and 300, and only its name is marked.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]->name->text, expected[i].name);
        EXPECT_EQ(rows[i]->rank->text, std::to_string(i + 1));
        EXPECT_EQ(rows[i]->points->text, expected[i].points);
    }
    EXPECT_TRUE(screen->isOwnGuildAtWar);
    EXPECT_FALSE(screen->hasMembersReq || screen->hasProvisionsReq || screen->hasSettlementsReq);
    EXPECT_FALSE(screen->btnJoin->interactable) << "enlisted for this season";
    // Row 1 is the eliminated guild and row 2 the player's own, so each click has its own reason
    // to be refused.
    EXPECT_EQ(Answer(rows[1]), GuildWarRules::kTargetEliminated);
    EXPECT_EQ(Answer(rows[2]), GuildWarRules::kOwnGuild);
    // JoinWar is called directly because the button is disabled; the player is a plain Member, so
    // the rank refusal answers.
    screen->JoinWar();
    Frames(2);
    EXPECT_EQ(Popup(), GuildWarRules::kOfficersOnly);
    DismissPopup();

    // Out of the war, every row of another guild says so.
    ASSERT_TRUE(store->Merge("guilds/g_Own", {{"is_eliminated", true}}).ok());
    // The screen is closed and opened again so that it picks up the changed guild.
    screen->Close();
    Open();
    // Top is neither eliminated nor the player's own guild, so the only reason left for a refusal
    // is that the player's guild is out.
    EXPECT_EQ(Answer(Rows()[0]), GuildWarRules::kOwnEliminated);
}

}  // namespace
