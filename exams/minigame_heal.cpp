// The healing trial.
#include "exams/minigame_heal.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "content/template.h"
#include "data/text_format.h"
#include "engine/input.h"
#include "engine/main_thread.h"
#include "engine/time.h"
#include "exams/exam_progress.h"
#include "exams/minigame_hearts.h"
#include "shell/audio_manager.h"
#include "shell/fps_counter.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

// An empty clip name plays nothing, and neither does a missing AudioManager, so callers need not
// test for either.
void Sound(const std::string& clip) {
    if (!clip.empty() && AudioManager::Instance) AudioManager::Instance->PlaySfx(clip, 1, 0);
}

}  // namespace

// ---- A patient's panel -------------------------------------------------------------------------

void CanvasMinigameNpcHeal::SetSequenceCount(int count) { count_ = std::max(1, count); }
// Zero or a negative time becomes 0.1 s, because Clock divides by seconds_ and needs a tick above
// zero.
void CanvasMinigameNpcHeal::SetClock(float seconds) { seconds_ = seconds > 0 ? seconds : 0.1f; }

// Counts back from the grid's end: with five cells, position 0 is child 4 and position 4 is child
// 0. A missing grid or a position out of range gives null, which callers have to test.
engine::GameObject* CanvasMinigameNpcHeal::Cell(int position) const {
    if (!grid || position < 0 || static_cast<std::size_t>(position) >= grid->childCount()) return nullptr;
    return grid->child(grid->childCount() - 1 - static_cast<std::size_t>(position));
}

// Draws a fresh sequence, shows it in the cells and starts the clock. Without icons it finishes as
// failed before returning, so both events must be set before this call.
void CanvasMinigameNpcHeal::Begin() {
    sequence_.clear();
    position_ = 0;
    done_ = false;
    if (icons.empty()) return Finish(false);
    // Without a grid count_ stands in for the cell count, so the limit below changes nothing. A
    // grid with no cells still gives a sequence of one.
    const int cells = grid ? static_cast<int>(grid->childCount()) : count_;
    // The grid's cells bound the sequence: a position nobody can see could never be entered.
    count_ = std::min(count_, std::max(1, cells));
    // Place builds the cells hidden; this shows those the sequence uses and hides the rest.
    for (int i = 0; i < cells; ++i) {
        if (engine::GameObject* cell = Cell(i)) cell->SetActive(i < count_);
    }
    for (int i = 0; i < count_; ++i) {
        // Each position is drawn independently, so the same icon can come up several times in one
        // sequence.
        const std::string& icon = icons[random->Index(icons.size())];
        sequence_.push_back(icon);
        engine::GameObject* cell = Cell(i);
        if (!cell) continue;
        if (cell->childCount() > 0) {
            if (auto* image = cell->child(0)->GetComponent<ui::Image>()) image->sprite = icon;
        }
        if (cell->childCount() > 1) {
            if (auto* caption = cell->child(1)->GetComponent<ui::Text>()) {
                // The first entry with this picture gives the index into iconNames. An icon
                // without a name there gets an empty caption.
                const auto at = static_cast<std::size_t>(std::find(icons.begin(), icons.end(), icon) - icons.begin());
                caption->text = at < iconNames.size() ? iconNames[at] : "";
            }
        }
    }
    if (clockFill) clockFill->fillAmount = 1;
    clock_ = StartRoutine(Clock());
}

// Runs the time down in 30 equal ticks. With 9 s a tick is 0.3 s, and after the tenth 6 s remain,
// so the fill stands at two thirds.
engine::Routine CanvasMinigameNpcHeal::Clock() {
    const double tick = static_cast<double>(seconds_) / 30;
    // Ticks are counted from the clock's start, so frame ends do not add up over 30 waits.
    const double start = engine::Time::time();
    double remaining = seconds_;
    // The tolerance absorbs rounding: after the 30th tick the subtraction may leave a tiny
    // positive rest, which would otherwise cost one more tick.
    for (int ticks = 1; remaining > 1e-9 && !done_; ++ticks) {
        // The wait is measured to the tick's due time, so when one wait overshoots, the next is
        // shorter by that amount.
        co_await engine::Seconds{start + tick * ticks - engine::Time::time()};
        remaining = seconds_ - tick * ticks;
        if (clockFill) clockFill->fillAmount = static_cast<float>(std::max(0.0, remaining / seconds_));
    }
    // Cleared before Finish, which would otherwise stop the very routine it is being called from.
    clock_ = 0;
    if (!done_) Finish(false);
}

