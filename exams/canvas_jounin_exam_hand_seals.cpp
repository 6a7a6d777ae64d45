// The Jounin exam's hand-seal memory test.
#include "exams/canvas_jounin_exam_hand_seals.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "content/template.h"
#include "data/save_manager.h"
#include "engine/debug_log.h"
#include "engine/time.h"
#include "exams/stage_dialogue.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "ui/builder.h"

namespace {

namespace build = ui::build;
namespace pal = ui::build::palette;

// The seals of the sample content, in grid order.
const char* const kSealNames[] = {"flame", "river", "mountain", "gale",  "thunder", "moon",
                                  "sun",   "grove", "stone",    "cloud", "blade",   "lotus"};
// Caps an entry at five seals, so a round size above five could not be answered right.
constexpr int kSlots = 5;
constexpr int kGridColumns = 6;

// The path is also the seal's identity: handSeals, sequence and the entry slots hold these
// strings, and Submit compares them.
std::string SealPicture(const char* name) { return std::string("pictures/exams/hand_seals/") + name + ".png"; }

ui::Image* SlotPicture(engine::GameObject* slot) {
    return slot->childCount() > 0 ? slot->child(0)->GetComponent<ui::Image>() : nullptr;
}

}  // namespace

void CanvasJouninExamHandSeals::Awake() {
    LoadStageDialogue(dlgIntro, kIntroDialogue);
    LoadStageDialogue(dlgPassed, kPassedDialogue);
    LoadStageDialogue(dlgFailed, kFailedDialogue);
}

// A new run number makes callbacks of earlier showings stale. The main panel stays hidden until
// the intro dialogue ends, and the player then starts each round with Begin.
void CanvasJouninExamHandSeals::OnEnable() {
    ++run_;
    delivered_ = false;
    if (mainPanel) mainPanel->SetActive(false);
    Reset();
    // Must follow Reset, which ends in Waiting. In Intro, Begin refuses to start a round, and the
    // callback below opens the panel only if the phase is still Intro.
    phase_ = Phase::Intro;
    PlayStageDialogue(dlgIntro, [ref = RefAs(this), run = run_] {
        if (!ref || ref->run_ != run || ref->phase_ != Phase::Intro) return;
        if (ref->mainPanel) ref->mainPanel->SetActive(true);
        ref->phase_ = Phase::Waiting;
    });
}

void CanvasJouninExamHandSeals::OnDisable() {
    // The routines stop with the component; the next showing starts again from Reset.
    timer_ = 0;
    phase_ = Phase::Intro;
}

void CanvasJouninExamHandSeals::Reset() {
    // Comes first, so no count-in, showing, countdown or verdict of the old run can go on changing
    // the state cleared below.
    StopAllRoutines();
    timer_ = 0;
    roundIndex = -1;
    mistakeCount = 0;
    timeLeft = kRoundSeconds;
    // Taken from roundSizes at each reset. With no rounds it is -1, equal to the starting
    // roundIndex, so Begin returns at once.
    lastRoundIndex = static_cast<int>(roundSizes.size()) - 1;
    sequence.clear();
    if (handSeal) handSeal->gameObject()->SetActive(false);
    ShowGrid(false);
    if (action) action->SetActive(false);
    if (result) result->gameObject()->SetActive(false);
    if (btnBegin) btnBegin->SetActive(true);
    HideSlots();
    if (round) round->text = "Round: 0/" + std::to_string(lastRoundIndex + 1);
    if (mistakes) mistakes->text = "Mistakes: 0/" + std::to_string(maxMistakes);
    if (time) time->text = "Time: 00";
    phase_ = Phase::Waiting;
}

void CanvasJouninExamHandSeals::Begin() {
    // Testing the index before the increment keeps roundIndex inside roundSizes: with three
    // rounds, the last accepted call moves it from 1 to 2.
    if (phase_ != Phase::Waiting || roundIndex >= lastRoundIndex) return;
    ++roundIndex;
    if (round) round->text = "Round: " + std::to_string(roundIndex + 1) + "/" + std::to_string(lastRoundIndex + 1);
    // Leaving Waiting before the routine starts makes a second press of Begin do nothing, even
    // while its button is still visible.
    phase_ = Phase::CountIn;
    StartRoutine(CountIn());
}

