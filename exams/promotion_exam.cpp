// The promotion exam screens: the stage flow of each exam, from the summary to the results.
#include "exams/promotion_exam.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>

#include "battle/battle_system.h"
#include "battle/to_battle.h"
#include "content/template.h"
#include "data/content_catalogue.h"
#include "data/save_manager.h"
#include "data/wallet.h"
#include "engine/debug_log.h"
#include "exams/canvas_chunin_exam_quiz.h"
#include "exams/canvas_exam_summary.h"
#include "exams/canvas_jounin_exam_hand_seals.h"
#include "exams/canvas_kekkai_puzzle.h"
#include "exams/exam_catalogue.h"
#include "exams/exam_claim.h"
#include "exams/minigame_body_figures.h"
#include "exams/minigame_chakra_build_up.h"
#include "exams/minigame_fps.h"
#include "exams/minigame_runner.h"
#include "exams/minigame_weapon_selection.h"
#include "exams/exam_progress.h"
#include "exams/minigame_fruit_ninja.h"
#include "exams/minigame_heal.h"
#include "exams/minigame_weapon_weight.h"
#include "exams/minigame_multiple_choice.h"
#include "exams/stage_dialogue.h"
#include "hub/canvas_player_status.h"
#include "hub/hub_navigation.h"
#include "services/video_player.h"
#include "shell/audio_manager.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "world/village_screen.h"

// What a window runs, found by the first key its name contains. Battles record the
// (stage, chapter) of the step; a minigame's pair is what its pass records.
struct PromotionExam::Step {
    // Battle asks for consent when there are no teammates, SoloBattle refuses to start with them,
    // and VideoBattle asks like Battle but plays a preview first. Puzzle shows its game straight
    // after the intro, while FlagMinigame and Runner share StartMinigame and differ in how their
    // results are wired.
    enum class Kind { Battle, SoloBattle, Puzzle, FlagMinigame, Runner, VideoBattle };
    const char* key;
    Kind kind;
    int stage;
    int chapter;
    // Written to the character just before the battle; empty when the step leaves the division
    // alone.
    std::optional<DivisionType> division;
};

namespace {

using Step = PromotionExam::Step;
using Kind = Step::Kind;

// Keys are matched as substrings in table order, so a key contained in another one would have to
// come after it. A window that matches no row simply opens without a starter.
constexpr Step kChuninSteps[] = {
    {"Part2", Kind::Battle, 2, 0, {}},
    {"Part3", Kind::SoloBattle, 3, 0, {}},
    {"Part4", Kind::Battle, 4, 0, {}},
    {"Part5", Kind::Battle, 5, 0, {}},
};
constexpr Step kJouninSteps[] = {
    {"Part2", Kind::SoloBattle, 2, 0, {}},
    {"Part3", Kind::Puzzle, 3, 0, {}},
    {"Part4", Kind::Battle, 4, 0, {}},
    {"Part5", Kind::Battle, 5, 0, {}},
};
// The recorded pair can't be read off the key: Stage6a is stage 5, chapter 2, while Stage6c is
// stage 6, chapter 0.
constexpr Step kSpecialJouninSteps[] = {
    {"Stage1b", Kind::Battle, 1, 1, DivisionType::Intelligence},
    {"MinigameRunner", Kind::Runner, 1, 2, {}},
    {"Stage2b", Kind::Battle, 2, 1, DivisionType::Assault},
    {"Stage3a", Kind::FlagMinigame, 2, 2, {}},
    {"Stage3b", Kind::Battle, 3, 1, DivisionType::Sensation},
    {"MinigameFPS", Kind::FlagMinigame, 3, 2, {}},
    {"Stage4b", Kind::Battle, 4, 1, DivisionType::Offense},
    {"MinigameHeal", Kind::FlagMinigame, 4, 2, {}},
    {"Stage5b", Kind::Battle, 5, 1, DivisionType::Medical},
    {"Stage6a", Kind::Battle, 5, 2, {}},
    {"Stage6b", Kind::VideoBattle, 5, 3, {}},
    {"Stage6c", Kind::Battle, 6, 0, {}},
};
// A trial is recorded as chapter 2 of the stage numbered one below the battle that follows it:
// WeaponWeights is 0, 2 and Stage1b is 1, 0.
constexpr Step kNinjaTutorSteps[] = {
    {"WeaponWeights", Kind::FlagMinigame, 0, 2, {}},
    {"Stage1b", Kind::Battle, 1, 0, {}},
    {"BodyFigures", Kind::FlagMinigame, 1, 2, {}},
    {"Stage2b", Kind::Battle, 2, 0, {}},
    {"FruitNinja", Kind::FlagMinigame, 2, 2, {}},
    {"Stage3b", Kind::Battle, 3, 0, {}},
    {"ChakraBuildUp", Kind::FlagMinigame, 3, 2, {}},
    {"Stage4b", Kind::Battle, 4, 0, {}},
};

// Ranks without an exam get an empty span, so StepOf finds nothing for them.
std::span<const Step> StepsOf(NinjaRank rank) {
    switch (rank) {
        case NinjaRank::Chunin: return kChuninSteps;
        case NinjaRank::Jounin: return kJouninSteps;
        case NinjaRank::SpecialJounin: return kSpecialJouninSteps;
        case NinjaRank::NinjaTutor: return kNinjaTutorSteps;
        default: return {};
    }
}

// The minigame a window carries, on the window or its first child, with the callbacks of its
// result family; none when the window carries no minigame.
template <typename T>
T* Carried(engine::GameObject* window) {
    if (!window) return nullptr;
    if (T* own = window->GetComponent<T>()) return own;
    return window->childCount() > 0 ? window->child(0)->GetComponent<T>() : nullptr;
}

// The callbacks of one run share this: a component that reports twice is heard once.
struct Once {
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    // Copies share the flag through the pointer, so it holds however often a std::function copies
    // its captures. The first call swaps false for true and returns true; later calls get true
    // back and return false.
    bool operator()() const { return !std::exchange(*done, true); }
};

}  // namespace

