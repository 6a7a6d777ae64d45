// The mission result: what one result grants by rank, level, difficulty and kind, and the offer.
#include <gtest/gtest.h>

#include <set>

#include "battle/battle_screen.h"
#include "battle/fighter_catalogue.h"
#include "data/catalogue_loader.h"
#include "data/material_manager.h"
#include "game_world.h"
#include "world/canvas_mission_complete.h"

using namespace testing_support;

namespace {

// Checks what a finished mission grants, first as a plain calculation and then on the result
// screen. Plan takes the player's data, the mission, the chosen details, the drops and the pet's
// level, and returns amounts along with optional JSON texts, which are empty when nothing is to be
// written. The screen tests call SetData and then Show, which rolls the drops and grants event
// currency. The chosen difficulty reaches the screen through the static missionDetailsValue, so
// that has to be set before SetData. This helper builds the mission they share, with no TP unless
// asked.
MissionData Mission(int gold, int xp, int tp = 0) {
    MissionData mission;
    mission.name = "Test Run";
    mission.SetGoldReward(gold);
    mission.SetXpReward(xp);
    mission.SetTpReward(tp);
    return mission;
}

TEST(MissionRewardPlan, XpGrowsBelowTheRanksCapAndOneLevelAtMost) {
    struct Case {
        const char* rank;
        int level;
        int xp;
        int gained;
        int wantLevel;
        int wantXp;
        int wantPoints;
    };
    // A Genin or a NinjaTutor gains nothing at level 20, a Chunin nothing at 40 and a
    // SpecialJounin nothing at 80. Level 5 takes 1118 XP: 1000 + 117 stays below it, 1000 + 118
    // reaches level 6 with 0 left, and 1000 + 200 leaves 82. In the last row level 1 costs 100,
    // and the other 99900 are kept as XP and not spent on further levels. A level gained brings 5
    // stat points.
    const Case cases[] = {
        {"Genin", 19, 0, 10, 19, 10, 0},
        {"Genin", 20, 0, 10, 20, 0, 0},
        {"NinjaTutor", 20, 0, 10, 20, 0, 0},
        {"Chunin", 39, 0, 10, 39, 10, 0},
        {"Chunin", 40, 0, 10, 40, 0, 0},
        {"Jounin", 59, 0, 10, 59, 10, 0},
        {"SpecialJounin", 80, 0, 10, 80, 0, 0},
        {"Genin", 5, 1000, 200, 6, 82, 5},
        {"Genin", 5, 1000, 118, 6, 0, 5},
        {"Genin", 5, 1000, 117, 5, 1117, 0},
        {"Genin", 1, 0, 100000, 2, 99900, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rank) + " " + std::to_string(c.level) + " +" + std::to_string(c.gained));
        PlayerData data;
        data.rank = c.rank;
        // With difficulty 1 in the call below, the XP is not scaled, so the gained column is
        // exactly what the plan has to work with.
        const MissionData mission = Mission(0, c.gained);
        const MissionRewardPlan plan =
            CanvasMissionComplete::Plan(data, c.level, c.xp, 0, mission, MissionDetailsValue(mission, 1), {}, std::nullopt);
        EXPECT_EQ(plan.level, c.wantLevel);
        EXPECT_EQ(plan.xp, c.wantXp);
        EXPECT_EQ(plan.statPts, c.wantPoints);
        // The level-up record must be there exactly when points are granted: a screen told of one
        // without the other would show the wrong result.
        EXPECT_EQ(plan.levelUp.has_value(), c.wantPoints > 0);
    }
}

TEST(MissionRewardPlan, DifficultyScalesGoldAndXpNotTpAndOnlyStoryMissionsEarnThem) {
    PlayerData data;
    data.rank = "Genin";
    MissionData mission = Mission(100, 50, 3);
    // Difficulty 3 turns 100 gold into 300 and 50 XP into 150, while the 3 TP stay as they are.
    // The stars text uses the mission's name as key and the difficulty as the number of stars.
    MissionRewardPlan plan = CanvasMissionComplete::Plan(data, 1, 0, 0, mission, MissionDetailsValue(mission, 3), {}, {});
    EXPECT_EQ(plan.gold, 300);
    EXPECT_EQ(plan.xpGained, 150);
    EXPECT_EQ(plan.tp, 3);
    ASSERT_TRUE(plan.jsonMissionStars);
    EXPECT_EQ(*plan.jsonMissionStars, R"({"Test Run":3})");

    // Only the battle type changes, so the missing gold, XP and stars come from the kind of battle
    // alone.
    mission.battleType = BattleType::BossHunt;
    plan = CanvasMissionComplete::Plan(data, 1, 0, 0, mission, MissionDetailsValue(mission, 3), {}, {});
    EXPECT_EQ(plan.gold, 0);
    EXPECT_EQ(plan.xpGained, 0);
    EXPECT_EQ(plan.tp, 3) << "every kind earns its TP";
    EXPECT_FALSE(plan.jsonMissionStars);

    // The mission itself carries 100 gold, yet none is granted without a chosen value: gold is
    // taken from the chosen details, whereas TP is read from the mission.
    plan = CanvasMissionComplete::Plan(data, 1, 0, 0, Mission(100, 50, 2), std::nullopt, {}, {});
    EXPECT_EQ(plan.gold, 0) << "no chosen mission, nothing scaled to grant";
    EXPECT_EQ(plan.tp, 2);
}