// Compares the icon with the one due at position_. A wrong one ends the panel at once, a right one
// moves on, and the last right one heals.
void CanvasMinigameNpcHeal::Heal(const std::string& iconName) {
    // After a wrong icon as after the last right one: the patient's fate is sealed.
    if (done_ || sequence_.empty()) return;
    // The cell is hidden before the icon is checked, so it disappears on a wrong entry too. The
    // next position's cell is then the last one still active in the grid.
    if (engine::GameObject* cell = Cell(position_)) cell->SetActive(false);
    Sound(clickSound);
    if (iconName != sequence_[static_cast<std::size_t>(position_)]) return Finish(false);
    if (++position_ >= static_cast<int>(sequence_.size())) Finish(true);
}

// The common end for a healed patient, a wrong icon and a clock run out. The last two both go
// through onClockTimesUp. done_ is set first, so a Heal made from inside the event returns at
// once.
void CanvasMinigameNpcHeal::Finish(bool healed) {
    done_ = true;
    if (clock_) StopRoutine(clock_);
    clock_ = 0;
    // The event is called through a copy and last of all, so nothing here depends on what the
    // handler does to the panel.
    auto event = healed ? onHealFinish : onClockTimesUp;
    if (event) event();
}

// ---- A patient ---------------------------------------------------------------------------------

bool MinigameHealNpc::gone() const { return leaving_ && engine::Time::time() - leftAt_ >= 1 - 1e-6; }

// The handlers are attached before Begin, since Begin can already raise onClockTimesUp when there
// are no icons.
void MinigameHealNpc::Arrive() {
    if (!clips.empty()) Sound(clips[0]);
    if (picture) picture->sprite = waiting;
    if (!canvas) return;
    engine::Ref<MinigameHealNpc> self = RefAs(this);
    canvas->onHealFinish = [self] {
        if (self) self->Leave(true);
    };
    canvas->onClockTimesUp = [self] {
        if (self) self->Leave(false);
    };
    canvas->Begin();
}

// The first outcome wins and later calls return. The event comes last because its handler can end
// the run, and Decide then removes this patient along with the others.
void MinigameHealNpc::Leave(bool wasHealed) {
    if (leaving_) return;
    leaving_ = true;
    leftAt_ = engine::Time::time();
    gameObject()->SetName(wasHealed ? "Healed" : "Died");
    if (picture) picture->sprite = wasHealed ? healed : died;
    if (canvas) canvas->gameObject()->SetActive(false);
    // A healed patient needs at least two clips and a dead one three; a shorter list leaves that
    // moment silent.
    if (clips.size() > (wasHealed ? 1u : 2u)) Sound(clips[wasHealed ? 1 : 2]);
    auto event = wasHealed ? onHealFinish : onHealFail;
    StartRoutine(RemoveAfter(wasHealed));
    if (event) event();
}

// During this second the patient still occupies its bed for Place. Once Destroy has marked it, the
// bed counts as free.
engine::Routine MinigameHealNpc::RemoveAfter(bool) {
    co_await engine::Seconds{1};
    engine::Destroy(gameObject());
}

// ---- The run -----------------------------------------------------------------------------------

