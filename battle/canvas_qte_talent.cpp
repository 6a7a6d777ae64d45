// The talent quick-time event: the carried token, the five slots and their pulse, the count
// and the time bar.
#include "battle/canvas_qte_talent.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "battle/battle_system.h"
#include "battle/player.h"
#include "engine/time.h"
#include "ui/builder.h"
#include "ui/drag_drop.h"
#include "ui/rect_transform.h"

namespace {
// Runs a timed event in which the player drags tokens, one at a time, onto slots of matching
// colour. Toggle opens it and spawns the first token; the carried token shares its state through
// the static pointer and isDragging, which TokenSlot reads to detect a landing. A landing starts
// the slot's pulse and reports the colour to the panel, whose routine waits for expandDone before
// it replaces the token or ends the event. Because this state is static, it serves one carried
// token at a time. The last drop, the time-out and giving up all end in FinishQte.
constexpr const char* kColorNames[kTokenColorCount] = {"Green", "Gold", "Red", "Blue", "Purple"};
constexpr double kFlyBackTime = 0.2;

ui::Vec2 CentreOf(const engine::GameObject* o) {
    // A rectangle at 100, 40 that is 140 wide and high has its centre at 170, 110.
    const ui::Rect r = ui::WorldRectOf(o);
    return {r.x + r.w / 2, r.y + r.h / 2};
}
}  // namespace

// ---- TokenTalent ------------------------------------------------------------------------------

void TokenTalent::Awake() {
    // Kept as the place a released token flies back to.
    if (auto* rect = gameObject()->GetComponent<ui::RectTransform>()) defaultPos = rect->position;
}

void TokenTalent::SetColor(TokenColor c) {
    color = c;
    // The enum value is the index into the palette, so both must keep the same order, as must
    // kColorNames.
    if (image) image->color = colors[static_cast<std::size_t>(c)];
}

void TokenTalent::Update() {
    // By the first update SpawnToken has assigned the image, so the drawn colour reaches it.
    // coloured_ keeps later frames from drawing another.
    if (!coloured_) {
        coloured_ = true;
        SetColor(static_cast<TokenColor>(CanvasQteTalent::random().Range(0, kTokenColorCount - 1)));
    }
    if (isDragging) MoveTo(pointer);
}

void TokenTalent::OnPointerDown(ui::Vec2 point) {
    // A token taken by a slot waits there for its pulse; it cannot be picked up again.
    if (!IsActiveAndEnabled()) return;
    // Stops a fly-back still under way, which would pull the token away from the pointer.
    engine::Tweens::KillAll(gameObject());
    pointer = point;
    isDragging = true;
}

// Only the point is stored; Update moves the token, and the slots measure their distance from the
// same value.
void TokenTalent::OnDrag(ui::Vec2 point) { pointer = point; }

void TokenTalent::OnPointerUp(ui::Vec2 point) {
    pointer = point;
    // A token taken by a slot is disabled, so letting go of it then starts no fly-back and it
    // stays on the slot.
    if (!IsActiveAndEnabled()) return;
    isDragging = false;
    if (OnTokenRelease) OnTokenRelease();
}

void TokenTalent::MoveTo(ui::Vec2 point) {
    auto* rect = gameObject()->GetComponent<ui::RectTransform>();
    if (!rect) return;
    // The position is relative to the parent's centre: with that at 500, 300, a pointer at 530,
    // 280 gives 30, -20.
    const ui::Vec2 origin = CentreOf(gameObject()->parent());
    rect->position = {point.x - origin.x, point.y - origin.y};
}

void TokenTalent::OnDisable() {
    engine::Tweens::KillAll(gameObject());
    if (auto* rect = gameObject()->GetComponent<ui::RectTransform>()) rect->position = defaultPos;
}

// ---- TokenSlot --------------------------------------------------------------------------------

ui::Vec2 TokenSlot::Centre() const { return CentreOf(gameObject()); }

void TokenSlot::Update() {
    if (!pointerOver || !TokenTalent::isDragging) return;
    // Only the token in play, while it is carried, can land; a token a slot has taken waits.
    TokenTalent* token = CanvasQteTalent::tokenTalent.get();
    if (!token || !token->IsActiveAndEnabled() || token->gameObject()->destroyPending()) return;
    const ui::Vec2 c = Centre();
    // Being over the slot is not enough; the pointer must also be nearer to its centre than
    // kDropDistance. An offset of 30 by 40 is a distance of 50.
    if (std::hypot(TokenTalent::pointer.x - c.x, TokenTalent::pointer.y - c.y) >= kDropDistance) return;
    // Expand must come before the report: it sets expandDone to false, and the routine that the
    // report starts waits for it to turn true. In the other order the routine could see the true
    // left by an earlier pulse and remove the token at once.
    if (tokenSlotSprite) tokenSlotSprite->Expand(1.25f);
    if (OnTokenDrop) OnTokenDrop(color);
    // The slot needs a new pointer entry before it can report again.
    pointerOver = false;
}

