// The Mt. Vizodu screen: the energy on server time, the free and the bought search, the spots.
#include <gtest/gtest.h>

#include <set>

#include "battle/battle_system.h"
#include "content/template.h"
#include "game_world.h"
#include "world/canvas_mission_complete.h"
#include "world/mount_vizodu_screen.h"

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// Drives the hunting screen against a real store and a controlled server clock, from the pure
// energy rule and template parsing up to whole searches. The fixture seeds a player and registers
// the template, and Open hands back a screen whose energy read has answered. Tests then press
// search, answer the popups, and compare what is shown with what is stored. The stored refresh
// time ties them together: a free search moves it, a bought one must not, and another process may
// change it behind the screen's back.
const GameUtility::DateTime kTen = Utc(2024, 3, 1, 10);
const std::string kRefreshPath = std::string("metadata.") + std::string(GameUtility::MountVizoduHuntField);

class MountVizoduTest : public GameWorld {
protected:
    MountVizoduTest() : GameWorld(kServices | kWallet) {
        Play();
        SeedUserDocument();
        SetServerTime(kTen);
        MountVizoduScreen::RegisterTemplate();
    }
    // Hands the screen the fixture's random, so a test can reseed the draws after opening. Waiting
    // for the label alone would be too early, since it can hold text before the energy read has
    // answered.
    MountVizoduScreen* Open() {
        auto* screen = content::Instantiate(MountVizoduScreen::kTemplate, nullptr)->GetComponent<MountVizoduScreen>();
        screen->random = &random;
        Settle();
        EXPECT_TRUE(Until([&] { return !screen->lblEnergy->text.empty() && Loaded(screen); }, 60));
        return screen;
    }
    // The energy read has answered (the clock shows for a spent energy, the label says which).
    bool Loaded(MountVizoduScreen* screen) {
        Settle();
        Frames(2);
        return screen->energy() == (screen->lblEnergy->text == MountVizoduScreen::kEnergyFull);
    }
    // The ASSERT leaves only this helper when the write fails; the calling test carries on.
    void StoreRefresh(GameUtility::DateTime when) {
        ASSERT_TRUE(store->Merge(UserPath(), {{"metadata", docdb::Map{{std::string(GameUtility::MountVizoduHuntField),
                                                                       docdb::Timestamp::FromDateTime(when)}}}})
                        .ok());
    }
    // Reads the store and not the screen, so it shows what was really written. Empty when the
    // field is absent.
    std::optional<GameUtility::DateTime> StoredRefresh() {
        const docdb::Document user = UserDoc();
        const docdb::Value* v = docdb::FindPath(user, kRefreshPath);
        return v ? v->ToDateTime() : std::nullopt;
    }
    // Spots are the children of monsterPointParent, and an inactive child counts as an empty spot.
    // The result keeps child order.
    static std::vector<engine::GameObject*> ShownSpots(MountVizoduScreen* screen) {
        std::vector<engine::GameObject*> shown;
        for (std::size_t i = 0; i < screen->monsterPointParent->childCount(); ++i) {
            if (screen->monsterPointParent->child(i)->activeSelf()) shown.push_back(screen->monsterPointParent->child(i));
        }
        return shown;
    }
    engine::Random random{7};
};