void MinigameHeal::Update() {
    // Keys still work while the "Well Done!" banner shows, because patients left on the beds can
    // still be healed or lost then.
    if (phase_ != Phase::Playing && phase_ != Phase::StageClear) return;
    static constexpr std::pair<engine::Key, char> kKeys[] = {{engine::Key::A, 'A'}, {engine::Key::B, 'B'}, {engine::Key::C, 'C'}};
    for (const auto& [key, letter] : kKeys) {
        if (!engine::Input::GetKeyDown(key)) continue;
        // The list's size stands for "no match". The loop is bounded by both lists because the
        // index found is used on icons: with the template's names, B finds "Bandage" at 1 and
        // enters icons[1].
        std::size_t icon = iconNames.size();
        for (std::size_t i = 0; i < iconNames.size() && i < icons.size(); ++i) {
            if (!iconNames[i].empty() && std::toupper(static_cast<unsigned char>(iconNames[i][0])) == letter) {
                icon = i;
                break;
            }
        }
        if (icon >= iconNames.size()) continue;
        // The patient on the rightmost bed whose sequence is still open.
        const std::vector<MinigameHealNpc*> patients = Patients();
        // Patients come in bed order, so walking backwards starts at the rightmost bed. The list
        // is fetched anew for each key, since the key before it may have ended the run and removed
        // everyone.
        for (auto it = patients.rbegin(); it != patients.rend(); ++it) {
            MinigameHealNpc* npc = *it;
            CanvasMinigameNpcHeal* panel = npc->canvas;
            if (npc->leaving() || !panel || panel->done() || panel->sequence().empty()) continue;
            panel->Heal(icons[icon]);
            // One key press enters one icon for one patient.
            break;
        }
    }
}

void MinigameHeal::Show() {
    if (content) content->SetActive(true);
    gameObject()->SetActive(true);
}

// Resets everything a run changes. Hearts are refilled here and not in NextStage, which is how
// losses carry over from stage to stage.
void MinigameHeal::OnEnable() {
    // Callbacks remember the number of the run that made them, so an answer or a patient's event
    // left over from an earlier showing is ignored.
    ++run_;
    stage_ = 0;
    healed_ = 0;
    arrivals_ = 0;
    phase_ = Phase::Shown;
    delivered_ = false;
    decided_ = false;
    passed_ = false;
    minigame_hearts::Refill(life);
    for (engine::GameObject* banner : {wellDone, failed, success}) {
        if (banner) banner->SetActive(false);
    }
    if (instruction) instruction->SetActive(true);
    RefreshLabels();
}

void MinigameHeal::OnDisable() {
    arrivals_ = 0;
    RemovePatients();
    if (delivered_) return;
    // Left before the end: the run still reports once, its decided result or a failure, and
    // after this frame, since whoever hid the minigame may be closing the screen.
    delivered_ = true;
    phase_ = Phase::Reported;
    // Hiding the minigame while the success banner is still up therefore reports true; without a
    // decision the report is false.
    const bool passed = decided_ && passed_;
    // The posted call captures copies and not this object, which may no longer exist when it runs.
    auto report = OnFinish;
    engine::MainThread::Post([report, passed] {
        if (report) report(passed);
    });
}

// A stage outside the list gets the default settings, so callers can use the result without a
// test, even when stageConfigs is empty.
const MinigameHeal::StageConfig& MinigameHeal::Config() const {
    static const StageConfig kNone{};
    if (stage_ < 0 || stage_ >= static_cast<int>(stageConfigs.size())) return kNone;
    return stageConfigs[static_cast<std::size_t>(stage_)];
}

void MinigameHeal::RefreshLabels() {
    if (npcHealed) npcHealed->text = TextFormat::Format("{0}/{1}", healed_, Config().goalNpcHealedCount);
    if (stageLabel) stageLabel->text = TextFormat::Format("Stage {0}/3", stage_ + 1);
}