// Begin compares the character's level with this number, and NotQualifiedMessage prints it. Ranks
// without an exam get 0.
int PromotionExam::LevelGate(NinjaRank rank) {
    switch (rank) {
        case NinjaRank::Chunin: return 20;
        case NinjaRank::Jounin: return 40;
        case NinjaRank::SpecialJounin: return 60;
        case NinjaRank::NinjaTutor: return 80;
        default: return 0;
    }
}

std::string PromotionExam::NotQualifiedMessage(NinjaRank rank) {
    return "You are not qualified to take the " + GameUtility::SplitCamelCase(ToString(rank)) +
           " exam yet.\nLevel Required: " + std::to_string(LevelGate(rank));
}

// The first number counts the finished stages, which makes it the index of the stage now open; the
// second is the highest chapter open in it. Empty when no character is being played or
// ExamProgress has nothing for this rank.
std::optional<std::pair<int, int>> PromotionExam::GetProgress() const {
    const PlayerData* data = Played();
    return data ? ExamProgress::Get(rank, *data) : std::nullopt;
}

// ---- Opening and closing ------------------------------------------------------------------

void PromotionExam::OnEnable() {
    if (closed_) return;
    OpenExamWindow(true, canvasSummary ? canvasSummary->gameObject() : nullptr);
    SelectExam(0);
    WireStageCallbacks();
    // The reset has to come before the refresh: it locks the stage controls and takes their marks
    // away, while RefreshStageButtons only opens controls and sets marks.
    ResetStageButtons();
    RefreshStageButtons();
}

// Hiding is final. An active screen goes through Close and is destroyed, so only a screen that is
// not yet active gets shown here. The result callbacks rely on this and use Toggle to leave the
// exam.
void PromotionExam::Toggle() {
    if (closed_) return;
    if (gameObject()->activeSelf()) return Close();
    gameObject()->SetActive(true);
}

void PromotionExam::Close() {
    if (closed_) return;
    // Set before anything is hidden, so a call that comes back into Toggle, Close or OnEnable
    // during the teardown returns at once and the screen is destroyed a single time.
    closed_ = true;
    for (engine::GameObject* window : exams) {
        if (window) window->SetActive(false);
    }
    if (HubNavigation* manager = HubNavigation::Instance; manager && manager->villageScreen) {
        // Cleared only while it still points here, so another exam screen the village may hold by
        // now is not forgotten.
        if (manager->villageScreen->promotionExam == this) manager->villageScreen->promotionExam = nullptr;
        manager->villageScreen->RefreshRankProgress();
    }
    engine::Destroy(gameObject());
}

