// The body figures trial.
#include "exams/minigame_body_figures.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "content/template.h"
#include "data/text_format.h"
#include "engine/debug_log.h"
#include "engine/main_thread.h"
#include "exams/exam_commands.h"
#include "exams/minigame_hearts.h"
#include "exams/minigame_token_spend.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "ui/rect_transform.h"

namespace {

// Runs a memory game as a chain of phases. AdvanceRound announces a round, SetupRound draws its
// pictures, SlideFigure shows them in turn, and the player then answers against a timer. A right
// answer moves on, while a timeout costs a heart and repeats the round or, with no hearts left,
// offers to sell new ones. Decide fixes the result and Deliver hands it to OnFinish. phase_ says
// which step may act, and run_ changes with each showing so that round callbacks from an earlier
// one do nothing. The template at the end builds the widget tree these steps expect.
std::vector<std::string> Distinct(const std::vector<std::string>& pictures) {
    std::vector<std::string> out;
    for (const std::string& p : pictures) {
        // Answers are compared by picture, so a picture listed twice could fill two cells the
        // player cannot tell apart. Keeping only the first of each also makes the list's size the
        // true number of draws a round can make.
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    }
    return out;
}

// Finds the picture by child position, so the figure must stay the first child built in a cell and
// the badge the second.
ui::Image* FigureImage(const engine::GameObject* cell) {
    return cell->childCount() > 0 ? cell->child(0)->GetComponent<ui::Image>() : nullptr;
}

engine::GameObject* Badge(const engine::GameObject* cell) { return cell->childCount() > 1 ? cell->child(1) : nullptr; }

}  // namespace

std::vector<BodyFiguresRound> CanvasMinigameBodyFigures::PlayableRounds(const std::vector<BodyFiguresRound>& rounds,
                                                                        std::size_t distinctBodies, std::size_t cells) {
    std::vector<BodyFiguresRound> out;
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        const BodyFiguresRound& r = rounds[i];
        // Every slid figure is a different picture, and every one of them is among the choices.
        const bool fits = r.slideCount >= 0 && r.slideCount <= r.selectionCount &&
                          static_cast<std::size_t>(r.selectionCount) <= distinctBodies &&
                          static_cast<std::size_t>(r.selectionCount) <= cells && r.slideTime >= 0;
        // The order of the tests matters: slideCount is at least 0 and selectionCount at least
        // slideCount before selectionCount is cast to an unsigned type, so a negative count cannot
        // turn into a huge one. With 8 pictures and 8 cells a round of 8 choices and 4 slides is
        // accepted; with 7 distinct pictures the same round is refused.
        if (!fits) {
            engine::DebugLog::Error("body figures round " + std::to_string(i + 1) + " refused: " +
                                    std::to_string(r.slideCount) + " slid of " + std::to_string(r.selectionCount) +
                                    " choices from " + std::to_string(distinctBodies) + " pictures on " +
                                    std::to_string(cells) + " cells");
            // A refused round is skipped without ending the run, so the round total on screen
            // counts only the accepted ones.
            continue;
        }
        out.push_back(r);
    }
    return out;
}

void CanvasMinigameBodyFigures::OnEnable() {
    // Delayed callbacks keep the number they started with, so one left from showing 1 finds 2 here
    // and returns.
    ++run_;
    distinct_ = Distinct(bodies);
    // Judged once per showing against the grid as it is now. SetupRound relies on this when it
    // indexes the cells, so the grid must not shrink during a run.
    playable_ = PlayableRounds(rounds, distinct_.size(), selectionGrid.size());
    currentRound_ = 0;
    slid_.clear();
    selections_.clear();
    round_.reset();
    decided_.reset();
    delivered_ = false;
    phase_ = Phase::Shown;
    timerRoutine_ = 0;
    slide_ = 0;
    // Each showing is a fresh run, with all its hearts.
    minigame_hearts::Refill(life);
    ShowRound();
    ShowGrid(false);
    // No figure yet: an image without a picture would draw as a blank panel.
    if (slider) slider->SetActive(false);
    if (time) time->gameObject()->SetActive(false);
    if (stageChangePopUp) stageChangePopUp->SetActive(false);
    if (clickBlocker) clickBlocker->SetActive(false);
    if (success) success->SetActive(false);
    if (failed) failed->SetActive(false);
    if (startControl) startControl->SetActive(true);
}

