// The jutsu quick-time event: tokens, their buttons and letter keys, the timer and the miss shake.
#include "battle/canvas_qte_jutsu.h"

#include <array>
#include <utility>

#include "battle/battle_system.h"
#include "battle/player.h"
#include "engine/input.h"
#include "shell/ui_motion.h"
#include "ui/builder.h"
#include "ui/rect_transform.h"

namespace {
// Runs a timed row of lettered tokens that the player clears in order with three buttons or keys.
// Toggle resets the counters, spawns the row and starts the timer; each press reaches
// OnButtonPressed, which compares it with CurrentToken and destroys the token on a match. The last
// hit, the time-out, giving up and the end of the miss shake all lead to FinishQte, where
// finished_ lets only the first one report. The order of this array ties colour indices to
// letters, and the button names and key lookup are built from it.
constexpr std::array<const char*, 3> kLetters = {"B", "A", "C"};
}  // namespace

// ---- TokenJutsu -------------------------------------------------------------------------------

const char* TokenJutsu::LetterOf(int index) {
    // The fallback is an empty string rather than null, so PressButton can append the result to a
    // name for any index.
    return index >= 0 && index < static_cast<int>(kLetters.size()) ? kLetters[static_cast<std::size_t>(index)] : "";
}

int TokenJutsu::IndexOfLetter(char letter) {
    for (std::size_t i = 0; i < kLetters.size(); ++i) {
        // The match is case-sensitive: 'A' gives 1, 'a' gives -1.
        if (kLetters[i][0] == letter) return static_cast<int>(i);
    }
    return -1;
}

void TokenJutsu::SetColor(int index) {
    const ui::Color colour = index == 0 ? r : index == 1 ? g : b;
    if (chakraImage) chakraImage->color = colour;
    if (letter) letter->text = LetterOf(index);
    colorIndex = index;
    // The assignment above replaced the whole colour, alpha included, so the current fade is
    // applied again on top.
    ApplyFade(fadeAmount);
}

void TokenJutsu::Fade() {
    auto self = RefAs(this);
    // Fade amounts from 0.2 to 0.8 give alphas from 0.8 down to 0.2, so a missed row dims without
    // vanishing.
    engine::Tweens::To(gameObject(), 0.2f, 0.8f, kFadeTime, [self](float v) {
        if (self) self->ApplyFade(v);
    });
}

void TokenJutsu::ApplyFade(float amount) {
    fadeAmount = amount;
    // Each token draws with its own fade, so fading one row leaves the template as it was.
    for (ui::Image* i : {image, chakraImage}) {
        if (i) i->color.a = 1 - amount;
    }
}

// ---- TriangleButton ---------------------------------------------------------------------------

void TriangleButton::Awake() {
    // The size is taken once. Were it read in Press, a second press during a pulse would take the
    // enlarged size as the one to return to.
    if (auto* rect = gameObject()->GetComponent<ui::RectTransform>()) restScale_ = rect->scale;
}

void TriangleButton::Press(int index) {
    // The press is reported before any animation, so it counts even when the button has no
    // rectangle to pulse.
    if (OnPressed) OnPressed(index);
    auto* rect = gameObject()->GetComponent<ui::RectTransform>();
    if (!rect) return;
    if (glow) glow->SetActive(true);
    // Two pulses at once would both write the scale, and the older one would switch the glow off
    // early.
    engine::Tweens::Kill(pulse_);
    // The pulse starts from the current scale: at 1 it starts from 1.25, and pressed again at 1.1
    // it starts from 1.375. It still ends at the rest size.
    const ui::Vec2 from{rect->scale.x * kPulseScale, rect->scale.y * kPulseScale};
    const ui::Vec2 to = restScale_;
    rect->scale = from;
    auto self = RefAs(this);
    pulse_ = engine::Tweens::To(
        gameObject(), 0, 1, kPulseTime,
        [self, from, to](float t) {
            if (!self) return;
            if (auto* r = self->gameObject()->GetComponent<ui::RectTransform>()) r->scale = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        },
        engine::Ease::CubicOut,
        [self] {
            if (self && self->glow) self->glow->SetActive(false);
        });
}

// ---- CanvasQteJutsu ---------------------------------------------------------------------------

void CanvasQteJutsu::Awake() {
    // A second panel leaves the first one's wiring alone, and OnDestroy makes the matching check.
    if (Instance) return;
    Instance = this;
    auto self = RefAs(this);
    Player::screens.showJutsuQte = [self](const JutsuQTE& qte) {
        if (self) self->Toggle(qte);
    };
    // The cast waits for the event: its result decides the jutsu's damage, then it goes on.
    OnQTEFinish = [](bool perfect) {
        if (BattleSystem::Instance) BattleSystem::Instance->isJutsuTokenPerfect = perfect;
        if (Player::Instance) Player::Instance->PostCastJutsu();
    };
}