// Shows the three words for kCountInStep each, then draws the round's seals. A round runs CountIn,
// ShowSequence, Countdown and Verdict, each routine starting the next, with Submit between the
// last two.
engine::Routine CanvasJouninExamHandSeals::CountIn() {
    if (result) {
        result->color = {0, 1, 1, 1};
        result->gameObject()->SetActive(true);
    }
    if (btnBegin) btnBegin->SetActive(false);
    for (const char* word : {"Ready", "Set", "Go"}) {
        if (result) result->text = word;
        co_await engine::Seconds{kCountInStep};
    }
    if (result) result->gameObject()->SetActive(false);
    CreateHandSelOrder(roundSizes[static_cast<std::size_t>(roundIndex)]);
}

void CanvasJouninExamHandSeals::CreateHandSelOrder(int count) {
    sequence.clear();
    ShowGrid(false);
    if (action) action->SetActive(false);
    if (result) result->gameObject()->SetActive(false);
    // Distinct seals: a round longer than the seal set would never finish drawing.
    const std::size_t want = std::min(static_cast<std::size_t>(std::max(count, 0)), handSeals.size());
    // Draws at random and throws repeats away until enough are found. For a round of 5 from 12
    // different seals, a second "flame" is skipped and drawn again. With no seals or a count below
    // 1, want is 0 and the loop doesn't run. The entries of handSeals have to differ from each
    // other for this to end at every size.
    while (sequence.size() < want) {
        const std::string& seal = handSeals[GameUtility::Random().Index(handSeals.size())];
        if (std::find(sequence.begin(), sequence.end(), seal) == sequence.end()) sequence.push_back(seal);
    }
    phase_ = Phase::Showing;
    StartRoutine(ShowSequence());
}

// Shows the seals one at a time, each for kSealLead plus sealDisplayTime. The grid and the Entry
// phase come only after the last one, so nothing can be entered while the order is still on view.
engine::Routine CanvasJouninExamHandSeals::ShowSequence() {
    // A copy: the shown order must not follow a later change of the field.
    const std::vector<std::string> shown = sequence;
    for (const std::string& seal : shown) {
        if (handSeal) {
            handSeal->sprite = seal;
            handSeal->gameObject()->SetActive(true);
        }
        if (sealName) {
            sealName->text = SealName(seal);
            sealName->gameObject()->SetActive(true);
        }
        co_await engine::Seconds{kSealLead};
        co_await engine::Seconds{sealDisplayTime};
        if (handSeal) handSeal->gameObject()->SetActive(false);
        if (sealName) sealName->gameObject()->SetActive(false);
    }
    ShowGrid(true);
    phase_ = Phase::Entry;
    // The id is kept so that Submit can stop the clock when the player answers early.
    timer_ = StartRoutine(Countdown());
}

engine::Routine CanvasJouninExamHandSeals::Countdown() {
    timeLeft = kRoundSeconds;
    ShowTime();
    // Each tick waits for its own second from the start, so frame lengths never add up to a
    // longer round.
    const double start = engine::Time::time();
    // If kRoundSeconds were 3, the clock would show 03, then 02 after one second and 01 after two,
    // and would submit at three. The small allowance lets a tick through when rounding leaves the
    // time a hair short of the full second.
    for (int tick = 1;; ++tick) {
        co_await engine::Until{[start, tick] { return engine::Time::time() >= start + tick - 1e-6; }};
        if (timeLeft <= 1) {
            // Submit stops the countdown, which is this routine: it must not be stopped from
            // inside itself.
            timer_ = 0;
            // Running out of time submits whatever is in the slots, so a full correct entry still
            // counts and a partial one is a mistake.
            Submit();
            co_return;
        }
        --timeLeft;
        ShowTime();
    }
}

