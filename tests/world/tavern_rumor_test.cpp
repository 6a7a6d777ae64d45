// The tavern's rumours: built from the store as it is, other players' names as plain text, and
// nothing but "..." for what the store lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game_world.h"
#include "world/tavern_rumor.h"

using namespace testing_support;

namespace {

// Checks the three rumour labels of the tavern against documents that a test has put in the store.
// Put and Raid write those documents first; Shown then activates the board, which starts the
// reads, and collects the label texts once the reads have run. The sentence builders are static
// and are also tested on their own, without the fixture.
class TavernRumorTest : public GameWorld {
protected:
    TavernRumorTest() : GameWorld(kServices) {
        Play();
        SeedUserDocument();
        auto* board = engine::GameObject::Create("Rumors");
        // Off before the component is added, so that its reads wait for Shown, when the labels and
        // the documents are in place.
        board->SetActive(false);
        rumor = board->AddComponent<TavernRumor>();
        for (int i = 0; i < 3; ++i) {
            rumor->rumors.push_back(engine::GameObject::Create("Rumor" + std::to_string(i), board)->AddComponent<ui::Text>());
            rumor->rumors.back()->text = TavernRumor::kEmpty;
        }
    }
    void Put(const std::string& path, docdb::Document fields) { ASSERT_TRUE(store->Set(path, std::move(fields)).ok()); }
    // Entries are numbered from user_0 in the order given, not by score, and a second call for the
    // same raid writes to the same paths again.
    void Raid(const std::string& id, const std::string& name, std::vector<std::pair<std::string, int>> entries) {
        Put("raids/" + id, {{"name", name}, {"hp", 100}});
        int n = 0;
        for (auto& [player, score] : entries) {
            Put("raids/" + id + "/leaderboard/user_" + std::to_string(n++), {{"name", player}, {"score", score}});
        }
    }
    std::multiset<std::string> Shown() {
        rumor->gameObject()->SetActive(true);
        // The configuration, then the leaderboards, then a raid's entries: one read after another.
        for (int read = 0; read < 4; ++read) {
            Settle();
            Frames(2);
        }
        // A multiset ignores which label holds which rumour but still counts equal texts, such as
        // two labels that both read "...".
        std::multiset<std::string> texts;
        for (ui::Text* label : rumor->rumors) texts.insert(label->text);
        return texts;
    }

    TavernRumor* rumor = nullptr;
};

}  // namespace

// Angle brackets become single quotation marks, so tags typed into a name cannot format the label;
// the line break is dropped, and the name of 40 characters is cut to 24.
TEST(TavernRumorText, OtherPlayersNamesAreShownAsPlainText) {
    struct Case {
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {"Kenta", "Kenta"},
        {"<color=red>Kenta</color>", "\u2039color=red\u203aKenta\u2039/color\u203a"},
        {"Ken\nta", "Kenta"},
        {"AVeryLongNameOfSomePlayerWhoTypedTooMuch", "AVeryLongNameOfSomePlaye"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TavernRumor::PlainName(c.name), c.shown);
    }
    EXPECT_EQ(TavernRumor::TowerRumor("<b>Zed</b>", 12, 3),
              "\"It is known that <color=yellow>\u2039b\u203aZed\u2039/b\u203a</color> was able to reach 12 floors in Ninja "
              "Tower season 3. The highest floor anyone can reach during that time.\"");
    EXPECT_EQ(TavernRumor::RaidRumor("Ember Titan", {{"Aki", 900}, {"Bo", 500}, {"Cy", 20}}),
              "\"I remember when Ember Titan attacked the village. <color=yellow>Aki</color> dealt the most damage to it "
              "(900), followed by ninjas named Bo and Cy.They were truly considered as heroes of the village.\"");
    // The sentence needs three names, so two entries give no rumour.
    EXPECT_FALSE(TavernRumor::RaidRumor("Ember Titan", {{"Aki", 900}, {"Bo", 500}}));
}

// One season, one custom text and one raid leave a single possible sentence of each kind. Floor 31
// beats floor 4, and of the four raid entries, stored unsorted, Di with 10 points drops out as the
// fourth.
TEST_F(TavernRumorTest, EachRumourComesFromTheStoreAndOnlySeasonOneCanBeNamed) {
    Put("system/config", {{"ninja_tower_season", 1}, {"tavern_rumors", docdb::Map{{"custom", docdb::List{"Hush."}}}}});
    Put("ninja_tower/1/leaderboard/user_a", {{"name", "Low"}, {"floor", 4}});
    Put("ninja_tower/1/leaderboard/user_b", {{"name", "High"}, {"floor", 31}});
    Raid("ember_titan", "Ember Titan", {{"Cy", 20}, {"Aki", 900}, {"Bo", 500}, {"Di", 10}});
    EXPECT_EQ(Shown(), (std::multiset<std::string>{
                           TavernRumor::TowerRumor("High", 31, 1),
                           "\"Hush.\"",
                           *TavernRumor::RaidRumor("Ember Titan", {{"Aki", 900}, {"Bo", 500}, {"Cy", 20}}),
                       }));
    EXPECT_FALSE(ErrorShown());
    rumor->gameObject()->SetActive(false);
    for (ui::Text* label : rumor->rumors) EXPECT_EQ(label->text, "...");
}

// The cases build on one store and nothing is removed between them, so their order matters: the
// tower entry brings the first rumour, the third raid player the second, and the missing custom
// texts keep one label waiting to the end.
TEST_F(TavernRumorTest, WhatTheStoreLacksLeavesItsLabelWaiting) {
    struct Case {
        const char* name;
        bool config;
        bool towerEntry;
        int raidEntries;
        int told;
    };
    const Case cases[] = {
        {"nothing stored", false, false, 0, 0},
        {"a season without climbers and no custom texts", true, false, 2, 0},
        {"a raid of two players", true, true, 2, 1},
        {"a raid of three players", true, true, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the configuration kept from the case before, so that the next opening reads it
        // again.
        rumor->systemConfig.reset();
        if (c.config) Put("system/config", {{"ninja_tower_season", 1}, {"tavern_rumors", docdb::Map{}}});
        if (c.towerEntry) Put("ninja_tower/1/leaderboard/user_a", {{"name", "Low"}, {"floor", 4}});
        std::vector<std::pair<std::string, int>> entries;
        for (int i = 0; i < c.raidEntries; ++i) entries.push_back({"P" + std::to_string(i), 100 - i});
        if (c.raidEntries > 0) Raid("ember_titan", "Ember Titan", entries);
        const std::multiset<std::string> shown = Shown();
        EXPECT_EQ(3 - static_cast<int>(shown.count("...")), c.told);
        EXPECT_FALSE(ErrorShown());
        rumor->gameObject()->SetActive(false);
    }
}

TEST_F(TavernRumorTest, AFailedRaidLeaderboardReadShowsItsErrorCode) {
    Raid("ember_titan", "Ember Titan", {{"Aki", 900}, {"Bo", 500}, {"Cy", 20}});
    store->InjectFailure(FailNext(docdb::kOpQuery, "raids/ember_titan/leaderboard"));
    Shown();
    // The error can appear after Shown has returned, so it is awaited before its code is read.
    ASSERT_TRUE(Until([&] { return ErrorShown(); }, 30));
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantGetBossRaidDataLeaderboard));
}