// ---- TokenSlotSprite --------------------------------------------------------------------------

void TokenSlotSprite::Expand(float scale) {
    // A drop runs this twice: the call with 1.25 swells the slot and, when done, calls again with
    // 1 to settle it. Only the end of the second call sets expandDone.
    if (glow) glow->SetActive(true);
    expandDone = false;
    // The copy keeps hold of the token that landed, so the end of the pulse acts on that one even
    // if tokenTalent has changed by then.
    engine::Ref<TokenTalent> token = CanvasQteTalent::tokenTalent;
    if (TokenTalent* t = token.get()) {
        TokenTalent::isDragging = false;
        t->SetEnabled(false);
        // Done after the disabling, since the token's OnDisable writes the position too and would
        // undo the centring.
        t->MoveTo(CentreOf(gameObject()));
    }
    auto* rect = gameObject()->GetComponent<ui::RectTransform>();
    engine::Tweens::Kill(pulse_);
    if (!rect) return;
    // Starting from the present scale lets the second half go on where the first ended: from 1.25
    // to 1, t = 0.5 gives 1.125.
    const ui::Vec2 from = rect->scale;
    auto self = RefAs(this);
    pulse_ = engine::Tweens::To(
        gameObject(), 0, 1, kPulseTime,
        [self, from, scale](float t) {
            if (!self) return;
            if (auto* r = self->gameObject()->GetComponent<ui::RectTransform>())
                r->scale = {from.x + (scale - from.x) * t, from.y + (scale - from.y) * t};
        },
        engine::Ease::BounceOut,
        [self, scale, token] {
            if (!self) return;
            if (scale > 1) return self->Expand(1);
            if (self->glow) self->glow->SetActive(false);
            expandDone = true;
            if (TokenTalent* t = token.get()) t->SetEnabled(true);
        });
}

void TokenSlotSprite::OnDisable() {
    // A panel hidden mid-pulse leaves the slot at rest, so the next opening can drop at once.
    engine::Tweens::Kill(pulse_);
    if (auto* rect = gameObject()->GetComponent<ui::RectTransform>()) rect->scale = {1, 1};
    if (glow) glow->SetActive(false);
    expandDone = true;
}

// ---- CanvasQteTalent --------------------------------------------------------------------------

void CanvasQteTalent::Awake() {
    // Only the first panel takes the static hooks, which all slots and tokens share.
    if (Instance) return;
    Instance = this;
    auto self = RefAs(this);
    Player::screens.showTalentQte = [self](const JutsuQTE& qte) {
        if (self) self->Toggle(qte);
    };
    TokenSlot::OnTokenDrop = [self](TokenColor color) {
        if (self) self->OnTokenDropped(color);
    };
    TokenTalent::OnTokenRelease = [self] {
        if (self) self->OnTokenReleased();
    };
}

void CanvasQteTalent::OnDestroy() {
    // A duplicate never took the hooks, so its end must not clear those of the live panel.
    if (Instance != this) return;
    Instance = nullptr;
    Player::screens.showTalentQte = nullptr;
    TokenSlot::OnTokenDrop = nullptr;
    TokenTalent::OnTokenRelease = nullptr;
}

engine::Random& CanvasQteTalent::random() {
    return BattleSystem::CosmeticRandom();
}

TokenSlot* CanvasQteTalent::SlotOf(TokenColor color) const {
    for (TokenSlot* slot : slots_) {
        if (slot->color == color) return slot;
    }
    return nullptr;
}

void CanvasQteTalent::Toggle(const std::optional<JutsuQTE>& qte) {
    if (!qte) {
        meterRunning_ = false;
        gameObject()->SetActive(false);
        return;
    }
    // A token left from an earlier opening goes first, so the slots cannot match it during this
    // one.
    if (TokenTalent* old = tokenTalent.get()) engine::Destroy(old->gameObject());
    tokenTalent = {};
    TokenTalent::isDragging = false;
    finished_ = false;
    advancing_ = false;
    spawnedCount = 0;
    correctCount = 0;
    tokenCount = qte->tokens;
    // A description without tokens has nothing to drop: it ends at the next frame.
    time = tokenCount > 0 ? qte->time : 0;
    if (tokenRemaining) {
        // The label is also the counter: AdvanceAfterDrop parses this text and takes one off, so
        // it must stay a plain number.
        tokenRemaining->text = std::to_string(qte->tokens);
        tokenRemaining->color = {1, 1, 1, 1};
    }
    gameObject()->SetActive(true);
    if (tokenCount > 0) SpawnToken();
    StartMeter();
}

