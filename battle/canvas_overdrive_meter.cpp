// The overdrive meter: random shares per token, the full report and the reset.
#include "battle/canvas_overdrive_meter.h"

#include <algorithm>
#include <utility>

#include "battle/battle_system.h"
#include "battle/canvas_qte_jutsu.h"
#include "battle/player.h"
#include "engine/tween.h"
#include "ui/builder.h"

// Fills the overdrive meter by random shares and reports once when it is full. Awake connects the
// first meter to the Player screen hooks, through which the player sets it up, adds tokens and
// resets it; correct token hits in the jutsu minigame arrive through AddToken. The level that
// counts is level_, which changes at once, while the drawn fill may still be moving towards it.
// After a full report nothing more is reported until Reset.
void CanvasOverdriveMeter::Awake() {
    if (Instance) return;
    Instance = this;
    auto self = RefAs(this);
    Player::screens.setUpOverdriveMeter = [self](std::function<void()> onFull, std::function<void()> onReset) {
        // The hooks are shared by the whole game and hold the meter through a Ref, so a call that
        // comes after it is gone does nothing.
        if (!self) return;
        self->OnFull = std::move(onFull);
        self->OnReset = std::move(onReset);
        // Connects to the minigame that exists at this moment; one created after the setup is not
        // connected until the next setup.
        if (CanvasQteJutsu* qte = CanvasQteJutsu::Instance) {
            qte->OnTokenHitCorrect = [self] {
                if (self) self->AddToken();
            };
        }
        // Comes after the callbacks are stored, so the new onReset already runs once during setup.
        self->Reset();
        self->gameObject()->SetActive(true);
    };
    Player::screens.autoAddOverdriveMeterFill = [self](int tokens) {
        if (self) self->AutoAddMeterFill(tokens);
    };
    Player::screens.resetOverdriveMeter = [self] {
        if (self) self->Reset();
    };
}

void CanvasOverdriveMeter::OnDestroy() {
    // Only the meter that set the hooks may clear them; a duplicate that Awake turned away leaves
    // them alone.
    if (Instance != this) return;
    Instance = nullptr;
    Player::screens.setUpOverdriveMeter = nullptr;
    Player::screens.autoAddOverdriveMeterFill = nullptr;
    Player::screens.resetOverdriveMeter = nullptr;
}

float CanvasOverdriveMeter::Share() {
    // An explicitly set source comes first, then the battle's own, then the shared one.
    engine::Random& r = randomSource                                           ? *randomSource
                        : BattleSystem::Instance && BattleSystem::Instance->random ? *BattleSystem::Instance->random
                                                                               : engine::Random::Shared();
    return static_cast<float>(r.Range(static_cast<double>(kMinShare), static_cast<double>(kMaxShare)));
}

void CanvasOverdriveMeter::AddToken() { AddRandomFill(); }

void CanvasOverdriveMeter::AddRandomFill() {
    const float from = level_;
    const float share = Share();
    // The level moves at once, so a second token during the tween builds on the full sum and not
    // on the partly drawn bar.
    level_ = std::min(1.0f, from + share);
    // One tween at a time, from what is drawn to the new level: two would fight over it.
    engine::Tweens::KillAll(gameObject());
    auto self = RefAs(this);
    engine::Tweens::To(gameObject(), Fill(), level_, kFillTime, [self](float v) {
        if (self) self->SetFill(v);
    });
    // The report does not wait for the tween: the jutsu being cast already counts as overdrive.
    if (from + share >= 1) ReportFullOnce();
}

void CanvasOverdriveMeter::AutoAddMeterFill(int tokens) {
    float fill = level_;
    // Draws a share for each token even once the meter is full, so the number of random draws
    // depends on the token count alone. Zero tokens leave the level as it is.
    for (int i = 0; i < tokens; ++i) fill = std::min(1.0f, fill + Share());
    engine::Tweens::KillAll(gameObject());
    level_ = fill;
    // Drawn without a tween. The running one was stopped above, as it would pull the bar back to
    // an older level.
    SetFill(fill);
    if (level_ >= 1) ReportFullOnce();
}

void CanvasOverdriveMeter::ReportFullOnce() {
    if (isFull) return;
    // Set before OnFull runs, so a callback that adds more fill cannot cause a second report.
    isFull = true;
    if (anim) anim->SetActive(true);
    if (OnFull) OnFull();
}

void CanvasOverdriveMeter::SetFill(float value) {
    if (meter) meter->fillAmount = std::clamp(value, 0.0f, 1.0f);
}

void CanvasOverdriveMeter::Reset() {
    // A filling tween still running would otherwise refill the emptied meter.
    engine::Tweens::KillAll(gameObject());
    if (meterBg) meterBg->color = meterBgDefaultColor;
    level_ = 0;
    SetFill(0);
    // Makes the meter able to report again.
    isFull = false;
    if (anim) anim->SetActive(false);
    // Called last, so the callback finds the meter already emptied.
    if (OnReset) OnReset();
}

CanvasOverdriveMeter* CanvasOverdriveMeter::Build(engine::GameObject* parent, ui::Rect r, ui::Vec2 anchor) {
    using namespace ui;
    auto* root = build::Node(parent, kName, r, anchor);
    auto* meter = root->AddComponent<CanvasOverdriveMeter>();
    auto* glow = build::Fill(root, "Anim", -4);
    glow->AddComponent<Image>()->color = {1.0f, 0.55f, 0.1f, 0.55f};
    glow->GetComponent<Image>()->raycastTarget = false;
    glow->SetActive(false);
    meter->anim = glow;
    Image* fill = build::Bar(root, "Meter", {0, 0, r.w, r.h}, meter->meterBgDefaultColor, {1.0f, 0.62f, 0.12f, 1});
    meter->meter = fill;
    // The bar's fill image sits inside its background, so the parent holds the image that Reset
    // recolours.
    meter->meterBg = fill->gameObject()->parent()->GetComponent<Image>();
    for (Image* i : {fill, meter->meterBg}) i->raycastTarget = false;
    build::Label(root, "Label", {0, 0, r.w, r.h}, "OVERDRIVE", r.h * 0.7f)->color = build::palette::kText;
    // Stays hidden until the setup hook activates it.
    root->SetActive(false);
    return meter;
}