void PromotionExam::CloseWithTransition() {
    // The curtain can call back after this screen is destroyed. The callback therefore holds a Ref
    // and does nothing once that is empty, as do the other delayed callbacks that use the screen.
    engine::Ref<PromotionExam> self = RefAs(this);
    // The village comes back before the close refreshes its rank road.
    Curtain([self] {
        if (PromotionExam* exam = self.get()) exam->SetHudVisible(true);
        if (PromotionExam* exam = self.get()) exam->Toggle();
    });
}

// StartMinigame turns the funds, the player status and the village off together once the curtain
// covers the screen. Every way out of such a minigame has to turn them on again before the exam
// closes, or the player returns to a village that is not shown.
void PromotionExam::SetHudVisible(bool shown) {
    if (GameManager* manager = GameManager::Instance; manager && manager->canvasFunds)
        manager->canvasFunds->gameObject()->SetActive(shown);
    if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->gameObject()->SetActive(shown);
    if (HubNavigation* navigation = HubNavigation::Instance; navigation && navigation->villageScreen)
        navigation->villageScreen->gameObject()->SetActive(shown);
}

void PromotionExam::ClaimRewards() { ExamClaim::Claim(*this); }

void PromotionExam::Reset() {
    OverlayManager* overlay = OverlayManager::Instance;
    if (!overlay) return;
    engine::Ref<PromotionExam> self = RefAs(this);
    overlay->ShowConfirmation(kResetQuestion, [self] {
        if (PlayerData* data = Played()) data->chuninExamStage = 0;
        Save();
        Notice(kResetDone, [self] {
            // Hidden is disposed, so the second toggle finds nothing to show: back to the village.
            if (PromotionExam* exam = self.get()) exam->Toggle();
            if (PromotionExam* exam = self.get()) exam->Toggle();
        });
    });
}

// ---- Stage and chapter selection -----------------------------------------------------------

void PromotionExam::SelectExam(int stageIndex) {
    if (canvasSummary) canvasSummary->ShowExamInfo(stageIndex, rank);
    selectedExam = stageIndex;
    selectedChapter = 1;
    // Enabled without looking at the progress, because Begin checks stage, chapter and level
    // itself when pressed.
    if (btnBegin) btnBegin->interactable = true;
    UnlockChapterIcons();
}

void PromotionExam::SelectChapter(int chapter) {
    if (canvasSummary) canvasSummary->ShowSubChapter(selectedExam, chapter);
    selectedChapter = chapter;
    const auto progress = GetProgress();
    // With one chapter unlocked, picking chapter 2 gives 1 >= 2, so the control goes dark. It is
    // also disabled when there is no progress to read.
    if (btnBegin) btnBegin->interactable = progress && progress->second >= chapter;
}

void PromotionExam::ResetStageButtons() {
    if (!canvasSummary) return;
    for (ui::Button* stage : canvasSummary->btnStages) {
        if (!stage) continue;
        stage->interactable = false;
        if (engine::GameObject* mark = CanvasExamSummary::CompletedMark(stage)) mark->SetActive(false);
        // Stages that are still to come keep their overlay. RefreshStageButtons skips them as
        // well, so they stay locked and covered whatever the progress says.
        if (engine::GameObject* overlay = CanvasExamSummary::Overlay(stage); overlay && !CanvasExamSummary::IsComing(stage))
            overlay->SetActive(false);
    }
}

void PromotionExam::RefreshStageButtons() {
    const auto progress = GetProgress();
    if (!canvasSummary || !progress) return;
    const auto& stages = canvasSummary->btnStages;
    // Kept in a field because UnlockChapterIcons also runs from SelectExam, which doesn't read the
    // progress.
    unlockedSubChapter = progress->second;
    // With two stages finished, stages 0 and 1 get the completed mark, and the next loop opens 0,
    // 1 and 2, the last being the one to play now. The second bound covers progress that runs past
    // the controls on the summary.
    for (int i = 0; i < progress->first && i < static_cast<int>(stages.size()); ++i) {
        if (engine::GameObject* mark = CanvasExamSummary::CompletedMark(stages[static_cast<std::size_t>(i)]))
            mark->SetActive(true);
    }
    for (int i = 0; i <= progress->first; ++i) {
        // A finished exam has no stage beyond its windows to open, nor chapters to unlock.
        if (i == static_cast<int>(exams.size())) return;
        // Breaks where the check above returns: running out of controls still lets the chapter
        // icons unlock, a finished exam does not.
        if (i >= static_cast<int>(stages.size())) break;
        ui::Button* stage = stages[static_cast<std::size_t>(i)];
        if (!stage || CanvasExamSummary::IsComing(stage)) continue;
        stage->interactable = true;
        if (engine::GameObject* overlay = CanvasExamSummary::Overlay(stage)) overlay->SetActive(false);
    }
    UnlockChapterIcons();
}

