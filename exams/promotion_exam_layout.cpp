// The exam screens' layouts, built from the exams' catalogue.
#include <string>

#include "battle/to_battle.h"
#include "content/template.h"
#include "data/content_catalogue.h"
#include "engine/debug_log.h"
#include "exams/canvas_chunin_exam_quiz.h"
#include "exams/canvas_exam_summary.h"
#include "exams/canvas_jounin_exam_hand_seals.h"
#include "exams/canvas_kekkai_puzzle.h"
#include "exams/exam_catalogue.h"
#include "exams/minigame_body_figures.h"
#include "exams/minigame_chakra_build_up.h"
#include "exams/minigame_fps.h"
#include "exams/minigame_fruit_ninja.h"
#include "exams/minigame_heal.h"
#include "exams/minigame_weapon_weight.h"
#include "exams/minigame_runner.h"
#include "exams/minigame_weapon_selection.h"
#include "exams/minigame_multiple_choice.h"
#include "exams/promotion_exam.h"
#include "services/video_player.h"
#include "shell/game_utility.h"
#include "ui/builder.h"

namespace {

using namespace ui;
namespace pal = build::palette;

// Builds each exam screen from its catalogue definition and registers the builder under the exam's
// template name. RegisterTemplates stores the builders; when one runs, BuildExam puts a
// PromotionExam on the root, BuildSummary adds the panel whose controls call back into it, and
// BuildWindow makes one window per catalogue entry. The builders share that PromotionExam and fill
// its pointers and lists as they go, so order matters: the component comes before the summary, and
// the clip canvas before the windows that put their clips on it. The summary, the windows and the
// clips are left inactive.
SODialogue DialogueOf(const std::string& id) {
    if (id.empty() || !ContentCatalogue::Instance) return {};
    return ContentCatalogue::Instance->GetDialogue(id).value_or(SODialogue{});
}

// Doubles as a type test: the result says whether the carrier holds a T, whether or not any
// dialogue was set. A null carrier gives false. An empty id leaves the component's own dialogue
// alone, while a non-empty id that the catalogue does not know replaces it with a default
// SODialogue. T must have dlgIntro, dlgPassed and dlgFailed.
template <typename T>
bool GiveDialogues(engine::GameObject* carrier, const ExamWindowDef& def) {
    T* game = carrier ? carrier->GetComponent<T>() : nullptr;
    if (!game) return false;
    if (!def.intro.empty()) game->dlgIntro = DialogueOf(def.intro);
    if (!def.passed.empty()) game->dlgPassed = DialogueOf(def.passed);
    if (!def.failed.empty()) game->dlgFailed = DialogueOf(def.failed);
    return true;
}

// A button whose children are, in order, the completed mark, the overlay with its label, and
// the caption, as the summary panel reads them.
Button* StageControl(engine::GameObject* parent, int index, Rect r, const ExamStageDef& stage) {
    // Names and captions count from 1 while the index counts from 0, so index 0 becomes
    // "BtnStage1" with the caption "Stage 1".
    auto* node = build::Node(parent, "BtnStage" + std::to_string(index + 1), r);
    auto* image = node->AddComponent<Image>();
    image->color = pal::kButton;
    image->cornerRadius = 14;
    auto* button = node->AddComponent<Button>();
    // Placed from the control's own size, so it follows a resize: on a 230 by 120 control its
    // offset is (93, -38).
    auto* mark = build::Panel(node, "Completed", {r.w / 2 - 22, -r.h / 2 + 22, 36, 36}, pal::kGold);
    mark->GetComponent<Image>()->cornerRadius = 18;
    // The marks and overlays only show; a press goes to the control under them.
    mark->GetComponent<Image>()->raycastTarget = false;
    build::Label(mark, "Text", {0, 0, 36, 36}, "OK", 16)->color = pal::kInk;
    mark->SetActive(false);
    auto* overlay = build::Panel(node, "Overlay", {0, 0, r.w, r.h}, pal::kShade);
    overlay->GetComponent<Image>()->raycastTarget = false;
    build::Label(overlay, "Label", {0, 24, r.w - 16, 40}, stage.overlay, 24)->color = pal::kMuted;
    build::Label(node, "Text", {0, -14, r.w - 16, 50}, "Stage " + std::to_string(index + 1), 32);
    return button;
}

// A chapter control: the caption, then the lock icon.
Button* ChapterControl(engine::GameObject* parent, int chapter, Rect r) {
    auto* button = build::TextButton(parent, "BtnChapter" + std::to_string(chapter), r,
                                     "Chapter " + std::to_string(chapter), pal::kPanelLight, 30);
    auto* lock = build::Panel(button->gameObject(), "Lock", {r.w / 2 - 26, -r.h / 2 + 22, 40, 32}, pal::kShade);
    // The lock is a picture only. A press on it still reaches the chapter's button and so
    // SelectChapter, which means the icon by itself refuses nothing.
    lock->GetComponent<Image>()->raycastTarget = false;
    lock->GetComponent<Image>()->cornerRadius = 8;
    build::Label(lock, "Text", {0, 0, 40, 32}, "X", 22)->color = pal::kMuted;
    return button;
}

// Fills the summary's lists and the exam's control pointers. It runs before any window exists, so
// the listeners capture just the screen's handle and a number, and leave finding a window to the
// PromotionExam method they call.
void BuildSummary(engine::GameObject& root, PromotionExam& exam, const ExamDefinition& def) {
    auto* panel = build::Fill(&root, "CanvasSummary");
    auto* summary = panel->AddComponent<CanvasExamSummary>();
    exam.canvasSummary = summary;
    // The listeners hold this handle instead of the reference, and test it before each call, so a
    // press does nothing once the handle no longer leads to a screen.
    engine::Ref<PromotionExam> self = exam.RefAs(&exam);

    const int count = static_cast<int>(def.stages.size());
    const float step = 250;
    for (int i = 0; i < count; ++i) {
        // Centres the row for any count. Four stages give -375, -125, 125 and 375; three give
        // -250, 0 and 250. The halving has to be done in float, since an integer 3 / 2 would shift
        // an even row by half a step. Controls 230 wide at a step of 250 leave gaps of 20.
        const float x = (static_cast<float>(i) - static_cast<float>(count - 1) / 2) * step;
        Button* stage = StageControl(panel, i, {x, -330, 230, 120}, def.stages[static_cast<std::size_t>(i)]);
        // The index is captured by value because the loop variable is gone by the time of a press.
        // Stages are passed counted from 0, unlike the chapters below, which are passed counted
        // from 1.
        stage->onClick.AddListener([self, i] {
            if (self) self->SelectExam(i);
        });
        // The button and its summary are pushed in the same pass, so one stage index serves both
        // lists.
        summary->btnStages.push_back(stage);
        summary->examSummaries.push_back(def.stages[static_cast<std::size_t>(i)].summary);
    }
    // Offsets from the panel's centre: the poster on the left, the texts and chapters right.
    auto* frame = build::Panel(panel, "PosterFrame", {-450, 20, 780, 470}, pal::kPanel);
    frame->GetComponent<Image>()->cornerRadius = 18;
    summary->poster = build::Node(frame, "Poster", {0, 0, 740, 430})->AddComponent<Image>();
    summary->poster->preserveAspect = true;
    summary->title = build::Label(panel, "Title", {450, -190, 860, 70}, "", 40, TextAlign::MiddleLeft);
    summary->title->color = pal::kGold;
    summary->title->autoSize = true;
    summary->title->minSize = 24;
    summary->desc = build::Label(panel, "Desc", {450, -20, 860, 240}, "", 30, TextAlign::UpperLeft);
    summary->desc->color = pal::kText;
    summary->desc->autoSize = true;
    summary->desc->minSize = 18;
    for (int chapter = 1; chapter <= def.chapterControls; ++chapter) {
        // Chapters 1, 2 and 3 land at x 150, 400 and 650. With zero chapter controls the loop adds
        // none and the list stays empty.
        Button* control = ChapterControl(panel, chapter, {150.0f + 250.0f * static_cast<float>(chapter - 1), 170, 220, 80});
        control->onClick.AddListener([self, chapter] {
            if (self) self->SelectChapter(chapter);
        });
        summary->btnSubChapters.push_back(control);
    }
    summary->subChapters = def.chapters;

    exam.btnBegin = build::TextButton(panel, "BtnBegin", {680, 330, 340, 100}, "Begin", pal::kAccent, 40);
    exam.btnBegin->onClick.AddListener([self] {
        if (self) self->Begin();
    });
    auto* claim = build::TextButton(panel, "BtnClaimReward", {260, 330, 400, 100}, "Claim Reward", pal::kGold, 36);
    claim->gameObject()->GetComponentInChildren<Text>()->color = pal::kInk;
    claim->onClick.AddListener([self] {
        if (self) self->ClaimRewards();
    });
    exam.btnClaimReward = claim->gameObject();
    claim->gameObject()->SetActive(false);
    if (def.rank == NinjaRank::Chunin) {
        // The last argument moves the anchor from the centre to a corner, so these offsets are
        // measured from that corner. Reset at {0, 1} goes inward with a positive x, and Close at
        // {1, 1} with a negative one.
        auto* reset = build::TextButton(panel, "BtnReset", {170, -80, 280, 90}, "Reset", pal::kButton, 34, {0, 1});
        reset->onClick.AddListener([self] {
            if (self) self->Reset();
        });
    }
    auto* close = build::TextButton(panel, "BtnClose", {-170, -80, 280, 90}, "Close", pal::kButton, 36, {1, 1});
    close->onClick.AddListener([self] {
        if (self) self->Toggle();
    });
    panel->SetActive(false);
}

// Makes one window and returns it inactive. Its content is either an instance of the named
// template or a plain title frame; a battle and a clip are added independently of that choice, so
// one window can carry all three. When the entry has a clip, exam.canvasVideos must already be
// set, and the clip is also recorded in exam.videoPreviews.
engine::GameObject* BuildWindow(engine::GameObject& root, PromotionExam& exam, const ExamDefinition& def,
                                const ExamWindowDef& w) {
    auto* window = build::Fill(&root, w.name);
    if (!w.component.empty()) {
        engine::GameObject* carrier = content::Instantiate(w.component, window);
        if (!carrier) {
            // A missing template is logged and the build goes on: the window still gets its battle
            // and clip and is still returned, so its stage or chapter keeps its entry.
            engine::DebugLog::Error("exam window " + w.name + ": no template " + w.component);
        } else {
            // The driver shows these itself, after their opening; the rest start with the window.
            const bool driverShows = GiveDialogues<MinigameRunner>(carrier, w) ||
                                     GiveDialogues<MinigameFps>(carrier, w) ||
                                     GiveDialogues<MinigameMultipleChoice>(carrier, w) ||
                                     GiveDialogues<MinigameFruitNinja>(carrier, w) ||
                                     GiveDialogues<CanvasMinigameBodyFigures>(carrier, w) ||
                                     GiveDialogues<CanvasMinigameChakraBuildUp>(carrier, w) ||
                                     GiveDialogues<MinigameHeal>(carrier, w) ||
                                     GiveDialogues<CanvasMinigameWeaponWeight>(carrier, w);
            // These three results are dropped on purpose of the flag above: such a carrier stays
            // active inside its inactive window and so comes on together with it.
            GiveDialogues<CanvasWeaponSelectionMiniGame>(carrier, w);
            GiveDialogues<CanvasChuninExamQuiz>(carrier, w);
            GiveDialogues<CanvasJouninExamHandSeals>(carrier, w);
            // The puzzle's fields are called intro, passed and failed, so GiveDialogues does not
            // fit it. The same rule is repeated by hand: an empty id keeps what the puzzle already
            // has.
            auto* puzzle = carrier->GetComponent<CanvasKekkaiPuzzle>();
            if (puzzle) {
                if (!w.intro.empty()) puzzle->intro = DialogueOf(w.intro);
                if (!w.passed.empty()) puzzle->passed = DialogueOf(w.passed);
                if (!w.failed.empty()) puzzle->failed = DialogueOf(w.failed);
            }
            // Activating the window does not undo this, because the carrier has its own inactive
            // state. Moving a type in or out of the chain above therefore changes who has to show
            // it.
            if (driverShows || puzzle) carrier->SetActive(false);
        }
    } else {
        window->AddComponent<Image>()->color = pal::kShade;
        auto* frame = build::Panel(window, "Frame", {0, 0, 1000, 360}, pal::kPanel);
        frame->GetComponent<Image>()->cornerRadius = 18;
        // Without a mission the frame falls back to the window's name and an empty description.
        const std::string title = w.mission ? w.mission->name : w.name;
        build::Label(frame, "Title", {0, -90, 920, 80}, title, 48)->color = pal::kGold;
        build::Label(frame, "Text", {0, 40, 920, 120}, w.mission ? w.mission->description : std::string(), 30)->color =
            pal::kMuted;
    }
    // The battle data sits on the window itself, not on the carrier, so it is found the same way
    // whether or not the window has a template.
    if (w.mission) window->AddComponent<ToBattle>()->msnData = *w.mission;
    if (w.video) {
        // The clip's holder hangs under the shared clip canvas instead of its window, so it can be
        // drawn above all windows and does not depend on the window being active.
        auto* holder = build::Fill(exam.canvasVideos, "Video" + w.name);
        auto* screen = holder->AddComponent<Image>();
        screen->color = {1, 1, 1, 1};
        screen->preserveAspect = true;
        auto* player = holder->AddComponent<services::VideoPlayer>();
        player->clip = w.video->clip;
        player->still = w.video->still;
        player->seconds = w.video->seconds;
        player->screen = screen;
        holder->SetActive(false);
        // With the clip outside the window's own tree, this pair is the link that leads from a
        // window to its clip.
        exam.videoPreviews.push_back({window, player});
    }
    (void)def;
    window->SetActive(false);
    return window;
}

// Children are added back to front: background, title, summary, then the windows. The clip canvas
// is made early because BuildWindow needs it, and is moved to the end afterwards.
void BuildExam(engine::GameObject& root, const ExamDefinition& def) {
    root.AddComponent<RectTransform>()->Stretch();
    build::Fill(&root, "Background")->AddComponent<Image>()->color = pal::kInk;
    auto* exam = root.AddComponent<PromotionExam>();
    exam->rank = def.rank;
    build::Label(&root, "ExamTitle", {0, 80, 1200, 90}, def.title, 64, TextAlign::MiddleCenter, {0.5f, 0})->color =
        pal::kGold;
    BuildSummary(root, *exam, def);
    auto* videos = build::Fill(&root, "CanvasVideos");
    videos->AddComponent<Image>()->color = pal::kInk;
    exam->canvasVideos = videos;
    exam->prePromotion = build::Fill(&root, "PrePromotion");
    exam->prePromotion->SetActive(false);
    for (const ExamWindowDef& w : def.windows) {
        engine::GameObject* window = BuildWindow(root, *exam, def, w);
        if (w.chapter < 2) {
            // Catalogue stages count from 1 and must be at least 1. Windows may come in any order:
            // if stage 3 comes first, the list grows to three, the window goes to index 2, and
            // indexes 0 and 1 stay null until their own windows arrive. A second first-chapter
            // window for a stage takes over the slot.
            if (exam->exams.size() < static_cast<std::size_t>(w.stage)) exam->exams.resize(static_cast<std::size_t>(w.stage));
            exam->exams[static_cast<std::size_t>(w.stage - 1)] = window;
        } else {
            // Only the stage is shifted to count from 0; the chapter keeps its number. Stage 3,
            // chapter 2 is stored as {2, 2, window}.
            exam->subChapters.push_back({w.stage - 1, w.chapter, window});
        }
    }
    // The clips play over every window.
    videos->SetAsLastSibling();
    videos->SetActive(false);
}

}  // namespace

