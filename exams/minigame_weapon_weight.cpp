// The weapon weights trial.
#include "exams/minigame_weapon_weight.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>

#include "content/template.h"
#include "data/item_manager.h"
#include "data/text_format.h"
#include "engine/debug_log.h"
#include "engine/main_thread.h"
#include "engine/time.h"
#include "exams/exam_commands.h"
#include "exams/minigame_hearts.h"
#include "exams/minigame_token_spend.h"
#include "shell/audio_manager.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

// An unset clip name or a missing audio manager means silence, so callers can pass their clip
// fields without checking them first.
void Sound(const std::string& clip) {
    if (!clip.empty() && AudioManager::Instance) AudioManager::Instance->PlaySfx(clip, 1, 0);
}

// The catalogue's weapon pictures, one per weapon (a picture shared by two weapons is drawn
// twice as often, as a draw of a weapon would).
std::vector<std::string> WeaponPictures() {
    // Without an item manager the list is empty. LegendSize then comes to 0 and StartGame refuses
    // to begin. Weapons with no icon set are left out, since the legend could not show them.
    std::vector<std::string> out;
    if (!ItemManager::Instance) return out;
    for (const SOWeapon& weapon : ItemManager::Instance->weaponsInfo) {
        if (weapon.icon.IsSet()) out.push_back(weapon.icon.reference);
    }
    return out;
}

// Relies on the slot layout in which child 0 holds the picture. Legend slots and plate slots are
// both built that way, so this one helper serves both. A missing slot, or a child 0 without an
// image, is passed over.
void SetPicture(engine::GameObject* slot, const std::string& picture) {
    if (!slot || slot->childCount() == 0) return;
    if (auto* image = slot->child(0)->GetComponent<ui::Image>()) image->sprite = picture;
}

}  // namespace

// ---- The run -----------------------------------------------------------------------------------

void CanvasMinigameWeaponWeight::OnEnable() {
    // The run number goes up with each showing. Answers from the heart offer and the token
    // purchase compare it with the number they were created under, so a late answer to an earlier
    // showing does nothing in this one.
    ++run_;
    leftWeight = rightWeight = 0;
    currentRound = currentStage = 1;
    phase_ = Phase::Idle;
    // In both handles 0 stands for "no routine", which is what the checks before StopRoutine rely
    // on.
    timerRoutine_ = flow_ = 0;
    delivered_ = false;
    // A run passes through two gates: decided_ is set once the result is fixed, delivered_ once
    // OnFinish has been called or its call posted. Both must be cleared here, or a second showing
    // could neither end nor report.
    decided_ = passed_ = false;
    // Each showing is a fresh run, with all its hearts.
    RefillHearts();
    if (weaponsGrid) weaponsGrid->SetActive(false);
    for (engine::GameObject* plate : {leftPlateGrid, rightPlateGrid}) {
        if (!plate) continue;
        for (std::size_t i = 0; i < plate->childCount(); ++i) plate->child(i)->SetActive(false);
    }
    for (engine::GameObject* panel : {complete, failed, stageChangePopUp}) {
        if (panel) panel->SetActive(false);
    }
    for (ui::Image* verdict : {feedbackLeft, feedbackRight}) {
        if (verdict) verdict->gameObject()->SetActive(false);
    }
    ShowChooses(false);
    if (startControl) startControl->SetActive(true);
    if (time) time->text = std::to_string(secondsPerStage);
    if (stage) stage->text = TextFormat::Format("Stage: {0}/{1}", currentStage, stagesPerRound);
    if (round) round->text = TextFormat::Format("Round: {0}/{1}", currentRound, roundCount);
    // Called for its log entry alone, so that a catalogue too small for the legend is reported as
    // soon as the trial shows. The size it returns is worked out again when needed.
    LegendSize();
}

void CanvasMinigameWeaponWeight::OnDisable() {
    timerRoutine_ = flow_ = 0;
    // Deliver sets this flag before it calls the handler, so a handler that closes the screen and
    // lands here does not get a second report.
    if (delivered_) return;
    // Left before the end: the run still reports once, its decided result or a failure, and
    // after this frame, since whoever hid the minigame may be closing the screen.
    delivered_ = true;
    phase_ = Phase::Reported;
    // Leaving during the two seconds in which the Complete panel shows still counts as a pass,
    // because the result was already decided. Leaving at an earlier point gives false.
    const bool passed = decided_ && passed_;
    // The handler is copied into the posted task, which therefore does not touch this object and
    // can run after it has been destroyed.
    auto report = OnFinish;
    engine::MainThread::Post([report, passed] {
        if (report) report(passed);
    });
}

