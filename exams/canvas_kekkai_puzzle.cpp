// The Jounin exam's barrier code-breaking puzzle.
#include "exams/canvas_kekkai_puzzle.h"

#include <algorithm>

#include "content/template.h"
#include "data/save_manager.h"
#include "engine/debug_log.h"
#include "exams/stage_dialogue.h"
#include "shell/audio_manager.h"
#include "shell/game_utility.h"
#include "shell/ui_motion.h"
#include "ui/builder.h"

namespace {

namespace build = ui::build;
namespace pal = ui::build::palette;

// Runs a code-guessing game over a chain of barriers: OnEnable starts a run, LoadBarrier draws a
// code, the token buttons fill the slots, and Submit scores a full row into the history. The
// slots' sprites are the only store of the current guess, so counting, reading and clearing it all
// work on picture names. A right guess leads through Unseal to the next, one token longer barrier
// or to the saved pass; the last wrong guess leads to FailAfterShake. Both endings pass through a
// dialogue to Finish. RegisterTemplate builds the child order and picture names that this code
// reads.
constexpr const char* kFolder = "pictures/exams/kekkai/";
// The sample content's token set, in the order of the buttons.
const char* const kTokenNames[] = {"sun", "moon", "star", "flame", "wave", "leaf", "stone", "bolt"};
// Has to reach kLastLevel: LoadBarrier clamps the code length to the number of slots, so four
// slots would cut a five-token code to four.
constexpr int kSlots = 5;
constexpr float kSlotPitch = 130;

// Emptiness is read from the picture's name, so no token picture may have "empty" in its name: its
// slot would still count as free and the next pick would overwrite it.
bool IsEmpty(std::string_view picture) { return CanvasKekkaiPuzzle::PictureName(picture).find("empty") != std::string::npos; }

ui::Image* SlotImage(engine::GameObject* slot) { return slot->GetComponent<ui::Image>(); }

void SetShown(ui::Button* button, bool on) {
    if (button) button->gameObject()->SetActive(on);
}

}  // namespace

void HistoryEntry::SetData(int greenCount, int yellowCount, const std::vector<std::string>& pictures) {
    if (green) green->text = std::to_string(greenCount);
    if (yellow) yellow->text = std::to_string(yellowCount);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!tokens[i]) continue;
        const bool used = i < pictures.size();
        if (used) tokens[i]->sprite = pictures[i];
        tokens[i]->gameObject()->SetActive(used);
    }
    // Marks the row as taken; Submit looks for the first row without this flag, so a row left
    // unmarked would be overwritten by the next guess.
    hasData = true;
}

void HistoryEntry::Clear() {
    if (green) green->text = "0";
    if (yellow) yellow->text = "0";
    for (ui::Image* token : tokens) {
        if (token) token->gameObject()->SetActive(false);
    }
    hasData = false;
}

// The folder goes first, so a dot in a folder name cannot be taken for the extension:
// "pictures/exams/kekkai/tokens/sun.png" becomes "sun.png" and then "sun". Only the last dot cuts,
// and a name without slash or dot comes back whole.
std::string CanvasKekkaiPuzzle::PictureName(std::string_view picture) {
    const std::size_t slash = picture.find_last_of('/');
    if (slash != std::string_view::npos) picture.remove_prefix(slash + 1);
    const std::size_t dot = picture.find_last_of('.');
    if (dot != std::string_view::npos) picture = picture.substr(0, dot);
    return std::string(picture);
}

// Counts distinct names rather than slots, by keeping the names already counted in two lists. With
// code sun, moon, star and guess moon, moon, sun, slot 0 puts moon in yellows, slot 1 moves it to
// greens, and slot 2 adds sun to yellows, giving (1, 1). A full match gives as many greens as the
// code has tokens only because LoadBarrier draws no token twice.
std::pair<int, int> CanvasKekkaiPuzzle::Score(const std::vector<std::string>& code, const std::vector<std::string>& guess) {
    std::vector<std::string> greens, yellows;
    auto holds = [](const std::vector<std::string>& list, const std::string& t) {
        return std::find(list.begin(), list.end(), t) != list.end();
    };
    for (std::size_t i = 0; i < guess.size(); ++i) {
        const std::string& t = guess[i];
        if (i < code.size() && t == code[i]) {
            // A token first seen in another slot moves up to green when it is also in its own.
            std::erase(yellows, t);
            if (!holds(greens, t)) greens.push_back(t);
        } else if (holds(code, t) && !holds(greens, t) && !holds(yellows, t)) {
            yellows.push_back(t);
        }
    }
    return {static_cast<int>(greens.size()), static_cast<int>(yellows.size())};
}

