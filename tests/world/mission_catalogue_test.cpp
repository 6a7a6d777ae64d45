// The authored missions: every grade offered, every battle, dialogue and drop resolvable.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "battle/fighter_catalogue.h"
#include "content/delivery.h"
#include "data/catalogue_loader.h"
#include "engine/paths.h"
#include "test_world.h"
#include "world/mission_catalogue.h"

namespace {

// The authored catalogue is checked against the data it refers to, and the parser against broken
// input. The first test loads missions, fighters and materials, then walks grade, mission, stage
// and character, looking up each fighter and its drops by name. Along the way it gathers flags and
// sets that are judged after the walk, because they concern the catalogue as a whole. The second
// test needs no content and hands small texts straight to Parse.
TEST(MissionCatalogue, EveryRankHasAGradeAndEveryMissionResolves) {
    testing_support::TestWorld world;
    MissionCatalogue::Reset();
    const MissionCatalogue::Data* data = MissionCatalogue::Get();
    ASSERT_NE(data, nullptr);
    const auto fightersText = engine::ReadFile(*content::Delivery::Resolve(FighterCatalogue::kReference));
    ASSERT_TRUE(fightersText);
    std::string error;
    const auto fighters = FighterCatalogue::Parse(*fightersText, error);
    ASSERT_TRUE(fighters) << error;
    // Holds pointers into the parsed fighters, which must therefore stay alive and unchanged
    // during the walk.
    std::map<std::string, const FighterDefinition*> templates;
    for (const FighterDefinition& f : *fighters) templates.emplace(f.templateName, &f);
    const CatalogueData catalogues = CatalogueLoader::LoadSync();
    std::set<std::string> materials;
    for (const SOMaterial& m : catalogues.materials.materials) materials.insert(m.id);

    std::set<NinjaRank> ranks;
    // One mission anywhere in the catalogue is enough to raise a flag, so these show that the
    // content exercises the feature at all.
    bool multiStage = false, restoring = false, unskippable = false;
    std::set<std::string> names;
    for (const MissionGrade& grade : data->grades) {
        ranks.insert(grade.rank);
        EXPECT_FALSE(grade.missions.empty()) << grade.grade;
        for (const MissionData& mission : grade.missions) {
            SCOPED_TRACE(mission.name);
            // The set spans all grades, so the same name in two different grades fails as well.
            EXPECT_TRUE(names.insert(mission.name).second) << "a name keys the stars: it must be unique";
            EXPECT_EQ(mission.grade, grade.grade);
            EXPECT_GT(mission.GetGoldReward(), 0);
            EXPECT_GT(mission.GetXpReward(), 0);
            multiStage |= mission.battleData.stages.size() > 1;
            // Restoring between stages means something only where there is a second stage, so a
            // single-stage mission with the setting does not count.
            restoring |= mission.battleData.restorePlayerStatsEveryStage && mission.battleData.stages.size() > 1;
            unskippable |= mission.dialogue && mission.dialogue->noSkipButton;
            int enemies = 0;
            for (const BattleStage& stage : mission.battleData.stages) {
                for (const Characters& c : stage.characters) {
                    const auto found = templates.find(c.assetRef.reference);
                    // Fatal, because the iterator is dereferenced right after.
                    ASSERT_NE(found, templates.end()) << c.assetRef.reference;
                    // The result rolls each enemy's own table: it may name only known materials.
                    for (const MaterialDrop& drop : found->second->drops)
                        EXPECT_TRUE(materials.count(drop.material.id)) << drop.material.id;
                    // The bool adds 1 for a character on the east side and 0 for others, so a
                    // stage listing none but allies adds nothing.
                    enemies += IsEastPosition(c.position);
                }
            }
            EXPECT_GT(enemies, 0);
            if (mission.dialogue) {
                EXPECT_FALSE(mission.dialogue->preDialogues.empty());
            }
        }
    }
    // Two grades of the same rank count once here, so the number of grades may be larger than
    // five.
    EXPECT_EQ(ranks.size(), 5u) << "a grade for every rank";
    EXPECT_TRUE(multiStage);
    EXPECT_TRUE(restoring);
    EXPECT_TRUE(unskippable);
}

// The reason is a fragment searched for in the error text, so the wording around it may change
// freely. Parse gets an empty second argument, and the last case expects the dialogue id it names
// to be reported as not found.
TEST(MissionCatalogue, AMalformedEntryFailsTheReadWithItsReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {R"([])", "groups"},
        {R"({"groups":[{"grade":"D","rank":"Kage","missions":[]}]})", "unknown rank Kage"},
        {R"({"groups":[{"grade":"D","rank":"Genin","missions":[{"name":"M","gold":-1,"battleData":{"stages":[{}]}}]}]})",
         "negative"},
        {R"({"groups":[{"grade":"D","rank":"Genin","missions":[{"name":"M","battleData":{"stages":[]}}]}]})", "stage"},
        {R"({"groups":[{"grade":"D","rank":"Genin","missions":[{"name":"M","dialogue":"dlg_x","battleData":{"stages":[{}]}}]}]})",
         "no dialogue dlg_x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(MissionCatalogue::Parse(c.text, {}, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
