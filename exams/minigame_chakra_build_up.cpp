// The chakra build-up trial.
#include "exams/minigame_chakra_build_up.h"

#include <algorithm>
#include <utility>

#include "content/template.h"
#include "data/text_format.h"
#include "engine/debug_log.h"
#include "engine/input.h"
#include "engine/main_thread.h"
#include "exams/exam_commands.h"
#include "exams/minigame_token_spend.h"
#include "shell/audio_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

// ---- A cell's magatama -------------------------------------------------------------------------

void MagatamaClickable::RegisterEvent(bool red) {
    isRed = red;
    placed_ = true;
    // Without a Button component the cell still counts as placed, and Click works when called
    // directly. With one, this is what opens the cell to taps, since the template builds the
    // buttons switched off.
    if (auto* button = GetComponent<ui::Button>()) button->interactable = true;
}

// Emptying also resets isRed, so a cell that held the red one does not keep that mark under the
// next scatter. OnClick stays set, because the handler belongs to the run and not to a single
// magatama.
void MagatamaClickable::Clear() {
    placed_ = false;
    isRed = false;
    if (auto* button = GetComponent<ui::Button>()) button->interactable = false;
}

void MagatamaClickable::Click() {
    if (!placed_) return;
    // The handler runs from a local copy, so the callable stays alive through the call even if
    // OnClick is replaced meanwhile, as OnDisable does when it sets it to null.
    if (auto handler = OnClick) handler(isRed);
}

// ---- The run -----------------------------------------------------------------------------------

std::vector<ChakraBuildUpStage> CanvasMinigameChakraBuildUp::PlayableStages(
    const std::vector<ChakraBuildUpStage>& stages, std::size_t cells) {
    std::vector<ChakraBuildUpStage> out;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const ChakraBuildUpStage& s = stages[i];
        // A scatter needs its red one and room for every other on a cell of its own.
        if (s.maxClickables < 1 || static_cast<std::size_t>(s.maxClickables) > cells) {
            // The log counts stages from 1, so the entry at index 0 is reported as stage 1. A
            // refused stage is left out and the rest keep their order; the stage label then counts
            // the playable ones.
            engine::DebugLog::Error("chakra build-up stage " + std::to_string(i + 1) + " refused: " +
                                    std::to_string(s.maxClickables) + " magatama on " + std::to_string(cells) +
                                    " cells");
            continue;
        }
        out.push_back(s);
    }
    return out;
}

void CanvasMinigameChakraBuildUp::OnEnable() {
    // A new number for each showing. Cell taps, the pause after a stage and the answers to the
    // retry offer carry the number they were made under and do nothing once it differs, so
    // leftovers of an earlier showing cannot move this one.
    ++run_;
    playable_ = PlayableStages(stages, grid.size());
    stageIndex_ = -1;
    current_.reset();
    decided_.reset();
    // Arms the one report of this run. The field starts out true, so a disable that comes before
    // the first showing reports nothing.
    delivered_ = false;
    phase_ = Phase::Shown;
    stageRoutine_ = timerRoutine_ = 0;
    meter_ = 0;
    ShowMeter();
    ClearGrid();
    if (stageChangePopUp) stageChangePopUp->SetActive(false);
    if (success) success->SetActive(false);
    if (failed) failed->SetActive(false);
    if (startControl) startControl->SetActive(true);
    if (stage) stage->text = TextFormat::Format("Stage: {0}/{1}", 0, playable_.size());
    if (timeLeft) timeLeft->text.clear();
    // Every cell's tap comes here for as long as this screen lives, and for this run only.
    engine::Ref<CanvasMinigameChakraBuildUp> self = RefAs(this);
    const int run = run_;
    for (ui::Image* cell : grid) {
        auto* clickable = cell->GetComponent<MagatamaClickable>();
        if (!clickable) continue;
        engine::Ref<MagatamaClickable> at = clickable->RefAs(clickable);
        // The handler holds references to the screen and the cell and checks both before use, so a
        // tap after either is gone ends here. The colour arrives from Click as the cell's isRed at
        // the time of the tap.
        clickable->OnClick = [self, run, at](bool isRed) {
            CanvasMinigameChakraBuildUp* game = self.get();
            if (game && game->run_ == run && at) game->OnMagatamaClicked(at.get(), isRed);
        };
    }
}