// Returns how many legend entries can be filled: the smallest of the slots, the weights available
// and the distinct pictures. Weapons sharing a picture count once, as players could not tell them
// apart. With 6 slots, 10 weights and 4 distinct pictures it gives 4.
int CanvasMinigameWeaponWeight::LegendSize() {
    const int slots = weaponsGrid ? static_cast<int>(weaponsGrid->childCount()) : 0;
    const std::vector<std::string> pictures = WeaponPictures();
    const int distinct = static_cast<int>(std::set<std::string>(pictures.begin(), pictures.end()).size());
    const int size = std::min({slots, kHeaviest, distinct});
    // The last logged size is remembered because this method runs on showing, on start and for
    // each question. The same shortage is logged once, and again only if the size changes.
    if (size < slots && loggedShortLegend_ != size) {
        loggedShortLegend_ = size;
        engine::DebugLog::Error("weapon weights: the legend has " + std::to_string(slots) + " slots, but " +
                                std::to_string(distinct) + " distinct weapon pictures and " + std::to_string(kHeaviest) +
                                " weights fill only " + std::to_string(size) + "; the rest stay empty");
    }
    return size;
}

void CanvasMinigameWeaponWeight::StartGame() {
    // Idle lasts from the showing until the first successful start, so a second press of the start
    // control cannot launch another countdown. When the legend check below fails, the phase stays
    // Idle and the control stays visible.
    if (phase_ != Phase::Idle) return;
    // A legend of fewer than two entries cannot make a question worth asking.
    if (LegendSize() < 2) {
        engine::DebugLog::Error("weapon weights: too few weapons to build a legend; the trial cannot start");
        return;
    }
    if (startControl) startControl->SetActive(false);
    Restart();
}

// Begins the current round and stage from the countdown, without changing the counters or the
// hearts. It serves the first start, the step to a further stage, a new round and the replay after
// a heart purchase.
void CanvasMinigameWeaponWeight::Restart() {
    phase_ = Phase::Countdown;
    // A flow routine still pending is stopped first. Otherwise two countdowns could both reach
    // SetupStage and the second would replace the question under the player.
    if (flow_) StopRoutine(flow_);
    flow_ = StartRoutine(Countdown());
}

engine::Routine CanvasMinigameWeaponWeight::Countdown() {
    ShowChooses(false);
    // Four captions of one second each, so a question appears four seconds after Restart. The
    // choice controls stay hidden until the pop-up has gone.
    for (const char* count : {"3", "2", "1", "START!"}) {
        ShowPopUp(count);
        co_await engine::Seconds{1};
    }
    if (stageChangePopUp) stageChangePopUp->SetActive(false);
    // Cleared before the routine finishes, so that flow_ does not keep naming a countdown that is
    // over.
    flow_ = 0;
    ShowChooses(true);
    SetupStage();
}

void CanvasMinigameWeaponWeight::SetupStage() {
    // Choose and OnTimesUp act in the Question phase and return at once in any other. Whichever of
    // them comes first moves the phase on, which keeps one question from being settled twice.
    phase_ = Phase::Question;
    if (time) time->text = std::to_string(secondsPerStage);
    if (timerRoutine_) StopRoutine(timerRoutine_);
    timerRoutine_ = StartRoutine(Timer());
    // FillPlate switches slots on but never off, so the previous question's weapons have to be
    // hidden here. Without this, a smaller load would leave old pictures showing that the total
    // does not include.
    for (engine::GameObject* plate : {leftPlateGrid, rightPlateGrid}) {
        if (!plate) continue;
        for (std::size_t i = 0; i < plate->childCount(); ++i) plate->child(i)->SetActive(false);
    }
    // The legend must be rebuilt before the plates are filled, because FillPlate draws its weapons
    // and their weights from weaponEntries. Both plates get the same number of weapons, so
    // counting them does not give the answer away.
    BuildWeaponEntries();
    ShowWeaponEntries();
    const int count = PlateWeaponCount(currentRound, currentStage);
    FillPlate(true, count);
    FillPlate(false, count);
    for (ui::Image* verdict : {feedbackLeft, feedbackRight}) {
        if (verdict) verdict->gameObject()->SetActive(false);
    }
    if (weaponsGrid) weaponsGrid->SetActive(true);
    if (round) round->text = TextFormat::Format("Round: {0}/{1}", currentRound, roundCount);
    if (stage) stage->text = TextFormat::Format("Stage: {0}/{1}", currentStage, stagesPerRound);
}

