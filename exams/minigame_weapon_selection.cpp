// The weapon selection trial.
#include "exams/minigame_weapon_selection.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <utility>

#include "content/template.h"
#include "data/text_format.h"
#include "engine/debug_log.h"
#include "engine/main_thread.h"
#include "exams/minigame_hearts.h"
#include "exams/stage_dialogue.h"
#include "shell/audio_manager.h"
#include "shell/ui_motion.h"
#include "ui/builder.h"
#include "ui/rect_transform.h"

namespace {

// Runs a memory game: boxes show weapons, close and change places, and the player then opens those
// holding the listed ones. Begin starts StageSetup, which starts MemoriseTimer and lays the boxes;
// the timer starts ShuffleBoxes, which waits for the laying, and OnBoxOpened judges the taps after
// it. A cleared stage returns to StageSetup, while the last stage, the last heart or GiveUp leads
// through End to Report. phase_ decides which input counts, run_ tells one showing from the next,
// and reported_ limits a showing to one report.
void Play(const std::vector<std::string>& clips, std::size_t i) {
    if (i < clips.size() && !clips[i].empty() && AudioManager::Instance) AudioManager::Instance->PlaySfx(clips[i], 1, 2);
}

// Boxes waiting to be destroyed are passed over: ClearBoxes dooms the last stage's boxes just
// before new ones are laid, and counting them would make free points look taken.
Box* BoxAt(const engine::GameObject* point) {
    for (std::size_t i = 0; i < point->childCount(); ++i) {
        engine::GameObject* child = point->child(i);
        if (child->destroyPending()) continue;
        if (auto* box = child->GetComponent<Box>()) return box;
    }
    return nullptr;
}

}  // namespace

// ---- A box -------------------------------------------------------------------------------------

void Box::Click() {
    // Clicking is switched off before the box opens, so a box reaches OnOpen once until something
    // enables it again.
    if (button && !button->interactable) return;
    EnableClick(false);
    if (openBox) openBox->SetActive(true);
    if (lid) lid->SetEnabled(false);
    Pulsate(false);
    // A copy is called, so the handler stays alive even if OnOpen is replaced while it runs.
    if (auto handler = OnOpen) handler(this);
}

// Closing also enables the lid, so a caller that wants the box shut but untappable must call
// EnableClick(false) afterwards, as ShuffleBoxes does. The right and wrong marks keep their state.
void Box::Close() {
    if (openBox) openBox->SetActive(false);
    if (lid) lid->SetEnabled(true);
    EnableClick(true);
}

void Box::Pulsate(bool on) {
    if (auto* pulse = GetComponent<PulsateUi>()) {
        if (on) {
            pulse->Pulsate();
        } else {
            pulse->Stop();
        }
    }
}

void Box::EnableClick(bool on) {
    if (button) button->interactable = on;
}

void Box::PlayMove(engine::Random& random) {
    // A pitch of 0.8 to 1.2 is drawn for the move, as the sound player takes none it is kept.
    (void)random.Range(0.8, 1.2);
    // Sound 0 is the move, 1 a right pick and 2 a wrong one; RegisterTemplate fills boxSounds in
    // that order. Play skips an index that is absent or empty.
    Play(sfxs, 0);
}

void Box::PlayCorrect() { Play(sfxs, 1); }
void Box::PlayWrong() { Play(sfxs, 2); }

void Box::SetWeaponSprite(const std::string& picture) {
    if (weapon) weapon->sprite = picture;
}

// The picture path doubles as the weapon's identity, compared with toFind_. The static empty
// string gives the returned reference something lasting to point to when there is no weapon image.
const std::string& Box::GetWeaponName() const {
    static const std::string kNone;
    return weapon ? weapon->sprite : kNone;
}

// Both marks sit inside the open box, so they show only while it is open.
void Box::ShowIsCorrect(bool correct) {
    if (check) check->SetActive(correct);
    if (wrong) wrong->SetActive(!correct);
}

// ---- The numbers -------------------------------------------------------------------------------

CanvasWeaponSelectionMiniGame::StageNumbers CanvasWeaponSelectionMiniGame::NumbersOf(int stage, int maxStage) {
    // t goes from 0 at the first stage to 1 at the last. With three stages, stage 1 gives 3 boxes,
    // 10 s and 0.8 s a move; stage 2 has t = 0.5, so 5.5 boxes round to 6, with 8 s and 0.5 s;
    // stage 3 gives 8 boxes, 6 s and 0.2 s.
    float t = 0;
    // A single stage keeps t at 0, which avoids a division by zero and makes it a 3-box stage.
    if (maxStage != 1) {
        t = std::clamp(static_cast<float>(stage - 1) / static_cast<float>(maxStage - 1), 0.0f, 1.0f);
    }
    // Halfway values go to the even neighbour (the default rounding mode).
    return {static_cast<int>(std::nearbyint(3.0f + 5.0f * t)), static_cast<int>(std::nearbyint(10.0f - 4.0f * t)),
            0.8f - 0.6f * t};
}