void CanvasMinigameChakraBuildUp::OnDisable() {
    stageRoutine_ = timerRoutine_ = 0;
    for (ui::Image* cell : grid) {
        if (auto* clickable = cell->GetComponent<MagatamaClickable>()) clickable->OnClick = nullptr;
    }
    ClearGrid();
    // Deliver sets this flag before it calls the handler. When that handler hides the minigame and
    // so leads back here, the run is not reported a second time.
    if (delivered_) return;
    // Left before the end: the run still reports once, its decided result or a failure, and
    // after this frame, since whoever hid the minigame may be closing the screen.
    delivered_ = true;
    phase_ = Phase::Reported;
    // A run left while its end banner still shows keeps its decided result, so leaving during the
    // success banner passes. With nothing decided yet, value_or makes it a failure.
    const bool passed = decided_.value_or(false);
    // The posted task holds its own copy of the handler and of the result and touches nothing of
    // this object, which may be destroyed before the task runs.
    auto report = OnFinish;
    engine::MainThread::Post([report, passed] {
        if (report) report(passed);
    });
}

void CanvasMinigameChakraBuildUp::Update() {
    // The space key scatters anew, in play only: before the first stage nothing is current.
    if (phase_ == Phase::Playing && engine::Input::GetKeyUp(engine::Key::Space)) Scatter();
}

void CanvasMinigameChakraBuildUp::NextRound() {
    // The start control begins the first stage once; later stages follow by themselves.
    if (phase_ != Phase::Shown && phase_ != Phase::StageEnd && phase_ != Phase::Restoring) return;
    if (startControl) startControl->SetActive(false);
    ++stageIndex_;
    // With three playable stages the index goes 0, 1, 2, and the clear of the last one makes it 3,
    // which passes the run. The return also keeps BeginStage from indexing past the end of
    // playable_.
    if (stageIndex_ >= static_cast<int>(playable_.size())) return Decide(true);
    if (stage) stage->text = TextFormat::Format("Stage: {0}/{1}", stageIndex_ + 1, playable_.size());
    meter_ = 0;
    ShowMeter();
    phase_ = Phase::Announcing;
    stageRoutine_ = StartRoutine(Intro());
}

// The banner takes 1.5 seconds and the four counts one second each, so play begins 5.5 seconds
// after NextRound. The phase stays Announcing throughout, which keeps the space key and the stage
// clock out until BeginStage.
engine::Routine CanvasMinigameChakraBuildUp::Intro() {
    ShowBanner("New Round Starting...");
    co_await engine::Seconds{1.5};
    for (const char* count : {"3", "2", "1", "START!"}) {
        ShowBanner(count);
        co_await engine::Seconds{1};
    }
    if (stageChangePopUp) stageChangePopUp->SetActive(false);
    // The routine is about to end by itself, so its id is dropped before BeginStage moves the run
    // on.
    stageRoutine_ = 0;
    BeginStage();
}

void CanvasMinigameChakraBuildUp::BeginStage() {
    current_ = playable_[static_cast<std::size_t>(stageIndex_)];
    secondsLeft_ = current_->time;
    if (timeLeft) timeLeft->text = std::to_string(secondsLeft_);
    // Playing has to be set before the timer starts, because EndStage ignores calls made in
    // another phase.
    phase_ = Phase::Playing;
    // The grid lies under the start control until there is something on it to tap.
    if (!grid.empty() && grid.front()) grid.front()->gameObject()->parent()->SetActive(true);
    timerRoutine_ = StartRoutine(StageTimer());
    // A stage time below 1 skips the timer's loop, so the stage may already be over when
    // StartRoutine returns. The check keeps magatama off the grid of an ended stage.
    if (phase_ == Phase::Playing) Scatter();
}

