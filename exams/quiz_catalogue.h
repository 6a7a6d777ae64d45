// The exams' quiz questions, from content.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "exams/so_quiz_item.h"

// catalogues/exam_quiz.json: {"chunin": [items], "jutsu": [items with "jutsu": id]}, an item
// being {"question", "choices", "correctAnswerIndex"}. Read whole or not at all: the answers
// are what a pass is checked against, so an item whose right answer is not among its choices
// fails the read with its reason (logged). Main thread only.
class QuizCatalogue {
public:
    static constexpr const char* kReference = "catalogues/exam_quiz.json";
    // The answer controls each quiz has; an item with more choices could not be answered.
    static constexpr std::size_t kMaxChoices = 4;

    struct Lists {
        std::vector<SOQuizItem> chunin;
        std::vector<SOQuizItemSkill> jutsu;
    };

    // Read on first use; none when the file cannot be read.
    static const Lists* Get();
    static std::optional<Lists> Parse(const std::string& text, std::string& error);
    static void Reset();
};
