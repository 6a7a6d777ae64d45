// The exam screen's summary panel: the stage and chapter controls, a poster, a title, a text.
#pragma once

#include <string>
#include <vector>

#include "data/ninja_rank.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// What the panel shows of one stage or chapter.
struct ExamSummary {
    std::string poster;
    std::string name;
    std::string desc;
};

// One chapter of a stage: `examIndex` counts stages from 0, `chapterIndex` chapters from 1.
struct SubChapter {
    int examIndex = 0;
    int chapterIndex = 1;
    ExamSummary summary;
};

// Lives inside the exam screen and is rebuilt with it. A stage control's child 0 is its
// completed mark and child 1 an overlay whose child 0 is the overlay's label; a stage whose
// label says "coming" (in any letter case) does not exist yet and is never unlocked. A chapter
// control's child 1 is its lock icon. Main thread only.
class CanvasExamSummary : public engine::Behaviour {
public:
    std::vector<ui::Button*> btnStages;
    // Chapters 1, 2 and 3; empty for exams without chapters.
    std::vector<ui::Button*> btnSubChapters;
    std::vector<ExamSummary> examSummaries;
    std::vector<SubChapter> subChapters;
    ui::Image* poster = nullptr;
    ui::Text* title = nullptr;
    ui::Text* desc = nullptr;
    // The exam shown, as the last stage info named it.
    NinjaRank examRank = NinjaRank::Genin;

    void ShowExamInfo(int stageIndex, NinjaRank rank);
    // Falls back to the stage's own info when the stage has no entry for the chapter.
    void ShowSubChapter(int stageIndex, int chapter);
    void ShowChapterLockIcon(int chapter, bool shown);

    // The parts of a stage control, none where the control lacks them.
    static engine::GameObject* CompletedMark(ui::Button* stage);
    static engine::GameObject* Overlay(ui::Button* stage);
    // Its overlay's label says the stage is still to come.
    static bool IsComing(ui::Button* stage);
    static engine::GameObject* LockIcon(ui::Button* chapter);

private:
    void Show(const ExamSummary& summary, std::string heading);
};