// Reached from the start button, from NextStage and from CheckEmptyField, hence the three phases
// let through. While the question is open or after the result it does nothing.
void MinigameHeal::Begin() {
    if (phase_ != Phase::Shown && phase_ != Phase::Playing && phase_ != Phase::StageClear) return;
    // With no stages there is nothing to play, and the run counts as passed.
    if (stageConfigs.empty()) return Decide(true);
    // The device's rate over the last seconds, never one hitch; headless there is none.
    const std::optional<int> fps = FpsCounter::AveragedFps();
    OverlayManager* overlay = OverlayManager::Instance;
    // Arrivals start directly when no rate is known, when it is 24 or more, or when there is no
    // overlay to ask with.
    if (!fps || *fps >= kSlowFps || !overlay) return StartArrivals();
    StopArrivals();
    phase_ = Phase::Asking;
    engine::Ref<MinigameHeal> self = RefAs(this);
    const int run = run_;
    // An answer counts while the same run is still asking. If the minigame was hidden in the
    // meantime, or shown again, this gives null and the answer is dropped.
    auto live = [self, run]() -> MinigameHeal* {
        MinigameHeal* game = self.get();
        return game && game->run_ == run && game->phase_ == Phase::Asking ? game : nullptr;
    };
    overlay->ShowConfirmation(
        kSlowDevice,
        [live] {
            // Accepting reports the pass straight away, without the success banner or its two
            // seconds.
            if (MinigameHeal* game = live()) game->Deliver(true);
        },
        [live] {
            if (MinigameHeal* game = live()) game->StartArrivals();
        });
}

// Stops a routine still running before starting another, so a restart on an empty field does not
// double the arrivals.
void MinigameHeal::StartArrivals() {
    if (instruction) instruction->SetActive(false);
    StopArrivals();
    phase_ = Phase::Playing;
    arrivals_ = StartRoutine(Arrivals());
}

void MinigameHeal::StopArrivals() {
    if (arrivals_) StopRoutine(arrivals_);
    arrivals_ = 0;
}

// Keeps sending patients until enough are healed. The goal counts healed patients, not arrivals,
// so those who die are made up for by further ones.
engine::Routine MinigameHeal::Arrivals() {
    while (healed_ < Config().goalNpcHealedCount) {
        // A copy, so one round keeps the same settings across its waits.
        const StageConfig config = Config();
        int count = random->Value() <= static_cast<double>(config.doubleSpawnChance) ? 2 : 1;
        // Caps the group at the heals still needed: with a goal of 3 and 2 healed, a double
        // arrival becomes a single one.
        count = std::min(count, config.goalNpcHealedCount - healed_);
        for (int i = 0; i < count; ++i) {
            Place();
            co_await engine::Seconds{0.3};
        }
        // A negative minimum becomes 0 and the maximum is raised to at least the minimum, so the
        // range is never reversed.
        const double low = std::max(0.0f, config.minSecSpawn);
        const double high = std::max(low, static_cast<double>(config.maxSecSpawn));
        // Never a wait of nothing: arrivals on a full field would spin within one frame.
        co_await engine::Seconds{std::max(0.05, random->Range(low, high))};
    }
    // The routine is over, so its id is cleared and StopArrivals has nothing to stop.
    arrivals_ = 0;
}