void PromotionExam::UnlockChapterIcons() {
    if (!canvasSummary || canvasSummary->btnSubChapters.empty()) return;
    // Chapters count from 1, so an exam with 0 unlocked chapters changes no icon.
    for (int chapter = 1; chapter <= unlockedSubChapter; ++chapter) canvasSummary->ShowChapterLockIcon(chapter, false);
}

// ---- Begin and the windows --------------------------------------------------------------------

void PromotionExam::Begin() {
    const auto progress = GetProgress();
    const PlayerData* data = Played();
    if (!progress || !data) return;
    const auto [stageCount, unlocked] = *progress;
    // Stage controls past the progress are locked, and so is Begin on a locked chapter; a
    // press that gets here anyway starts nothing.
    if (selectedExam > stageCount || (unlocked > 0 && selectedChapter > unlocked)) return;
    // Everything behind the progress is already done. At stage 3 with chapter 2 unlocked, stage 2
    // gives this notice and so does chapter 1 of stage 3, while chapter 2 goes on. With 0 unlocked
    // chapters the second test can't hold, so the stage alone decides.
    if (selectedExam < stageCount || selectedChapter < unlocked) return Notice(kCompleted);
    if (data->level != LevelGate(rank)) return Notice(NotQualifiedMessage(rank));
    engine::GameObject* window = nullptr;
    // Chapter 1, which SelectExam also sets for stages without chapters, uses the stage's own
    // window. Later chapters have windows of their own, found by stage and chapter together.
    if (selectedChapter < 2) {
        if (selectedExam >= 0 && selectedExam < static_cast<int>(exams.size()))
            window = exams[static_cast<std::size_t>(selectedExam)];
    } else {
        auto it = std::find_if(subChapters.begin(), subChapters.end(), [&](const SubChapterWindow& s) {
            return s.chapterId == selectedChapter && s.examId == selectedExam;
        });
        if (it != subChapters.end()) window = it->window;
    }
    if (!window) return Notice(kComingSoon);
    OpenExamWindow(true, window);
    OpenExamWindow(false, canvasSummary ? canvasSummary->gameObject() : nullptr);
}

void PromotionExam::OpenExamWindow(bool shown, engine::GameObject* window) {
    if (!window) return;
    // Runs before the window is shown, and also when one is being hidden; a window whose name
    // matches no step passes through without effect.
    RunStarter(window);
    // The starter may have begun a battle at once, and that closes the exam. Popping the window in
    // now would bring it up on a screen that is being torn down.
    if (closed_) return;
    if (shown) {
        GameUtility::PopIn(window);
    } else {
        window->SetActive(false);
    }
}

// The window must not be null. The result points into a constexpr table, so callbacks may keep it
// however long a dialogue or question stays open; null means the window has no step.
const PromotionExam::Step* PromotionExam::StepOf(const engine::GameObject* window) const {
    for (const Step& step : StepsOf(rank)) {
        if (window->name().find(step.key) != std::string::npos) return &step;
    }
    return nullptr;
}

