// The quiz file is read whole or not at all: a question that could not be answered right
// must never reach a quiz that is passed against it.
#include <gtest/gtest.h>

#include "exams/quiz_catalogue.h"

namespace {

// Each case pairs a whole document with whether Parse must accept it. The two accepted ones each
// leave one list empty, so an empty list is fine while a missing one is not.
TEST(QuizCatalogue, AnUnanswerableItemFailsTheWholeRead) {
    // This item carries no "jutsu" key, which is why the same text reads in the chunin list and
    // fails in the jutsu list.
    const std::string good = R"({"question": "Q?", "choices": ["a", "b"], "correctAnswerIndex": 1})";
    struct Case {
        std::string text;
        bool reads;
    };
    // The refused indexes sit just outside the range: with two choices only 0 and 1 are valid, so
    // 2 and -1 both fail. An index written as the string "1" is refused rather than converted.
    const Case cases[] = {
        {R"({"chunin": [)" + good + R"(], "jutsu": []})", true},
        {R"({"chunin": [], "jutsu": [{"jutsu": "fire-0", "question": "Q?", "choices": ["a", "b"], "correctAnswerIndex": 0}]})", true},
        {R"({"chunin": [], "jutsu": [)" + good + "]}", false},
        {R"({"chunin": [{"question": "Q?", "choices": ["a", "b"], "correctAnswerIndex": 2}], "jutsu": []})", false},
        {R"({"chunin": [{"question": "Q?", "choices": ["a", "b"], "correctAnswerIndex": -1}], "jutsu": []})", false},
        {R"({"chunin": [{"question": "Q?", "choices": ["a", "b", "c", "d", "e"], "correctAnswerIndex": 0}], "jutsu": []})", false},
        {R"({"chunin": [{"question": "", "choices": ["a", "b"], "correctAnswerIndex": 0}], "jutsu": []})", false},
        {R"({"chunin": [{"question": "Q?", "choices": ["a", 2], "correctAnswerIndex": 0}], "jutsu": []})", false},
        {R"({"chunin": [{"question": "Q?", "choices": ["a", "b"], "correctAnswerIndex": "1"}], "jutsu": []})", false},
        {R"({"chunin": [)" + good + "]}", false},
        {"[]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(QuizCatalogue::Parse(c.text, error).has_value(), c.reads) << error;
        // The error text doubles as a signal: it must be filled when the read fails and stay empty
        // when it succeeds.
        EXPECT_EQ(error.empty(), c.reads);
    }
}

TEST(QuizCatalogue, TheRightAnswerIsTheAuthoredOne) {
    std::string error;
    auto lists = QuizCatalogue::Parse(
        R"({"chunin": [{"question": "Q?", "choices": ["a", "b", "c"], "correctAnswerIndex": 2}],
            "jutsu": [{"jutsu": "wind-1", "question": "J?", "choices": ["x", "y"], "correctAnswerIndex": 1}]})",
        error);
    ASSERT_TRUE(lists) << error;
    EXPECT_EQ(lists->chunin.at(0).choices, (std::vector<std::string>{"a", "b", "c"}));
    // The index counts from zero, so 2 picks "c", the last of three.
    EXPECT_EQ(lists->chunin.at(0).correctAnswerIndex, 2);
    EXPECT_EQ(lists->jutsu.at(0).jutsu.id, "wind-1");
    EXPECT_EQ(lists->jutsu.at(0).correctAnswerIndex, 1);
}

}  // namespace