// The wait is judged in whole seconds: half a second past the refresh time still gives no energy,
// a full second does. The text is the distance between the two times in either direction, and its
// hours do not wrap at a day, so 25 hours and 5 minutes reads "25h 5m".
TEST(MountVizoduEnergy, FollowsTheStoredRefreshTimeToTheSecond) {
    const GameUtility::DateTime sixteen = Utc(2024, 3, 1, 16);
    struct Case {
        const char* what;
        std::optional<GameUtility::DateTime> stored;
        GameUtility::DateTime now;
        bool energy;
        bool clock;
        const char* refresh;
    };
    const Case cases[] = {
        {"never searched", std::nullopt, sixteen, true, false, ""},
        {"two and a half hours to wait", sixteen, Utc(2024, 3, 1, 13, 30), false, true, "2h 30m"},
        {"exactly at the refresh time", sixteen, sixteen, false, true, "0h 0m"},
        {"half a second after it", sixteen, sixteen + 500ms, false, true, "0h 0m"},
        {"one second after it", sixteen, sixteen + 1s, true, false, "0h 0m"},
        {"a day after it", sixteen, sixteen + 25h + 5min, true, false, "25h 5m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto view = MountVizoduScreen::Energy(c.stored, c.now);
        EXPECT_EQ(view.energy, c.energy);
        EXPECT_EQ(view.clockShown, c.clock);
        EXPECT_EQ(view.refresh, c.refresh);
    }
}

// A search puts different monsters on different spots, so the content needs at least
// kMonstersPerSearch of both.
TEST(MountVizoduContent, TheSampleHoldsEnoughDistinctMonstersAndSpots) {
    const MtVizoduContent& content = MountVizoduScreen::Content();
    EXPECT_GE(content.monsters.size(), static_cast<std::size_t>(MountVizoduScreen::kMonstersPerSearch));
    EXPECT_GE(content.spots.size(), static_cast<std::size_t>(MountVizoduScreen::kMonstersPerSearch));
    for (const HuntingHouseEnemyRecord& monster : content.monsters) {
        SCOPED_TRACE(monster.missionData.name);
        EXPECT_FALSE(monster.bossIcon.empty());
        EXPECT_FALSE(monster.missionData.battleData.stages.empty());
    }
    struct Bad {
        const char* what;
        const char* text;
    };
    // The negative reward row has an icon, a name and a stage, leaving xp as its odd value. In the
    // last row x is present but is text, not a number.
    const Bad bad[] = {
        {"not an object", "[]"},
        {"no spots", R"({"monsters": []})"},
        {"a negative reward", R"({"monsters": [{"bossIcon": "a", "missionData": {"name": "A", "xp": -1,
            "battleData": {"stages": [{"characters": []}]}}}], "spots": []})"},
        {"no stage", R"({"monsters": [{"bossIcon": "a", "missionData": {"name": "A", "battleData": {"stages": []}}}],
            "spots": []})"},
        {"a spot without x", R"({"monsters": [], "spots": [{"x": "left", "y": 1}]})"},
    };
    for (const Bad& b : bad) {
        std::string error;
        // A rejected text must also fill in the reason, so both the result and the error are
        // checked.
        EXPECT_FALSE(MountVizoduScreen::Parse(b.text, error)) << b.what;
        EXPECT_FALSE(error.empty()) << b.what;
    }
}

TEST_F(MountVizoduTest, AFreeSearchWritesServerTimePlusSixHoursAndSpawnsFourDifferentMonsters) {
    MountVizoduScreen* screen = Open();
    EXPECT_EQ(screen->lblEnergy->text, MountVizoduScreen::kEnergyFull);
    EXPECT_FALSE(Shown(screen->clock));

    screen->SearchMonsters();
    ASSERT_TRUE(Until([&] { return Popup() == MountVizoduScreen::kAskFree; }, 30)) << Popup();
    ASSERT_TRUE(Answer(true));
    // A second press while the claim is in flight starts nothing.
    screen->SearchMonsters();
    EXPECT_TRUE(Until([&] { return ShownSpots(screen).size() == 4; }, 60));
    Settle();
    Frames(3);
    EXPECT_FALSE(PopupShown()) << Popup();
    EXPECT_FALSE(LoadingShown());
    // The search was made at 10:00 server time, and six hours on is 16:00.
    EXPECT_EQ(StoredRefresh(), Utc(2024, 3, 1, 16));
    EXPECT_EQ(screen->lblEnergy->text, MountVizoduScreen::kEnergyEmpty);
    EXPECT_FALSE(Shown(screen->searchPanel));
    std::set<std::string> names;
    // The set drops repeated sprites, so a size of four means no monster was drawn twice.
    for (engine::GameObject* spot : ShownSpots(screen)) names.insert(spot->GetComponent<ui::Image>()->sprite);
    EXPECT_EQ(names.size(), 4u) << "four different monsters";

    // Coming back later the energy is read anew from server time.
    SetServerTime(Utc(2024, 3, 1, 13, 30));
    // Hiding and showing the screen again is what makes it read the energy anew; at 13:30 the wait
    // until 16:00 is 2h 30m.
    screen->gameObject()->SetActive(false);
    screen->gameObject()->SetActive(true);
    // The label already said empty before the reopening, so only the countdown text can tell that
    // the new read has answered.
    ASSERT_TRUE(Until([&] { return screen->timeForNextRefresh->text == "2h 30m"; }, 60));
    EXPECT_EQ(screen->lblEnergy->text, MountVizoduScreen::kEnergyEmpty);
    EXPECT_TRUE(Shown(screen->clock));
    EXPECT_TRUE(Shown(screen->searchPanel));
    EXPECT_TRUE(ShownSpots(screen).empty()) << "the monsters of the last search are gone";
}