void CanvasQteJutsu::OnDestroy() {
    // Only the registered panel clears the shared entry; a duplicate going away must not unhook
    // the live one.
    if (Instance != this) return;
    Instance = nullptr;
    Player::screens.showJutsuQte = nullptr;
}

void CanvasQteJutsu::Toggle(const std::optional<JutsuQTE>& qte) {
    if (qte) {
        ClearTokens();
        hitCount = 0;
        tokenCount = qte->tokens;
        // finished_ is true between events. Clearing it here is what lets presses, keys and
        // FinishQte act during this opening.
        finished_ = false;
        waitingForShake_ = false;
        if (effectInfoPanel) effectInfoPanel->SetActive(false);
        for (engine::GameObject* o : {triangle, arrow, pulsingSLot}) {
            if (o) o->SetActive(true);
        }
        if (missed) missed->SetActive(false);
        for (int i = 0; i < tokenCount; ++i) SpawnToken();
        // Called once the row is complete, because every spawn lays the row out again and moves
        // the token to hit.
        PointAtCurrent();
        if (timeProgressBar) timeProgressBar->SetFill(1);
        // This flips the state, so it shows the panel only if the panel was hidden before;
        // FinishQte leaves it that way.
        gameObject()->SetActive(!gameObject()->activeSelf());
        // The timer belongs to the panel: it starts once the panel is shown, so a hidden
        // panel's pause does not hold it.
        StartTimer(qte->time);
        return;
    }
    gameObject()->SetActive(!gameObject()->activeSelf());
}

void CanvasQteJutsu::SpawnToken() {
    if (!sequenceContainer) return;
    auto* holder = ui::build::Node(sequenceContainer, "Token", {0, 0, 84, 84});
    auto* token = holder->AddComponent<TokenJutsu>();
    token->image = holder->AddComponent<ui::Image>();
    token->image->color = ui::build::palette::kPanelLight;
    token->image->cornerRadius = 42;
    auto* chakra = ui::build::Node(holder, "Chakra", {0, 0, 64, 64});
    token->chakraImage = chakra->AddComponent<ui::Image>();
    token->chakraImage->cornerRadius = 32;
    token->chakraImage->raycastTarget = false;
    token->letter = ui::build::Label(holder, "Letter", {0, 0, 64, 64}, "", 40);
    token->letter->color = ui::build::palette::kInk;
    // The row reads left to right with the token to hit on the left: each new token goes
    // to the end of the container and the row is laid out from the last child.
    const std::size_t n = sequenceContainer->childCount();
    for (std::size_t i = 0; i < n; ++i) {
        // Tokens stand 96 apart around the centre: with three children, numbers 0, 1 and 2 get x =
        // 96, 0 and -96, so the newest is leftmost.
        if (auto* rect = sequenceContainer->child(i)->GetComponent<ui::RectTransform>())
            rect->position = {static_cast<float>(n - 1 - i) * 96.0f - (static_cast<float>(n) - 1) * 48.0f, 0};
    }
    if (auto* rect = holder->GetComponent<ui::RectTransform>()) rect->scale = {1, 1};
    // The images and the letter must be assigned by now, since SetColor writes to them and skips
    // any that is null.
    token->SetColor(random().Range(0, 2));
}

engine::Random& CanvasQteJutsu::random() {
    return BattleSystem::CosmeticRandom();
}

void CanvasQteJutsu::StartTimer(float seconds) {
    auto self = RefAs(this);
    // The value runs evenly from 1 to 0 and is the bar's fill as it stands: 4 seconds into 10, it
    // shows 0.6. The tween belongs to the panel's object, so KillAll on that object stops both the
    // bar and the time-out.
    engine::Tweens::To(
        gameObject(), 1, 0, seconds,
        [self](float v) {
            if (self && self->timeProgressBar) self->timeProgressBar->SetFill(v);
        },
        engine::Ease::Linear,
        [self] {
            if (self) self->FinishQte();
        });
}

TokenJutsu* CanvasQteJutsu::CurrentToken() const {
    if (!sequenceContainer) return nullptr;
    // Counts an unsigned index down without passing zero: three children give 2, 1, 0, and an
    // empty row skips the loop.
    for (std::size_t i = sequenceContainer->childCount(); i-- > 0;) {
        engine::GameObject* o = sequenceContainer->child(i);
        // A destroyed token can still be among the children. Without this test the next press
        // would be matched against it, and the last hit would not find the row empty.
        if (!o->destroyPending()) return o->GetComponent<TokenJutsu>();
    }
    return nullptr;
}

