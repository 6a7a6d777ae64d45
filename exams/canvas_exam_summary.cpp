// The exam summary panel.
#include "exams/canvas_exam_summary.h"

#include <algorithm>
#include <cctype>

#include "ui/widgets.h"

namespace {

// Takes null and passes null on, so lookups can be chained: a missing overlay gives a missing
// label, with no test between the steps.
engine::GameObject* ChildAt(engine::GameObject* object, std::size_t index) {
    if (!object || object->childCount() <= index) return nullptr;
    return object->child(index);
}

}  // namespace

engine::GameObject* CanvasExamSummary::CompletedMark(ui::Button* stage) {
    return stage ? ChildAt(stage->gameObject(), 0) : nullptr;
}

engine::GameObject* CanvasExamSummary::Overlay(ui::Button* stage) {
    return stage ? ChildAt(stage->gameObject(), 1) : nullptr;
}

// Looks at the overlay's first child for a text. With no overlay, no child or no text on it, the
// stage counts as not coming.
bool CanvasExamSummary::IsComing(ui::Button* stage) {
    const ui::Text* label = nullptr;
    if (engine::GameObject* text = ChildAt(Overlay(stage), 0)) label = text->GetComponent<ui::Text>();
    if (!label) return false;
    std::string lower = label->text;
    // Works on a lowered copy, so "Coming Soon" matches and the label keeps its case. The unsigned
    // char parameter matters because tolower is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("coming") != std::string::npos;
}

engine::GameObject* CanvasExamSummary::LockIcon(ui::Button* chapter) {
    return chapter ? ChildAt(chapter->gameObject(), 1) : nullptr;
}

void CanvasExamSummary::Show(const ExamSummary& summary, std::string heading) {
    if (title) title->text = std::move(heading);
    if (desc) desc->text = summary.desc;
    if (poster) poster->sprite = summary.poster;
}

void CanvasExamSummary::ShowExamInfo(int stageIndex, NinjaRank rank) {
    // Kept even when the index is out of range, because ShowSubChapter falls back with this rank.
    examRank = rank;
    if (stageIndex < 0 || stageIndex >= static_cast<int>(examSummaries.size())) return;
    const ExamSummary& entry = examSummaries[static_cast<std::size_t>(stageIndex)];
    // Index 1 of six stage controls reads "Stage 2/6: " and the name. The total comes from the
    // controls, not from the summaries.
    Show(entry, "Stage " + std::to_string(stageIndex + 1) + "/" + std::to_string(btnStages.size()) + ": " + entry.name);
    // For a Special Jounin the third chapter's control shows on the sixth stage and hides on the
    // others; for other ranks it is left as it was.
    if (rank == NinjaRank::SpecialJounin && btnSubChapters.size() > 2 && btnSubChapters[2])
        btnSubChapters[2]->gameObject()->SetActive(stageIndex == 5);
}

void CanvasExamSummary::ShowSubChapter(int stageIndex, int chapter) {
    auto it = std::find_if(subChapters.begin(), subChapters.end(), [&](const SubChapter& s) {
        return s.examIndex == stageIndex && s.chapterIndex == chapter;
    });
    if (it == subChapters.end()) return ShowExamInfo(stageIndex, examRank);
    Show(it->summary, "Stage " + std::to_string(stageIndex + 1) + "-" + std::to_string(chapter) + "/" +
                          std::to_string(btnStages.size()) + ": " + it->summary.name);
}

void CanvasExamSummary::ShowChapterLockIcon(int chapter, bool shown) {
    // Chapters count from 1 and the list from 0, so chapter 3 is entry 2; a number outside the
    // list is ignored.
    if (chapter < 1 || chapter > static_cast<int>(btnSubChapters.size())) return;
    if (engine::GameObject* lock = LockIcon(btnSubChapters[static_cast<std::size_t>(chapter - 1)])) lock->SetActive(shown);
}
