// One authored question of the exams' quizzes, and its jutsu-recognition form.
#pragma once

#include <string>
#include <vector>

#include "data/so_jutsu.h"

struct SOQuizItem {
    std::string question;
    // In display order; a new item starts with four placeholders.
    std::vector<std::string> choices{"A", "B", "C", "D"};
    int correctAnswerIndex = 0;

    friend bool operator==(const SOQuizItem&, const SOQuizItem&) = default;
};

// The jutsu whose icon and description are shown: the catalogue names it by id, and the
// quiz fills the rest from the jutsu catalogue when it runs.
struct SOQuizItemSkill : SOQuizItem {
    SOJutsu jutsu;

    friend bool operator==(const SOQuizItemSkill&, const SOQuizItemSkill&) = default;
};