void PromotionExam::RunStarter(engine::GameObject* window) {
    const Step* step = StepOf(window);
    if (!step) return;
    engine::Ref<PromotionExam> self = RefAs(this);
    engine::Ref<engine::GameObject> at = window->ref();
    switch (step->kind) {
        case Kind::Battle:
            return WithTeammatesRecommended(window, [self, at, step] {
                if (self && at) self->BeginBattle(at.get(), *step);
            });
        case Kind::SoloBattle:
            // With teammates the battle is not started at all: the notice's confirmation leads
            // back to the summary, where the player can leave and change the team.
            if (GameUtility::GetTeamCount() > 0) {
                return Notice(kNoTeammates, [self, at] {
                    if (self) self->BackToSummary(at.get());
                });
            }
            return BeginBattle(window, *step);
        case Kind::VideoBattle:
            return WithTeammatesRecommended(window, [self, at, step] {
                if (self && at) self->PlayVideoThenBattle(at.get(), *step);
            });
        case Kind::Puzzle: {
            CanvasKekkaiPuzzle* puzzle = Carried<CanvasKekkaiPuzzle>(window);
            if (!puzzle) return;
            engine::Ref<CanvasKekkaiPuzzle> game = puzzle->RefAs(puzzle);
            // Unlike the minigames, the puzzle appears as soon as its intro ends, with no curtain,
            // and the funds, status and village stay as they are.
            return PlayStageDialogue(puzzle->intro, [game] {
                if (game) game->gameObject()->SetActive(true);
            });
        }
        case Kind::FlagMinigame:
        case Kind::Runner:
            return StartMinigame(window);
    }
}

// With a teammate the fight starts inside this call, so the exam may already be closed when it
// returns. Without one it waits for the player's consent, and declining goes back to the summary.
// If there is no overlay to ask with, nothing starts.
void PromotionExam::WithTeammatesRecommended(engine::GameObject* window, std::function<void()> fight) {
    if (GameUtility::GetTeamCount() > 0) return fight();
    OverlayManager* overlay = OverlayManager::Instance;
    if (!overlay) return;
    engine::Ref<PromotionExam> self = RefAs(this);
    engine::Ref<engine::GameObject> at = window->ref();
    overlay->ShowConfirmation(kFightAlone, std::move(fight), [self, at] {
        if (self) self->BackToSummary(at.get());
    });
}

// The exam itself stays open, so another stage can be picked straight away.
void PromotionExam::BackToSummary(engine::GameObject* window) {
    if (window) window->SetActive(false);
    OpenExamWindow(true, canvasSummary ? canvasSummary->gameObject() : nullptr);
}

void PromotionExam::BeginBattle(engine::GameObject* window, const Step& step) {
    // Dropped first, so a division remembered by an earlier attempt can't be given back after this
    // battle.
    divisionBeforeBattle_.reset();
    if (step.division) {
        if (PlayerData* data = Played()) {
            // The old division has to be saved before it is overwritten, and the new one set
            // before the battle starts. StartExamBattle takes the saved value from the field and
            // sees to giving it back.
            divisionBeforeBattle_ = data->division;
            data->division = std::string(ToString(*step.division));
        }
    }
    StartExamBattle(window, step.stage, step.chapter);
}

void PromotionExam::PlayVideoThenBattle(engine::GameObject* window, const Step& step) {
    auto it = std::find_if(videoPreviews.begin(), videoPreviews.end(), [](const VideoPreview& v) {
        return v.examWindow && v.video && v.examWindow->name() == "Stage6b";
    });
    // A missing preview doesn't block the stage; the battle starts without it.
    if (it == videoPreviews.end()) return BeginBattle(window, step);
    if (canvasVideos) canvasVideos->SetActive(true);
    services::VideoPlayer* player = it->video;
    player->gameObject()->SetActive(true);
    if (AudioManager::Instance) AudioManager::Instance->PlayBgm("", 1);
    engine::Ref<PromotionExam> self = RefAs(this);
    engine::Ref<engine::GameObject> at = window->ref();
    engine::Ref<services::VideoPlayer> video = player->RefAs(player);
    // The step is captured as a copy, so the callback doesn't depend on the caller's reference
    // while the video plays. The player is hidden even if the exam has gone by then, but the
    // battle needs both the exam and its window.
    player->Play([self, at, video, step] {
        if (video) video->gameObject()->SetActive(false);
        if (self && at) self->BeginBattle(at.get(), step);
    });
}

