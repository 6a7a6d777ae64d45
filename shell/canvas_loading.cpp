// Loading overlay and its time-out.
#include "shell/canvas_loading.h"

#include "content/template.h"
#include "data/error_code.h"
#include "engine/debug_log.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "shell/game_manager.h"
#include "ui/builder.h"

// Covers the game while a request runs and raises one connection error if it stays up too long.
// Awake starts the sweeping bar, OnEnable and OnDisable set the clock back to 0, and Update adds
// real time up to the limit, then hands over to the game manager's ShowError. That first time-out
// switches the watch off, and nothing here turns it on again.
void CanvasLoading::Awake() {
    if (!sweep) return;
    // One endless tween for the overlay's life; it pauses while the overlay is hidden.
    auto bar = sweep->RefAs(sweep);
    engine::TweenOptions options;
    options.unscaled = true;
    options.loops = -1;
    options.yoyo = true;
    engine::Tweens::To(
        sweep->gameObject(), 0.05f, 1.0f, 1.1,
        [bar](float share) {
            if (auto* image = bar.get()) image->fillAmount = share;
        },
        engine::Ease::SineInOut, {}, options);
}

void CanvasLoading::OnEnable() { elapsed = 0; }

void CanvasLoading::OnDisable() { elapsed = 0; }

void CanvasLoading::Update() {
    if (!watching_) return;
    // The test comes before the addition, so with the limit at 10 a frame that takes elapsed from
    // 9.99 to 10.01 raises nothing yet; the next Update does.
    if (elapsed >= timeOut) {
        elapsed = 0;
        // This holds without a game manager too, so the log entry below appears once and not again
        // every timeOut seconds.
        watching_ = false;
        if (GameManager::Instance) {
            GameManager::Instance->ShowError(ErrorCode::SYS_ConnectionTimedout, kTimeoutTitle, "");
        } else {
            engine::DebugLog::Error("loading overlay timed out without a game manager to show the error");
        }
        return;
    }
    // Unscaled: a request must time out even while the game's time scale is 0.
    elapsed += engine::Time::unscaledDeltaTime();
}

void CanvasLoading::SetDesc(const std::string& text) {
    if (desc) desc->text = text;
}

void CanvasLoading::SetBgTransparency(float opacity) {
    if (bg) bg->color = {0, 0, 0, opacity};
}

void CanvasLoading::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        auto* bgObject = build::Fill(&root, "Bg");
        auto* bgImage = bgObject->AddComponent<Image>();
        bgImage->color = {0, 0, 0, 0.7f};

        auto* box = build::Panel(&root, "Box", {0, 0, 820, 210}, pal::kPanel);
        box->GetComponent<Image>()->cornerRadius = 18;
        build::Panel(box, "Accent", {0, 4, 820, 8}, pal::kAccent, {0.5f, 0});
        auto* sweep = build::Bar(box, "Progress", {0, -34, 620, 14}, {0, 0, 0, 0.6f}, pal::kGold, {0.5f, 1});
        auto* label = build::Label(box, "Desc", {0, -20, 760, 110}, "", 38);
        label->color = pal::kText;
        label->autoSize = true;

        auto* loading = root.AddComponent<CanvasLoading>();
        loading->desc = label;
        loading->bg = bgImage;
        // Awake starts the tween only if sweep is set, so the field has to be filled before the
        // overlay is first activated.
        loading->sweep = sweep;
        root.SetActive(false);
    });
}