// delivered_ starts out true and is cleared by OnEnable, so hiding an object that was never shown
// reports nothing.
void CanvasMinigameBodyFigures::OnDisable() {
    if (slide_) engine::Tweens::Kill(slide_);
    slide_ = 0;
    timerRoutine_ = 0;
    if (delivered_) return;
    // Left before the end: the run still reports once, its decided result or a failure, and
    // after this frame, since whoever hid the minigame may be closing the screen.
    delivered_ = true;
    phase_ = Phase::Reported;
    const bool passed = decided_.value_or(false);
    // The callback and the result are copied into the posted task, which therefore does not touch
    // this object when it runs.
    auto report = OnFinish;
    engine::MainThread::Post([report, passed] {
        if (report) report(passed);
    });
}

void CanvasMinigameBodyFigures::ShowRound() {
    if (roundText) roundText->text = TextFormat::Format("Round {0}/{1}", currentRound_, playable_.size());
}

void CanvasMinigameBodyFigures::ShowGrid(bool on) {
    // The cells share one parent, so switching the first cell's parent switches the whole grid.
    // The cells' own active flags stay as SetupRound left them.
    for (engine::GameObject* cell : selectionGrid) {
        if (cell->parent()) cell->parent()->SetActive(on);
        break;
    }
}

void CanvasMinigameBodyFigures::ShowBanner(const std::string& text) {
    if (stageChangeText) stageChangeText->text = text;
    if (stageChangePopUp) stageChangePopUp->SetActive(true);
}

// Entered from the start control, after a win, after a timeout with hearts left, and after hearts
// are bought. The phase test makes a repeated call harmless, since the first one has already moved
// the phase to Announcing or Ending.
void CanvasMinigameBodyFigures::AdvanceRound() {
    // The start control begins the first round once; later rounds follow by themselves.
    if (phase_ != Phase::Shown && phase_ != Phase::Won && phase_ != Phase::TimeUp && phase_ != Phase::Restoring) return;
    if (startControl) startControl->SetActive(false);
    ++currentRound_;
    ShowRound();
    // currentRound_ counts from 1, so with three playable rounds the fourth advance ends the run
    // as passed.
    if (currentRound_ > static_cast<int>(playable_.size())) return Decide(true);
    phase_ = Phase::Announcing;
    StartRoutine(Intro());
}

engine::Routine CanvasMinigameBodyFigures::Intro() {
    ShowBanner("Round Starting...");
    co_await engine::Seconds{1.5};
    ShowGrid(false);
    // The last round's figure leaves the lane before the next ones come.
    if (slider) slider->SetActive(false);
    if (time) time->gameObject()->SetActive(false);
    // Four steps of one second follow the 1.5 seconds above, so a round is dealt 5.5 seconds after
    // it is announced.
    for (const char* count : {"3", "2", "1", "START!"}) {
        ShowBanner(count);
        co_await engine::Seconds{1};
    }
    if (stageChangePopUp) stageChangePopUp->SetActive(false);
    SetupRound();
}

// Deals one round: draws the sequence to remember, adds decoys, shuffles them into the cells and
// starts the first slide. A repeated round comes through here too, so it gets a new sequence and
// not the one the player has just seen.
void CanvasMinigameBodyFigures::SetupRound() {
    if (clickBlocker) clickBlocker->SetActive(false);
    if (time) time->gameObject()->SetActive(false);
    ShowGrid(false);
    selections_.clear();
    slid_.clear();
    round_ = playable_[static_cast<std::size_t>(currentRound_ - 1)];
    secondsLeft_ = kAnswerSeconds;
    ClearSelections();
    // Both draws take from the pictures not yet drawn, so neither retries: the round was let
    // in only when there are enough of them.
    std::vector<std::string> pool = distinct_;
    auto draw = [this, &pool] {
        // Erasing each pick keeps the sequence and the decoys free of repeats. In a round of 4
        // choices and 2 slides, two of the 8 pictures become the sequence and two of the remaining
        // 6 become decoys.
        const std::size_t pick = random->Index(pool.size());
        std::string picture = pool[pick];
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
        return picture;
    };
    while (static_cast<int>(slid_.size()) < round_->slideCount) slid_.push_back(draw());
    std::vector<std::string> choices = slid_;
    while (static_cast<int>(choices.size()) < round_->selectionCount) choices.push_back(draw());
    // Until this point the choices begin with the answer in its right order, so without the
    // shuffle the first cells would give it away.
    std::shuffle(choices.begin(), choices.end(), *random);
    // Rounds use different numbers of cells, so all are hidden first and only the dealt ones
    // return. The grid itself stays hidden until the last slide is over.
    for (engine::GameObject* cell : selectionGrid) cell->SetActive(false);
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (ui::Image* figure = FigureImage(selectionGrid[i])) figure->sprite = choices[i];
        selectionGrid[i]->SetActive(true);
    }
    // Must be set before the call below, as SlideFigure returns at once in another phase.
    phase_ = Phase::Sliding;
    SlideFigure(0);
}