// The Find tests keep a minigame or quiz template that is already registered. The windows ask for
// these by name while an exam is being built, so they have to be registered before the first exam
// is instantiated.
void PromotionExam::RegisterTemplates() {
    if (!content::Templates::Find("MinigameFps")) MinigameFps::RegisterTemplate();
    if (!content::Templates::Find("MinigameRunner")) MinigameRunner::RegisterTemplate();
    if (!content::Templates::Find("CanvasChuninExamQuiz")) CanvasChuninExamQuiz::RegisterTemplate();
    if (!content::Templates::Find("MinigameMultipleChoice")) MinigameMultipleChoice::RegisterTemplate();
    if (!content::Templates::Find(MinigameFruitNinja::kTemplate)) MinigameFruitNinja::RegisterTemplate();
    if (!content::Templates::Find(CanvasMinigameBodyFigures::kTemplate)) CanvasMinigameBodyFigures::RegisterTemplate();
    if (!content::Templates::Find(CanvasMinigameChakraBuildUp::kTemplate)) CanvasMinigameChakraBuildUp::RegisterTemplate();
    if (!content::Templates::Find(CanvasWeaponSelectionMiniGame::kTemplate)) CanvasWeaponSelectionMiniGame::RegisterTemplate();
    if (!content::Templates::Find(MinigameHeal::kTemplate)) MinigameHeal::RegisterTemplate();
    if (!content::Templates::Find(CanvasMinigameWeaponWeight::kTemplate)) CanvasMinigameWeaponWeight::RegisterTemplate();
    if (!content::Templates::Find("CanvasJouninExamHandSeals")) CanvasJouninExamHandSeals::RegisterTemplate();
    if (!content::Templates::Find("CanvasKekkaiPuzzle")) CanvasKekkaiPuzzle::RegisterTemplate();
    struct Exam {
        const char* reference;
        NinjaRank rank;
    };
    static constexpr Exam kExams[] = {{"ChuninExam", NinjaRank::Chunin},
                                      {"JouninExam", NinjaRank::Jounin},
                                      {"SpecialJouninExam", NinjaRank::SpecialJounin},
                                      {"NinjaTutorExam", NinjaRank::NinjaTutor}};
    for (const Exam& entry : kExams) {
        // The entry is captured by value, and the catalogue is looked up when the builder runs, so
        // registering does not need the catalogue to be loaded.
        content::Templates::Register(entry.reference, [entry](engine::GameObject& root) {
            if (const ExamDefinition* def = ExamCatalogue::Find(entry.rank)) return BuildExam(root, *def);
            // Without its catalogue the exam is an empty screen with its way out.
            ExamDefinition empty;
            // The rank matters even here: BuildExam copies it to the screen, and BuildSummary
            // decides by it whether to add the Reset control.
            empty.rank = entry.rank;
            empty.reference = entry.reference;
            empty.title = GameUtility::SplitCamelCase(ToString(entry.rank)) + " Exam";
            BuildExam(root, empty);
        });
    }
}