void CanvasKekkaiPuzzle::Awake() {
    LoadStageDialogue(intro, kIntroDialogue);
    LoadStageDialogue(passed, kPassedDialogue);
    LoadStageDialogue(failed, kFailedDialogue);
}

void CanvasKekkaiPuzzle::OnEnable() {
    // Each showing is a new run from the first barrier; a disabled puzzle's routines have
    // stopped with it.
    ++run_;
    delivered_ = false;
    // This stays true after the last barrier or a failure, and left so it would make Submit refuse
    // every guess of the new run.
    settling_ = false;
    solved = false;
    level = kFirstLevel;
    LoadBarrier(level);
}

void CanvasKekkaiPuzzle::LoadBarrier(int tokenCount) {
    // The slots available limit the code. Without a container the length is 0, which Submit
    // refuses, so an empty guess cannot break a barrier.
    codeLength = std::clamp(tokenCount, 0, sequenceContainer ? static_cast<int>(sequenceContainer->childCount()) : 0);
    attempts = 0;
    if (history) {
        for (std::size_t i = 0; i < history->childCount(); ++i) {
            if (auto* row = history->child(i)->GetComponent<HistoryEntry>()) row->Clear();
        }
    }
    // The barrier's slots sit centred under it, however many it uses.
    if (sequenceContainer) {
        for (std::size_t i = 0; i < sequenceContainer->childCount(); ++i) {
            // With codeLength 2 the slots in use land at x -65 and 65, with 5 at -260 to 260.
            // Slots past the code length get positions further right, but ClearSelection hides
            // them.
            if (auto* rect = sequenceContainer->child(i)->GetComponent<ui::RectTransform>())
                rect->position.x = (static_cast<float>(i) - (codeLength - 1) / 2.0f) * kSlotPitch;
        }
    }
    // Has to follow the new codeLength, which decides how many slots it shows.
    ClearSelection();
    code.clear();
    // Distinct tokens: a code longer than the token set would never finish drawing.
    const std::size_t want = std::min(static_cast<std::size_t>(codeLength), tokens.size());
    while (code.size() < want) {
        // A repeated draw is thrown away and tried again. For the fifth token of a code, four of
        // the eight sample tokens are still new, so about every second draw is wasted.
        std::string name = PictureName(tokens[GameUtility::Random().Index(tokens.size())]);
        if (std::find(code.begin(), code.end(), name) == code.end()) code.push_back(std::move(name));
    }
    if (barrier) {
        // Killed before scale and colour are restored, since a tween still running would write its
        // enlarged, faded values over them on its next step.
        if (unsealTween_) engine::Tweens::Kill(unsealTween_);
        unsealTween_ = 0;
        if (auto* rect = barrier->gameObject()->GetComponent<ui::RectTransform>()) rect->scale = {1, 1};
        barrier->color = {1, 1, 1, 1};
        for (const std::string& picture : barriers) {
            if (GameUtility::ParseFirstNumber(PictureName(picture)) == tokenCount) {
                barrier->sprite = picture;
                break;
            }
        }
    }
}

void CanvasKekkaiPuzzle::ClearSelection() {
    if (sequenceContainer) {
        for (std::size_t i = 0; i < sequenceContainer->childCount(); ++i) {
            engine::GameObject* slot = sequenceContainer->child(i);
            if (ui::Image* image = SlotImage(slot)) image->sprite = emptySlot;
            if (slot->childCount() > 0) slot->child(0)->SetActive(true);
            // Slots past the code length are switched off, and FilledSlots, PickToken, Guess and
            // Submit skip switched-off slots, so this line fixes how long a guess is.
            slot->SetActive(static_cast<int>(i) < codeLength);
        }
    }
    SetShown(btnClearSelection, false);
    SetShown(btnActive, false);
    SetShown(btnInactive, true);
}

int CanvasKekkaiPuzzle::FilledSlots() const {
    int filled = 0;
    if (!sequenceContainer) return filled;
    for (std::size_t i = 0; i < sequenceContainer->childCount(); ++i) {
        engine::GameObject* slot = sequenceContainer->child(i);
        if (!slot->activeSelf()) continue;
        if (ui::Image* image = SlotImage(slot); image && !IsEmpty(image->sprite)) ++filled;
    }
    return filled;
}