TEST(MissionRewardPlan, StarsKeepTheHighestDifficultyAndADamagedTextIsLeftAlone) {
    struct Case {
        std::string stored;
        int difficulty;
        std::optional<std::string> want;
    };
    // An empty result means that nothing is written. That holds when the stored difficulty is
    // equal or higher, and when the stored text cannot be parsed, so damaged progress is not
    // overwritten. When a better result replaces an old one, the entries of other missions keep
    // their values: Other stays 1 while Test Run goes from 1 to 3.
    const Case cases[] = {
        {"", 2, R"({"Test Run":2})"},
        {R"({"Test Run":2})", 1, std::nullopt},
        {R"({"Test Run":2})", 2, std::nullopt},
        {R"({"Other":1,"Test Run":1})", 3, R"({"Other":1,"Test Run":3})"},
        {"{not json", 3, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PlayerData data;
        data.jsonMissionStars = c.stored;
        const MissionData mission = Mission(1, 1);
        EXPECT_EQ(CanvasMissionComplete::Plan(data, 1, 0, 0, mission, MissionDetailsValue(mission, c.difficulty), {}, {})
                      .jsonMissionStars,
                  c.want);
    }
    PlayerData data;
    MissionData daily = Mission(1, 1);
    // The callback does nothing; that it is set at all is what marks the mission as a daily
    // challenge.
    daily.OnChallengeCompleted = [] {};
    EXPECT_FALSE(CanvasMissionComplete::Plan(data, 1, 0, 0, daily, MissionDetailsValue(daily, 2), {}, {}).jsonMissionStars)
        << "a daily challenge earns no stars";
}

TEST(MissionRewardPlan, MaterialsJoinTheStockAndThePetLearnsUpToItsLevelCap) {
    PlayerData data;
    data.rank = "Genin";
    // The stock is grouped by material type and then by id. One more fire scroll raises 2 to 3,
    // while the fur has no group yet, so "part" is added for it.
    data.jsonMaterials = R"({"scroll":{"scroll_fire":2}})";
    data.activePet = "pet_1";
    // The second number of the pet's pair grows by the mission's XP, 1007 + 40 = 1047, and the
    // first stays the same.
    data.jsonPets = R"({"pet_1":[1,1007]})";
    const SOMaterial fire{"scroll_fire", "Fire Scroll", MaterialType::Scroll, {}, ""};
    const SOMaterial fur{"white_fur", "White Fur", MaterialType::Part, {}, ""};
    const MissionData mission = Mission(0, 40);
    // A Genin at level 20 is at the cap, which shows that the pet's learning does not depend on
    // the character's. The last argument is the pet's level: 79 still learns, 80 does not, and no
    // value means that no pet took part.
    MissionRewardPlan plan =
        CanvasMissionComplete::Plan(data, 20, 0, 0, mission, MissionDetailsValue(mission, 1), {{fire, 1}, {fur, 3}}, 79);
    EXPECT_EQ(plan.jsonMaterials, std::optional<std::string>(R"({"scroll":{"scroll_fire":3},"part":{"white_fur":3}})"));
    EXPECT_EQ(plan.xpGained, 0) << "the character is at its cap";
    EXPECT_EQ(plan.jsonPets, std::optional<std::string>(R"({"pet_1":[1,1047]})")) << "the pet still learns";

    EXPECT_FALSE(CanvasMissionComplete::Plan(data, 20, 0, 0, mission, MissionDetailsValue(mission, 1), {}, 80).jsonPets);
    EXPECT_FALSE(CanvasMissionComplete::Plan(data, 20, 0, 0, mission, MissionDetailsValue(mission, 1), {}, std::nullopt).jsonPets)
        << "no pet fought";
    MissionData tower = mission;
    // The fur is still passed in for the tower mission, so it is the plan that leaves it out and
    // not a lack of drops.
    tower.battleData.mode = BattleMode::NinjaTower;
    EXPECT_FALSE(CanvasMissionComplete::Plan(data, 20, 0, 0, tower, MissionDetailsValue(tower, 1), {{fur, 1}}, {}).jsonMaterials);
    // A stock that cannot be parsed yields no new text. Writing one with only the new fur would
    // lose whatever was stored.
    data.jsonMaterials = "[damaged";
    EXPECT_FALSE(CanvasMissionComplete::Plan(data, 20, 0, 0, mission, MissionDetailsValue(mission, 1), {{fur, 1}}, {}).jsonMaterials);
}

// Works on the battle screen's own result canvas, which the fixture points to but does not own.
class ResultScreen : public GameWorld {
protected:
    ResultScreen() { screen = navigation->battleScreen->canvasMissionComplete; }
    CanvasMissionComplete* screen = nullptr;
};

TEST_F(ResultScreen, TheOfferShowsForStoryMissionsAndDoublesOnce) {
    MissionData mission = Mission(100, 50);
    // The value is static and read when the data is set, so it comes first. Difficulty 3 gives the
    // 300 gold and 150 XP expected below.
    MissionDetails::missionDetailsValue = MissionDetailsValue(mission, 3);
    screen->SetData(mission);
    EXPECT_EQ(screen->goldReward->text, "300");
    EXPECT_EQ(screen->xpReward->text, "150");
    EXPECT_TRUE(screen->btnDoubleXpGold->gameObject()->activeSelf());
    CanvasMissionComplete::DoubleXpAndGold();
    // The second call must change nothing: gold goes from 300 to 600 and not on to 1200.
    CanvasMissionComplete::DoubleXpAndGold();
    EXPECT_EQ(screen->goldReward->text, "600");
    EXPECT_EQ(screen->xpReward->text, "300");
    EXPECT_FALSE(screen->btnDoubleXpGold->gameObject()->activeSelf());

    // Three reasons to withhold the offer, each tried alone on a new mission. The unary plus turns
    // each lambda into a plain function pointer; without it the three would have different types
    // and could not share one braced list.
    for (auto set : {+[](MissionData& m) { m.OnChallengeCompleted = [] {}; },
                     +[](MissionData& m) { m.OnOfflineHuntCompleted = [] {}; },
                     +[](MissionData& m) { m.battleType = BattleType::BossRaid; }}) {
        MissionData other = Mission(100, 50);
        set(other);
        screen->SetData(other);
        EXPECT_FALSE(screen->btnDoubleXpGold->gameObject()->activeSelf());
    }
    // Without a chosen mission the gold reads 0 although the mission carries 100. The TP reads 0
    // because this mission has none.
    MissionDetails::missionDetailsValue.reset();
    screen->SetData(mission);
    EXPECT_EQ(screen->goldReward->text, "0");
    EXPECT_EQ(screen->tpReward->text, "0");
}

TEST_F(ResultScreen, DropsAreRolledFromEveryEnemysTableGroupedByMaterialAndRolledAfreshEachTime) {
    engine::GameObject::Create("Materials")->AddComponent<MaterialManager>();
    CatalogueLoader::Install(CatalogueLoader::LoadSync());
    // A fixed seed makes the rolls the same on every run. The screen holds only a pointer to the
    // generator, so it has to live until the last Show of the test.
    engine::Random seeded{3};
    screen->random = &seeded;
    navigation->battleScreen->gameObject()->SetActive(true);
    MissionData hunt = Mission(10, 10);
    const Characters boar{AssetRef{"objects/enemies/terrace_boar"}, EastMid};
    // One boar stands in the first stage and two in the second, so the 6 bristles are reached only
    // if the enemies of both stages are counted: 3 boars with 2 each.
    hunt.battleData.stages = {{-1, {Characters(AssetRef{"objects/player/main"}, WestMid), boar}}, {-1, {boar, boar}}};
    screen->SetData(hunt);
    screen->Show();
    int fur = 0, cells = 0;
    // Other materials may drop as well, depending on the rolls, so the cells are compared with the
    // sum of the counts and not with a fixed number.
    for (const auto& [material, count] : screen->materialRewards) {
        cells += count;
        if (material.id == "boar_bristle") fur = count;
    }
    EXPECT_EQ(fur, 6) << "three boars, each sure to drop two bristles";
    EXPECT_EQ(static_cast<int>(screen->rewardGrid->childCount()), cells) << "a cell for every piece dropped";
    std::set<std::string> ids;
    // insert reports false for an id that is already in the set, so a material listed twice fails
    // here.
    for (const auto& pair : screen->materialRewards) EXPECT_TRUE(ids.insert(pair.first.id).second) << "grouped";

    screen->Hide();
    screen->Show();
    // The sum is taken anew because the second roll may differ from the first. If the old cells
    // stayed, the grid would hold more than this sum.
    int again = 0;
    for (const auto& pair : screen->materialRewards) again += pair.second;
    Frames(1);
    EXPECT_EQ(static_cast<int>(screen->rewardGrid->childCount()), again) << "a new roll replaces the old one";

    hunt.battleData.mode = BattleMode::NinjaTower;
    screen->Hide();
    // Only the battle mode differs from the earlier runs, and the changed mission has to be set
    // again before it is shown.
    screen->SetData(hunt);
    screen->Show();
    EXPECT_TRUE(screen->materialRewards.empty()) << "a tower battle drops nothing";
    screen->Hide();
    navigation->battleScreen->gameObject()->SetActive(false);
}

// An event monster's currency shows as a cell and is granted at once, once per result however
// often the screen opens; a limited event's coins likewise; metadata that is not JSON, a range
// authored backwards and a plain enemy give nothing.
class EventDropScreen : public GameWorld {
protected:
    // The grants are read back from the user document, so the player is set and the document
    // seeded before any result is shown.
    EventDropScreen() : GameWorld(kAccess) {
        screen = navigation->battleScreen->canvasMissionComplete;
        PlayAs(kUserId);
        SeedUserDocument();
    }
    // The template name is built from the short name, so "lantern" becomes
    // "objects/enemies/test_lantern". The asset references in the stages must spell it the same
    // way to find the definition.
    static FighterDefinition Monster(const std::string& name, const std::string& metadata) {
        FighterDefinition d;
        d.templateName = "objects/enemies/test_" + name;
        d.name = name;
        d.metadata = metadata;
        return d;
    }
    CanvasMissionComplete* screen = nullptr;
};

TEST_F(EventDropScreen, EventCurrencyAndCoinsAreGrantedOncePerResult) {
    // The catalogue is loaded first, so that the definitions below are added to one that is
    // already filled.
    FighterCatalogue::EnsureLoaded();
    // Equal minimum and maximum fix the amount at 3, so the test needs no seeded generator.
    FighterCatalogue::Register(Monster("lantern", R"({"event_monster": true, "event_currency_id": "lantern_token",
        "event_currency_name": "Lantern Token", "event_currency_value_min": 3, "event_currency_value_max": 3})"));
    FighterCatalogue::Register(Monster("moth", R"({"limited_event_monster": true, "event_name": "moth_night",
        "event_coin_min": 2, "event_coin_max": 2})"));
    FighterCatalogue::Register(Monster("broken", "{not json"));
    // Uses the same currency as the lantern, so anything granted for the range 5 to 1 would move
    // the total away from 3.
    FighterCatalogue::Register(Monster("backwards", R"({"event_monster": true, "event_currency_id": "lantern_token",
        "event_currency_value_min": 5, "event_currency_value_max": 1})"));
    navigation->battleScreen->gameObject()->SetActive(true);
    MissionData hunt = Mission(10, 10);
    hunt.battleData.stages = {{-1,
                               {Characters(AssetRef{"objects/player/main"}, WestMid),
                                Characters(AssetRef{"objects/enemies/test_lantern"}, EastMid),
                                Characters(AssetRef{"objects/enemies/test_moth"}, EastTop),
                                Characters(AssetRef{"objects/enemies/test_broken"}, EastBot)}},
                              {-1, {Characters(AssetRef{"objects/enemies/test_backwards"}, EastMid)}}};
    // Each grant reads the document and then writes it: a settled store may still have the
    // write of a read that has just completed to carry out.
    auto settleGrants = [this] {
        // Four rounds leave room for a read and a write for each of the two grants.
        for (int i = 0; i < 4; ++i) Settle();
    };
    screen->SetData(hunt);
    screen->Show();
    settleGrants();
    // Event drops get one cell each whatever the amount: 3 tokens and 2 coins make 2 cells,
    // whereas materials get a cell for each piece.
    EXPECT_EQ(static_cast<int>(screen->rewardGrid->childCount()), 2) << "one cell for each event drop";
    EXPECT_EQ(IntAt(UserPath(), "metadata.lantern_token"), 3);
    EXPECT_EQ(IntAt(UserPath(), "metadata.limited_event_coin.amount"), 2);

    // The screen is shown again without a new SetData, so it is still the same result. A second
    // grant would bring the tokens to 6 and the coins to 4.
    screen->Hide();
    screen->Show();
    settleGrants();
    EXPECT_EQ(IntAt(UserPath(), "metadata.lantern_token"), 3) << "opened again, granted once";
    EXPECT_EQ(IntAt(UserPath(), "metadata.limited_event_coin.amount"), 2);
    screen->Hide();
    navigation->battleScreen->gameObject()->SetActive(false);
}

}  // namespace