// Whatever the draw, a search puts different monsters on different spots.
TEST_F(MountVizoduTest, EverySpawnUsesFourDifferentMonstersOnFourDifferentSpots) {
    MountVizoduScreen* screen = Open();
    for (std::uint64_t seed : {1u, 2u, 3u, 99u, 12345u}) {
        SCOPED_TRACE(seed);
        random.Seed(seed);
        // Called directly, so no popup, claim or energy is involved. The spawns follow each other
        // on one screen, and the count must still be exactly four: leftovers of the previous spawn
        // would raise it, and two monsters sharing a spot would lower it.
        screen->SpawnMonsters();
        const auto spots = ShownSpots(screen);
        ASSERT_EQ(spots.size(), 4u);
        std::set<std::string> icons;
        for (engine::GameObject* spot : spots) icons.insert(spot->FindChild("Name")->GetComponent<ui::Text>()->text);
        EXPECT_EQ(icons.size(), 4u);
    }
    // A template holding fewer monsters than a search wants shows those it has.
    screen->monsters.resize(2);
    screen->SpawnMonsters();
    // Two monsters left means two spots, with no repeats to fill up the other places.
    EXPECT_EQ(ShownSpots(screen).size(), 2u);
}

// Another process sharing the store searched for free after this screen read its energy: the
// claim finds the new refresh time and refuses, so the two get one free search between them.
TEST_F(MountVizoduTest, AFreeSearchAnotherProcessClaimedFirstIsRefused) {
    MountVizoduScreen* screen = Open();
    // The screen must believe it has energy before the other store handle writes, otherwise the
    // refusal would come from its own first read and not from the claim.
    ASSERT_TRUE(screen->energy());
    auto other = OpenStore(storeFile);
    ASSERT_TRUE(other->Merge(UserPath(), {{"metadata", docdb::Map{{std::string(GameUtility::MountVizoduHuntField),
                                                                   docdb::Timestamp::FromDateTime(kTen + 6h)}}}})
                    .ok());
    screen->SearchMonsters();
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs(MountVizoduScreen::kNoEnergy)) << Popup();
    EXPECT_TRUE(ShownSpots(screen).empty());
    EXPECT_EQ(StoredRefresh(), kTen + 6h);
    // The refusal also corrects the screen: the search panel is back and the label now says the
    // energy is spent.
    EXPECT_TRUE(Until([&] { return Shown(screen->searchPanel) && screen->lblEnergy->text == MountVizoduScreen::kEnergyEmpty; }, 60));
}