void PromotionExam::StartExamBattle(engine::GameObject* window, int stage, int chapter) {
    ToBattle* starter = window ? window->GetComponent<ToBattle>() : nullptr;
    // Moved out of the field, so the value belongs to this attempt alone and both the early return
    // and the closing handler work from the local copy.
    std::optional<std::string> before = std::exchange(divisionBeforeBattle_, std::nullopt);
    if (!starter) {
        if (before) {
            // No battle will run and so no handler will fire, which means the division BeginBattle
            // set has to be undone here.
            if (PlayerData* data = Played()) data->division = *before;
        }
        return engine::DebugLog::Error("exam window " + (window ? window->name() : std::string("(none)")) +
                                       " has no battle to start");
    }
    // The exam closes as the battle starts, so the handlers below carry copies of the rank, stage
    // and chapter and hold no pointer to this screen.
    const NinjaRank exam = rank;
    // Shared by the two handlers: a win sets it, and the closing handler then leaves the division
    // as the win left it.
    auto won = std::make_shared<bool>(false);
    BattleSystem::OnBattleFinish = [exam, stage, chapter, won] {
        *won = true;
        ExamProgress::Record(exam, stage, chapter);
        // In the Special Jounin exam a win empties the division instead of bringing back the old
        // one.
        if (exam == NinjaRank::SpecialJounin) {
            if (PlayerData* data = Played()) data->division.clear();
        }
    };
    // The stage's division is for its battle alone: lost or left, the character gets back the
    // one it had, before the way back saves.
    BattleSystem::OnBattleClosed = nullptr;
    // Needed only when a division was swapped. In other battles the handler stays empty, as set
    // just above, so one left by an earlier battle can't change the division after this one.
    if (before) {
        BattleSystem::OnBattleClosed = [won, division = *before] {
            if (*won) return;
            if (PlayerData* data = Played()) data->division = division;
        };
    }
    // The handlers must be in place before the battle starts. The toggle after it closes this
    // screen, which is active at this point, and the result arrives through the handlers alone.
    starter->StartInstantBattle();
    Toggle();
}

void PromotionExam::StartMinigame(engine::GameObject* window) {
    engine::Ref<PromotionExam> self = RefAs(this);
    // The path all minigames share: the intro dialogue plays, the curtain covers the screen, and
    // only behind it does the village go dark and the game appear. If the exam has been destroyed
    // in the meantime, the game is not shown either.
    auto showAfterIntro = [self](const SODialogue& intro, std::function<void()> show) {
        PlayStageDialogue(intro, [self, show = std::move(show)] {
            Curtain([self, show] {
                if (!self) return;
                self->SetHudVisible(false);
                show();
            });
        });
    };
    // Gives a Ref of the game's own type, so that the callback can still reach that type's members
    // after checking that the game exists.
    auto shown = [](auto* game) {
        engine::Ref<std::remove_pointer_t<decltype(game)>> ref = game->RefAs(game);
        return ref;
    };
    // The types are tried in turn and the first one carried is started; a window with none of them
    // starts nothing. They need separate branches because some games begin through Show and others
    // by having their object activated.
    if (auto* game = Carried<MinigameRunner>(window)) {
        auto ref = shown(game);
        return showAfterIntro(game->dlgIntro, [ref] {
            if (ref) ref->Show();
        });
    }
    if (auto* game = Carried<MinigameFps>(window)) {
        auto ref = shown(game);
        return showAfterIntro(game->dlgIntro, [ref] {
            if (ref) ref->Show();
        });
    }
    if (auto* game = Carried<CanvasMinigameWeaponWeight>(window)) {
        auto ref = shown(game);
        return showAfterIntro(game->dlgIntro, [ref] {
            if (ref) ref->gameObject()->SetActive(true);
        });
    }
    if (auto* game = Carried<MinigameHeal>(window)) {
        auto ref = shown(game);
        return showAfterIntro(game->dlgIntro, [ref] {
            if (ref) ref->Show();
        });
    }
    if (auto* game = Carried<MinigameMultipleChoice>(window)) {
        auto ref = shown(game);
        return showAfterIntro(game->dlgIntro, [ref] {
            if (ref) ref->Show();
        });
    }
    if (auto* game = Carried<MinigameFruitNinja>(window)) {
        auto ref = shown(game);
        return showAfterIntro(game->dlgIntro, [ref] {
            if (!ref) return;
            // This game has two objects to turn on, its main one before the component's own.
            if (ref->main) ref->main->SetActive(true);
            ref->gameObject()->SetActive(true);
        });
    }
    auto activate = [](engine::GameObject* object) {
        engine::Ref<engine::GameObject> ref = object->ref();
        return [ref] {
            if (ref) ref->SetActive(true);
        };
    };
    if (auto* game = Carried<CanvasMinigameBodyFigures>(window)) {
        return showAfterIntro(game->dlgIntro, activate(game->gameObject()));
    }
    if (auto* game = Carried<CanvasMinigameChakraBuildUp>(window)) {
        return showAfterIntro(game->dlgIntro, activate(game->gameObject()));
    }
}