// Counts the question down and ends in OnTimesUp unless Choose, the heart offer or Decide stops it
// first.
engine::Routine CanvasMinigameWeaponWeight::Timer() {
    // Each second is counted from the stage's start, so frame ends do not add up over 15 waits.
    const double start = engine::Time::time();
    for (int left = secondsPerStage; left >= 1; --left) {
        if (time) time->text = std::to_string(left);
        // Waits for the next whole second after the start, not for a full second. If the first
        // wait ends 0.02 late, at 1.02, the second asks for 2 - 1.02 = 0.98 and the clock is back
        // on time.
        co_await engine::Seconds{start + (secondsPerStage - left + 1) - engine::Time::time()};
    }
    if (time) time->text = "0";
    // Forgotten before OnTimesUp runs, because that call can lead to OfferHeartRestore, which
    // stops whatever timerRoutine_ names. That would be the very routine making the call.
    timerRoutine_ = 0;
    OnTimesUp();
}

// Weapons per plate grow with the stage and by one per round, up to the plate's slots. Round 1
// stage 1 has t = 0 and gives 1 + 2 = 3. Stage 2 has 2 + 4/6, rounded up to 3, and gives 4. Stage
// 4 has t = 0.5 and gives 1 + 4 = 5. From stage 7 on, t stays at 1.
int CanvasMinigameWeaponWeight::PlateWeaponCount(int round, int stage) {
    const float t = std::clamp(static_cast<float>(stage - 1) / 6.0f, 0.0f, 1.0f);
    return std::clamp(round + static_cast<int>(std::ceil(2.0f + 4.0f * t)), 1, kPlateSlots);
}