void CanvasJouninExamHandSeals::ShowTime() {
    if (!time) return;
    char digits[8];
    // The clamp keeps the text at two digits, which fits the buffer: 7 gives "07".
    std::snprintf(digits, sizeof digits, "%02d", std::clamp(timeLeft, 0, 99));
    time->text = std::string("Time: ") + digits;
}

// A slot's active flag is what marks it as filled. The first inactive slot takes the seal, so an
// entry grows from left to right; when all are filled the press does nothing. The same seal may be
// chosen twice, which then can't match a sequence of distinct seals.
void CanvasJouninExamHandSeals::SelectHandSeal(int index) {
    if (phase_ != Phase::Entry || index < 0 || index >= static_cast<int>(handSeals.size()) || !selectionSequence) return;
    for (std::size_t i = 0; i < selectionSequence->childCount(); ++i) {
        engine::GameObject* slot = selectionSequence->child(i);
        if (slot->activeSelf()) continue;
        if (ui::Image* picture = SlotPicture(slot)) picture->sprite = handSeals[static_cast<std::size_t>(index)];
        slot->SetActive(true);
        // Submit and Cancel appear with the first seal, so an empty entry can't be sent by button.
        if (action) action->SetActive(true);
        return;
    }
}

void CanvasJouninExamHandSeals::Cancel() {
    if (phase_ != Phase::Entry) return;
    if (action) action->SetActive(false);
    // Clears the whole entry, not just the last seal. The countdown goes on.
    HideSlots();
}

// Reads the answer back from the slots on screen, as no separate list is kept. Slot order is the
// order of entry, and inactive slots are left out, so a picture remaining from an earlier round
// doesn't count.
std::vector<std::string> CanvasJouninExamHandSeals::Entry() const {
    std::vector<std::string> entry;
    if (!selectionSequence) return entry;
    for (std::size_t i = 0; i < selectionSequence->childCount(); ++i) {
        engine::GameObject* slot = selectionSequence->child(i);
        if (!slot->activeSelf()) continue;
        if (ui::Image* picture = SlotPicture(slot)) entry.push_back(picture->sprite);
    }
    return entry;
}

void CanvasJouninExamHandSeals::Submit() {
    if (phase_ != Phase::Entry) return;
    // Both length and order have to match: flame, river against river, flame is wrong, and so is
    // flame alone. This is read before HideSlots below, which would empty the entry.
    const bool right = Entry() == sequence;
    if (!right) ++mistakeCount;
    if (result) {
        result->color = right ? correct : wrong;
        result->text = right ? "Correct" : "Wrong";
        result->gameObject()->SetActive(true);
    }
    if (mistakes) mistakes->text = "Mistakes: " + std::to_string(mistakeCount) + "/" + std::to_string(maxMistakes);
    // An id of 0 means no countdown to stop: the timed path has already cleared it, while a press
    // of Submit finds it set.
    if (timer_) StopRoutine(timer_);
    timer_ = 0;
    ShowGrid(false);
    if (action) action->SetActive(false);
    if (time) time->text = "Time: 00";
    HideSlots();
    // Leaving Entry blocks a second Submit, so one round can add one mistake at most.
    phase_ = Phase::Verdict;
    StartRoutine(Verdict());
}

engine::Routine CanvasJouninExamHandSeals::Verdict() {
    co_await engine::Seconds{kVerdictSeconds};
    // Tested before the round count, so reaching the limit in the last round fails the run. Below
    // the limit a wrong round is not repeated: the next Begin moves on to the next round.
    if (mistakeCount >= maxMistakes) {
        phase_ = Phase::Over;
        PlayStageDialogue(dlgFailed, [ref = RefAs(this), run = run_] {
            if (ref) ref->Finish(run);
        });
        co_return;
    }
    if (roundIndex < lastRoundIndex) {
        if (btnBegin) btnBegin->SetActive(true);
        if (result) result->gameObject()->SetActive(false);
        phase_ = Phase::Waiting;
        co_return;
    }
    phase_ = Phase::Over;
    // The stage is raised in the player's data before SaveGame is called, so the save has the new
    // value to write. The passed dialogue waits for the save's callback, or plays at once when
    // there is no save manager.
    RecordPass();
    auto passed = [ref = RefAs(this), run = run_] {
        // A save can finish after the panel is gone or shown again, so both the component and the
        // run are checked before its dialogue plays.
        if (!ref || ref->run_ != run) return;
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        PlayStageDialogue(ref->dlgPassed, [ref, run] {
            if (ref) ref->Finish(run);
        });
    };
    if (SaveManager::Instance) SaveManager::Instance->SaveGame(passed);
    else passed();
}