// ---- Results -----------------------------------------------------------------------------------

void PromotionExam::WireStageCallbacks() {
    engine::Ref<PromotionExam> self = RefAs(this);
    const PlayerData* data = Played();
    // Set afresh at each wiring, so the reward can be claimed only when ExamClaim finds the exam
    // complete for the played character.
    if (btnClaimReward) btnClaimReward->SetActive(data && ExamClaim::IsComplete(rank, *data));
    // The screen is active while a stage runs, so this toggle always amounts to closing it.
    auto close = [self] {
        if (self) self->Toggle();
    };
    for (engine::GameObject* window : exams) {
        if (!window) continue;
        // Null for a window without a step. The quiz, the hand seals, the puzzle and the weapon
        // selection don't need one, while the games that record the step's pair test for it first.
        const Step* step = StepOf(window);
        if (auto* quiz = Carried<CanvasChuninExamQuiz>(window)) {
            Once once;
            // The quiz and the hand seals only close the exam from here; their callbacks record no
            // progress.
            quiz->OnFinish = [once, close] {
                if (once()) close();
            };
        }
        if (auto* test = Carried<CanvasJouninExamHandSeals>(window)) {
            Once once;
            test->OnFinish = [once, close] {
                if (once()) close();
            };
        }
        if (auto* puzzle = Carried<CanvasKekkaiPuzzle>(window)) {
            Once once;
            engine::Ref<engine::GameObject> at = window->ref();
            engine::Ref<CanvasKekkaiPuzzle> game = puzzle->RefAs(puzzle);
            // The puzzle may sit on the window or on its first child, so both are hidden before
            // the exam closes.
            puzzle->OnFinish = [once, close, at, game] {
                if (!once()) return;
                if (at) at->SetActive(false);
                if (game) game->gameObject()->SetActive(false);
                close();
            };
        }
        // The pass is recorded under a fixed pair, stage 0 and chapter 2, and not taken from a
        // step. Both endings share one guard, so whichever reports first decides and a late one
        // can't add a pass or close again.
        if (auto* game = Carried<CanvasWeaponSelectionMiniGame>(window)) {
            Once once;
            game->OnFinish = [once, close] {
                if (!once()) return;
                ExamProgress::Record(NinjaRank::SpecialJounin, 0, 2);
                Save();
                close();
            };
            game->OnGameOver = [once, close] {
                if (once()) close();
            };
        }
        if (auto* game = Carried<MinigameRunner>(window); game && step) {
            Once once;
            engine::Ref<MinigameRunner> ref = game->RefAs(game);
            const int stage = step->stage, chapter = step->chapter;
            // Passing and failing share one guard here as well. The progress is recorded and saved
            // before the toggle, because Close refreshes the village's rank progress and has to
            // find the new stage there.
            game->OnPassed = [once, self, ref, stage, chapter] {
                if (!once() || !ref) return;
                PlayStageDialogue(ref->dlgPassed, [self, stage, chapter] {
                    Curtain([self, stage, chapter] {
                        if (!self) return;
                        self->SetHudVisible(true);
                        ExamProgress::Record(NinjaRank::SpecialJounin, stage, chapter);
                        Save();
                        self->Toggle();
                    });
                });
            };
            // A failed run records nothing; after the dialogue the curtain brings the village back
            // and closes the exam.
            game->OnFail = [once, self, ref] {
                if (!once() || !ref) return;
                PlayStageDialogue(ref->dlgFailed, [self] {
                    if (self) self->CloseWithTransition();
                });
            };
        }
        // The pass flag family: the Special Jounin minigames record their own pass behind
        // the curtain, the Ninja Tutor ones are recorded here right after their dialogue.
        auto wireFlag = [&](auto* game, std::function<void()> record, bool behindCurtain) {
            Once once;
            using Game = std::remove_pointer_t<decltype(game)>;
            engine::Ref<Game> ref = game->RefAs(game);
            game->OnFinish = [once, self, ref, record, behindCurtain](bool passed) {
                if (!once() || !ref) return;
                // Both outcomes take the same road through finish and end with the exam closed;
                // the flag picks the dialogue and decides whether a pass is recorded.
                PlayStageDialogue(passed ? ref->dlgPassed : ref->dlgFailed, [self, record, passed, behindCurtain] {
                    auto finish = [self, record, passed] {
                        if (passed && record) {
                            record();
                            Save();
                        }
                        // The pass above is recorded and saved even when the screen has gone
                        // during the dialogue or the curtain; only what follows needs the screen.
                        if (!self) return;
                        self->SetHudVisible(true);
                        self->Toggle();
                    };
                    if (behindCurtain) return Curtain(finish);
                    finish();
                });
            };
        };
        // A window gets at most one of these games wired, the first match in the chain.
        // MinigameFps and MinigameHeal are wired only in the Special Jounin exam.
        if (auto* game = Carried<MinigameMultipleChoice>(window)) {
            engine::Ref<MinigameMultipleChoice> ref = game->RefAs(game);
            wireFlag(game, [ref] { if (ref) ref->RecordExamPass(); }, true);
        } else if (auto* fps = Carried<MinigameFps>(window); fps && rank == NinjaRank::SpecialJounin) {
            engine::Ref<MinigameFps> ref = fps->RefAs(fps);
            wireFlag(fps, [ref] { if (ref) ref->RecordExamPass(); }, true);
        } else if (auto* heal = Carried<MinigameHeal>(window); heal && rank == NinjaRank::SpecialJounin) {
            engine::Ref<MinigameHeal> ref = heal->RefAs(heal);
            wireFlag(heal, [ref] { if (ref) ref->RecordExamPass(); }, true);
        } else if (auto* fruit = Carried<MinigameFruitNinja>(window); fruit && step) {
            // Copied out, so that the record doesn't reach back into the exam, which may be gone
            // when the dialogue ends. The branches below do the same.
            const NinjaRank exam = rank;
            const int stage = step->stage, chapter = step->chapter;
            wireFlag(fruit, [exam, stage, chapter] { ExamProgress::Record(exam, stage, chapter); }, false);
        } else if (auto* body = Carried<CanvasMinigameBodyFigures>(window); body && step) {
            const NinjaRank exam = rank;
            const int stage = step->stage, chapter = step->chapter;
            wireFlag(body, [exam, stage, chapter] { ExamProgress::Record(exam, stage, chapter); }, false);
        } else if (auto* chakra = Carried<CanvasMinigameChakraBuildUp>(window); chakra && step) {
            const NinjaRank exam = rank;
            const int stage = step->stage, chapter = step->chapter;
            wireFlag(chakra, [exam, stage, chapter] { ExamProgress::Record(exam, stage, chapter); }, false);
        } else if (auto* weights = Carried<CanvasMinigameWeaponWeight>(window); weights && step) {
            const NinjaRank exam = rank;
            const int stage = step->stage, chapter = step->chapter;
            wireFlag(weights, [exam, stage, chapter] { ExamProgress::Record(exam, stage, chapter); }, false);
        }
    }
}

// ---- Services -----------------------------------------------------------------------------------

void PromotionExam::Curtain(std::function<void()> covered) {
    GameManager* manager = GameManager::Instance;
    // Without a transition canvas the work runs at once inside this call, so callers can't count
    // on it happening later.
    if (!manager || !manager->canvasTransition) return covered();
    manager->canvasTransition->Show(std::move(covered), {}, {}, 0.75, 2);
}

void PromotionExam::Notice(const std::string& message, std::function<void()> ok) {
    // With no overlay the message is dropped and ok does not run, so whatever hangs on the
    // confirmation doesn't happen.
    OverlayManager* overlay = OverlayManager::Instance;
    if (!overlay) return;
    // The empty argument is the place for a decline action, which WithTeammatesRecommended fills;
    // a notice has none.
    if (ok) return overlay->ShowConfirmation(message, std::move(ok), {}, true);
    overlay->ShowConfirmation(message);
}

void PromotionExam::Save() {
    // Without a save manager the progress stays in the played data and is not saved from here.
    if (SaveManager::Instance) SaveManager::Instance->SaveGame();
}