// Counts whole seconds: a time of 20 waits twenty times, shows 19 down to 0, and ends the stage as
// soon as 0 is on the label.
engine::Routine CanvasMinigameChakraBuildUp::StageTimer() {
    while (secondsLeft_ >= 1) {
        co_await engine::Seconds{1};
        --secondsLeft_;
        if (timeLeft) timeLeft->text = std::to_string(secondsLeft_);
    }
    // Cleared before EndStage, which stops whatever timerRoutine_ names; otherwise the timer would
    // ask to stop itself while it is still running.
    timerRoutine_ = 0;
    EndStage(false);
}

void CanvasMinigameChakraBuildUp::Scatter() {
    if (!current_) return;
    // Each scatter replaces the one before it. ClearGrid empties all cells first, so exactly one
    // red magatama is on the grid afterwards.
    ClearGrid();
    // The red one first, then each other on a cell drawn from the free ones: the stage was
    // let in only when they all fit, and the draw never retries.
    std::vector<std::size_t> free(grid.size());
    for (std::size_t i = 0; i < free.size(); ++i) free[i] = i;
    const int count = std::min<int>(current_->maxClickables, static_cast<int>(free.size()));
    for (int i = 0; i < count; ++i) {
        // The pick is a position in the list of free cells, not a cell number. With 20 cells and 4
        // magatama the draws are out of 20, 19, 18 and 17, and erasing the chosen entry keeps two
        // from sharing a cell.
        const std::size_t pick = random->Index(free.size());
        Place(free[pick], i == 0);
        free.erase(free.begin() + static_cast<std::ptrdiff_t>(pick));
    }
}

void CanvasMinigameChakraBuildUp::ClearGrid() {
    for (ui::Image* cell : grid) {
        cell->sprite = transparent;
        if (auto* clickable = cell->GetComponent<MagatamaClickable>()) clickable->Clear();
        // The object name follows the content: Empty here, Red or Blue in Place. Change these
        // together if anything looks cells up by name.
        cell->gameObject()->SetName("Empty");
    }
}

void CanvasMinigameChakraBuildUp::Place(std::size_t cell, bool isRed) {
    ui::Image* image = grid[cell];
    // Drawn for the red one too, where the result goes unused, so each magatama takes the same
    // number of draws from random whatever its colour.
    const bool second = random->Range(0, 1) == 1;
    image->sprite = isRed ? red : (second ? orange : blue);
    if (auto* clickable = image->GetComponent<MagatamaClickable>()) clickable->RegisterEvent(isRed);
    // An orange one is named Blue as well. What a tap counts for is decided by isRed on the
    // clickable, not by the name or the picture.
    image->gameObject()->SetName(isRed ? "Red" : "Blue");
}

void CanvasMinigameChakraBuildUp::OnMagatamaClicked(MagatamaClickable* cell, bool isRed) {
    // A tap after the stage ended, or on a cell emptied in this frame, counts for nothing.
    if (phase_ != Phase::Playing || !current_ || !cell->placed()) return;
    const std::string& clip = isRed ? sfxCorrect : sfxWrong;
    if (!clip.empty() && AudioManager::Instance) AudioManager::Instance->PlaySfx(clip, 1, 1);
    // The step is held to 0 through 100 before it is tripled, so a stage setting outside that
    // range can neither reverse the effect of a tap nor overflow the product.
    const int step = std::clamp(current_->redClickableValue, 0, 100);
    // A wrong tap costs three times what a red one gives, with the floor at 0. At a step of 20, a
    // meter of 80 falls to 20; at a step of 34, a meter of 68 would reach -34 and stops at 0.
    meter_ = std::clamp(meter_ + (isRed ? step : -3 * step), 0, 100);
    ShowMeter();
    // A full meter ends the stage at once, without a new scatter. After any other tap, right or
    // wrong, the magatama move, so the same cell cannot simply be tapped again.
    if (meter_ >= 100) return EndStage(true);
    Scatter();
}