// A bought search: granted only once its spend is committed; a short balance or a failed
// write spawns nothing and takes nothing. The free energy is never touched.
TEST_F(MountVizoduTest, ABoughtSearchSpawnsOnlyAfterItsSpendAndLeavesTheEnergyAlone) {
    enum class Outcome { Bought, Short, WriteFails };
    struct Case {
        const char* what;
        int tokens;
        Outcome outcome;
    };
    // A search costs 75 tokens: 100 leaves 25, and 74 is one short.
    const Case cases[] = {
        {"enough tokens", 100, Outcome::Bought},
        {"one token short", 74, Outcome::Short},
        {"the write fails", 100, Outcome::WriteFails},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DismissPopup();
        // Clears the error the previous row may have left, which would otherwise satisfy this
        // row's wait for one.
        gameManager->canvasError->gameObject()->SetActive(false);
        SetBalance("token", c.tokens);
        // Stored before opening, so the screen reads a refresh time two hours ahead and starts
        // without energy.
        StoreRefresh(kTen + 2h);
        MountVizoduScreen* screen = Open();
        ASSERT_FALSE(screen->energy());
        // Armed after the setup and the opening, so that the spend is the transaction left to meet
        // the failure.
        if (c.outcome == Outcome::WriteFails) store->InjectFailure(FailNext(docdb::kOpTransaction, UserPath()));

        screen->SearchMonsters();
        // Buying takes two answers: yes to the no-energy notice leads to the paid offer, and yes
        // to that one starts the spend.
        ASSERT_TRUE(Until([&] { return Popup() == MountVizoduScreen::kNoEnergy; }, 30)) << Popup();
        ASSERT_TRUE(Answer(true));
        ASSERT_TRUE(Until([&] { return Popup() == MountVizoduScreen::kAskPaid; }, 30)) << Popup();
        ASSERT_TRUE(Answer(true));
        Settle();
        switch (c.outcome) {
            case Outcome::Bought:
                EXPECT_TRUE(Until([&] { return ShownSpots(screen).size() == 4; }, 60));
                EXPECT_EQ(Balance("token"), 25);
                // Keeps watching for a while, since a single look could miss an overlay that comes
                // back after the spawn.
                EXPECT_FALSE(Until([&] { return LoadingShown(); }, 2));
                break;
            case Outcome::Short:
                EXPECT_TRUE(NoticeIs(MountVizoduScreen::kShortTokens)) << Popup();
                EXPECT_EQ(Balance("token"), c.tokens);
                EXPECT_TRUE(ShownSpots(screen).empty());
                break;
            case Outcome::WriteFails:
                EXPECT_TRUE(Until([&] { return ErrorShown(); }, 60));
                EXPECT_EQ(Balance("token"), c.tokens);
                // Gives a late spawn some frames to appear before the spots are checked as empty.
                Frames(5);
                EXPECT_TRUE(ShownSpots(screen).empty());
                break;
        }
        EXPECT_EQ(StoredRefresh(), kTen + 2h) << "a bought search leaves the free one's time";
        engine::Destroy(screen->gameObject());
        Frames(1);
    }
}

// Follows a spawned monster from its spot through the fight question into the battle. The mission
// must carry the name shown on the spot, and the screen registers itself as the persistent one,
// which is where the result leads back to.
TEST_F(MountVizoduTest, AConfirmedMonsterStartsItsMissionOnceAndReturnsHere) {
    MountVizoduScreen* screen = Open();
    screen->SpawnMonsters();
    engine::GameObject* spot = ShownSpots(screen).front();
    // Taken before the fight starts, because the spots are cleared once it does.
    const std::string name = spot->FindChild("Name")->GetComponent<ui::Text>()->text;
    ASSERT_TRUE(spot->GetComponent<ui::Button>()->Click());
    ASSERT_TRUE(Until([&] { return Popup() == MountVizoduScreen::kFightAsk; }, 30));
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(Until([&] { return !screen->gameObject()->activeSelf(); }, 30));
    ASSERT_TRUE(BattleSystem::Instance->state().mission.has_value());
    EXPECT_EQ(BattleSystem::Instance->state().mission->name, name);
    EXPECT_FALSE(BattleSystem::Instance->state().mission->IsStoryResult()) << "no stars, no double offer";
    EXPECT_EQ(CanvasMissionComplete::persistentScreen.get(), screen->gameObject());
    EXPECT_TRUE(ShownSpots(screen).empty());
}

}  // namespace