void CanvasJouninExamHandSeals::RecordPass() {
    PlayerData* player = Played();
    // Without a character there is no progress to raise; the error is logged, and the run still
    // goes on to its dialogue and OnFinish.
    if (!player) {
        engine::DebugLog::Error("hand-seal test passed with no character played; nothing recorded");
        return;
    }
    // A pass never lowers progress the character already has.
    player->joninExamStage = std::max(player->joninExamStage, kStagePassed);
}

void CanvasJouninExamHandSeals::Finish(int run) {
    // A callback of an earlier showing (a save or dialogue that outlived it) is not this run's.
    if (delivered_ || run != run_) return;
    // Set before the call, so OnFinish runs once per showing even if it leads back here.
    delivered_ = true;
    if (OnFinish) OnFinish();
}

// The grid, the guide line and the question mark belong to the entry step and switch together.
void CanvasJouninExamHandSeals::ShowGrid(bool on) {
    for (engine::GameObject* o : {gridSelection, guide, questionMark}) {
        if (o) o->SetActive(on);
    }
}

void CanvasJouninExamHandSeals::HideSlots() {
    if (!selectionSequence) return;
    // Hiding a slot is what empties it; its picture stays until the slot is filled again.
    for (std::size_t i = 0; i < selectionSequence->childCount(); ++i) selectionSequence->child(i)->SetActive(false);
}

