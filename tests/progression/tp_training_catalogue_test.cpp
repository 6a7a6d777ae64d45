// The TP trainings from content: the authored file, and what a malformed one is refused for.
#include <gtest/gtest.h>

#include "progression/tp_training_catalogue.h"

namespace {

// Gives TpTrainingCatalogue::Parse one readable text and several broken ones, expecting a value or
// an error that names the reason, then reads the authored trainings through Get. Parse reports
// through its return value and the error string together, so both are checked for each text.
TEST(TpTrainingCatalogue, MalformedTrainingsAreRefusedWithTheirReason) {
    // One stage with no characters is enough for a training to be read; only an empty stage list
    // is refused below.
    const std::string battle = R"("battleData": {"battleBackId": 0, "stages": [{"characters": []}]})";
    struct Case {
        std::string text;
        const char* reason;  // empty: read
    };
    const Case cases[] = {
        {R"({"trainings": [{"id": "a", "name": "A", "tp": 2, )" + battle + "}]}", ""},
        {R"({"list": []})", "\"trainings\" list"},
        {R"({"trainings": [{"id": "a", "name": "A", )" + battle + "}]}", "needs an id"},
        {R"({"trainings": [{"id": "a.b", "name": "A", "tp": 2, )" + battle + "}]}", "plain"},
        {R"({"trainings": [{"id": "a", "name": "A", "tp": 2, )" + battle + R"(}, {"id": "a", "name": "B", "tp": 1, )" +
             battle + "}]}",
         "unique"},
        {R"({"trainings": [{"id": "a", "name": "A", "tp": -1, )" + battle + "}]}", "not negative"},
        {R"({"trainings": [{"id": "a", "name": "A", "tp": 1, "battleData": {"battleBackId": 0, "stages": []}}]})",
         "needs a stage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto read = TpTrainingCatalogue::Parse(c.text, error);
        EXPECT_EQ(read.has_value(), std::string(c.reason).empty()) << error;
        if (!read) {
            // Matches a fragment, so the wording around the reason may change freely.
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}

TEST(TpTrainingCatalogue, TheAuthoredTrainingsAreReadAndEachPaysTp) {
    // Keeps the result independent of what an earlier test in this process loaded.
    TpTrainingCatalogue::Reset();
    const std::vector<TpTraining>* trainings = TpTrainingCatalogue::Get();
    ASSERT_NE(trainings, nullptr);
    ASSERT_FALSE(trainings->empty());
    for (const TpTraining& t : *trainings) {
        // Stricter than the "not negative" reason above: a training authored with 0 TP fails here.
        EXPECT_GT(t.mission.GetTpReward(), 0) << t.id;
        EXPECT_EQ(t.mission.battleType, BattleType::Misc) << t.id;
    }
}

}  // namespace