// Shows figure n and calls itself with n + 1 when the slide ends. Once n reaches the length of the
// sequence, it opens the grid and starts the timer. With two figures, calls 0 and 1 slide and call
// 2 opens the answers.
void CanvasMinigameBodyFigures::SlideFigure(std::size_t n) {
    if (phase_ != Phase::Sliding) return;
    if (n >= slid_.size()) {
        ShowGrid(true);
        phase_ = Phase::Answering;
        if (timerRoutine_) StopRoutine(timerRoutine_);
        if (time) time->gameObject()->SetActive(true);
        timerRoutine_ = StartRoutine(AnswerTimer());
        return;
    }
    if (bodyFigure) bodyFigure->sprite = slid_[n];
    if (sliderNumber) sliderNumber->text = std::to_string(n + 1);
    if (slider) slider->SetActive(true);
    auto* at = slider ? slider->GetComponent<ui::RectTransform>() : nullptr;
    const bool toRight = slideSide_ == 0;
    // The slide starts from where the panel stands, not from a fixed door, so the panel does not
    // jump between figures. slideSide_ only chooses the door it heads for, and flips after each
    // finished slide.
    const ui::Vec2 from = at ? at->position : ui::Vec2{};
    const ui::Vec2 to = toRight ? doorRight : doorLeft;
    engine::Ref<CanvasMinigameBodyFigures> self = RefAs(this);
    const int run = run_;
    auto done = [self, run, toRight, n] {
        CanvasMinigameBodyFigures* game = self.get();
        if (!game || game->run_ != run) return;
        // Cleared before the next slide starts, because that call stores its own tween id here.
        game->slide_ = 0;
        game->slideSide_ = toRight ? 1 : 0;
        game->SlideFigure(n + 1);
    };
    // Without a slider to move there is nothing to wait for, so the sequence runs straight through
    // to the answer phase.
    if (!at) return done();
    engine::Ref<engine::GameObject> moved = slider->ref();
    // The step function holds a reference it checks on each call, as the panel may be destroyed
    // while the tween is running.
    slide_ = engine::Tweens::To(
        slider, 0, 1, round_->slideTime,
        [moved, from, to](float k) {
            engine::GameObject* object = moved.get();
            auto* rect = object ? object->GetComponent<ui::RectTransform>() : nullptr;
            if (rect) rect->position = {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
        },
        engine::Ease::Linear, done);
}

engine::Routine CanvasMinigameBodyFigures::AnswerTimer() {
    // The display counts from 15 down to 1, each number for a second, and time runs out when the
    // count reaches 0.
    while (secondsLeft_ > 0) {
        if (time) time->text = std::to_string(secondsLeft_);
        co_await engine::Seconds{1};
        --secondsLeft_;
    }
    // Forgotten before TimeUp, so that later code does not try to stop a routine that has already
    // run its course.
    timerRoutine_ = 0;
    TimeUp();
}

// Adds the cell to the ordered picks and numbers its badge. Pressing a cell whose badge is lit
// clears all the picks, which is how the player takes back a wrong order.
void CanvasMinigameBodyFigures::Select(engine::GameObject* cell) {
    if (phase_ != Phase::Answering || !cell) return;
    engine::GameObject* badge = Badge(cell);
    if (badge && badge->activeSelf()) return ClearSelections();
    // The picture is copied into the pick, so the comparison does not depend on the cell
    // afterwards.
    selections_.emplace_back(cell, FigureOf(cell));
    if (badge) {
        if (auto* text = badge->GetComponentInChildren<ui::Text>(true)) text->text = std::to_string(selections_.size());
        badge->SetActive(true);
    }
    CheckSelections();
}

void CanvasMinigameBodyFigures::ClearSelections() {
    for (engine::GameObject* cell : selectionGrid) {
        if (engine::GameObject* badge = Badge(cell)) badge->SetActive(false);
    }
    selections_.clear();
}

// Judges only when as many cells are picked as figures slid. For kick then bow, picking kick and
// bow wins on the second press. Picking bow and kick gives no message and costs no heart: the
// picks stay until the player clears them or time runs out.
void CanvasMinigameBodyFigures::CheckSelections() {
    if (selections_.size() != slid_.size()) return;
    for (std::size_t i = 0; i < slid_.size(); ++i) {
        if (selections_[i].second != slid_[i]) return;
    }
    // The countdown has to stop with the win, so that it no longer runs on behind the banner and
    // into the next round.
    if (timerRoutine_) StopRoutine(timerRoutine_);
    timerRoutine_ = 0;
    phase_ = Phase::Won;
    if (clickBlocker) clickBlocker->SetActive(true);
    ShowBanner("Correct!");
    engine::Ref<CanvasMinigameBodyFigures> self = RefAs(this);
    const int run = run_;
    StartRoutine(After(1.5, [self, run] {
        CanvasMinigameBodyFigures* game = self.get();
        if (!game || game->run_ != run || game->phase_ != Phase::Won) return;
        if (game->stageChangePopUp) game->stageChangePopUp->SetActive(false);
        game->AdvanceRound();
    }));
}

void CanvasMinigameBodyFigures::TimeUp() {
    if (phase_ != Phase::Answering) return;
    phase_ = Phase::TimeUp;
    ShowBanner("Time's Up!");
    if (time) time->gameObject()->SetActive(false);
    ShowGrid(false);
    // The heart goes at once, while the banner shows, and the count left is handed to the callback
    // that decides how to go on.
    const int left = LoseHeart();
    engine::Ref<CanvasMinigameBodyFigures> self = RefAs(this);
    const int run = run_;
    StartRoutine(After(2, [self, run, left] {
        CanvasMinigameBodyFigures* game = self.get();
        if (!game || game->run_ != run || game->phase_ != Phase::TimeUp) return;
        // AdvanceRound adds one, so stepping back first repeats the lost round: a timeout in round
        // 2 goes to 1 and then to 2 again. This also holds for the purchase path, which reaches
        // AdvanceRound later.
        --game->currentRound_;
        if (game->stageChangePopUp) game->stageChangePopUp->SetActive(false);
        if (left != 0) return game->AdvanceRound();
        game->OfferHeartRestore();
    }));
}

// The function is taken by value because it must live in the coroutine across the wait; a
// reference to the caller's temporary would dangle by then.
engine::Routine CanvasMinigameBodyFigures::After(double seconds, std::function<void()> then) {
    co_await engine::Seconds{seconds};
    then();
}

int CanvasMinigameBodyFigures::HeartsLeft() const { return minigame_hearts::CountFull(life); }

int CanvasMinigameBodyFigures::LoseHeart() { return minigame_hearts::LoseOne(life); }

// ---- Hearts bought back ------------------------------------------------------------------------

void CanvasMinigameBodyFigures::OfferHeartRestore() {
    // Set before the question is shown, since both answers are accepted only in this phase. An
    // answer that comes after giving up, or in a later showing, is ignored.
    phase_ = Phase::Offer;
    engine::Ref<CanvasMinigameBodyFigures> self = RefAs(this);
    const int run = run_;
    auto live = [self, run] {
        CanvasMinigameBodyFigures* game = self.get();
        return game && game->run_ == run && game->phase_ == Phase::Offer ? game : nullptr;
    };
    OverlayManager* overlay = OverlayManager::Instance;
    // With no overlay the question cannot be asked, so the run ends as failed and does not wait
    // for an answer.
    if (!overlay) return Decide(false);
    overlay->ShowConfirmation(
        kRestoreQuestion,
        [live] {
            if (CanvasMinigameBodyFigures* game = live()) game->Restore();
        },
        [live] {
            if (CanvasMinigameBodyFigures* game = live()) game->Decide(false);
        });
}

void CanvasMinigameBodyFigures::Restore() {
    // Leaving the Offer phase makes a second confirmation do nothing, so one offer starts at most
    // one purchase.
    phase_ = Phase::Restoring;
    engine::Ref<CanvasMinigameBodyFigures> self = RefAs(this);
    const int run = run_;
    auto live = [self, run] {
        CanvasMinigameBodyFigures* game = self.get();
        return game && game->run_ == run && game->phase_ == Phase::Restoring ? game : nullptr;
    };
    SpendOnMinigame(
        kBodyFiguresHeartsSale, BodyFiguresHeartsSale(), kRestoreReason, kNotEnoughTokens,
        [live] {
            CanvasMinigameBodyFigures* game = live();
            if (!game) return;
            // Hearts come back only in the success callback, and before the round restarts, so the
            // next timeout has a heart to take.
            minigame_hearts::Refill(game->life);
            game->AdvanceRound();
        },
        [live] {
            if (CanvasMinigameBodyFigures* game = live()) game->Decide(false);
        });
}

// ---- The result --------------------------------------------------------------------------------

void CanvasMinigameBodyFigures::GiveUp() {
    if (phase_ == Phase::Ending || phase_ == Phase::Reported) return;
    Decide(false);
}

// The first decision stands and later calls return. It ends whatever is in progress, shows the
// matching banner and leaves two seconds to read it before the result is delivered.
void CanvasMinigameBodyFigures::Decide(bool passed) {
    if (decided_ || delivered_) return;
    // Stored before the banner's wait, so if the screen is closed during those two seconds
    // OnDisable still reports this result and not a failure.
    decided_ = passed;
    phase_ = Phase::Ending;
    // Has to come before the delivery routine is started below, or it would stop that one as well.
    StopAllRoutines();
    timerRoutine_ = 0;
    if (slide_) engine::Tweens::Kill(slide_);
    slide_ = 0;
    ShowGrid(false);
    if (startControl) startControl->SetActive(false);
    if (stageChangePopUp) stageChangePopUp->SetActive(false);
    if (engine::GameObject* banner = passed ? success : failed) banner->SetActive(true);
    engine::Ref<CanvasMinigameBodyFigures> self = RefAs(this);
    StartRoutine(After(2, [self, passed] {
        if (CanvasMinigameBodyFigures* game = self.get()) game->Deliver(passed);
    }));
}

void CanvasMinigameBodyFigures::Deliver(bool passed) {
    if (delivered_) return;
    // Marked before the callback runs, because the callback may hide this object, and OnDisable
    // would otherwise report a second time.
    delivered_ = true;
    phase_ = Phase::Reported;
    // Calling a copy keeps the function alive even if the callback replaces OnFinish or destroys
    // this object.
    auto report = OnFinish;
    if (report) report(passed);
}

const std::string& CanvasMinigameBodyFigures::FigureOf(const engine::GameObject* cell) {
    // The method returns a reference, so a cell without a figure image needs a string that
    // outlives the call.
    static const std::string kNone;
    const ui::Image* figure = FigureImage(cell);
    return figure ? figure->sprite : kNone;
}

std::vector<engine::GameObject*> CanvasMinigameBodyFigures::ShownCells() const {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* cell : selectionGrid) {
        // Tests the whole parent chain, so the list is empty while the grid is hidden even though
        // dealt cells are active themselves.
        if (cell->activeInHierarchy()) out.push_back(cell);
    }
    return out;
}