void CanvasQteTalent::StartMeter() {
    elapsed_ = 0;
    SetProgress(1);
    meterRunning_ = true;
}

void CanvasQteTalent::Update() {
    if (finished_ || !meterRunning_) return;
    elapsed_ += engine::Time::deltaTime();
    // With a time of 8, the bar shows 0.75 after 2 seconds. A time of zero would mean dividing by
    // zero, so the bar is simply empty.
    SetProgress(time > 0 ? static_cast<float>(1 - elapsed_ / time) : 0);
    if (elapsed_ >= time) FinishQte();
}

void CanvasQteTalent::SetProgress(float share) {
    // The last frame can run past the end: 8.1 seconds of 8 gives -0.0125, which is held to 0.
    if (progressBar) progressBar->SetFill(std::max(0.0f, share));
}

void CanvasQteTalent::SpawnToken() {
    if (!container) return;
    auto* holder = ui::build::Node(container, "Token", {0, 0, 110, 110});
    // Above the resting place drawn first, below anything the container shows later.
    holder->SetSiblingIndex(1);
    auto* image = holder->AddComponent<ui::Image>();
    image->cornerRadius = 55;
    auto* token = holder->AddComponent<TokenTalent>();
    token->image = image;
    auto* drag = holder->AddComponent<ui::Draggable>();
    // The listeners run on later pointer events, so they hold a reference and test it before each
    // use.
    auto ref = token->RefAs(token);
    drag->onPointerDown.AddListener([ref](ui::Vec2 p) {
        if (ref) ref->OnPointerDown(p);
    });
    drag->onDrag.AddListener([ref](ui::Vec2 p) {
        if (ref) ref->OnDrag(p);
    });
    drag->onPointerUp.AddListener([ref](ui::Vec2 p) {
        if (ref) ref->OnPointerUp(p);
    });
    tokenTalent = ref;
    ++spawnedCount;
    // Opens the event for the next landing; drops were ignored since the last one.
    advancing_ = false;
}

void CanvasQteTalent::OnTokenDropped(TokenColor color) {
    // Without the advancing_ test, a second report for the same token could count it twice and
    // start a second routine.
    if (finished_ || advancing_) return;
    TokenTalent* token = tokenTalent.get();
    const bool right = token && token->GetColor() == color;
    // A wrong slot uses the token up as well; only the count and the label's colour tell the two
    // cases apart.
    if (right) ++correctCount;
    if (tokenRemaining) tokenRemaining->color = right ? kRight : kWrong;
    AdvanceAfterDrop();
}

void CanvasQteTalent::AdvanceAfterDrop() {
    advancing_ = true;
    // Reads the shown number back and lowers it: "5" becomes "4".
    if (tokenRemaining) tokenRemaining->text = std::to_string(std::atoi(tokenRemaining->text.c_str()) - 1);
    StartRoutine(NextTokenRoutine());
}

engine::Routine CanvasQteTalent::NextTokenRoutine() {
    // Holds the token on its slot until the pulse has swelled and settled.
    co_await engine::Until{[] { return TokenSlotSprite::expandDone; }};
    if (TokenTalent* token = tokenTalent.get()) engine::Destroy(token->gameObject());
    TokenTalent::isDragging = false;
    co_await engine::EndOfFrame{};
    // The time can run out, or the player give up, during the waits above; a token spawned then
    // would belong to a closed event.
    if (finished_) co_return;
    // With three tokens, the first two landings bring another one; after the third, 3 < 3 is false
    // and the event ends.
    if (spawnedCount < tokenCount) SpawnToken();
    else FinishQte();
}

void CanvasQteTalent::OnTokenReleased() {
    TokenTalent* token = tokenTalent.get();
    auto* rect = token ? token->gameObject()->GetComponent<ui::RectTransform>() : nullptr;
    if (!rect) return;
    const ui::Vec2 from = rect->position, to = token->defaultPos;
    // Clears any tween still moving the token, so only the new one writes its position.
    engine::Tweens::KillAll(token->gameObject());
    auto ref = token->RefAs(token);
    engine::Tweens::To(
        token->gameObject(), 0, 1, kFlyBackTime,
        [ref, from, to](float t) {
            if (!ref) return;
            // BackOut overshoots, so t passes 1 for a moment and the token swings past its place
            // before it settles: going from 100 to 0, t = 1.1 gives -10.
            if (auto* r = ref->gameObject()->GetComponent<ui::RectTransform>())
                r->position = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        },
        engine::Ease::BackOut);
}

// Tokens not yet dropped stay uncounted: two right out of five is reported as 2 and 5.
void CanvasQteTalent::GiveUp() { FinishQte(); }