// Puts one random patient on one random free bed, builds its panel and buttons, and sets it going.
// With every bed taken it does nothing, and Arrivals tries again in its next round.
void MinigameHeal::Place() {
    if (!spawnPointsParent || npcs.empty()) return;
    std::vector<engine::GameObject*> free;
    for (std::size_t i = 0; i < spawnPointsParent->childCount(); ++i) {
        engine::GameObject* bed = spawnPointsParent->child(i);
        std::size_t lying = 0;
        // Children already marked for destruction do not count, so a bed is free again even before
        // its old patient is really gone.
        for (std::size_t j = 0; j < bed->childCount(); ++j) lying += bed->child(j)->destroyPending() ? 0 : 1;
        if (lying == 0) free.push_back(bed);
    }
    if (free.empty()) return;
    // The draws come in a fixed order: bed, kind, then the sequence inside Arrive. Reordering them
    // changes what a seeded random produces.
    engine::GameObject* bed = free[random->Index(free.size())];
    const HealPatientKind& kind = npcs[random->Index(npcs.size())];
    const StageConfig& config = Config();

    using namespace ui;
    namespace pal = build::palette;
    auto* patient = build::Node(bed, kind.name, {0, 0, 240, 200});
    auto* npc = patient->AddComponent<MinigameHealNpc>();
    npc->waiting = kind.waiting;
    npc->healed = kind.healed;
    npc->died = kind.died;
    npc->picture = build::Node(patient, "Picture", {0, 20, 220, 150})->AddComponent<Image>();
    npc->picture->preserveAspect = true;
    npc->picture->raycastTarget = false;
    npc->picture->sprite = kind.waiting;

    // Above the bed: the sequence and the clock; below it: one button per icon.
    auto* panel = build::Panel(patient, "Panel", {0, -150, 340, 110}, {0.10f, 0.08f, 0.12f, 0.85f});
    panel->GetComponent<Image>()->cornerRadius = 12;
    auto* canvas = panel->AddComponent<CanvasMinigameNpcHeal>();
    canvas->icons = icons;
    canvas->iconNames = iconNames;
    canvas->random = random;
    canvas->clockFill = build::Bar(panel, "Clock", {0, -40, 300, 16}, pal::kPanelLight, pal::kAccent);
    auto* grid = build::Node(panel, "Grid", {0, 12, 330, 76});
    const int cells = std::max(1, config.sequenceCount);
    // Three cells stand 80 apart at -80, 0 and 80. Five get 330 / 5 = 66 each and run from -132 to
    // 132, so the row stays within the grid.
    const float step = std::min(80.0f, 330.0f / static_cast<float>(cells));
    // Last position first: see CanvasMinigameNpcHeal::Cell.
    for (int i = cells - 1; i >= 0; --i) {
        const float x = (static_cast<float>(i) - (static_cast<float>(cells) - 1) / 2) * step;
        auto* cell = build::Panel(grid, "Cell" + std::to_string(i + 1), {x, 0, step - 4, 76}, pal::kPanel);
        auto* icon = build::Node(cell, "Icon", {0, -8, step - 14, 50})->AddComponent<Image>();
        icon->preserveAspect = true;
        icon->raycastTarget = false;
        auto* caption = build::Label(cell, "Caption", {0, 27, step - 4, 18}, "", 12);
        caption->color = pal::kText;
        cell->SetActive(false);
    }
    canvas->grid = grid;
    // Inside the panel, so the buttons go with it when the patient leaves.
    auto* buttons = build::Node(panel, "Icons", {0, 300, 300, 70});
    engine::Ref<CanvasMinigameNpcHeal> target = canvas->RefAs(canvas);
    // Three icons get the full 72 each, six get 50. The lower limit of 1 avoids dividing by zero
    // when there are no icons.
    const float width = std::min(72.0f, 300.0f / static_cast<float>(std::max<std::size_t>(1, icons.size())));
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const float x = (static_cast<float>(i) - (static_cast<float>(icons.size()) - 1) / 2) * width;
        const std::string label = i < iconNames.size() ? iconNames[i] : std::to_string(i + 1);
        auto* button = build::TextButton(buttons, "Btn" + label, {x, 0, width - 6, 64}, "", pal::kButton);
        auto* picture = build::Node(button->gameObject(), "Icon", {0, 0, width - 14, 56})->AddComponent<Image>();
        picture->sprite = icons[i];
        picture->preserveAspect = true;
        picture->raycastTarget = false;
        // Each button captures its own copy of the picture's name, which is what Heal compares
        // with the sequence.
        const std::string name = icons[i];
        button->onClick.AddListener([target, name] {
            if (target) target->Heal(name);
        });
    }
    // Count and clock must be set before Arrive, because the panel's Begin reads both.
    canvas->SetSequenceCount(config.sequenceCount);
    canvas->SetClock(config.secondsNpcToHeal);
    npc->canvas = canvas;

    engine::Ref<MinigameHeal> self = RefAs(this);
    const int run = run_;
    // Lets a patient's event through while its own run is undecided; OnHealed and OnDied then
    // narrow this to the phases in which it counts.
    auto live = [self, run]() -> MinigameHeal* {
        MinigameHeal* game = self.get();
        return game && game->run_ == run && game->phase_ != Phase::Ending && game->phase_ != Phase::Reported ? game
                                                                                                              : nullptr;
    };
    npc->onHealFinish = [live] {
        if (MinigameHeal* game = live()) game->OnHealed();
    };
    npc->onHealFail = [live] {
        if (MinigameHeal* game = live()) game->OnDied();
    };
    // Last, because the patient starts at once and may even fail within this call, so its handlers
    // and panel must be complete.
    npc->Arrive();
}

