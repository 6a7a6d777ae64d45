// The exams' catalogue: the sample exams hold what their stage flow needs, and a malformed
// file is refused whole with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/template.h"
#include "exams/exam_catalogue.h"
#include "exams/promotion_exam.h"
#include "test_world.h"

namespace {

// Returns the first window whose name contains the key, so "Part2" also finds a longer name built
// around it. The pointer leads into the exam's own list and holds only as long as that list is
// unchanged; it is null when no name matches.
const ExamWindowDef* WindowNamed(const ExamDefinition& exam, const std::string& key) {
    for (const ExamWindowDef& w : exam.windows) {
        if (w.name.find(key) != std::string::npos) return &w;
    }
    return nullptr;
}

TEST(ExamCatalogue, EverySampleExamHoldsItsStagesWindowsBattlesAndTests) {
    testing_support::TestWorld world;
    ExamCatalogue::Reset();
    // The windows of the tests name their screen as a template, so the templates have to be
    // registered before the lookups below can find them.
    PromotionExam::RegisterTemplates();
    struct Case {
        NinjaRank rank;
        std::size_t stages;
        std::vector<std::string> battles;
        std::vector<std::string> tests;
    };
    // For each exam: the number of stages, the name parts of the windows that carry a mission, and
    // the name parts of those that carry a test screen.
    const Case cases[] = {
        {NinjaRank::Chunin, 5, {"Part2", "Part3", "Part4", "Part5"}, {"Part1"}},
        {NinjaRank::Jounin, 5, {"Part2", "Part4", "Part5"}, {"Part1", "Part3"}},
        {NinjaRank::SpecialJounin, 6, {"Stage1b", "Stage2b", "Stage3b", "Stage4b", "Stage5b", "Stage6a", "Stage6b", "Stage6c"},
         {"Stage1a", "MinigameRunner", "Stage3a", "MinigameFPS", "MinigameHeal"}},
        {NinjaRank::NinjaTutor, 6, {"Stage1b", "Stage2b", "Stage3b", "Stage4b"},
         {"WeaponWeights", "BodyFigures", "FruitNinja", "ChakraBuildUp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.rank)));
        const ExamDefinition* exam = ExamCatalogue::Find(c.rank);
        ASSERT_NE(exam, nullptr);
        EXPECT_EQ(exam->stages.size(), c.stages);
        for (const std::string& key : c.battles) {
            const ExamWindowDef* w = WindowNamed(*exam, key);
            ASSERT_NE(w, nullptr) << key;
            ASSERT_TRUE(w->mission) << key;
            // A character at the exam's own level fights enemies of that level.
            EXPECT_EQ(w->mission->level, PromotionExam::LevelGate(c.rank)) << key;
        }
        for (const std::string& key : c.tests) {
            const ExamWindowDef* w = WindowNamed(*exam, key);
            ASSERT_NE(w, nullptr) << key;
            EXPECT_TRUE(content::Templates::Find(w->component)) << key << " carries " << w->component;
        }
        // Each stage has its first chapter, and no two windows hold one chapter.
        std::set<std::pair<int, int>> places;
        // The second member of insert's result is false when the pair is already there, so two
        // windows at stage 2, chapter 1 would fail at the later one.
        for (const ExamWindowDef& w : exam->windows) EXPECT_TRUE(places.insert({w.stage, w.chapter}).second) << w.name;
        const std::size_t windowsOfChapterOne =
            std::count_if(exam->windows.begin(), exam->windows.end(), [](const ExamWindowDef& w) { return w.chapter == 1; });
        // No place occurs twice, so as many first chapters as stages means one for each stage. The
        // tutor exam is the exception: it has six stages but only four windows with a first
        // chapter.
        EXPECT_EQ(windowsOfChapterOne, c.rank == NinjaRank::NinjaTutor ? 4u : c.stages);
    }
    const ExamWindowDef* clip = WindowNamed(*ExamCatalogue::Find(NinjaRank::SpecialJounin), "Stage6b");
    // Checks the pointer before the video, and stops the test if either is missing, because the
    // next line reads through both.
    ASSERT_TRUE(clip && clip->video);
    EXPECT_GT(clip->video->seconds, 0);
}

TEST(ExamCatalogue, AMalformedFileIsRefusedWithItsReason) {
    // A fragment and not a whole document: it is spliced into the mission object of the cases
    // below, whose closing braces follow it.
    const std::string battle = R"("battleData": {"stages": [{"characters": [{"assetRef": "objects/player/main", "position": 0}]}]})";
    struct Case {
        std::string text;
        const char* reason;
    };
    // Each entry breaks one rule, such as a window at stage 2 of an exam with a single stage, a
    // mission of level 0 or a clip of 0 seconds.
    const Case cases[] = {
        {"[]", "expected an object with an \"exams\" list"},
        {R"({"exams": [{"rank": "Genin", "reference": "X", "title": "X", "stages": [], "windows": []}]})", "no exam leads to rank Genin"},
        {R"({"exams": [{"rank": "Chunin", "reference": "X", "title": "X", "stages": [{"desc": "d"}], "windows": []}]})",
         "a stage needs a name"},
        {R"({"exams": [{"rank": "Chunin", "reference": "X", "title": "X", "stages": [{"name": "a"}], "windows": [{"name": "Part2", "stage": 2}]}]})",
         "windows[0] needs a name, a stage of the exam"},
        {R"({"exams": [{"rank": "Chunin", "reference": "X", "title": "X", "stages": [{"name": "a"}], "windows": [{"name": "Part1", "mission": {"name": "m", "level": 0, )" +
             battle + "}}]}]}",
         "mission needs a name, a level from 1"},
        {R"({"exams": [{"rank": "Chunin", "reference": "X", "title": "X", "stages": [{"name": "a"}], "windows": [{"name": "Part1", "video": {"clip": "c", "seconds": 0}}]}]})",
         "video needs a clip and a length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        std::string error;
        EXPECT_FALSE(ExamCatalogue::Parse(c.text, error));
        // The reason is only part of the message, so the parser may add more around it, such as
        // the place of the fault.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    // The text of the level 0 case with level 20 in its place. That it parses shows that the level
    // alone caused the refusal, and that a window may leave out its stage.
    EXPECT_TRUE(ExamCatalogue::Parse(R"({"exams": [{"rank": "Chunin", "reference": "X", "title": "X", "stages": [{"name": "a"}], "windows": [{"name": "Part1", "mission": {"name": "m", "level": 20, )" +
                                         battle + "}}]}]}",
                                     error))
        << error;
}

}  // namespace
