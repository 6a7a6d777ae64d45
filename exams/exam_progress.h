// How far the played character has come in each promotion exam, as its saved game keeps it.
#pragma once

#include <optional>
#include <utility>

#include "data/ninja_rank.h"

class PlayerData;

// The progress of an exam is its stage count and, for the exams with chapters, the highest
// unlocked chapter of the current stage. It moves only forward: a result that arrives twice,
// or late, never takes a stage back. Main thread only (it works on the played character).
class ExamProgress {
public:
    // (stage count, unlocked chapter) of the exam; the chapter is 0 for exams without
    // chapters and at least 1 for the others. None for a rank that has no exam.
    static std::optional<std::pair<int, int>> Get(NinjaRank rank, const PlayerData& data);
    // Writes (stage, chapter) into the played character when it lies beyond the progress
    // held, and says whether it did. The chapter is ignored by the exams without chapters.
    static bool Record(NinjaRank rank, int stage, int chapter);
    static bool Record(NinjaRank rank, int stage, int chapter, PlayerData& data);
};