// Turns a picture path into a caption: the last slash and the last dot bound the name, so
// "pictures/exams/hand_seals/flame.png" gives "Flame". A path with no slash or no dot keeps that
// side whole, and an empty name is left alone.
std::string CanvasJouninExamHandSeals::SealName(const std::string& picture) {
    const std::size_t slash = picture.rfind('/');
    std::string name = picture.substr(slash == std::string::npos ? 0 : slash + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

void CanvasJouninExamHandSeals::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        root.AddComponent<ui::RectTransform>()->Stretch();
        auto* self = root.AddComponent<CanvasJouninExamHandSeals>();
        auto* main = build::Panel(&root, "MainPanel", {0, 0, 0, 0}, {0.07f, 0.08f, 0.12f, 1});
        main->GetComponent<ui::RectTransform>()->Stretch();
        self->mainPanel = main;

        build::Label(main, "Title", {0, 60, 900, 70}, "Hand Seal Memory Test", 44, ui::TextAlign::MiddleCenter, {0.5f, 0})
            ->color = pal::kGold;
        self->round = build::Label(main, "Round", {-560, 140, 420, 56}, "", 34, ui::TextAlign::MiddleCenter, {0.5f, 0});
        self->mistakes = build::Label(main, "Mistakes", {0, 140, 420, 56}, "", 34, ui::TextAlign::MiddleCenter, {0.5f, 0});
        self->time = build::Label(main, "Time", {560, 140, 420, 56}, "", 34, ui::TextAlign::MiddleCenter, {0.5f, 0});

        auto* seal = build::Node(main, "HandSeal", {0, 420, 380, 380}, {0.5f, 0});
        self->handSeal = seal->AddComponent<ui::Image>();
        self->handSeal->preserveAspect = true;
        self->handSeal->raycastTarget = false;
        self->sealName = build::Label(main, "SealName", {0, 650, 500, 60}, "", 40, ui::TextAlign::MiddleCenter, {0.5f, 0});
        self->sealName->color = pal::kGold;
        self->sealName->gameObject()->SetActive(false);

        // The entry slots sit where the sequence was shown, one per seal of the longest round.
        auto* slots = build::Node(main, "SelectionSequence", {0, 300, kSlots * 150.0f, 140}, {0.5f, 0});
        for (int i = 0; i < kSlots; ++i) {
            // Slots stand 150 apart around the middle one: slot 0 at x -300, slot 2 at 0, slot 4
            // at 300. The child order made here is the order of entry.
            auto* slot = build::Panel(slots, "Slot" + std::to_string(i),
                                      {(i - (kSlots - 1) / 2.0f) * 150.0f, 0, 130, 130}, pal::kPanelLight);
            slot->GetComponent<ui::Image>()->cornerRadius = 12;
            // The picture has to stay the slot's first child, where SlotPicture looks for it.
            auto* picture = build::Node(slot, "Picture", {0, 0, 116, 116});
            picture->AddComponent<ui::Image>()->raycastTarget = false;
        }
        self->selectionSequence = slots;

        auto* guide = build::Label(main, "Guide", {0, 420, 1100, 56}, "Repeat the seals in the order they were shown.",
                                   30, ui::TextAlign::MiddleCenter, {0.5f, 0});
        guide->color = pal::kMuted;
        self->guide = guide->gameObject();
        auto* mark = build::Label(main, "QuestionMark", {-620, 300, 100, 130}, "?", 96, ui::TextAlign::MiddleCenter, {0.5f, 0});
        mark->color = pal::kGold;
        self->questionMark = mark->gameObject();

        auto* grid = build::Node(main, "GridSelection", {0, 600, kGridColumns * 150.0f, 300}, {0.5f, 0});
        const int count = static_cast<int>(std::size(kSealNames));
        for (int i = 0; i < count; ++i) {
            // Six columns centred on 2.5: seal 0 is at x -375 in the first row, and seal 7 falls
            // in column 1 of the second row, at x -225.
            const float x = (i % kGridColumns - (kGridColumns - 1) / 2.0f) * 150.0f;
            const float y = (i / kGridColumns == 0) ? -72.0f : 72.0f;
            auto* cell = build::Panel(grid, "Seal_" + SealName(SealPicture(kSealNames[i])), {x, y, 132, 132},
                                      pal::kPanelLight);
            cell->GetComponent<ui::Image>()->cornerRadius = 12;
            auto* picture = build::Node(cell, "Picture", {0, 0, 118, 118});
            auto* image = picture->AddComponent<ui::Image>();
            image->sprite = SealPicture(kSealNames[i]);
            // The picture covers most of the cell and takes no pointer hits, leaving them to the
            // cell that carries the button.
            image->raycastTarget = false;
            auto* button = cell->AddComponent<ui::Button>();
            button->onClick.AddListener([ref = self->RefAs(self), i] {
                if (ref) ref->SelectHandSeal(i);
            });
            // Added in the same pass as the button, so the listener's i is this seal's index in
            // handSeals. Changing the order of one without the other would enter a different seal
            // from the one pressed.
            self->handSeals.push_back(image->sprite);
        }
        self->gridSelection = grid;

        auto* act = build::Node(main, "Action", {0, 940, 760, 100}, {0.5f, 0});
        auto* submit = build::TextButton(act, "BtnSubmit", {-190, 0, 320, 88}, "Submit", pal::kAccent, 34);
        submit->onClick.AddListener([ref = self->RefAs(self)] {
            if (ref) ref->Submit();
        });
        auto* cancel = build::TextButton(act, "BtnCancel", {190, 0, 320, 88}, "Cancel", pal::kButton, 34);
        cancel->onClick.AddListener([ref = self->RefAs(self)] {
            if (ref) ref->Cancel();
        });
        self->action = act;

        auto* begin = build::TextButton(main, "BtnBegin", {0, 860, 360, 96}, "Begin", pal::kAccent, 36, {0.5f, 0});
        begin->onClick.AddListener([ref = self->RefAs(self)] {
            if (ref) ref->Begin();
        });
        self->btnBegin = begin->gameObject();

        self->result = build::Label(main, "Result", {0, 610, 900, 160}, "", 96, ui::TextAlign::MiddleCenter, {0.5f, 0});
        self->result->bold = true;
    });
}