// The two submit buttons share one place in the layout, and these opposite conditions show just
// one: with codeLength 3, two filled slots show the inactive one, the third brings the active one.
void CanvasKekkaiPuzzle::RefreshButtons() {
    const int filled = FilledSlots();
    SetShown(btnClearSelection, filled > 0);
    SetShown(btnActive, filled >= codeLength);
    SetShown(btnInactive, filled < codeLength);
}

void CanvasKekkaiPuzzle::PickToken(const std::string& tokenName) {
    if (!sequenceContainer || FilledSlots() >= codeLength) return;
    // A name outside the token set has no picture to show and no place in a guess.
    auto token = std::find_if(tokens.begin(), tokens.end(),
                              [&](const std::string& picture) { return PictureName(picture) == tokenName; });
    if (token == tokens.end()) return;
    for (std::size_t i = 0; i < sequenceContainer->childCount(); ++i) {
        engine::GameObject* slot = sequenceContainer->child(i);
        ui::Image* image = SlotImage(slot);
        if (!slot->activeSelf() || !image || !IsEmpty(image->sprite)) continue;
        image->sprite = *token;
        if (slot->childCount() > 0) slot->child(0)->SetActive(false);
        break;
    }
    RefreshButtons();
    PlaySfx(kPickedSfx, 1);
}

std::vector<std::string> CanvasKekkaiPuzzle::Guess() const {
    std::vector<std::string> guess;
    if (!sequenceContainer) return guess;
    for (std::size_t i = 0; i < sequenceContainer->childCount(); ++i) {
        engine::GameObject* slot = sequenceContainer->child(i);
        if (!slot->activeSelf()) continue;
        if (ui::Image* image = SlotImage(slot)) guess.push_back(PictureName(image->sprite));
    }
    return guess;
}

void CanvasKekkaiPuzzle::Submit() {
    // Only a full guess counts: a call past the inactive control would otherwise spend one.
    if (attempts >= kGuesses || settling_ || codeLength == 0 || FilledSlots() < codeLength) return;
    // Guess and pictures are both taken before ClearSelection below empties the slots: names for
    // scoring, full picture references for the history row.
    const std::vector<std::string> guess = Guess();
    std::vector<std::string> pictures;
    if (sequenceContainer) {
        for (std::size_t i = 0; i < sequenceContainer->childCount(); ++i) {
            engine::GameObject* slot = sequenceContainer->child(i);
            if (slot->activeSelf()) pictures.push_back(SlotImage(slot) ? SlotImage(slot)->sprite : std::string());
        }
    }
    const auto [green, yellow] = Score(code, guess);
    // Recounted from the history on each guess: the loop counts rows up to and including the one
    // it fills, so with three rows taken the fourth guess leaves attempts at 4. The count starts
    // again because LoadBarrier clears the rows.
    attempts = 0;
    if (history) {
        for (std::size_t i = 0; i < history->childCount(); ++i) {
            ++attempts;
            auto* row = history->child(i)->GetComponent<HistoryEntry>();
            if (row && !row->hasData) {
                row->SetData(green, yellow, pictures);
                break;
            }
        }
    }
    ClearSelection();
    // Tested before the guess limit, so a right tenth guess breaks the barrier rather than failing
    // the run.
    if (green == codeLength) {
        PlaySfx(kBrokenSfx, 0);
        settling_ = true;
        if (barrierAnimator) barrierAnimator->Play(kUnsealState);
        StartRoutine(Unseal());
        return;
    }
    if (barrierShake) barrierShake->SetEnabled(true);
    PlaySfx(kWrongSfx, 0);
    // The tenth wrong guess ends the whole run, not just this barrier; settling_ then stays set
    // until OnEnable starts a new one.
    if (attempts >= kGuesses && !solved) {
        settling_ = true;
        StartRoutine(FailAfterShake());
    }
}

engine::Routine CanvasKekkaiPuzzle::Unseal() {
    if (barrier) {
        engine::GameObject* object = barrier->gameObject();
        auto* rect = object->GetComponent<ui::RectTransform>();
        ui::Image* image = barrier;
        // As k goes from 0 to 1 the barrier grows and fades: at 0.5 it is 1.2 times its size and
        // half transparent. The id is kept so LoadBarrier can stop the tween.
        unsealTween_ = engine::Tweens::To(
            object, 0, 1, kUnsealSeconds,
            [rect, image](float k) {
                if (rect) rect->scale = {1 + 0.4f * k, 1 + 0.4f * k};
                image->color = {1, 1, 1, 1 - k};
            },
            engine::Ease::QuadOut);
    }
    co_await engine::Seconds{kUnsealSeconds};
    ++level;
    if (level > kLastLevel) {
        solved = true;
        RecordPass();
        // The pass is in the save model; the dialogue need not wait for the cloud.
        if (SaveManager::Instance) SaveManager::Instance->SaveGame();
        // The run number is copied when the dialogue starts, so Finish can compare it with run_
        // when the dialogue ends; ref guards against a puzzle destroyed in between.
        PlayStageDialogue(passed, [ref = RefAs(this), run = run_] {
            if (ref) ref->Finish(run);
        });
        co_return;
    }
    // Cleared only when another barrier follows; after the last one it stays set, so no guess is
    // taken while the passed dialogue plays.
    settling_ = false;
    LoadBarrier(level);
}