// ---- The layout --------------------------------------------------------------------------------

namespace {

constexpr const char* kPictures = "pictures/exams/body/";

std::string Picture(const std::string& name) { return std::string(kPictures) + name + ".png"; }

}  // namespace

void CanvasMinigameBodyFigures::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        auto* game = root.AddComponent<CanvasMinigameBodyFigures>();
        for (const char* pose : {"stance", "kick", "punch", "leap", "guard", "bow", "crouch", "reach"}) {
            game->bodies.push_back(Picture(std::string("figure_") + pose));
        }
        // Each entry is choices, slides and seconds per slide. The last round needs all 8 pictures
        // and all 8 cells, so removing a pose or a cell makes PlayableRounds refuse it.
        game->rounds = {{4, 2, 1.2f}, {6, 3, 1.0f}, {8, 4, 0.8f}};

        build::Fill(&root, "Shade")->AddComponent<Image>()->color = pal::kInk;
        game->life = minigame_hearts::Build(&root, 75, 290);
        game->roundText = build::Label(&root, "RoundText", {0, 330, 520, 64}, "", 42, TextAlign::MiddleCenter, {0.5f, 0});
        game->roundText->color = pal::kGold;
        game->time = build::Label(&root, "Time", {560, 330, 200, 64}, "", 44, TextAlign::MiddleCenter, {0.5f, 0});

        // The slide: two doors on either side and the figure's panel between them.
        auto* lane = build::Node(&root, "Lane", {0, 20, 1500, 300});
        build::Panel(lane, "DoorLeft", {-690, 0, 120, 300}, pal::kPanelLight);
        build::Panel(lane, "DoorRight", {690, 0, 120, 300}, pal::kPanelLight);
        // Both stops are in the lane's coordinates, as the slider is the lane's child. It is built
        // at the left stop to agree with slideSide_ starting at 0, so the first slide runs right
        // over 1120 units.
        game->doorLeft = {-560, 0};
        game->doorRight = {560, 0};
        auto* slider = build::Node(lane, "Slider", {-560, 0, 220, 280});
        game->bodyFigure = slider->AddComponent<Image>();
        game->bodyFigure->preserveAspect = true;
        game->bodyFigure->raycastTarget = false;
        game->sliderNumber = build::Label(slider, "Number", {0, 120, 80, 50}, "", 40);
        game->sliderNumber->color = pal::kGold;
        game->slider = slider;
        // The lane's other parts draw under the slider.
        slider->SetAsLastSibling();

        // Two rows of four answer cells.
        auto* gridNode = build::Node(&root, "SelectionGrid", {0, 80, 1000, 520});
        engine::Ref<CanvasMinigameBodyFigures> self = game->RefAs(game);
        for (int i = 0; i < 8; ++i) {
            // Centres the columns and rows on the grid's middle. For i = 5 the column is 1 and the
            // row is 1, which gives x = -115 and y = 125.
            const float x = (static_cast<float>(i % 4) - 1.5f) * 230.0f;
            const float y = (static_cast<float>(i / 4) - 0.5f) * 250.0f;
            auto* cell = build::Panel(gridNode, "Cell" + std::to_string(i + 1), {x, y, 200, 230}, pal::kPanel);
            cell->GetComponent<Image>()->cornerRadius = 14;
            auto* figure = build::Node(cell, "Figure", {0, 0, 180, 210})->AddComponent<Image>();
            figure->preserveAspect = true;
            // The button sits on the cell, so the figure and the badge above it let clicks pass
            // through.
            figure->raycastTarget = false;
            auto* badge = build::Panel(cell, "Badge", {70, -85, 50, 50}, pal::kGold);
            badge->GetComponent<Image>()->cornerRadius = 25;
            badge->GetComponent<Image>()->raycastTarget = false;
            build::Label(badge, "Text", {0, 0, 50, 50}, "", 30)->color = pal::kInk;
            badge->SetActive(false);
            auto* button = cell->AddComponent<Button>();
            engine::Ref<engine::GameObject> at = cell->ref();
            button->onClick.AddListener([self, at] {
                if (self && at) self->Select(at.get());
            });
            game->selectionGrid.push_back(cell);
        }

        // Built after the grid and before the buttons, so when active it covers the cells but not
        // the Give Up button.
        auto* blocker = build::Fill(&root, "ClickBlocker");
        blocker->AddComponent<Image>()->color = {0, 0, 0, 0.01f};
        game->clickBlocker = blocker;

        auto* popUp = build::Panel(&root, "StageChangePopUp", {0, 0, 900, 150}, {0.10f, 0.08f, 0.12f, 0.85f});
        popUp->GetComponent<Image>()->cornerRadius = 18;
        popUp->GetComponent<Image>()->raycastTarget = false;
        game->stageChangeText = build::Label(popUp, "Text", {0, 0, 860, 130}, "", 64);
        game->stageChangeText->color = pal::kGold;
        game->stageChangePopUp = popUp;

        auto endBanner = [&root](const char* name, const char* caption, Color colour) {
            auto* banner = build::Panel(&root, name, {0, 0, 900, 170}, {0.10f, 0.08f, 0.12f, 0.9f});
            banner->GetComponent<Image>()->cornerRadius = 18;
            build::Label(banner, "Text", {0, 0, 860, 150}, caption, 72)->color = colour;
            return banner;
        };
        game->failed = endBanner("Failed", "Trial Failed", pal::kAccent);
        game->success = endBanner("Success", "Trial Complete", pal::kGold);

        auto* start = build::TextButton(&root, "BtnStart", {0, 0, 380, 120}, "Start", pal::kAccent, 48);
        start->onClick.AddListener([self] {
            if (self) self->AdvanceRound();
        });
        game->startControl = start->gameObject();
        auto* giveUp = build::TextButton(&root, "BtnGiveUp", {-150, -90, 240, 80}, "Give Up", pal::kButton, 30, {1, 1});
        giveUp->onClick.AddListener([self] {
            if (self) self->GiveUp();
        });
        // The template stays inactive, so a run begins only when the screen activates its copy.
        root.SetActive(false);
    });
}