void CanvasMinigameChakraBuildUp::EndStage(bool cleared) {
    // A full meter and the timer both end a stage; whichever comes first changes the phase, and
    // the later call returns here.
    if (phase_ != Phase::Playing) return;
    phase_ = Phase::StageEnd;
    ClearGrid();
    // The clock must stop with the stage. Left running after an early clear, it would go on
    // lowering the shared secondsLeft_ into the next stage and could end that one too soon.
    if (timerRoutine_) StopRoutine(timerRoutine_);
    timerRoutine_ = 0;
    ShowBanner(cleared ? "Well Done!" : "Time's Up!");
    engine::Ref<CanvasMinigameChakraBuildUp> self = RefAs(this);
    const int run = run_;
    // The banner stays for two seconds before the run moves on. The callback checks the run and
    // the phase again, since the player may have given up or left during the pause.
    stageRoutine_ = StartRoutine(After(2, [self, run, cleared] {
        CanvasMinigameChakraBuildUp* game = self.get();
        if (!game || game->run_ != run || game->phase_ != Phase::StageEnd) return;
        game->stageRoutine_ = 0;
        if (game->stageChangePopUp) game->stageChangePopUp->SetActive(false);
        if (cleared) return game->NextRound();
        game->OfferStageRetry();
    }));
}

// Both parameters are taken by value, so the coroutine keeps its own copy of the callback across
// the wait, after the caller's lambda is gone.
engine::Routine CanvasMinigameChakraBuildUp::After(double seconds, std::function<void()> then) {
    co_await engine::Seconds{seconds};
    then();
}

// ---- A stage bought again ----------------------------------------------------------------------

void CanvasMinigameChakraBuildUp::OfferStageRetry() {
    phase_ = Phase::Offer;
    engine::Ref<CanvasMinigameChakraBuildUp> self = RefAs(this);
    const int run = run_;
    // Gives the game back only while it is the same run and in the expected phase, otherwise null.
    // An answer that comes after giving up, or a second answer to the same question, therefore
    // does nothing.
    auto live = [self, run](Phase phase) -> CanvasMinigameChakraBuildUp* {
        CanvasMinigameChakraBuildUp* game = self.get();
        return game && game->run_ == run && game->phase_ == phase ? game : nullptr;
    };
    OverlayManager* overlay = OverlayManager::Instance;
    // With no overlay to ask through, the offer counts as declined, so the run does not hang
    // waiting for an answer.
    if (!overlay) return Decide(false);
    overlay->ShowConfirmation(
        kRetryQuestion,
        [live] {
            if (CanvasMinigameChakraBuildUp* game = live(Phase::Offer)) game->Retry();
        },
        [live] {
            if (CanvasMinigameChakraBuildUp* game = live(Phase::Offer)) game->Decide(false);
        });
}

void CanvasMinigameChakraBuildUp::Retry() {
    // Leaving Offer first makes any further answer to the question void. NextRound accepts
    // Restoring, which is how the paid restart gets past its phase check.
    phase_ = Phase::Restoring;
    engine::Ref<CanvasMinigameChakraBuildUp> self = RefAs(this);
    const int run = run_;
    auto live = [self, run]() -> CanvasMinigameChakraBuildUp* {
        CanvasMinigameChakraBuildUp* game = self.get();
        return game && game->run_ == run && game->phase_ == Phase::Restoring ? game : nullptr;
    };
    SpendOnMinigame(
        kChakraRetrySale, ChakraRetrySale(), kRetryReason, kNotEnoughTokens,
        [live] {
            CanvasMinigameChakraBuildUp* game = live();
            if (!game) return;
            // NextRound adds one to the index, so it is taken back first and the same stage plays
            // again: a failure at index 1 goes to 0 and back to 1. The meter starts from 0 and the
            // countdown is shown again.
            --game->stageIndex_;
            game->NextRound();
        },
        [live] {
            if (CanvasMinigameChakraBuildUp* game = live()) game->Decide(false);
        });
}