engine::Routine CanvasKekkaiPuzzle::FailAfterShake() {
    // The wait outlasts the 0.5 seconds set as the shake's duration, so the dialogue does not
    // start over the shaking barrier.
    co_await engine::Seconds{kFailSeconds};
    PlayStageDialogue(failed, [ref = RefAs(this), run = run_] {
        if (ref) ref->Finish(run);
    });
}

void CanvasKekkaiPuzzle::RecordPass() {
    PlayerData* player = Played();
    if (!player) {
        engine::DebugLog::Error("barrier puzzle solved with no character played; nothing recorded");
        return;
    }
    // A pass never lowers progress the character already has.
    player->joninExamStage = std::max(player->joninExamStage, kStagePassed);
}

void CanvasKekkaiPuzzle::Finish(int run) {
    // A callback of an earlier showing (a dialogue that outlived it) is not this run's.
    if (delivered_ || run != run_) return;
    // Set before the callback runs, so a second Finish from inside OnFinish returns at the check
    // above.
    delivered_ = true;
    if (OnFinish) OnFinish();
}

void CanvasKekkaiPuzzle::PlaySfx(int index, int channel) const {
    if (!AudioManager::Instance || index < 0 || index >= static_cast<int>(audioClips.size())) return;
    AudioManager::Instance->PlaySfx(audioClips[static_cast<std::size_t>(index)], 1.0f, channel);
}

