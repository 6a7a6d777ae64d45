// Stat point allocation on the profile screen: gains, caps, the pool check, saving and races.
#include <gtest/gtest.h>

#include "content/template.h"
#include "data/character_stats.h"
#include "data/text_format.h"
#include "game_world.h"
#include "hub/canvas_player_status.h"
#include "player/canvas_profile.h"

using namespace testing_support;

namespace {

// The constructor does not start a character, so each test picks its own through Character. That
// has to come before Open, since the screen takes its points from the save. A test with several
// cases starts a new character and a new screen for each.
class StatAllocationTest : public GameWorld {
protected:
    StatAllocationTest() : GameWorld(kServices | kWallet) {}
    // The played character with no points spent and `pool` unspent at a level that owns them.
    PlayerData& Character(int level, int pool, const std::string& elementName = "Fire") {
        PlayerData& d = Play();
        d.level = level;
        d.element = elementName;
        d.statPts = pool;
        d.ptsHp = d.ptsCp = d.ptsStr = d.ptsFlex = d.ptsCon = d.ptsPur = d.ptsRes = d.ptsAgi = 0;
        return d;
    }
    CanvasProfile* Open() {
        profile = CanvasProfile::Create(nullptr);
        world->Frames(2);
        return profile;
    }
    // Finds the button by its object name and not by position, so the order of btnAddPoints does
    // not matter. A name that is not there is reported as a failure carrying that name.
    ui::Button* Plus(const std::string& name) {
        for (ui::Button* b : profile->btnAddPoints)
            if (b->gameObject()->name() == name) return b;
        ADD_FAILURE() << name;
        return nullptr;
    }
    // Same order as profile->Allocation() and InDocument(): hp, cp, str, flex, con, pur, res, agi.
    // That lets the screen, the save model and the document be compared as whole arrays.
    std::array<int, 8> Stored() {
        const PlayerData& d = *saves->data;
        return {d.ptsHp, d.ptsCp, d.ptsStr, d.ptsFlex, d.ptsCon, d.ptsPur, d.ptsRes, d.ptsAgi};
    }
    std::array<int, 8> InDocument() {
        // The local keeps the document alive while stats points into it.
        docdb::Document doc = UserDoc();
        const docdb::Map* stats = docdb::FieldOrNull(doc, "stats").if_map();
        std::array<int, 8> out{};
        // A document without a stats map reads as eight zeros, which looks the same as no points
        // spent.
        if (!stats) return out;
        const char* keys[] = {"ptsHp", "ptsCp", "ptsStr", "ptsFlex", "ptsCon", "ptsPur", "ptsRes", "ptsAgi"};
        for (int i = 0; i < 8; ++i) out[i] = docdb::FieldOrNull(*stats, keys[i]).ToInt32();
        return out;
    }
    int DocumentPool() {
        docdb::Document doc = UserDoc();
        const docdb::Map* stats = docdb::FieldOrNull(doc, "stats").if_map();
        // -1 stands for a missing stats map, as a real pool does not go below zero.
        return stats ? docdb::FieldOrNull(*stats, "statPts").ToInt32() : -1;
    }
    CanvasProfile* profile = nullptr;
};

TEST_F(StatAllocationTest, PoolCheckRepairsOrBlocks) {
    struct Case {
        int level, statPts, flex;
        int shownPool;
        bool blocked;
    };
    // A level owns 5 * level - 5 points. At level 10 that is 45: 40 unspent with none spent is
    // raised to 45, and 20 unspent with 5 in flex to 45 - 5 = 40. At level 2 it is 5, so a pool of
    // 10 is too much; it is left as it is and the blocker comes up.
    const Case cases[] = {{1, 0, 0, 0, false}, {10, 40, 0, 45, false}, {10, 20, 5, 40, false}, {2, 10, 0, 10, true}};
    for (const Case& c : cases) {
        // Names the case in a failure message: level 10 with 40 points reads 10040.
        SCOPED_TRACE(c.level * 1000 + c.statPts);
        // Character returns the live player data, so the spent points can be set on it before the
        // screen opens.
        Character(c.level, c.statPts).ptsFlex = c.flex;
        Open();
        EXPECT_EQ(profile->StatPoints(), c.shownPool);
        EXPECT_EQ(profile->statBlocker->activeSelf(), c.blocked);
        EXPECT_EQ(profile->statPts->text, "Stat points: " + std::to_string(c.shownPool));
        if (c.blocked) {
            EXPECT_EQ(Popup(), "Your stat points exceeds your level.\nPlease contact support immediately.");
            ASSERT_TRUE(Answer(true));
        }
        EXPECT_EQ(saves->data->statPts, c.statPts) << "the repair is saved only with the next save";
        // The screen is destroyed and a frame run, so that the next case opens on a clean stage.
        engine::Destroy(profile->gameObject());
        world->Frames(1);
    }
}

TEST_F(StatAllocationTest, ElementsChangeTheGainPerPoint) {
    for (const auto& [elementName, hpGain, agiGain] :
         {std::tuple{"Earth", 45, "0.35"}, std::tuple{"Wind", 25, "0.45"}, std::tuple{"Fire", 30, "0.4"}}) {
        SCOPED_TRACE(elementName);
        Character(2, 5, elementName);
        // Worked out from the character before any point is given, so it is the baseline that both
        // gains are added to.
        CharacterStats base(std::string(CharacterStats::KindPlayer), nullptr);
        Open();
        ASSERT_TRUE(Plus("BtnPlusHp")->Click());
        // A point in HP raises the current and the maximum value alike, by 45 for Earth, 25 for
        // Wind and 30 for Fire.
        EXPECT_EQ(profile->hp->text, TextFormat::Format("HP: {0}/{1}", base.hp + hpGain, base.maxHp + hpGain));
        const float agilityBefore = base.agility;
        ASSERT_TRUE(Plus("BtnPlusAgi")->Click());
        // The expected value goes through the same steps as the text: add the gain, round to two
        // decimals, turn into a float. Two decimals are needed for gains such as 0.35 to show in
        // full.
        EXPECT_EQ(profile->agi->text,
                  TextFormat::Format("Agility: {0}", static_cast<float>(std::nearbyint(
                                                          (agilityBefore + std::stof(agiGain)) * 100.0) / 100.0)));
        EXPECT_EQ(profile->StatPoints(), 3);
        EXPECT_TRUE(profile->btnSaveStats->gameObject()->activeSelf());
        engine::Destroy(profile->gameObject());
        world->Frames(1);
    }
}

TEST_F(StatAllocationTest, CapsHideTheirButtonAndRefuseATapThatArrivesAnyway) {
    struct Case {
        const char* key;
        const char* button;
        const char* message;
    };
    const Case cases[] = {{"flex", "BtnPlusFlex", "Max Flexibility points reached: 75"},
                          {"res", "BtnPlusResProt", "Max Res & Prot points reached: 75"},
                          {"agi", "BtnPlusAgi", "Max AGI points reached: 250"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        PlayerData& d = Character(100, 0);
        // flex and res stop at 75 points, agi at 250.
        int cap = std::string(c.key) == "agi" ? 250 : 75;
        (std::string(c.key) == "flex" ? d.ptsFlex : std::string(c.key) == "res" ? d.ptsRes : d.ptsAgi) = cap - 1;
        // Level 100 owns 495 points. With 74 in flex the pool is 421, with 249 in agi it is 246.
        // The sum has to match, or the pool check on opening would change the pool or block the
        // screen.
        d.statPts = 5 * 100 - 5 - (cap - 1);
        Open();
        const int pool = profile->StatPoints();
        ASSERT_TRUE(Plus(c.button)->Click());
        EXPECT_EQ(profile->StatPoints(), pool - 1);
        EXPECT_FALSE(Plus(c.button)->gameObject()->activeSelf());
        EXPECT_TRUE(Plus("BtnPlusHp")->gameObject()->activeSelf());
        // Calls the screen directly, as a tap already under way would when its button is hidden.
        // The point must be refused with the cap's message and the pool left alone.
        profile->AddPoint(c.key);
        EXPECT_TRUE(NoticeIs(c.message));
        EXPECT_EQ(profile->StatPoints(), pool - 1);
        ASSERT_TRUE(Answer(true));
        engine::Destroy(profile->gameObject());
        world->Frames(1);
    }
}

TEST_F(StatAllocationTest, TheLastPointHidesEveryButtonAndThePoolNeverGoesNegative) {
    Character(2, 5);
    Open();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Plus("BtnPlusStr")->Click());
    EXPECT_EQ(profile->StatPoints(), 0);
    for (ui::Button* b : profile->btnAddPoints) EXPECT_FALSE(b->gameObject()->activeSelf()) << b->gameObject()->name();
    // The pool is empty, so these direct calls must change neither the pool nor a counter. Index 2
    // is str with its five points, index 0 is hp with none.
    profile->AddPoint("hp");
    profile->AddPoint("str");
    EXPECT_EQ(profile->StatPoints(), 0);
    EXPECT_EQ(profile->Allocation()[2], 5);
    EXPECT_EQ(profile->Allocation()[0], 0);
}

// One table names the stats: every key has its text, its row's button, and its own counter
// that a point given to it raises and no other.
TEST_F(StatAllocationTest, EveryStatKeyHasItsRowAndItsCounter) {
    // Level 3 owns 10 points, so the pool check raises the 8 to 10. After one point for each of
    // the eight stats 2 are left, and the unknown key below is therefore refused for its name and
    // not for want of points.
    Character(3, 8);
    Open();
    for (std::size_t i = 0; i < kStatKeys.size(); ++i) {
        const StatKeyInfo& info = kStatKeys[i];
        SCOPED_TRACE(info.text);
        EXPECT_EQ(static_cast<std::size_t>(info.key), i) << "the table is in allocation order";
        EXPECT_EQ(StatKeyOf(info.text), info.key);
        const auto before = profile->Allocation();
        ASSERT_TRUE(Plus(info.button)->Click());
        const auto after = profile->Allocation();
        // All counters are compared, not just the raised one, so a key wired to the wrong counter
        // shows up.
        for (std::size_t j = 0; j < after.size(); ++j) EXPECT_EQ(after[j], before[j] + (j == i ? 1 : 0)) << j;
    }
    EXPECT_EQ(StatKeyOf("HP"), std::nullopt) << "matched exactly";
    const int pool = profile->StatPoints();
    const auto counters = profile->Allocation();
    profile->AddPoint("luck");
    EXPECT_EQ(profile->StatPoints(), pool) << "an unknown key does nothing";
    EXPECT_EQ(profile->Allocation(), counters);
}

TEST_F(StatAllocationTest, RevertDropsUnsavedPoints) {
    Character(3, 10);
    Open();
    for (const char* key : {"hp", "con", "agi"}) profile->AddPoint(key);
    EXPECT_EQ(profile->StatPoints(), 7);
    // Built from the saved character while three points are still unsaved, so it gives the text
    // without them; reverting must bring exactly that back.
    const std::string hpBefore = TextFormat::Format("HP: {0}/{0}", CharacterStats(std::string(CharacterStats::KindPlayer), nullptr).maxHp);
    profile->btnRevertStats->Click();
    world->Frames(1);
    EXPECT_EQ(profile->StatPoints(), 10);
    EXPECT_EQ(profile->Allocation(), (std::array<int, 8>{}));
    EXPECT_EQ(profile->hp->text, hpBefore);
    EXPECT_FALSE(profile->btnSaveStats->gameObject()->activeSelf());
}

// Taps that race the save are refused while it is in flight, so what is shown, the save
// model and the user document agree once it lands, and a second save tap saves nothing new.
TEST_F(StatAllocationTest, TapsRacingASaveCannotOverspend) {
    Character(2, 5);
    SeedUserDocument();
    // The status bar rebuilds its model when the save lands; the screen must follow it.
    CanvasPlayerStatus::RegisterTemplate();
    ASSERT_NE(content::Instantiate(CanvasPlayerStatus::kTemplate, nullptr), nullptr);
    Open();
    // Two of the five points are spent, which leaves the 3 that the screen, the save model, the
    // document and the status bar must all show at the end.
    profile->AddPoint("flex");
    profile->AddPoint("hp");
    profile->SaveStats();
    // The save is still under way when SaveStats returns, so the taps below do arrive in the
    // middle of it.
    EXPECT_TRUE(profile->Saving());
    profile->AddPoint("str");
    profile->SaveStats();
    EXPECT_FALSE(Plus("BtnPlusStr")->Click()) << "the plus buttons take no input while saving";
    ASSERT_TRUE(NoticeIs("Stats saved!"));
    EXPECT_FALSE(profile->Saving());
    // One point in hp and one in flex; the refused str tap leaves index 2 at zero.
    const std::array<int, 8> expected{1, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(profile->Allocation(), expected);
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(InDocument(), expected);
    EXPECT_EQ(profile->StatPoints(), 3);
    EXPECT_EQ(saves->data->statPts, 3);
    EXPECT_EQ(DocumentPool(), 3);
    EXPECT_EQ(docdb::FieldOrNull(UserDoc(), "element").ToText(), "Fire");
    EXPECT_EQ(CanvasPlayerStatus::Instance->playerStatus->statPts, 3);
    EXPECT_FALSE(LoadingShown());
    // After the save the taps count again.
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(Plus("BtnPlusStr")->Click());
    EXPECT_EQ(profile->StatPoints(), 2);
}

TEST_F(StatAllocationTest, ClosingDuringASaveLeavesTheScreenUsable) {
    Character(2, 5);
    SeedUserDocument();
    Open();
    profile->AddPoint("cp");
    profile->SaveStats();
    // Hides the screen while the save is in flight. The save must still finish, give its notice
    // and clear the saving state, or the reopened screen would refuse every tap.
    profile->Toggle();
    ASSERT_TRUE(NoticeIs("Stats saved!"));
    ASSERT_TRUE(Answer(true));
    profile->Toggle();
    world->Frames(1);
    EXPECT_FALSE(profile->Saving());
    EXPECT_EQ(profile->StatPoints(), 4);
    profile->AddPoint("cp");
    EXPECT_EQ(profile->StatPoints(), 3);
    // Just the first cp point was saved; the second one was given after reopening and is still
    // unsaved.
    EXPECT_EQ(InDocument()[1], 1);
}

TEST_F(StatAllocationTest, AFailedSaveShowsWhatIsStored) {
    Character(2, 5);
    // The document is seeded for another device, which makes the save fail. What it holds is noted
    // before the attempt, so the end of the test can show that nothing in it changed.
    SeedUserDocument("another-device");
    const std::array<int, 8> storedBefore = InDocument();
    const int docPoolBefore = DocumentPool();
    Open();
    profile->AddPoint("hp");
    profile->AddPoint("agi");
    profile->SaveStats();
    ASSERT_TRUE(Until([&] { return ErrorShown(); }));
    // Waited for separately, as the error may be up before the screen has left its saving state.
    ASSERT_TRUE(Until([&] { return !profile->Saving(); }));
    // The failed save takes back both points: the counters are at zero again and the pool is at 5,
    // on the screen and in the save model.
    EXPECT_EQ(profile->Allocation(), (std::array<int, 8>{}));
    EXPECT_EQ(Stored(), (std::array<int, 8>{}));
    EXPECT_EQ(profile->StatPoints(), 5);
    EXPECT_EQ(saves->data->statPts, 5);
    EXPECT_EQ(InDocument(), storedBefore);
    EXPECT_EQ(DocumentPool(), docPoolBefore);
}

}  // namespace
