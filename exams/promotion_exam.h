// The promotion exam screens the village's rank road opens, one per rank above Genin.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/division_type.h"
#include "data/ninja_rank.h"
#include "hub/hub_screen.h"
#include "ui/widgets.h"

class CanvasExamSummary;
namespace services {
class VideoPlayer;
}

// A window of chapter 2 or 3 of a stage; `examId` counts stages from 0.
struct SubChapterWindow {
    int examId = 0;
    int chapterId = 2;
    engine::GameObject* window = nullptr;
};

// A clip player tied to the window whose battle it precedes.
struct VideoPreview {
    engine::GameObject* examWindow = nullptr;
    services::VideoPlayer* video = nullptr;
};

// Created by the village from its template with the handle of that load. The screen runs one
// exam: its summary panel picks a stage and a chapter, Begin checks the gates and opens the
// chapter's window, and what the window holds (a battle, a test, a minigame, a clip and a
// battle) reports back through the callbacks the screen sets each time it opens. Each window's
// name says what it runs. Every close disposes the screen, its load with it, so the next visit
// rebuilds everything from the saved game; the callbacks of a run therefore record at most
// once. A battle's result arrives after the screen is gone, through the battle's own slots.
// Main thread only.
class PromotionExam : public HubScreen {
public:
    static constexpr const char* kCompleted = "You have completed this stage/chapter.";
    static constexpr const char* kComingSoon = "Coming Soon.";
    static constexpr const char* kFightAlone =
        "It is recommended to bring teammates with you for this battle.\nFight alone?";
    static constexpr const char* kNoTeammates = "Not possible with teammates.";
    static constexpr const char* kResetQuestion = "This will reset your chunin exam progress.\nProceed?";
    static constexpr const char* kResetDone = "Chunin exam progress reset successfully.";
    // The level each exam is taken at, exactly, and what a character of another level is told.
    static int LevelGate(NinjaRank rank);
    static std::string NotQualifiedMessage(NinjaRank rank);

    NinjaRank rank = NinjaRank::Chunin;
    CanvasExamSummary* canvasSummary = nullptr;
    engine::GameObject* canvasVideos = nullptr;
    engine::GameObject* btnClaimReward = nullptr;
    ui::Button* btnBegin = nullptr;
    // Holds the division selection of the promotion.
    engine::GameObject* prePromotion = nullptr;
    // One window per stage, in stage order, each holding the stage's first chapter.
    std::vector<engine::GameObject*> exams;
    std::vector<SubChapterWindow> subChapters;
    std::vector<VideoPreview> videoPreviews;
    int selectedExam = 0;
    int selectedChapter = 1;
    int unlockedSubChapter = 0;
    DivisionType chosenDivision = DivisionType::Intelligence;

    // (stage count, unlocked chapter) of this screen's exam in the saved game.
    std::optional<std::pair<int, int>> GetProgress() const;

    void Begin();
    void SelectExam(int stageIndex);
    void SelectChapter(int chapter);
    void ClaimRewards();
    // Shown to hidden disposes the screen.
    void Toggle();
    // The Chunin exam's way back to its first stage, after a question.
    void Reset();

    void ResetStageButtons();
    void RefreshStageButtons();
    void UnlockChapterIcons();

    // Runs what the window holds, then pops it in (true) or hides it (false).
    void OpenExamWindow(bool shown, engine::GameObject* window);
    // Starts the window's battle with a won battle recording (stage, chapter), and closes.
    void StartExamBattle(engine::GameObject* window, int stage, int chapter);
    void WireStageCallbacks();
    // The funds bar, the player status and the village.
    void SetHudVisible(bool shown);
    void CloseWithTransition();
    // Closes the exam screen (its load with it) and refreshes the village's rank road.
    void Close();

    // "ChuninExam", "JouninExam", "SpecialJouninExam" and "NinjaTutorExam", from the exams'
    // catalogue, and the templates of what their windows carry.
    static void RegisterTemplates();

    // What a window's name makes it run (defined with the exams' key tables).
    struct Step;

protected:
    void OnEnable() override;

private:
    const Step* StepOf(const engine::GameObject* window) const;
    void RunStarter(engine::GameObject* window);
    void WithTeammatesRecommended(engine::GameObject* window, std::function<void()> fight);
    void BeginBattle(engine::GameObject* window, const Step& step);
    void PlayVideoThenBattle(engine::GameObject* window, const Step& step);
    void StartMinigame(engine::GameObject* window);
    void BackToSummary(engine::GameObject* window);
    static void Curtain(std::function<void()> covered);
    static void Notice(const std::string& message, std::function<void()> ok = {});
    static void Save();
    bool closed_ = false;
    // The division the character had before a stage's battle set its own, to be put back
    // unless the battle is won.
    std::optional<std::string> divisionBeforeBattle_;
};