void CanvasQteJutsu::OnButtonPressed(int index) {
    if (finished_ || waitingForShake_) return;
    TokenJutsu* token = CurrentToken();
    if (!token) return;
    if (index != token->colorIndex) {
        if (missed) missed->SetActive(true);
        for (engine::GameObject* o : {triangle, arrow, pulsingSLot}) {
            if (o) o->SetActive(false);
        }
        // From here presses, letter keys and GiveUp are ignored until the shake ends, so a miss
        // cannot be followed by a hit.
        waitingForShake_ = true;
        // The timer stops here: the shake's end closes the event, never the time-out.
        engine::Tweens::KillAll(gameObject());
        // The fades run on the tokens' own objects, apart from the panel's tweens stopped above.
        for (std::size_t i = 0; i < sequenceContainer->childCount(); ++i) {
            if (auto* t = sequenceContainer->child(i)->GetComponent<TokenJutsu>()) t->Fade();
        }
        if (tokenMiss) tokenMiss->Play();
        if (uiShake) {
            auto self = RefAs(this);
            // The handler is in place before the shake is switched on, so its end cannot be
            // missed.
            uiShake->OnPostShake = [self] {
                if (self) self->OnShakeDone();
            };
            uiShake->SetEnabled(true);
        } else {
            // With no shake to wait for, the miss closes the event at once; otherwise
            // waitingForShake_ would keep blocking input.
            OnShakeDone();
        }
        return;
    }
    ++hitCount;
    // The token is marked for destruction first, because PointAtCurrent and the test at the end
    // both ask CurrentToken, which then gives the next one.
    engine::Destroy(token->gameObject());
    PointAtCurrent();
    if (tokenHit) tokenHit->Play();
    if (OnTokenHitCorrect) OnTokenHitCorrect();
    // With three tokens, the first two hits leave a current token; the third leaves none, and the
    // event ends as perfect with 3 of 3.
    if (!CurrentToken()) FinishQte();
}

void CanvasQteJutsu::GiveUp() {
    if (finished_ || waitingForShake_) return;
    FinishQte();
}

void CanvasQteJutsu::PressButton(int index) {
    if (triangle) {
        for (std::size_t i = 0; i < triangle->childCount(); ++i) {
            engine::GameObject* child = triangle->child(i);
            auto* button = child->GetComponent<TriangleButton>();
            auto* control = child->GetComponent<ui::Button>();
            // Index 0 looks for "BtnB", the name Build gives that button. Clicking it runs the
            // same listener as a tap, so the press is reported through TriangleButton and arrives
            // at OnButtonPressed.
            if (button && control && child->name() == std::string("Btn") + TokenJutsu::LetterOf(index)) {
                control->Click();
                return;
            }
        }
    }
    // Without a matching button the press still counts, only without a pulse.
    OnButtonPressed(index);
}

void CanvasQteJutsu::Update() {
    if (finished_ || waitingForShake_ || !triangle || !triangle->activeInHierarchy()) return;
    for (auto [key, letter] : {std::pair{engine::Key::A, 'A'}, std::pair{engine::Key::B, 'B'}, std::pair{engine::Key::C, 'C'}}) {
        if (engine::Input::GetKeyDown(key)) {
            PressButton(TokenJutsu::IndexOfLetter(letter));
            // One key counts per frame: with A and B pressed together only A is used, so B cannot
            // be judged against the following token.
            return;
        }
    }
}

void CanvasQteJutsu::PointAtCurrent() {
    TokenJutsu* token = CurrentToken();
    auto* at = token ? token->gameObject()->GetComponent<ui::RectTransform>() : nullptr;
    if (!at) return;
    for (engine::GameObject* o : {arrow, pulsingSLot}) {
        // Only x is copied. Build centres the row on the panel, so a token's x in the row is also
        // its x on the panel, and each mark keeps its own height.
        if (auto* rect = o ? o->GetComponent<ui::RectTransform>() : nullptr) rect->position.x = at->position.x;
    }
}

void CanvasQteJutsu::OnShakeDone() {
    if (missed) missed->SetActive(false);
    FinishQte();
}

void CanvasQteJutsu::FinishQte() {
    if (finished_) return;
    // Set before the panel is hidden and the callback runs, so a call that comes back here from
    // either returns at once.
    finished_ = true;
    waitingForShake_ = false;
    if (gameObject()->activeSelf()) Toggle(std::nullopt);
    // Hiding the panel clears the row but not the counters, so the comparison still holds. An
    // event with no tokens compares 0 with 0 and counts as perfect.
    if (OnQTEFinish) OnQTEFinish(hitCount == tokenCount);
}