// Draws a new legend for every question, with no picture and no weight used twice. A weight
// learned in one stage is therefore of no use in the next.
void CanvasMinigameWeaponWeight::BuildWeaponEntries() {
    weaponEntries.clear();
    const int size = LegendSize();
    const std::vector<std::string> pictures = WeaponPictures();
    std::vector<int> weights;
    for (int w = 1; w <= kHeaviest; ++w) weights.push_back(w);
    // Each entry is drawn from what is still unused, which is what drawing anew until a
    // candidate fits would give, in one draw each: no content can make it run for ever.
    std::set<std::string> used;
    for (int i = 0; i < size; ++i) {
        // The candidates point into the local pictures list, which is not changed during the loop,
        // so the pointers stay valid. Repeated pictures remain in the list until one of them is
        // drawn, which keeps their higher chance; after that all copies drop out.
        std::vector<const std::string*> open;
        for (const std::string& picture : pictures) {
            if (!used.count(picture)) open.push_back(&picture);
        }
        if (open.empty() || weights.empty()) break;
        const std::string& picture = *open[random->Index(open.size())];
        const std::size_t at = random->Index(weights.size());
        weaponEntries.push_back({picture, weights[at]});
        used.insert(picture);
        // Removing the weight is what keeps weights distinct. From 1, 2, 3, 4, 5 an index of 2
        // takes weight 3 and leaves 1, 2, 4, 5 for the next entry.
        weights.erase(weights.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

void CanvasMinigameWeaponWeight::ShowWeaponEntries() {
    if (!weaponsGrid) return;
    for (std::size_t i = 0; i < weaponsGrid->childCount(); ++i) {
        engine::GameObject* slot = weaponsGrid->child(i);
        // Slots beyond the entries are hidden, so a short legend shows no leftovers from an
        // earlier question.
        const bool filled = i < weaponEntries.size();
        slot->SetActive(filled);
        if (!filled) continue;
        SetPicture(slot, weaponEntries[i].icon);
        // Child 2 is the weight label, after the picture and the rule. The order in which
        // RegisterTemplate adds the children to a legend slot matters here.
        if (slot->childCount() > 2) {
            if (auto* text = slot->child(2)->GetComponent<ui::Text>()) {
                text->text = TextFormat::Format("{0} kg", weaponEntries[i].weight);
            }
        }
    }
}

// Puts count random legend entries on one plate and stores their sum as that plate's weight.
// Entries are drawn with replacement, so a weapon can lie there several times and counts each
// time: two of 3 kg and one of 5 kg make 11.
void CanvasMinigameWeaponWeight::FillPlate(bool left, int count) {
    int& total = left ? leftWeight : rightWeight;
    // The total is reset before the early return, so a missing plate or an empty legend weighs 0
    // and does not keep the previous question's sum.
    total = 0;
    engine::GameObject* plate = left ? leftPlateGrid : rightPlateGrid;
    if (!plate || weaponEntries.empty()) return;
    count = std::clamp(count, 1, std::min(kPlateSlots, static_cast<int>(plate->childCount())));
    for (int i = 0; i < count; ++i) {
        const WeaponWeightEntry& entry = weaponEntries[random->Index(weaponEntries.size())];
        engine::GameObject* slot = plate->child(static_cast<std::size_t>(i));
        SetPicture(slot, entry.icon);
        total += entry.weight;
        slot->SetActive(true);
    }
}

// Settles the question with the side the player calls heavier. A right or a wrong answer moves on
// to the next stage after the verdict has shown for 1.5 seconds; the wrong one costs a heart, and
// the last heart leads to the restore offer.
void CanvasMinigameWeaponWeight::Choose(bool left) {
    if (phase_ != Phase::Question) return;
    phase_ = Phase::Verdict;
    if (timerRoutine_) StopRoutine(timerRoutine_);
    timerRoutine_ = 0;
    // Equal plates: either side is right.
    const bool right = left ? leftWeight >= rightWeight : rightWeight >= leftWeight;
    if (ui::Image* verdict = left ? feedbackLeft : feedbackRight) {
        verdict->sprite = right ? correct : wrong;
        verdict->gameObject()->SetActive(true);
    }
    Sound(right ? sfxCorrect : sfxWrong);
    ShowChooses(false);
    if (right) {
        flow_ = StartRoutine(After(1.5, &CanvasMinigameWeaponWeight::NextStage));
        return;
    }
    const int heartsLeft = LoseHeart();
    flow_ = StartRoutine(
        After(1.5, heartsLeft > 0 ? &CanvasMinigameWeaponWeight::NextStage : &CanvasMinigameWeaponWeight::OfferHeartRestore));
}

// Waits, then calls the given method. It is stored in flow_, so a later Decide can end it before
// the step is taken.
engine::Routine CanvasMinigameWeaponWeight::After(double seconds, void (CanvasMinigameWeaponWeight::*then)()) {
    co_await engine::Seconds{seconds};
    // Cleared before the call, since the next step may start a routine and store its handle in
    // flow_, or may pass through Restart, which stops whatever flow_ names. Clearing afterwards
    // would lose the new handle.
    flow_ = 0;
    (this->*then)();
}

// Running out of time costs a heart, like a wrong answer. With hearts left the stage is not
// repeated; the run goes on to the next one.
void CanvasMinigameWeaponWeight::OnTimesUp() {
    if (phase_ != Phase::Question) return;
    if (LoseHeart() == 0) return OfferHeartRestore();
    phase_ = Phase::TimesUp;
    ShowPopUp("Time's Up!");
    ShowChooses(false);
    Sound(sfxWrong);
    flow_ = StartRoutine(After(1, &CanvasMinigameWeaponWeight::NextStage));
}

// Advances the stage, then the round, then ends the run. With 3 stages per round, stage 3 of round
// 1 leads to stage 1 of round 2. A miss also comes through here, so a wrong answer in the very
// last stage still ends in a pass if a heart is left.
void CanvasMinigameWeaponWeight::NextStage() {
    if (stageChangePopUp) stageChangePopUp->SetActive(false);
    if (++currentStage <= stagesPerRound) return Restart();
    currentStage = 1;
    if (++currentRound <= roundCount) {
        phase_ = Phase::RoundChange;
        ShowPopUp("Next Round Starting...");
        flow_ = StartRoutine(After(1.5, &CanvasMinigameWeaponWeight::Restart));
        return;
    }
    // Both counters have just run past the end, so they are set back to the last round and stage
    // that were played.
    currentRound = roundCount;
    currentStage = stagesPerRound;
    Decide(true);
}

// ---- Hearts ------------------------------------------------------------------------------------

int CanvasMinigameWeaponWeight::HeartsLeft() const { return minigame_hearts::CountFull(life); }

// Returns the hearts that remain, which Choose and OnTimesUp use to pick between going on and the
// restore offer. The default empty picture stands in when none was set.
int CanvasMinigameWeaponWeight::LoseHeart() {
    return minigame_hearts::LoseOne(life, heartEmpty.empty() ? minigame_hearts::kEmpty : heartEmpty);
}

void CanvasMinigameWeaponWeight::RefillHearts() { minigame_hearts::Refill(life); }

void CanvasMinigameWeaponWeight::OfferHeartRestore() {
    if (phase_ == Phase::Offer || phase_ == Phase::Ending || phase_ == Phase::Reported) return;
    phase_ = Phase::Offer;
    if (timerRoutine_) StopRoutine(timerRoutine_);
    timerRoutine_ = 0;
    engine::Ref<CanvasMinigameWeaponWeight> self = RefAs(this);
    const int run = run_;
    // An answer counts only while this object exists, is in the same showing and still waits for
    // it. Accepting moves the phase to Restoring and declining to Ending, so a second answer, or
    // one that comes after giving up, finds nothing to act on.
    auto live = [self, run]() -> CanvasMinigameWeaponWeight* {
        CanvasMinigameWeaponWeight* game = self.get();
        return game && game->run_ == run && game->phase_ == Phase::Offer ? game : nullptr;
    };
    OverlayManager* overlay = OverlayManager::Instance;
    // With nobody to ask, the run fails; otherwise it would stay in the Offer phase without a
    // question on screen.
    if (!overlay) return Fail();
    overlay->ShowConfirmation(
        kRestoreQuestion,
        [live] {
            if (CanvasMinigameWeaponWeight* game = live()) game->Restore();
        },
        [live] {
            if (CanvasMinigameWeaponWeight* game = live()) game->Fail();
        });
}

void CanvasMinigameWeaponWeight::Restore() {
    // Leaving the Offer phase closes the confirmation's callbacks. The purchase gets its own
    // check, tied to Restoring, so its result is ignored once the run has ended or been shown
    // anew.
    phase_ = Phase::Restoring;
    engine::Ref<CanvasMinigameWeaponWeight> self = RefAs(this);
    const int run = run_;
    auto live = [self, run]() -> CanvasMinigameWeaponWeight* {
        CanvasMinigameWeaponWeight* game = self.get();
        return game && game->run_ == run && game->phase_ == Phase::Restoring ? game : nullptr;
    };
    SpendOnMinigame(
        kWeaponWeightHeartsSale, WeaponWeightHeartsSale(), kRestoreReason, kNotEnoughTokens,
        [live] {
            CanvasMinigameWeaponWeight* game = live();
            if (!game) return;
            game->RefillHearts();
            // The same round and stage again, with new weapons.
            game->Restart();
        },
        [live] {
            if (CanvasMinigameWeaponWeight* game = live()) game->Fail();
        });
}

// ---- The result --------------------------------------------------------------------------------

void CanvasMinigameWeaponWeight::GiveUp() {
    // Giving up works in every phase before the end, including before the start and while an offer
    // is open. Once a result is decided it cannot be changed, so a pass is not turned into a
    // failure.
    if (phase_ == Phase::Ending || phase_ == Phase::Reported) return;
    Fail();
}

void CanvasMinigameWeaponWeight::Fail() { Decide(false); }

// Fixes the result, shows its panel and reports two seconds later through Deliver. The first call
// wins; later ones return without effect.
void CanvasMinigameWeaponWeight::Decide(bool passed) {
    if (decided_ || delivered_) return;
    decided_ = true;
    passed_ = passed;
    phase_ = Phase::Ending;
    // Must come before the closing routine is started, or it would stop that one too and the
    // result would not be delivered while the window stays open. It also ends a countdown or timer
    // that could still open a question.
    StopAllRoutines();
    timerRoutine_ = flow_ = 0;
    ShowChooses(false);
    if (startControl) startControl->SetActive(false);
    if (stageChangePopUp) stageChangePopUp->SetActive(false);
    if (engine::GameObject* panel = passed ? complete : failed) panel->SetActive(true);
    // The object and the result are passed as parameters, not captured. A coroutine keeps copies
    // of its parameters in its own frame, whereas captures live in the lambda object, which is
    // gone by the time the wait ends.
    flow_ = StartRoutine([](CanvasMinigameWeaponWeight* game, bool result) -> engine::Routine {
        co_await engine::Seconds{2};
        game->Deliver(result);
    }(this, passed));
}

void CanvasMinigameWeaponWeight::Deliver(bool passed) {
    if (delivered_) return;
    // Set before the handler is called, because hiding the minigame from inside it runs OnDisable,
    // which would otherwise post a second report.
    delivered_ = true;
    phase_ = Phase::Reported;
    // A copy: the handler may close the screen and this minigame with it.
    auto report = OnFinish;
    if (report) report(passed);
}

void CanvasMinigameWeaponWeight::ShowChooses(bool on) {
    for (engine::GameObject* control : btnChooses) {
        if (control) control->SetActive(on);
    }
}

void CanvasMinigameWeaponWeight::ShowPopUp(const std::string& text) {
    if (stageChangePopUpText) stageChangePopUpText->text = text;
    if (stageChangePopUp) stageChangePopUp->SetActive(true);
}

// ---- The layout --------------------------------------------------------------------------------

namespace {

constexpr const char* kPictures = "pictures/exams/weights/";

std::string Picture(const char* name) { return std::string(kPictures) + name + ".png"; }

// A plate of 9 slots in three rows, each slot's child 0 the weapon's picture.
engine::GameObject* Plate(engine::GameObject* parent, const std::string& name, float x) {
    using namespace ui;
    auto* plate = build::Node(parent, name, {x, 10, 420, 300});
    auto* dish = build::Node(parent, name + "Dish", {x, 10, 460, 340})->AddComponent<Image>();
    dish->sprite = Picture("plate");
    dish->preserveAspect = true;
    dish->raycastTarget = false;
    // The plate node was created before its dish, so it is moved behind it in the sibling order to
    // have the weapons drawn over the dish.
    plate->SetAsLastSibling();
    // The plate fills from its bottom row up, so a light load lies on the dish.
    for (int i = 0; i < CanvasMinigameWeaponWeight::kPlateSlots; ++i) {
        // Positions are offsets from the plate's centre, with y growing downwards. Slot 0 lies at
        // (-130, 95), bottom left; slot 4 at (0, 0), the centre; slot 8 at (130, -95), top right.
        const float sx = -130.0f + 130.0f * static_cast<float>(i % 3);
        const float sy = 95.0f - 95.0f * static_cast<float>(i / 3);
        auto* slot = build::Node(plate, "Slot" + std::to_string(i + 1), {sx, sy, 110, 86});
        auto* picture = build::Node(slot, "Icon", {0, 0, 100, 80})->AddComponent<Image>();
        picture->preserveAspect = true;
        picture->raycastTarget = false;
    }
    return plate;
}

}  // namespace

// Builds the window and hands its parts to the component's fields. Child order inside the slots is
// part of the contract with SetPicture and ShowWeaponEntries.
void CanvasMinigameWeaponWeight::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        auto* game = root.AddComponent<CanvasMinigameWeaponWeight>();
        game->heartFull = minigame_hearts::kFull;
        game->heartEmpty = minigame_hearts::kEmpty;
        game->correct = Picture("correct");
        game->wrong = Picture("wrong");
        game->sfxCorrect = "audio/sfx/token_hit.wav";
        game->sfxWrong = "audio/sfx/token_miss.wav";

        auto* backdrop = build::Fill(&root, "Backdrop")->AddComponent<Image>();
        backdrop->sprite = Picture("backdrop");
        backdrop->raycastTarget = false;

        game->life = minigame_hearts::Build(&root, 60, 330);
        game->round = build::Label(&root, "Round", {-260, 340, 420, 60}, "", 40, TextAlign::MiddleCenter, {0.5f, 0});
        game->round->color = pal::kGold;
        game->stage = build::Label(&root, "Stage", {260, 340, 420, 60}, "", 40, TextAlign::MiddleCenter, {0.5f, 0});
        game->stage->color = pal::kGold;
        game->time = build::Label(&root, "Time", {0, 410, 200, 70}, "", 56, TextAlign::MiddleCenter, {0.5f, 0});
        game->time->color = pal::kText;

        // The legend along the bottom: up to six weapons with their weights.
        auto* legend = build::Panel(&root, "WeaponsGrid", {0, -110, 1320, 170}, {0.10f, 0.08f, 0.12f, 0.85f}, {0.5f, 1});
        legend->GetComponent<Image>()->cornerRadius = 16;
        for (int i = 0; i < 6; ++i) {
            // Six slots 215 apart, centred on the panel: the first is at -537.5 and the last at
            // -537.5 + 5 * 215 = 537.5. Their number also caps the legend, since LegendSize counts
            // the children.
            auto* slot = build::Node(legend, "Entry" + std::to_string(i + 1), {-537.5f + 215.0f * static_cast<float>(i), 0, 205, 150});
            auto* picture = build::Node(slot, "Icon", {0, -22, 110, 90})->AddComponent<Image>();
            picture->preserveAspect = true;
            picture->raycastTarget = false;
            build::Node(slot, "Rule", {0, 30, 180, 4})->AddComponent<Image>()->color = pal::kMuted;
            build::Label(slot, "Weight", {0, 52, 200, 44}, "", 34)->color = pal::kGold;
        }
        game->weaponsGrid = legend;

        auto* field = build::Node(&root, "Field", {0, 40, 1600, 420});
        game->leftPlateGrid = Plate(field, "LeftPlateGrid", -420);
        game->rightPlateGrid = Plate(field, "RightPlateGrid", 420);
        // The verdict pictures are added after the plates and at the same places, so they appear
        // on top of the weapons.
        game->feedbackLeft = build::Node(field, "FeedbackLeft", {-420, 10, 200, 200})->AddComponent<Image>();
        game->feedbackRight = build::Node(field, "FeedbackRight", {420, 10, 200, 200})->AddComponent<Image>();
        for (Image* verdict : {game->feedbackLeft, game->feedbackRight}) {
            verdict->preserveAspect = true;
            verdict->raycastTarget = false;
        }

        // The click handlers hold this reference and test it before use, so a click that outlives
        // the component does nothing.
        engine::Ref<CanvasMinigameWeaponWeight> self = game->RefAs(game);
        auto* chooseLeft = build::TextButton(field, "BtnChooseLeft", {-420, 240, 300, 80}, "Heavier", pal::kAccent, 34);
        chooseLeft->onClick.AddListener([self] {
            if (self) self->Choose(true);
        });
        auto* chooseRight = build::TextButton(field, "BtnChooseRight", {420, 240, 300, 80}, "Heavier", pal::kAccent, 34);
        chooseRight->onClick.AddListener([self] {
            if (self) self->Choose(false);
        });
        // ShowChooses switches these two together, and so hides them during the countdown and
        // after an answer.
        game->btnChooses = {chooseLeft->gameObject(), chooseRight->gameObject()};

        auto* popUp = build::Panel(&root, "StageChangePopUp", {0, -60, 900, 150}, {0.10f, 0.08f, 0.12f, 0.9f});
        popUp->GetComponent<Image>()->cornerRadius = 18;
        popUp->GetComponent<Image>()->raycastTarget = false;
        game->stageChangePopUpText = build::Label(popUp, "Text", {0, 0, 860, 130}, "", 64);
        game->stageChangePopUpText->color = pal::kGold;
        game->stageChangePopUp = popUp;

        auto endPanel = [&root](const char* name, const char* caption, Color colour) {
            auto* panel = build::Panel(&root, name, {0, -60, 900, 170}, {0.10f, 0.08f, 0.12f, 0.92f});
            panel->GetComponent<Image>()->cornerRadius = 18;
            build::Label(panel, "Text", {0, 0, 860, 150}, caption, 72)->color = colour;
            return panel;
        };
        game->complete = endPanel("Complete", "Trial Complete", pal::kGold);
        game->failed = endPanel("Failed", "Trial Failed", pal::kAccent);

        auto* start = build::TextButton(&root, "BtnStart", {0, 140, 380, 120}, "Start", pal::kAccent, 48);
        start->onClick.AddListener([self] {
            if (self) self->StartGame();
        });
        game->startControl = start->gameObject();
        auto* giveUp = build::TextButton(&root, "BtnGiveUp", {-150, -90, 240, 80}, "Give Up", pal::kButton, 30, {1, 1});
        giveUp->onClick.AddListener([self] {
            if (self) self->GiveUp();
        });
        root.SetActive(false);
    });
}
