// The exams' progress in the saved game.
#include "exams/exam_progress.h"

#include "data/player_data.h"
#include "data/save_manager.h"

// Maps each exam to its fields in the saved game, for reading through Get and for forward-only
// writing through Record. Both treat a stored chapter of 0 as 1, so a save with stage 3 and
// chapter 0 reads as (3, 1). Ranks without an exam give none or false.
std::optional<std::pair<int, int>> ExamProgress::Get(NinjaRank rank, const PlayerData& data) {
    switch (rank) {
        case NinjaRank::Chunin:
            return std::pair{data.chuninExamStage, 0};
        case NinjaRank::Jounin:
            return std::pair{data.joninExamStage, 0};
        case NinjaRank::SpecialJounin:
            return std::pair{data.specialJoninExamStage, data.specialJoninExamSubChapter == 0 ? 1 : data.specialJoninExamSubChapter};
        case NinjaRank::NinjaTutor:
            return std::pair{data.ninjaTutorExamStage, data.ninjaTutorExamSubChapter == 0 ? 1 : data.ninjaTutorExamSubChapter};
        default:
            return std::nullopt;
    }
}

bool ExamProgress::Record(NinjaRank rank, int stage, int chapter) {
    PlayerData* data = Played();
    return data && Record(rank, stage, chapter, *data);
}

bool ExamProgress::Record(NinjaRank rank, int stage, int chapter, PlayerData& data) {
    // A stored chapter of 0 opens the stage like 1 does, so (n, 0) and (n, 1) are one place.
    auto place = [](int s, int c) { return std::pair{s, c == 0 ? 1 : c}; };
    auto forward = [&](int& s, int* c) {
        // Pairs compare by stage first, then chapter. With (2, 3) stored, (3, 1) is accepted and
        // (2, 2) refused; with (2, 0) stored, (2, 1) is refused as the same place. Equal progress
        // returns false, so a repeated result does not count as new.
        if (c ? place(stage, chapter) <= place(s, *c) : stage <= s) return false;
        s = stage;
        if (c) *c = chapter;
        return true;
    };
    switch (rank) {
        case NinjaRank::Chunin:
            return forward(data.chuninExamStage, nullptr);
        case NinjaRank::Jounin:
            return forward(data.joninExamStage, nullptr);
        case NinjaRank::SpecialJounin:
            return forward(data.specialJoninExamStage, &data.specialJoninExamSubChapter);
        case NinjaRank::NinjaTutor:
            return forward(data.ninjaTutorExamStage, &data.ninjaTutorExamSubChapter);
        default:
            return false;
    }
}