void CanvasQteTalent::FinishQte() {
    if (finished_) return;
    // Set before the calls below, so a path from any of them back into this method cannot finish
    // the event twice.
    finished_ = true;
    if (Player::Instance) Player::Instance->PostCastJutsu();
    if (TokenTalent* token = tokenTalent.get()) engine::Destroy(token->gameObject());
    tokenTalent = {};
    TokenTalent::isDragging = false;
    // The counters keep their values until the next opening resets them, so the result is complete
    // here.
    if (OnQTEFinish) OnQTEFinish(correctCount, tokenCount);
    PauseMeter();
    Toggle(std::nullopt);
}

CanvasQteTalent* CanvasQteTalent::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Panel(parent, kName, {0, 240, 1100, 440}, {0.08f, 0.07f, 0.11f, 1}, {0.5f, 0});
    root->SetActive(false);
    build::Label(root, "Title", {0, -180, 800, 44}, "Drag each token to its colour!", 30)->color = pal::kGold;
    auto* bar = build::Bar(root, "TimeBar", {0, -138, 900, 16}, pal::kInk, pal::kGold);
    auto* remaining = build::Label(root, "TokenRemaining", {420, -80, 120, 60}, "0", 44);
    auto* panel = root->AddComponent<CanvasQteTalent>();
    // The slots come before the token's container, so a carried token is drawn over them.
    auto* row = build::Node(root, "Slots", {0, 110, 1000, 150});
    // A default token lends its palette, so each ring has the colour of the tokens that belong on
    // it.
    const TokenTalent palette{};
    for (int i = 0; i < kTokenColorCount; ++i) {
        // The slots stand 190 apart around the middle: i = 0 to 4 gives x = -380, -190, 0, 190 and
        // 380.
        auto* slotObject = build::Node(row, std::string("Slot") + kColorNames[i],
                                       {static_cast<float>(i - 2) * 190.0f, 0, 140, 140});
        auto* slot = slotObject->AddComponent<TokenSlot>();
        // The loop number is the colour value, so name, match and ring agree: i = 2 gives
        // "SlotRed" and the third palette entry.
        slot->color = static_cast<TokenColor>(i);
        auto* target = slotObject->AddComponent<DropTarget>();
        auto ref = slot->RefAs(slot);
        target->onPointerEnter.AddListener([ref] {
            if (ref) ref->OnPointerEnter();
        });
        target->onPointerExit.AddListener([ref] {
            if (ref) ref->OnPointerExit();
        });
        target->onPointerUp.AddListener([ref] {
            if (ref) ref->OnPointerUp();
        });
        // The pulse scales this child only, so the slot's own rectangle, whose centre the drop
        // test uses, stays unchanged.
        auto* spriteObject = build::Node(slotObject, "Sprite", {0, 0, 140, 140});
        auto* glow = build::Node(spriteObject, "Glow", {0, 0, 168, 168});
        glow->AddComponent<Image>()->color = {1, 1, 1, 0.35f};
        glow->GetComponent<Image>()->raycastTarget = false;
        glow->GetComponent<Image>()->cornerRadius = 84;
        glow->SetActive(false);
        auto* ring = build::Node(spriteObject, "Ring", {0, 0, 140, 140});
        auto* image = ring->AddComponent<Image>();
        image->color = palette.colors[static_cast<std::size_t>(i)];
        image->cornerRadius = 70;
        image->raycastTarget = false;
        // A disc of 112 in the panel's colour over one of 140 leaves a ring 14 wide.
        auto* hole = build::Node(spriteObject, "Hole", {0, 0, 112, 112});
        hole->AddComponent<Image>()->color = pal::kPanel;
        hole->GetComponent<Image>()->cornerRadius = 56;
        hole->GetComponent<Image>()->raycastTarget = false;
        auto* sprite = spriteObject->AddComponent<TokenSlotSprite>();
        sprite->glow = glow;
        sprite->image = image;
        slot->tokenSlotSprite = sprite;
        panel->slots_.push_back(slot);
    }
    auto* container = build::Node(root, "Container", {0, -60, 140, 140});
    // Created first, this is child 0; SpawnToken puts each token at index 1, right above it.
    auto* rest = build::Node(container, "Rest", {0, 0, 130, 130});
    rest->AddComponent<Image>()->color = {1, 1, 1, 0.12f};
    rest->GetComponent<Image>()->cornerRadius = 65;
    rest->GetComponent<Image>()->raycastTarget = false;
    // Giving up ends the event with the drops counted so far; the cast goes on.
    auto* giveUp = build::TextButton(root, "BtnCancel", {-36, 36, 52, 52}, "X", pal::kButton, 26, {1, 0});
    giveUp->onClick.AddListener([ref = panel->RefAs(panel)] {
        if (ref) ref->GiveUp();
    });
    panel->container = container;
    panel->progressBar = bar;
    panel->tokenRemaining = remaining;
    return panel;
}