// The pointers hold only as long as the patients do, so callers fetch a new list each time and do
// not keep one across waits.
std::vector<MinigameHealNpc*> MinigameHeal::Patients() const {
    std::vector<MinigameHealNpc*> out;
    if (!spawnPointsParent) return out;
    for (std::size_t i = 0; i < spawnPointsParent->childCount(); ++i) {
        engine::GameObject* bed = spawnPointsParent->child(i);
        for (std::size_t j = 0; j < bed->childCount(); ++j) {
            engine::GameObject* lying = bed->child(j);
            if (lying->destroyPending()) continue;
            if (auto* npc = lying->GetComponent<MinigameHealNpc>()) out.push_back(npc);
        }
    }
    return out;
}

// Relies on gone() and not on the beds being bare, so the answer does not depend on whether the
// patient's removal or CheckEmptyField wakes first.
bool MinigameHeal::FieldEmpty() const {
    for (const MinigameHealNpc* npc : Patients()) {
        if (!npc->gone()) return false;
    }
    return true;
}

// Started at each heal or death that leaves the stage open. It waits out the second the patient
// takes to leave, then brings the next arrival forward if nobody is left.
engine::Routine MinigameHeal::CheckEmptyField() {
    co_await engine::Seconds{1};
    // The stage may have been won or the run decided during the wait, so both are checked again.
    if (phase_ != Phase::Playing || healed_ >= Config().goalNpcHealedCount) co_return;
    // Begin replaces the waiting arrivals routine, so a new patient comes without the rest of the
    // random pause. It also looks at the frame rate again.
    if (FieldEmpty()) Begin();
}

void MinigameHeal::OnHealed() {
    if (phase_ != Phase::Playing && phase_ != Phase::StageClear) return;
    ++healed_;
    RefreshLabels();
    // The stage is already won; a late heal raises the count but must not start a second banner.
    if (phase_ == Phase::StageClear) return;
    if (healed_ < Config().goalNpcHealedCount) {
        StartRoutine(CheckEmptyField());
        return;
    }
    StopArrivals();
    phase_ = Phase::StageClear;
    StartRoutine(ClearBanner());
}

engine::Routine MinigameHeal::ClearBanner() {
    if (wellDone) wellDone->SetActive(true);
    co_await engine::Seconds{2};
    if (wellDone) wellDone->SetActive(false);
    // The run may have been decided while the banner was up, and must not move on then.
    if (phase_ == Phase::StageClear) NextStage();
}

// A death costs a heart even after the stage's goal is reached, while the "Well Done!" banner
// shows.
void MinigameHeal::OnDied() {
    if (phase_ != Phase::Playing && phase_ != Phase::StageClear) return;
    if (phase_ == Phase::Playing) StartRoutine(CheckEmptyField());
    // LoseOne's result decides: above zero the run goes on, otherwise the trial has failed.
    if (minigame_hearts::LoseOne(life, heartEmpty.empty() ? minigame_hearts::kEmpty : heartEmpty) > 0) return;
    // With the goal met on paper, Arrivals and CheckEmptyField have no reason to go on.
    healed_ = Config().goalNpcHealedCount;
    Decide(false);
}

void MinigameHeal::NextStage() {
    ++stage_;
    if (stage_ >= static_cast<int>(stageConfigs.size())) {
        // Steps back to the last stage, so stage_ stays a valid index while the result shows: with
        // three stages, 3 becomes 2.
        stage_ = static_cast<int>(stageConfigs.size()) - 1;
        return Decide(true);
    }
    // Patients still lying from the last stage are not removed; healing one now counts towards the
    // new goal.
    healed_ = 0;
    RefreshLabels();
    phase_ = Phase::Playing;
    Begin();
}