void CanvasQteJutsu::OnDisable() {
    // Every hiding stops the timer, the row and the shake, so nothing of this event carries over
    // into the next opening.
    engine::Tweens::KillAll(gameObject());
    ClearTokens();
    if (uiShake) uiShake->SetEnabled(false);
}

void CanvasQteJutsu::ClearTokens() {
    if (!sequenceContainer) return;
    for (std::size_t i = 0; i < sequenceContainer->childCount(); ++i) {
        if (!sequenceContainer->child(i)->destroyPending()) engine::Destroy(sequenceContainer->child(i));
    }
}

CanvasQteJutsu* CanvasQteJutsu::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Panel(parent, kName, {0, 170, 760, 330}, {0.08f, 0.07f, 0.11f, 1}, {0.5f, 0});
    root->SetActive(false);
    build::Label(root, "Title", {0, -130, 560, 44}, "Match the chakra!", 30)->color = pal::kGold;
    auto* bar = build::Bar(root, "TimeBar", {0, -90, 620, 16}, pal::kInk, pal::kGold);
    auto* sequence = build::Node(root, "Sequence", {0, -20, 700, 90});
    auto* slot = build::Node(root, "PulsingSlot", {0, -20, 96, 96});
    slot->AddComponent<Image>()->color = {1, 1, 1, 0.18f};
    slot->GetComponent<Image>()->raycastTarget = false;
    auto* arrow = build::Label(root, "Arrow", {0, 38, 60, 30}, "^", 22);
    arrow->color = pal::kGold;
    auto* missed = build::Label(root, "Missed", {0, 80, 600, 70}, "Missed!", 54);
    missed->color = pal::kAccent;
    missed->gameObject()->SetActive(false);
    auto* triangle = build::Node(root, "Triangle", {0, 100, 600, 100});
    auto* panel = root->AddComponent<CanvasQteJutsu>();
    // Giving up ends the event at once as not perfect; the cast goes on.
    auto* giveUp = build::TextButton(root, "BtnCancel", {-36, 36, 52, 52}, "X", pal::kButton, 26, {1, 0});
    giveUp->onClick.AddListener([ref = panel->RefAs(panel)] {
        if (ref) ref->GiveUp();
    });
    // Default tokens lend their colours, so a button matches the tokens of its index.
    const ui::Color colours[3] = {TokenJutsu{}.r, TokenJutsu{}.g, TokenJutsu{}.b};
    // Left to right A, B, C, as the letters run on a keyboard.
    const int order[3] = {1, 0, 2};
    for (int k = 0; k < 3; ++k) {
        // The index decides name, letter, colour and reported value alike: k = 0 gives index 1,
        // the button "BtnA" at x = -180, and k = 1 gives index 0, "BtnB" at x = 0.
        const int index = order[k];
        auto* button = build::TextButton(triangle, std::string("Btn") + TokenJutsu::LetterOf(index),
                                         {static_cast<float>(k - 1) * 180.0f, 0, 150, 90}, TokenJutsu::LetterOf(index),
                                         colours[index], 44);
        auto* glow = build::Node(button->gameObject(), "Glow", {0, 0, 170, 110});
        glow->AddComponent<Image>()->color = {1, 1, 1, 0.35f};
        glow->GetComponent<Image>()->raycastTarget = false;
        glow->SetActive(false);
        auto* t = button->gameObject()->AddComponent<TriangleButton>();
        t->glow = glow;
        t->image = button->gameObject()->GetComponent<Image>();
        auto ref = t->RefAs(t);
        button->onClick.AddListener([ref, index] {
            if (ref) ref->Press(index);
        });
    }
    panel->sequenceContainer = sequence;
    panel->timeProgressBar = bar;
    panel->triangle = triangle;
    panel->missed = missed->gameObject();
    panel->arrow = arrow->gameObject();
    panel->pulsingSLot = slot;
    auto* shake = root->AddComponent<UiShake>();
    shake->autoDisable = true;
    shake->amount = 10;
    shake->duration = 0.5;
    // Off until a miss enables it, so opening the panel does not shake it.
    shake->SetEnabled(false);
    panel->uiShake = shake;
    panel->tokenHit = root->AddComponent<engine::AudioSource>();
    panel->tokenHit->clip = "audio/sfx/token_hit.wav";
    panel->tokenMiss = root->AddComponent<engine::AudioSource>();
    panel->tokenMiss->clip = "audio/sfx/token_miss.wav";
    // The buttons are wired to the panel's press handler once it exists.
    for (std::size_t i = 0; i < triangle->childCount(); ++i) {
        if (auto* t = triangle->child(i)->GetComponent<TriangleButton>()) {
            auto ref = panel->RefAs(panel);
            t->OnPressed = [ref](int index) {
                if (ref) ref->OnButtonPressed(index);
            };
        }
    }
    return panel;
}