void CanvasKekkaiPuzzle::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        root.AddComponent<ui::RectTransform>()->Stretch();
        auto* self = root.AddComponent<CanvasKekkaiPuzzle>();
        auto* main = build::Panel(&root, "MainPanel", {0, 0, 0, 0}, {0.06f, 0.07f, 0.11f, 1});
        main->GetComponent<ui::RectTransform>()->Stretch();
        for (int n = kFirstLevel; n <= kLastLevel; ++n)
            self->barriers.push_back(std::string(kFolder) + "barrier_" + std::to_string(n) + ".png");
        for (const char* name : kTokenNames) self->tokens.push_back(std::string(kFolder) + "tokens/" + name + ".png");
        self->emptySlot = std::string(kFolder) + "empty_slot.png";
        // The order has to match kPickedSfx, kWrongSfx and kBrokenSfx, which are positions in this
        // list.
        self->audioClips = {"audio/sfx/token_hit.wav", "audio/sfx/token_miss.wav", "audio/sfx/reward.wav"};

        // The left half: the barrier, the code slots, the controls and the tokens.
        build::Label(main, "Title", {-440, 50, 900, 64}, "Break the Barrier", 42, ui::TextAlign::MiddleCenter, {0.5f, 0})
            ->color = pal::kGold;
        auto* barrierNode = build::Node(main, "Barrier", {-440, 330, 400, 400}, {0.5f, 0});
        self->barrier = barrierNode->AddComponent<ui::Image>();
        self->barrier->preserveAspect = true;
        self->barrier->raycastTarget = false;
        self->barrierAnimator = barrierNode->AddComponent<engine::Animator>();
        engine::AnimationClip unseal;
        unseal.name = kUnsealState;
        unseal.length = kUnsealSeconds;
        // Submit plays the state by this name. The clip gets just a name and a length here; the
        // growing and fading come from the tween in Unseal.
        self->barrierAnimator->AddState(kUnsealState, unseal);
        self->barrierShake = barrierNode->AddComponent<UiShake>();
        self->barrierShake->autoDisable = true;
        self->barrierShake->amount = 12;
        self->barrierShake->duration = 0.5;
        self->barrierShake->SetEnabled(false);

        auto* slots = build::Node(main, "SequenceContainer", {-440, 620, kSlots * kSlotPitch, 120}, {0.5f, 0});
        for (int i = 0; i < kSlots; ++i) {
            auto* slot = build::Node(slots, "Slot" + std::to_string(i), {(i - (kSlots - 1) / 2.0f) * kSlotPitch, 0, 112, 112});
            auto* image = slot->AddComponent<ui::Image>();
            image->sprite = self->emptySlot;
            image->raycastTarget = false;
            // Has to be the slot's first child, since PickToken and ClearSelection hide and show
            // child 0.
            build::Label(slot, "Mark", {0, 0, 80, 80}, "?", 54)->color = pal::kMuted;
        }
        self->sequenceContainer = slots;

        auto* clear = build::TextButton(main, "BtnClearSelection", {-660, 750, 300, 84}, "Clear", pal::kButton, 32, {0.5f, 0});
        clear->onClick.AddListener([ref = self->RefAs(self)] {
            if (ref) ref->ClearSelection();
        });
        self->btnClearSelection = clear;
        auto* active = build::TextButton(main, "BtnActive", {-260, 750, 300, 84}, "Unseal", pal::kAccent, 32, {0.5f, 0});
        active->onClick.AddListener([ref = self->RefAs(self)] {
            if (ref) ref->Submit();
        });
        self->btnActive = active;
        auto* inactive = build::TextButton(main, "BtnInactive", {-260, 750, 300, 84}, "Unseal", pal::kPanelLight, 32, {0.5f, 0});
        // Drawn greyed: the guess is not complete yet.
        inactive->interactable = false;
        self->btnInactive = inactive;

        auto* tokenRow = build::Node(main, "Tokens", {-440, 900, 8 * 112.0f, 110}, {0.5f, 0});
        const int count = static_cast<int>(self->tokens.size());
        for (int i = 0; i < count; ++i) {
            const std::string name = PictureName(self->tokens[static_cast<std::size_t>(i)]);
            auto* cell = build::Panel(tokenRow, "Token_" + name, {(i - (count - 1) / 2.0f) * 112.0f, 0, 100, 100},
                                      pal::kPanelLight);
            cell->GetComponent<ui::Image>()->cornerRadius = 14;
            auto* picture = build::Node(cell, "Picture", {0, 0, 88, 88});
            auto* image = picture->AddComponent<ui::Image>();
            image->sprite = self->tokens[static_cast<std::size_t>(i)];
            image->raycastTarget = false;
            cell->AddComponent<ui::Button>()->onClick.AddListener([ref = self->RefAs(self), name] {
                if (ref) ref->PickToken(name);
            });
        }

        // The right half: ten history rows, the latest guess below the earlier ones.
        auto* head = build::Node(main, "HistoryHeader", {480, 90, 860, 50}, {0.5f, 0});
        build::Label(head, "Guess", {-120, 0, 560, 50}, "Guess", 28)->color = pal::kMuted;
        build::Label(head, "Green", {260, 0, 120, 50}, "Right", 24)->color = {0.30f, 0.85f, 0.35f, 1};
        build::Label(head, "Yellow", {380, 0, 120, 50}, "Moved", 24)->color = {0.96f, 0.84f, 0.26f, 1};
        auto* rows = build::Node(main, "History", {480, 580, 860, 900}, {0.5f, 0});
        // Submit counts guesses by rows, so building fewer than kGuesses would keep attempts from
        // reaching the limit.
        for (int r = 0; r < kGuesses; ++r) {
            auto* row = build::Panel(rows, "Row" + std::to_string(r), {0, (r - (kGuesses - 1) / 2.0f) * 88.0f, 860, 80},
                                     pal::kPanel);
            row->GetComponent<ui::Image>()->cornerRadius = 10;
            auto* entry = row->AddComponent<HistoryEntry>();
            build::Label(row, "Number", {-390, 0, 60, 60}, std::to_string(r + 1), 26)->color = pal::kMuted;
            for (int k = 0; k < kSlots; ++k) {
                auto* t = build::Node(row, "Token" + std::to_string(k), {-300 + k * 80.0f, 0, 68, 68});
                auto* image = t->AddComponent<ui::Image>();
                image->raycastTarget = false;
                t->SetActive(false);
                entry->tokens.push_back(image);
            }
            entry->green = build::Label(row, "Green", {260, 0, 100, 64}, "0", 36);
            entry->green->color = {0.30f, 0.85f, 0.35f, 1};
            entry->yellow = build::Label(row, "Yellow", {380, 0, 100, 64}, "0", 36);
            entry->yellow->color = {0.96f, 0.84f, 0.26f, 1};
        }
        self->history = rows;
    });
}