// Returns an empty string when the content can carry every stage. Only the last stage is checked,
// as box numbers never fall from stage to stage. For 8 boxes it takes 8 distinct weapons, 9 points
// and 6 slots. StageSetup indexes its lists without further checks and relies on this.
std::string CanvasWeaponSelectionMiniGame::ContentFault(std::size_t distinctWeapons, std::size_t points,
                                                        std::size_t slots, int maxStage) {
    if (maxStage < 1) return "no stage";
    const std::size_t most = static_cast<std::size_t>(NumbersOf(maxStage, maxStage).boxes);
    if (distinctWeapons < most) {
        return std::to_string(distinctWeapons) + " weapons for " + std::to_string(most) + " boxes";
    }
    // Each move needs a point that no box holds.
    if (points <= most) return std::to_string(points) + " points for " + std::to_string(most) + " boxes";
    // Two boxes a stage hold weapons that are not listed. The subtraction cannot wrap, as a stage
    // has at least 3 boxes.
    if (slots < most - 2) return std::to_string(slots) + " tracker slots for " + std::to_string(most - 2) + " weapons";
    return {};
}

// ---- The run -----------------------------------------------------------------------------------

void CanvasWeaponSelectionMiniGame::OnEnable() {
    // A new number makes callbacks taken out in an earlier showing recognisable as stale.
    ++run_;
    reported_ = false;
    currentStage_ = 1;
    moveDuration_ = 0.8f;
    phase_ = Phase::Intro;
    // Each showing is a fresh run, with all its hearts.
    minigame_hearts::Refill(heartGrid);
    placed_ = false;
    // Repeated pictures count once, since StageSetup draws each weapon at most once a stage.
    std::vector<std::string> distinct;
    for (const std::string& w : weaponSprites) {
        if (std::find(distinct.begin(), distinct.end(), w) == distinct.end()) distinct.push_back(w);
    }
    fault_ = ContentFault(distinct.size(), spawnPoints.size(), weaponsTracker.size(), maxStage);
    if (!fault_.empty()) engine::DebugLog::Error("weapon selection refused: " + fault_);
    // With a fault the Begin button stays hidden and Begin refuses too; the player can still leave
    // through GiveUp.
    if (beginControl) beginControl->SetActive(fault_.empty());
    if (result) result->gameObject()->SetActive(false);
    if (stageClear) stageClear->SetActive(false);
    if (stage) stage->text = TextFormat::Format("Stage {0}/{1}", currentStage_, maxStage);
    PlayStageDialogue(dlgIntro, {});
}

void CanvasWeaponSelectionMiniGame::OnDisable() {
    // After Report has run, the closing of the screen ends up here and must not add a second
    // result.
    if (reported_) return;
    // Left before the end: the run still reports once, as a failure, after this frame.
    reported_ = true;
    phase_ = Phase::Reported;
    // The handler is copied, so the posted call does not touch this object, which may be gone by
    // then.
    auto report = OnGameOver;
    engine::MainThread::Post([report] {
        if (report) report();
    });
}

void CanvasWeaponSelectionMiniGame::Begin() {
    // Once a run, and only on a board that can hold every stage.
    if (phase_ != Phase::Intro || !fault_.empty()) return;
    if (beginControl) beginControl->SetActive(false);
    StartRoutine(StageSetup());
}