// ---- The result --------------------------------------------------------------------------------

void MinigameHeal::GiveUp() {
    if (phase_ == Phase::Ending || phase_ == Phase::Reported) return;
    Decide(false);
}

// The first result stands. It clears the field, shows the banner and leaves the report to EndAfter
// two seconds later.
void MinigameHeal::Decide(bool passed) {
    if (decided_ || delivered_) return;
    decided_ = true;
    passed_ = passed;
    phase_ = Phase::Ending;
    StopArrivals();
    // Must come before EndAfter is started, or it would stop that routine too and the result would
    // not be delivered after the banner.
    StopAllRoutines();
    RemovePatients();
    if (instruction) instruction->SetActive(false);
    if (wellDone) wellDone->SetActive(false);
    if (engine::GameObject* banner = passed ? success : failed) banner->SetActive(true);
    StartRoutine(EndAfter(passed));
}

engine::Routine MinigameHeal::EndAfter(bool passed) {
    co_await engine::Seconds{2};
    Deliver(passed);
}

// Reached after the banner or straight from the accepted question. Since the latter skips Decide,
// the result fields are set here as well.
void MinigameHeal::Deliver(bool passed) {
    if (delivered_) return;
    // Set before the handler runs: if it hides the minigame, OnDisable sees the run as reported
    // and does not post a second result.
    delivered_ = true;
    decided_ = true;
    passed_ = passed;
    phase_ = Phase::Reported;
    StopArrivals();
    // A copy: the handler may close the screen and this minigame with it.
    auto report = OnFinish;
    if (report) report(passed);
}

// Hidden first, because Destroy only marks the object and it would otherwise stay visible until it
// is really removed. The loop walks a list of its own, not the beds' children.
void MinigameHeal::RemovePatients() {
    for (MinigameHealNpc* npc : Patients()) {
        npc->gameObject()->SetActive(false);
        engine::Destroy(npc->gameObject());
    }
}

// Deliver does not call this; a pass is recorded when whoever receives the result asks for it.
void MinigameHeal::RecordExamPass() { ExamProgress::Record(NinjaRank::SpecialJounin, 4, 2); }

// ---- The layout --------------------------------------------------------------------------------

namespace {

constexpr const char* kPictures = "pictures/exams/heal/";

std::string Picture(const std::string& name) { return std::string(kPictures) + name + ".png"; }

}  // namespace