// ---- The result --------------------------------------------------------------------------------

void CanvasMinigameChakraBuildUp::GiveUp() {
    // Allowed in every phase before a result stands, including before the first stage and while
    // the retry offer is open.
    if (phase_ == Phase::Ending || phase_ == Phase::Reported) return;
    Decide(false);
}

void CanvasMinigameChakraBuildUp::Decide(bool passed) {
    // The first verdict holds. Giving up during the success banner, for example, cannot turn a
    // pass into a failure.
    if (decided_ || delivered_) return;
    decided_ = passed;
    phase_ = Phase::Ending;
    // This has to come before the reporting routine is started below, or it would stop that one
    // too. It ends the countdown, the stage clock and the pause after a stage.
    StopAllRoutines();
    stageRoutine_ = timerRoutine_ = 0;
    ClearGrid();
    if (startControl) startControl->SetActive(false);
    if (stageChangePopUp) stageChangePopUp->SetActive(false);
    if (engine::GameObject* banner = passed ? success : failed) banner->SetActive(true);
    engine::Ref<CanvasMinigameChakraBuildUp> self = RefAs(this);
    StartRoutine(After(2, [self, passed] {
        if (CanvasMinigameChakraBuildUp* game = self.get()) game->Deliver(passed);
    }));
}

void CanvasMinigameChakraBuildUp::Deliver(bool passed) {
    if (delivered_) return;
    // Set before the handler runs, because hiding the minigame from inside it calls OnDisable,
    // which reports if this is still false.
    delivered_ = true;
    phase_ = Phase::Reported;
    // A copy: the handler may close the screen and this minigame with it.
    auto report = OnFinish;
    if (report) report(passed);
}

void CanvasMinigameChakraBuildUp::ShowBanner(const std::string& text) {
    if (stageChangePopUpText) stageChangePopUpText->text = text;
    if (stageChangePopUp) stageChangePopUp->SetActive(true);
}

void CanvasMinigameChakraBuildUp::ShowMeter() {
    // The meter is kept in whole percent and the bar is filled as a fraction, so 68 becomes 0.68.
    if (meterValue) meterValue->SetFill(static_cast<float>(meter_) / 100.0f);
}

std::vector<MagatamaClickable*> CanvasMinigameChakraBuildUp::Placed() const {
    std::vector<MagatamaClickable*> out;
    for (ui::Image* cell : grid) {
        auto* clickable = cell->GetComponent<MagatamaClickable>();
        if (clickable && clickable->placed()) out.push_back(clickable);
    }
    return out;
}

// Null whenever no red one is placed, as between stages and during the countdown, when the grid is
// empty.
MagatamaClickable* CanvasMinigameChakraBuildUp::RedOne() const {
    for (MagatamaClickable* clickable : Placed()) {
        if (clickable->isRed) return clickable;
    }
    return nullptr;
}

// ---- The layout --------------------------------------------------------------------------------

namespace {

constexpr const char* kPictures = "pictures/exams/chakra/";

std::string Picture(const char* name) { return std::string(kPictures) + name + ".png"; }

}  // namespace

