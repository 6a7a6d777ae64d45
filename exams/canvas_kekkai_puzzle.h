// The Jounin exam's barrier code-breaking puzzle: four barriers, ten guesses each.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/so_dialogue.h"
#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/tween.h"
#include "ui/text.h"
#include "ui/widgets.h"

class UiShake;

// One row of the guess history: the two counts and the guess's pictures. Main thread only.
class HistoryEntry : public engine::Behaviour {
public:
    bool hasData = false;
    ui::Text* green = nullptr;
    ui::Text* yellow = nullptr;
    std::vector<ui::Image*> tokens;

    // Both counts as texts, picture i in tokens[i] (the rest hidden), and the row holds data.
    void SetData(int greenCount, int yellowCount, const std::vector<std::string>& pictures);
    // Both counts "0", no data, every picture hidden.
    void Clear();
};

// The third Jounin stage (window "Part3"). The exam screen plays `intro`, then activates the
// puzzle; the puzzle records its own pass and saves, then runs `OnFinish`, on which the exam
// screen hides the window and the puzzle and closes. Main thread only.
class CanvasKekkaiPuzzle : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasKekkaiPuzzle";
    static constexpr const char* kIntroDialogue = "dlg_jounin_kekkai_intro";
    static constexpr const char* kPassedDialogue = "dlg_jounin_kekkai_passed";
    static constexpr const char* kFailedDialogue = "dlg_jounin_kekkai_failed";
    static constexpr const char* kUnsealState = "BarrierUnseal";
    static constexpr int kFirstLevel = 2;
    static constexpr int kLastLevel = 5;
    static constexpr int kGuesses = 10;
    static constexpr double kUnsealSeconds = 1.0;
    static constexpr double kFailSeconds = 1.1;
    // The stage count a pass leaves at least.
    static constexpr int kStagePassed = 3;
    // Positions in `audioClips`.
    static constexpr int kPickedSfx = 0;
    static constexpr int kWrongSfx = 1;
    static constexpr int kBrokenSfx = 2;

    // Set by the exam screen each time it opens; run once per run, after any pass is recorded.
    std::function<void()> OnFinish;
    SODialogue intro, passed, failed;
    // Barrier pictures; the first number in a picture's name is its token count.
    std::vector<std::string> barriers;
    // The token set; a token is known by its picture's name.
    std::vector<std::string> tokens;
    // Its name contains "empty".
    std::string emptySlot;
    // The code slots; child 0 of each is its placeholder mark.
    engine::GameObject* sequenceContainer = nullptr;
    ui::Button* btnClearSelection = nullptr;
    ui::Button* btnActive = nullptr;
    ui::Button* btnInactive = nullptr;
    ui::Image* barrier = nullptr;
    engine::Animator* barrierAnimator = nullptr;
    UiShake* barrierShake = nullptr;
    // Each child carries a HistoryEntry; as many rows as guesses a barrier allows.
    engine::GameObject* history = nullptr;
    std::vector<std::string> audioClips;

    int level = kFirstLevel;
    int codeLength = 0;
    // The secret code as token names, one per slot.
    std::vector<std::string> code;
    int attempts = 0;
    bool solved = false;

    // A token button: the token into the first empty slot.
    void PickToken(const std::string& tokenName);
    // btnClearSelection: every slot empty again.
    void ClearSelection();
    // btnActive: the guess is scored and written into the history.
    void Submit();
    // Starts a barrier of that many tokens with a fresh code and an empty history.
    void LoadBarrier(int tokenCount);

    // The token names in the shown slots, in slot order (empty slots included by their name).
    std::vector<std::string> Guess() const;
    // (green, yellow) of a guess against a code: right token in the right slot, and a token of
    // the code in another slot; each token name counts once, green before yellow.
    static std::pair<int, int> Score(const std::vector<std::string>& code, const std::vector<std::string>& guess);
    // A picture's name: its reference's file name without folder or extension.
    static std::string PictureName(std::string_view picture);

    // "CanvasKekkaiPuzzle": the puzzle's layout, its root carrying the component.
    static void RegisterTemplate();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    engine::Routine Unseal();
    engine::Routine FailAfterShake();
    int FilledSlots() const;
    void RefreshButtons();
    void PlaySfx(int index, int channel) const;
    void RecordPass();
    void Finish(int run);

    // A broken barrier or a tenth wrong guess takes no further guess until it has played out.
    bool settling_ = false;
    engine::TweenId unsealTween_ = 0;
    // Set when this run's result has gone out; a run delivers one.
    bool delivered_ = false;
    // Counts the showings, so a late callback finds out whether its run is still the current one.
    int run_ = 0;
};