void MinigameHeal::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        auto* game = root.AddComponent<MinigameHeal>();
        game->heartEmpty = minigame_hearts::kEmpty;
        // Pictures and names are matched by index, and the names' initials are the keys Update
        // listens for. A name starting with another letter would lose its key.
        game->icons = {Picture("icon_antidote"), Picture("icon_bandage"), Picture("icon_compress")};
        game->iconNames = {"Antidote", "Bandage", "Compress"};
        for (const char* kind : {"villager", "genin"}) {
            // The pictures' names are built from the kind: "genin" gives patient_genin,
            // patient_genin_healed and patient_genin_died in the pictures folder.
            const std::string name = kind;
            game->npcs.push_back({name == "villager" ? "Villager" : "Genin", Picture("patient_" + name),
                                  Picture("patient_" + name + "_healed"), Picture("patient_" + name + "_died")});
        }
        // Longer sequences and shorter clocks stage by stage.
        game->stageConfigs = {{3, 3, 9, 1.5f, 2.5f, 0.0f}, {4, 4, 9, 1.2f, 2.2f, 0.3f}, {5, 5, 10, 1.0f, 2.0f, 0.5f}};

        auto* content = build::Fill(&root, "Content");
        auto* backdrop = content->AddComponent<Image>();
        backdrop->sprite = Picture("ward");
        backdrop->raycastTarget = false;
        game->content = content;

        // Four beds across the ward's floor; a patient lies on a spot above its bed's picture.
        auto* beds = build::Node(content, "Beds", {0, 170, 1600, 260});
        for (int i = 0; i < 4; ++i) {
            // Gives -600, -200, 200 and 600, the same places as the spawn points below, so each
            // patient lines up with a bed frame.
            const float x = -600.0f + 400.0f * static_cast<float>(i);
            auto* picture = build::Node(beds, "BedFrame" + std::to_string(i + 1), {x, 60, 280, 120})->AddComponent<Image>();
            picture->sprite = Picture("bed");
            picture->preserveAspect = true;
            picture->raycastTarget = false;
        }
        // Kept apart from the frames because Place takes any child of a spawn point for a patient;
        // a frame in there would keep its bed occupied for good.
        game->spawnPointsParent = build::Node(content, "SpawnPoints", {0, 170, 1600, 260});
        for (int i = 0; i < 4; ++i) {
            build::Node(game->spawnPointsParent, "Bed" + std::to_string(i + 1),
                        {-600.0f + 400.0f * static_cast<float>(i), 0, 300, 200});
        }

        game->life = minigame_hearts::Build(content, 60, 330);
        // A dark plate under the counts, so they read against the bright ward.
        auto* header = build::Panel(content, "Header", {0, 372, 560, 140}, {0.10f, 0.08f, 0.12f, 0.8f}, {0.5f, 0});
        header->GetComponent<Image>()->cornerRadius = 16;
        header->GetComponent<Image>()->raycastTarget = false;
        game->stageLabel = build::Label(content, "StageLabel", {0, 340, 520, 64}, "", 42, TextAlign::MiddleCenter, {0.5f, 0});
        game->stageLabel->color = pal::kGold;
        game->npcHealed = build::Label(content, "NpcHealed", {0, 404, 520, 56}, "", 36, TextAlign::MiddleCenter, {0.5f, 0});
        game->npcHealed->color = pal::kText;

        // Builds a hidden banner; OnEnable, ClearBanner and Decide switch it on and off by the
        // pointer returned.
        auto banner = [content](const char* name, const char* caption, Color colour) {
            auto* panel = build::Panel(content, name, {0, 0, 900, 170}, {0.10f, 0.08f, 0.12f, 0.9f});
            panel->GetComponent<Image>()->cornerRadius = 18;
            build::Label(panel, "Text", {0, 0, 860, 150}, caption, 72)->color = colour;
            panel->SetActive(false);
            return panel;
        };
        game->wellDone = banner("WellDone", "Well Done!", pal::kGold);
        game->failed = banner("Failed", "Trial Failed", pal::kAccent);
        game->success = banner("Success", "Trial Complete", pal::kGold);

        engine::Ref<MinigameHeal> self = game->RefAs(game);
        auto* instruction = build::Panel(content, "Instruction", {0, 40, 1000, 420}, pal::kPanel);
        instruction->GetComponent<Image>()->cornerRadius = 18;
        build::Label(instruction, "Title", {0, -140, 920, 70}, "Healing Trial", 52)->color = pal::kGold;
        build::Label(instruction, "Text", {0, -40, 920, 110},
                     "Enter each patient's remedies in order before the clock runs out.", 32)
            ->color = pal::kText;
        auto* start = build::TextButton(instruction, "BtnStart", {0, 120, 340, 100}, "Start", pal::kAccent, 44);
        start->onClick.AddListener([self] {
            if (self) self->Begin();
        });
        game->instruction = instruction;
        // Sits on the root and not in the content. It works before the start too, as GiveUp
        // refuses only a run already decided.
        auto* giveUp = build::TextButton(&root, "BtnGiveUp", {-150, -90, 240, 80}, "Give Up", pal::kButton, 30, {1, 1});
        giveUp->onClick.AddListener([self] {
            if (self) self->GiveUp();
        });
        // The root ends up inactive; Show activates it once the minigame is wanted.
        root.SetActive(false);
    });
}