engine::Routine CanvasWeaponSelectionMiniGame::StageSetup() {
    phase_ = Phase::Placing;
    placed_ = false;
    const StageNumbers numbers = NumbersOf(currentStage_, maxStage);
    moveDuration_ = numbers.moveDuration;
    foundCount_ = 0;
    if (stage) stage->text = TextFormat::Format("Stage {0}/{1}", currentStage_, maxStage);
    // The countdown starts before the boxes are laid, so laying uses part of it: 8 boxes at 0.2 s
    // each take about 1.6 s of 6.
    StartRoutine(MemoriseTimer(numbers.memoriseSeconds));
    ClearBoxes();

    // Weapons drawn from those not drawn yet, so the draw never retries.
    std::vector<std::string> pool;
    for (const std::string& w : weaponSprites) {
        if (std::find(pool.begin(), pool.end(), w) == pool.end()) pool.push_back(w);
    }
    std::vector<std::string> inBoxes;
    // ContentFault has made sure that the pool holds at least this many weapons, so it cannot run
    // dry.
    while (static_cast<int>(inBoxes.size()) < numbers.boxes) {
        const std::size_t pick = random->Index(pool.size());
        inBoxes.push_back(pool[pick]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    toFind_ = inBoxes;
    // Dropping two at random leaves weapons that sit in boxes but are wrong to open: 3 boxes leave
    // 1 to find, 8 leave 6.
    for (int i = 0; i < 2; ++i) toFind_.erase(toFind_.begin() + static_cast<std::ptrdiff_t>(random->Index(toFind_.size())));
    for (engine::GameObject* slot : weaponsTracker) {
        // Child 0 of a slot is the weapon's picture and child 1 its found mark. The marks are
        // cleared here, or those of the last stage would show again.
        if (slot->childCount() > 1) slot->child(1)->SetActive(false);
        slot->SetActive(false);
    }
    for (std::size_t i = 0; i < toFind_.size(); ++i) {
        engine::GameObject* slot = weaponsTracker[i];
        if (auto* picture = slot->child(0)->GetComponent<ui::Image>()) picture->sprite = toFind_[i];
        slot->SetActive(true);
    }

    engine::Ref<CanvasWeaponSelectionMiniGame> self = RefAs(this);
    const int run = run_;
    for (const std::string& weapon : inBoxes) {
        std::vector<engine::GameObject*> free;
        for (engine::GameObject* point : spawnPoints) {
            if (!BoxAt(point)) free.push_back(point);
        }
        // There is a free point for each box, as ContentFault demands more points than boxes.
        engine::GameObject* point = free[random->Index(free.size())];
        engine::GameObject* made = content::Instantiate("WeaponSelectionBox", point);
        Box* box = made ? made->GetComponent<Box>() : nullptr;
        if (!box) co_return engine::DebugLog::Error("weapon selection: no box template");
        // Each box of a stage by a name of its own, which it keeps as it moves.
        made->SetName("Box" + std::to_string(boxes_.size() + 1));
        box->SetWeaponSprite(weapon);
        box->sfxs = boxSounds;
        // The box may outlive the game or the showing, so the handler holds a reference that is
        // checked and the run's number, not a bare pointer.
        box->OnOpen = [self, run](Box* opened) {
            CanvasWeaponSelectionMiniGame* game = self.get();
            if (game && game->run_ == run) game->OnBoxOpened(opened);
        };
        // Open from its making until the shuffle closes it; taps wait for the shuffle.
        if (box->openBox) box->openBox->SetActive(true);
        box->EnableClick(false);
        boxes_.push_back(box);
        co_await engine::Seconds{0.2};
    }
    // Releases ShuffleBoxes, which would otherwise walk boxes_ while it is still growing.
    placed_ = true;
}

// Shows the starting number, then one less after each second; the shuffle starts once 0 is shown.
engine::Routine CanvasWeaponSelectionMiniGame::MemoriseTimer(int seconds) {
    if (time) time->text = std::to_string(seconds);
    while (seconds > 0) {
        co_await engine::Seconds{1};
        --seconds;
        if (time) time->text = std::to_string(seconds);
    }
    StartRoutine(ShuffleBoxes());
}

engine::Routine CanvasWeaponSelectionMiniGame::ShuffleBoxes() {
    // The placement may outlast a short countdown; the boxes move once all are down.
    while (!placed_) co_await engine::Seconds{0.05};
    phase_ = Phase::Shuffling;
    for (Box* box : boxes_) {
        box->Close();
        // Close has just enabled the lid; without this a box could be opened before the shuffle is
        // over.
        box->EnableClick(false);
    }
    co_await engine::Seconds{1};
    // One box moves at a time. Its own point counts as taken, so it always changes place, and the
    // point it leaves is free for the next box.
    for (Box* box : boxes_) {
        std::vector<engine::GameObject*> free;
        for (engine::GameObject* point : spawnPoints) {
            if (!BoxAt(point)) free.push_back(point);
        }
        if (free.empty()) break;
        engine::GameObject* to = free[random->Index(free.size())];
        engine::GameObject* object = box->gameObject();
        // Read before SetParent, which replaces the parent that the start position is worked out
        // from.
        engine::GameObject* from = object->parent();
        auto* rect = object->GetComponent<ui::RectTransform>();
        const auto* fromRect = from->GetComponent<ui::RectTransform>();
        const auto* toRect = to->GetComponent<ui::RectTransform>();
        box->PlayMove(*random);
        object->SetParent(to);
        if (!rect || !fromRect || !toRect) continue;
        // From where it stood, in the new point's place, to the point itself.
        const ui::Vec2 start{rect->position.x + fromRect->position.x - toRect->position.x,
                             rect->position.y + fromRect->position.y - toRect->position.y};
        // Positions are relative to the parent, so the offset between the points keeps the box
        // where it was seen. Moving from a point at x = -345 to one at x = 115 starts it at -460,
        // and the tween brings it to 0.
        rect->position = start;
        engine::Ref<engine::GameObject> moved = object->ref();
        // Shared with the tween's callback, so the flag lives as long as either side needs it. The
        // wait below also ends if the box is destroyed in mid-move.
        auto finished = std::make_shared<bool>(false);
        engine::Tweens::To(
            object, 0, 1, moveDuration_,
            [moved, start](float k) {
                engine::GameObject* o = moved.get();
                if (auto* r = o ? o->GetComponent<ui::RectTransform>() : nullptr) {
                    r->position = {start.x * (1 - k), start.y * (1 - k)};
                }
            },
            engine::Ease::Linear, [finished] { *finished = true; });
        while (!*finished && moved) co_await engine::NextFrame{};
    }
    for (Box* box : boxes_) {
        box->Pulsate(true);
        box->EnableClick(true);
    }
    // Set last: OnBoxOpened ignores boxes opened in any other phase.
    phase_ = Phase::Picking;
}

void CanvasWeaponSelectionMiniGame::OnBoxOpened(Box* box) {
    if (phase_ != Phase::Picking) return;
    const auto listed = std::find(toFind_.begin(), toFind_.end(), box->GetWeaponName());
    // A wrong box stays open and off, so it costs one heart at most. The run ends as soon as no
    // heart is left.
    if (listed == toFind_.end()) {
        box->ShowIsCorrect(false);
        box->PlayWrong();
        if (LoseHeart() == 0) {
            StartRoutine(End(false));
            return;
        }
        return;
    }
    // toFind_ and the tracker share their order, so the index in one is the slot in the other.
    engine::GameObject* slot = weaponsTracker[static_cast<std::size_t>(listed - toFind_.begin())];
    if (slot->childCount() > 1) slot->child(1)->SetActive(true);
    box->ShowIsCorrect(true);
    ++foundCount_;
    box->PlayCorrect();
    // Weapons in a stage are distinct and an opened box cannot be tapped again, so the count
    // reaches the list's size only when every listed weapon is found.
    if (foundCount_ != static_cast<int>(toFind_.size())) return;
    ++currentStage_;
    for (Box* b : boxes_) {
        b->EnableClick(false);
        b->Pulsate(false);
    }
    if (currentStage_ > maxStage) {
        StartRoutine(End(true));
        return;
    }
    phase_ = Phase::StageClear;
    engine::Ref<CanvasWeaponSelectionMiniGame> self = RefAs(this);
    // The reference is a parameter, not a capture: a coroutine keeps its parameters in its own
    // frame, while captures would go with the temporary lambda at the first wait.
    StartRoutine([](engine::Ref<CanvasWeaponSelectionMiniGame> game) -> engine::Routine {
        if (game->stageClear) game->stageClear->SetActive(true);
        co_await engine::Seconds{2};
        // The game may have been destroyed during the wait.
        if (!game) co_return;
        if (game->stageClear) game->stageClear->SetActive(false);
        game->StartRoutine(game->StageSetup());
    }(self));
}

// Goes by the stage's list alone, so it stays true for a weapon already found.
bool CanvasWeaponSelectionMiniGame::Listed(const Box* box) const {
    return std::find(toFind_.begin(), toFind_.end(), box->GetWeaponName()) != toFind_.end();
}

// Hearts are counted from the grid itself; no separate number here has to be kept in step.
int CanvasWeaponSelectionMiniGame::HeartsLeft() const { return minigame_hearts::CountFull(heartGrid); }

int CanvasWeaponSelectionMiniGame::LoseHeart() { return minigame_hearts::LoseOne(heartGrid); }

void CanvasWeaponSelectionMiniGame::GiveUp() {
    if (phase_ == Phase::Ending || phase_ == Phase::Reported) return;
    // Stops a countdown, laying or shuffle under way, which could otherwise set phase_ again after
    // End has set it.
    StopAllRoutines();
    StartRoutine(End(false));
}

engine::Routine CanvasWeaponSelectionMiniGame::End(bool passed) {
    phase_ = Phase::Ending;
    if (beginControl) beginControl->SetActive(false);
    // Boxes not yet opened must stop inviting taps while the result is shown.
    for (Box* box : boxes_) {
        box->EnableClick(false);
        box->Pulsate(false);
    }
    if (result) {
        result->sprite = passed ? successSprite : failedSprite;
        result->gameObject()->SetActive(true);
    }
    co_await engine::Seconds{2};
    engine::Ref<CanvasWeaponSelectionMiniGame> self = RefAs(this);
    const int run = run_;
    // The result comes only after the closing dialogue, and only if the same showing is still
    // current.
    PlayStageDialogue(passed ? dlgPassed : dlgFailed, [self, run, passed] {
        CanvasWeaponSelectionMiniGame* game = self.get();
        if (game && game->run_ == run) game->Report(passed);
    });
}

void CanvasWeaponSelectionMiniGame::Report(bool passed) {
    if (reported_) return;
    // Set before the handler runs: closing the screen calls OnDisable, which would otherwise post
    // a failure after a pass.
    reported_ = true;
    phase_ = Phase::Reported;
    // A copy: the handler closes the screen and this minigame with it.
    auto report = passed ? OnFinish : OnGameOver;
    if (report) report();
}

void CanvasWeaponSelectionMiniGame::ClearBoxes() {
    for (Box* box : boxes_) {
        // Hidden at once, so the old boxes are out of sight however long their destruction takes.
        // The list is emptied afterwards, leaving no pointers to them.
        box->gameObject()->SetActive(false);
        engine::Destroy(box->gameObject());
    }
    boxes_.clear();
}

// ---- The layout --------------------------------------------------------------------------------

namespace {

constexpr const char* kPictures = "pictures/exams/weapons/";

std::string Picture(const std::string& name) { return std::string(kPictures) + name + ".png"; }

void RegisterBox() {
    content::Templates::Register("WeaponSelectionBox", [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->At(0, 0, 150, 150);
        auto* box = root.AddComponent<Box>();
        root.AddComponent<PulsateUi>()->scaleTo = 1.08f;
        // The control is the closed lid alone: an opened box, whose control is off, shows
        // its weapon and its mark in their own colours, not in the switched-off look.
        auto* lid = build::Node(&root, "Lid", {0, 0, 150, 150});
        box->lid = lid->AddComponent<Image>();
        box->lid->sprite = Picture("box");
        box->lid->preserveAspect = true;
        box->button = lid->AddComponent<Button>();
        // The listener holds a checked reference, so a tap after the box is gone does nothing.
        engine::Ref<Box> self = box->RefAs(box);
        box->button->onClick.AddListener([self] {
            if (self) self->Click();
        });
        auto* open = build::Node(&root, "OpenBox", {0, 0, 150, 150});
        auto* inside = open->AddComponent<Image>();
        inside->sprite = Picture("box_open");
        inside->preserveAspect = true;
        inside->raycastTarget = false;
        box->weapon = build::Node(open, "Weapon", {-8, 6, 88, 88})->AddComponent<Image>();
        box->weapon->preserveAspect = true;
        box->weapon->raycastTarget = false;
        // Both badges take the same place, since ShowIsCorrect shows one and hides the other. A
        // radius of 20 on a 40 by 40 panel makes a disc.
        auto mark = [&](const char* name, const char* caption, Color colour) {
            auto* badge = build::Panel(open, name, {54, -54, 40, 40}, colour);
            badge->GetComponent<Image>()->cornerRadius = 20;
            badge->GetComponent<Image>()->raycastTarget = false;
            build::Label(badge, "Text", {0, 0, 40, 40}, caption, 26)->color = pal::kInk;
            badge->SetActive(false);
            return badge;
        };
        box->check = mark("Check", "O", pal::kGold);
        box->wrong = mark("Wrong", "X", pal::kAccent);
        box->openBox = open;
        open->SetActive(false);
    });
}

}  // namespace

void CanvasWeaponSelectionMiniGame::RegisterTemplate() {
    // The box template must exist before a stage is laid, as StageSetup makes its boxes by this
    // name; one already registered is kept.
    if (!content::Templates::Find("WeaponSelectionBox")) RegisterBox();
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        auto* game = root.AddComponent<CanvasWeaponSelectionMiniGame>();
        game->successSprite = Picture("success");
        game->failedSprite = Picture("failed");
        // Nine distinct pictures cover the largest stage, which draws 8.
        for (const char* weapon : {"kunai", "shuriken", "katana", "kusarigama", "tanto", "bo", "tessen", "kama", "sai"}) {
            game->weaponSprites.push_back(Picture(weapon));
        }
        game->boxSounds = {"audio/sfx/button_tap.wav", "audio/sfx/token_hit.wav", "audio/sfx/token_miss.wav"};

        build::Fill(&root, "Shade")->AddComponent<Image>()->color = pal::kInk;
        game->heartGrid = minigame_hearts::Build(&root, 75, 290);
        game->heartGrid->SetName("HeartGrid");
        game->stage = build::Label(&root, "Stage", {0, 330, 520, 64}, "", 42, TextAlign::MiddleCenter, {0.5f, 0});
        game->stage->color = pal::kGold;
        game->time = build::Label(&root, "Time", {560, 330, 200, 64}, "", 44, TextAlign::MiddleCenter, {0.5f, 0});

        // The board: three rows of four points.
        auto* board = build::Panel(&root, "SpawnPoints", {-160, 130, 1000, 560}, pal::kPanel);
        board->GetComponent<Image>()->cornerRadius = 18;
        // The remainder gives the column and the quotient the row, both centred on the board: i =
        // 5 is column 1, row 1, at x = -115, y = 0. Twelve points leave four free at 8 boxes.
        for (int i = 0; i < 12; ++i) {
            const float x = (static_cast<float>(i % 4) - 1.5f) * 230.0f;
            const float y = (static_cast<float>(i / 4) - 1.0f) * 175.0f;
            game->spawnPoints.push_back(build::Node(board, "Point" + std::to_string(i + 1), {x, y, 150, 150}));
        }
        // The weapons to find, in a column beside the board.
        auto* tracker = build::Panel(&root, "WeaponsTracker", {620, 130, 220, 560}, pal::kPanelLight);
        tracker->GetComponent<Image>()->cornerRadius = 18;
        // Six slots match the largest stage, 8 boxes less 2. They run from y = -225 to 225 in
        // steps of 90.
        for (int i = 0; i < 6; ++i) {
            auto* slot = build::Node(tracker, "Slot" + std::to_string(i + 1), {0, -225.0f + 90.0f * static_cast<float>(i), 84, 84});
            auto* picture = build::Node(slot, "Weapon", {0, 0, 80, 80})->AddComponent<Image>();
            picture->preserveAspect = true;
            picture->raycastTarget = false;
            // Added after the picture, which makes it child 1; StageSetup and OnBoxOpened find it
            // by that position.
            auto* found = build::Panel(slot, "Found", {60, 0, 40, 40}, pal::kGold);
            found->GetComponent<Image>()->cornerRadius = 20;
            found->GetComponent<Image>()->raycastTarget = false;
            build::Label(found, "Text", {0, 0, 40, 40}, "O", 26)->color = pal::kInk;
            found->SetActive(false);
            slot->SetActive(false);
            game->weaponsTracker.push_back(slot);
        }

        auto* clear = build::Panel(&root, "StageClear", {0, 0, 900, 150}, {0.10f, 0.08f, 0.12f, 0.85f});
        clear->GetComponent<Image>()->cornerRadius = 18;
        clear->GetComponent<Image>()->raycastTarget = false;
        build::Label(clear, "Text", {0, 0, 860, 130}, "Stage Clear!", 64)->color = pal::kGold;
        clear->SetActive(false);
        game->stageClear = clear;
        game->result = build::Node(&root, "Result", {0, 0, 600, 300})->AddComponent<Image>();
        game->result->preserveAspect = true;
        game->result->gameObject()->SetActive(false);

        engine::Ref<CanvasWeaponSelectionMiniGame> self = game->RefAs(game);
        auto* begin = build::TextButton(&root, "BtnBegin", {0, 0, 380, 120}, "Begin", pal::kAccent, 48);
        begin->onClick.AddListener([self] {
            if (self) self->Begin();
        });
        // Kept as an object so that OnEnable, Begin and End can show or hide the whole button.
        game->beginControl = begin->gameObject();
        auto* giveUp = build::TextButton(&root, "BtnGiveUp", {-150, -90, 240, 80}, "Give Up", pal::kButton, 30, {1, 1});
        giveUp->onClick.AddListener([self] {
            if (self) self->GiveUp();
        });
    });
}