void CanvasMinigameChakraBuildUp::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        auto* game = root.AddComponent<CanvasMinigameChakraBuildUp>();
        game->transparent = Picture("empty");
        game->red = Picture("red");
        game->blue = Picture("blue");
        game->orange = Picture("orange");
        game->sfxCorrect = "audio/sfx/token_hit.wav";
        game->sfxWrong = "audio/sfx/token_miss.wav";
        // A quick first stage, then smaller steps, more magatama and less time.
        game->stages = {{34, 20, 4}, {25, 18, 7}, {20, 16, 10}};

        auto* backdrop = build::Fill(&root, "Backdrop")->AddComponent<Image>();
        backdrop->sprite = Picture("backdrop");
        backdrop->raycastTarget = false;

        game->stage = build::Label(&root, "Stage", {0, 330, 520, 64}, "", 42, TextAlign::MiddleCenter, {0.5f, 0});
        game->stage->color = pal::kGold;
        game->timeLeft = build::Label(&root, "TimeLeft", {560, 330, 200, 64}, "", 44, TextAlign::MiddleCenter, {0.5f, 0});
        game->timeLeft->color = pal::kText;
        game->meterValue = build::Bar(&root, "Meter", {0, 400, 760, 36}, pal::kShade, {0.35f, 0.75f, 1.0f, 1}, {0.5f, 0});

        // Four rows of five cells, under the meter.
        auto* cells = build::Node(&root, "Grid", {0, 200, 860, 600});
        constexpr int kColumns = 5, kRows = 4;
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                // Offsets are taken from the middle of the grid, so columns run from -320 to 320
                // in steps of 160 and rows from -210 to 210 in steps of 140. A 136 wide cell
                // leaves a gap of 24 across and 4 down.
                const float x = (static_cast<float>(column) - (kColumns - 1) / 2.0f) * 160.0f;
                const float y = (static_cast<float>(row) - (kRows - 1) / 2.0f) * 140.0f;
                auto* cell = build::Node(cells, "Empty", {x, y, 136, 136});
                auto* image = cell->AddComponent<Image>();
                image->sprite = game->transparent;
                image->preserveAspect = true;
                auto* button = cell->AddComponent<Button>();
                button->interactable = false;
                auto* clickable = cell->AddComponent<MagatamaClickable>();
                engine::Ref<MagatamaClickable> at = clickable->RefAs(clickable);
                // This link from button to cell is made once and stays. Where the tap goes from
                // there depends on OnClick, which OnEnable sets for each run and OnDisable
                // removes.
                button->onClick.AddListener([at] {
                    if (at) at->Click();
                });
                game->grid.push_back(image);
            }
        }
        // BeginStage switches this object on through the parent of the first cell, so the cells
        // must remain direct children of it.
        cells->SetActive(false);

        auto* popUp = build::Panel(&root, "StageChangePopUp", {0, 0, 900, 150}, {0.10f, 0.08f, 0.12f, 0.85f});
        popUp->GetComponent<Image>()->cornerRadius = 18;
        popUp->GetComponent<Image>()->raycastTarget = false;
        game->stageChangePopUpText = build::Label(popUp, "Text", {0, 0, 860, 130}, "", 64);
        game->stageChangePopUpText->color = pal::kGold;
        game->stageChangePopUp = popUp;

        auto endBanner = [&root](const char* name, const char* caption, Color colour) {
            auto* banner = build::Panel(&root, name, {0, 0, 900, 170}, {0.10f, 0.08f, 0.12f, 0.9f});
            banner->GetComponent<Image>()->cornerRadius = 18;
            build::Label(banner, "Text", {0, 0, 860, 150}, caption, 72)->color = colour;
            return banner;
        };
        game->failed = endBanner("Failed", "Trial Failed", pal::kAccent);
        game->success = endBanner("Success", "Trial Complete", pal::kGold);

        engine::Ref<CanvasMinigameChakraBuildUp> self = game->RefAs(game);
        auto* start = build::TextButton(&root, "BtnStart", {0, 0, 380, 120}, "Start", pal::kAccent, 48);
        start->onClick.AddListener([self] {
            if (self) self->NextRound();
        });
        game->startControl = start->gameObject();
        auto* giveUp = build::TextButton(&root, "BtnGiveUp", {-150, -90, 240, 80}, "Give Up", pal::kButton, 30, {1, 1});
        giveUp->onClick.AddListener([self] {
            if (self) self->GiveUp();
        });
        // Hidden until the exam screen shows it.
        root.SetActive(false);
    });
}
