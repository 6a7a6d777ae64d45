// Village building panels: the shared frame, the slide in and out, the funds bar on top.
#include "world/canvas_village_interior.h"

#include <algorithm>
#include <string>

#include "data/wallet.h"
#include "shell/game_manager.h"
#include "ui/builder.h"
#include "ui/rect_transform.h"

namespace {

CanvasFunds* Funds() {
    if (GameManager::Instance && GameManager::Instance->canvasFunds) return GameManager::Instance->canvasFunds;
    return CanvasFunds::Instance;
}

// Quick at first, settling into place: the panel reads as pushed in, not dragged.
float EaseOut(float t) { return 1 - (1 - t) * (1 - t) * (1 - t); }

}  // namespace

void CanvasVillageInterior::Awake() {
    // Reuses the animator BuildFrame puts on the root, and adds one just for an object that has
    // none.
    animator = GetComponent<engine::Animator>();
    if (!animator) animator = gameObject()->AddComponent<engine::Animator>();
    // The slides belong to the village, not to a battle's speed.
    animator->unscaledTime = true;
    for (const char* state : {kSlideIn, kSlideOut}) {
        // A state the animator already has is kept as it is, including its events; only missing
        // ones get the default clip.
        if (animator->HasState(state)) continue;
        engine::AnimationClip clip;
        clip.name = state;
        clip.length = kSlideTime;
        // Only the slide-in carries the event, placed at the clip's very end. It reaches
        // OnAnimationEvent, which calls _OnEnable, so that hook does not run when a panel closes.
        if (std::string(state) == kSlideIn) clip.events.push_back({kSlideTime, kOnEnableEvent});
        animator->AddState(state, clip);
    }
}

void CanvasVillageInterior::OnEnable() {
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(kFundsOrderOpen);
    if (animator) animator->Play(kSlideIn);
    // Places the panel at once instead of waiting for LateUpdate, so it is not seen at its
    // previous position when the slide begins.
    Place();
}

bool CanvasVillageInterior::OnAnimationEvent(const engine::AnimationEventKey& key) {
    if (key.function != kOnEnableEvent) return false;
    _OnEnable();
    return true;
}

// A panel that is sliding out is still active, so SetActive(true) would not trigger the switch-on
// behaviour. OnEnable is therefore called directly; being virtual, it also runs the derived
// interior's part, such as the tavern rebuilding its list.
void CanvasVillageInterior::Toggle() {
    if (IsOpen()) return Hide();
    if (!gameObject()->activeSelf()) return gameObject()->SetActive(true);
    // On its way out: back in from where it is, raising the funds bar again as an opening does.
    OnEnable();
}

void CanvasVillageInterior::Hide() {
    // With an inactive parent or no animator there is no slide to wait for, so the object is
    // switched off immediately.
    if (!gameObject()->activeInHierarchy() || !animator) return gameObject()->SetActive(false);
    // A second Hide during the slide must not restart it, or repeated calls would keep the panel
    // from ever leaving.
    if (animator->currentState() == kSlideOut && animator->IsPlaying()) return;
    engine::Ref<engine::GameObject> self = gameObject()->ref();
    // The object may be destroyed before the slide ends, so the callback looks it up through the
    // Ref.
    animator->Play(kSlideOut, [self] {
        if (engine::GameObject* o = self.get()) o->SetActive(false);
    });
}

bool CanvasVillageInterior::IsOpen() const {
    if (!gameObject()->activeSelf()) return false;
    return !animator || animator->currentState() != kSlideOut || !animator->IsPlaying();
}

bool CanvasVillageInterior::IsSliding() const {
    return gameObject()->activeSelf() && animator && animator->IsPlaying();
}

void CanvasVillageInterior::LateUpdate() { Place(); }

void CanvasVillageInterior::Place() {
    auto* rect = GetComponent<ui::RectTransform>();
    if (!rect || !animator) return;
    const bool playing = animator->IsPlaying();
    // A state that is not playing counts as finished: a rested slide-in gives x 0. The clamp keeps
    // a frame that runs past the clip's end from overshooting.
    const float progress = playing ? std::clamp(static_cast<float>(animator->time() / kSlideTime), 0.0f, 1.0f) : 1.0f;
    const bool out = animator->currentState() == kSlideOut;
    // Halfway through, EaseOut(0.5) is 0.875: sliding in, x is 0.125 * 1920 = 240; sliding out, it
    // is already 1680.
    const float shown = out ? 1 - EaseOut(progress) : EaseOut(progress);
    rect->position.x = (1 - shown) * kSlideDistance;
}

void CanvasVillageInterior::BuildFrame(engine::GameObject& root, CanvasVillageInterior& interior,
                                       const std::string& titleText) {
    using namespace ui;
    namespace pal = build::palette;
    if (!root.GetComponent<RectTransform>()) root.AddComponent<RectTransform>()->Stretch();
    root.AddComponent<engine::Animator>();
    // The panel takes every press while it is open, so the village's buttons behind it rest.
    build::Fill(&root, "Background")->AddComponent<Image>()->color = pal::kInk;
    build::Panel(&root, "Header", {0, 75, 1920, 150}, pal::kPanel, {0.5f, 0});
    interior.title = build::Label(&root, "Title", {380, 75, 1000, 110}, titleText, 64, TextAlign::MiddleCenter, {0.5f, 0});
    interior.title->color = pal::kGold;
    interior.body = build::Node(&root, "Body", {0, 75, 1820, 850}, {0.5f, 0.5f});
    interior.btnClose = build::TextButton(&root, "BtnClose", {-170, -90, 280, 90}, "Close", pal::kButton, 36, {1, 1});
    engine::Ref<CanvasVillageInterior> self = interior.RefAs(&interior);
    interior.btnClose->onClick.AddListener([self] {
        if (CanvasVillageInterior* open = self.get()) open->Toggle();
    });
    // Interiors add their own controls to the body after this returns, so they are built on a
    // switched-off root.
    root.SetActive(false);
}

void CanvasVillageInterior::BuildLeastForm(engine::GameObject& root, const std::string& titleText,
                                           const std::string& willHold) {
    using namespace ui;
    auto* interior = Build<CanvasVillageInterior>(root, titleText);
    build::Label(interior->body, "WillHold", {0, 0, 1400, 240}, willHold, 40)->color = build::palette::kMuted;
}
