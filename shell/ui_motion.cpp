// The motion and effect widgets.
#include "shell/ui_motion.h"

#include <cmath>
#include <numbers>
#include <random>

#include "content/delivery.h"
#include "data/logger.h"
#include "engine/main_thread.h"
#include "engine/time.h"
#include "shell/game_utility.h"
#include "ui/rect_transform.h"

namespace {
// Animates interface objects and shows a texture by reference. BtnBack and PulsateUi chain tweens,
// each completion starting the next until KillAll on their object ends the chain; the shaking,
// rotating, sprite, orbit and glow widgets advance in Update instead. RenderTextureLoader posts
// its work to the main thread and uses a counter to drop requests that are out of date.
ui::RectTransform* RectOf(engine::Behaviour* widget) { return widget->gameObject()->GetComponent<ui::RectTransform>(); }

float Uniform(float from, float to) {
    // Equal or reversed bounds give the lower argument's value without drawing a random number:
    // from 1 to 1 is 1.
    if (to <= from) return from;
    return static_cast<float>(GameUtility::Random().Range(static_cast<double>(from), static_cast<double>(to)));
}
}  // namespace

// ---- BtnBack ---------------------------------------------------------------------------

void BtnBack::Awake() {
    // The swing is measured from this position, so it has to be read before the first tween moves
    // the object.
    if (auto* rect = RectOf(this)) rest_ = rect->position.x;
}

void BtnBack::OnEnable() { SwingTo(rest_ + offset); }

// The swing restarts itself on completion and would not end alone. The object stays where it was
// stopped, and the next enabling swings on from there.
void BtnBack::OnDisable() { engine::Tweens::KillAll(gameObject()); }

void BtnBack::SwingTo(float x) {
    auto* rect = RectOf(this);
    if (!rect) return;
    // With rest_ 100 and offset 20, arriving at 120 sends it back to 100, and arriving at 100
    // sends it to 120.
    engine::Tweens::To(gameObject(), rect->position.x, x, kSwingTime, [rect](float v) { rect->position.x = v; },
                       engine::Ease::Linear, [this, rect] { SwingTo(rect->position.x > rest_ ? rest_ : rest_ + offset); });
}

void BtnBack::SetOnClickEvent(std::function<void()> action) {
    auto* button = gameObject()->GetComponent<ui::Button>();
    if (!button) return;
    // Clears earlier listeners, so the button runs just the latest action given through here.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(action));
}

// ---- BtnHelp ---------------------------------------------------------------------------

void BtnHelp::OnEnable() {
    auto* button = gameObject()->GetComponent<ui::Button>();
    if (!button) return;
    // OnEnable runs at every activation; without the clearing, one press would call onClick
    // several times. onClick and info are read at the press, so they may be set after enabling.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([this] {
        if (onClick) onClick(info);
    });
}

// ---- PulsateUi -------------------------------------------------------------------------

void PulsateUi::Start() {
    if (!disableOnStart) Pulsate();
}

void PulsateUi::Pulsate() {
    // Grows to scaleTo, returns to 1 and begins again, without end until Stop.
    ScaleTo(scaleTo, [this] { ScaleTo(1, [this] { Pulsate(); }); });
}

// The scale stays at whatever the pulse had reached.
void PulsateUi::Stop() { engine::Tweens::KillAll(gameObject()); }

void PulsateUi::ScaleTo(float target, std::function<void()> then) {
    auto* rect = RectOf(this);
    if (!rect) return;
    engine::Tweens::To(gameObject(), rect->scale.x, target, pulsateTime, [rect](float v) { rect->scale = {v, v}; },
                       engine::Ease::Linear, std::move(then));
}

// ---- UiShake ---------------------------------------------------------------------------

void UiShake::Start() { GetStartPosition(); }

void UiShake::GetStartPosition() {
    // Call this again after moving the object, or the shake pulls it back to the old place.
    if (auto* rect = RectOf(this)) rest_ = rect->position;
}

void UiShake::Update() {
    auto* rect = RectOf(this);
    if (!rect || removed_) return;
    double t = engine::Time::time();
    bool positive = GameUtility::Random().Range(0, 1) == 1;
    double s = positive ? t : -t;
    // Offsets are added to rest_ and not to the current position, so the shake cannot drift away.
    rect->position = {rest_.x + amount * static_cast<float>(std::sin(t * speed)),
                      rest_.y + amount * static_cast<float>(std::sin(s * speed))};
    // With neither autoDestroy nor autoDisable set, this only returns to rest and restarts the
    // count, so the shaking goes on.
    if (elapsed_ > duration) {
        rect->position = rest_;
        elapsed_ = 0;
        if (autoDestroy) {
            // Keeps Update idle even if the component is enabled again.
            removed_ = true;
            SetEnabled(false);
            if (OnPostShake) OnPostShake();
        }
        if (autoDisable) {
            SetEnabled(false);
            if (OnPostShake) OnPostShake();
        }
    }
    elapsed_ += engine::Time::deltaTime();
}

// ---- RotateUi, UiSpriteAnimator, Oscillator, FireGlow ----------------------------------

void RotateUi::Update() {
    float step = static_cast<float>(speed * engine::Time::deltaTime());
    angle += rotationDirection == RotationDirection::Left ? step : -step;
}

void UiSpriteAnimator::Awake() { image_ = gameObject()->GetComponent<ui::Image>(); }

void UiSpriteAnimator::Update() {
    if (!image_ || sprites.empty()) return;
    image_->sprite = sprites[index_];
    if (time_ > frequency) {
        ++index_;
        time_ = 0;
    }
    // Wraps before the next frame reads the list: with three sprites, index 3 becomes 0.
    if (index_ == sprites.size()) index_ = 0;
    time_ += engine::Time::deltaTime();
}

void Oscillator::Update() {
    auto* rect = RectOf(this);
    auto* center = centerPoint ? centerPoint->GetComponent<ui::RectTransform>() : nullptr;
    if (!rect || !center) return;
    // speed is in degrees per second: 90 over a frame of 0.1 seconds turns 9 degrees.
    double radians = speed * engine::Time::deltaTime() * std::numbers::pi / 180.0;
    float c = static_cast<float>(std::cos(radians)), s = static_cast<float>(std::sin(radians));
    ui::Vec2 d{rect->position.x - center->position.x, rect->position.y - center->position.y};
    // Turns the offset from the centre and keeps its length: (10, 0) turned by 90 degrees becomes
    // (0, 10). The two positions are compared as they stand, so both must be measured from the
    // same origin.
    rect->position = {center->position.x + d.x * c - d.y * s, center->position.y + d.x * s + d.y * c};
}

void FireGlow::Update() {
    timer_ += engine::Time::deltaTime();
    if (timer_ <= frequency) return;
    if (auto* image = gameObject()->GetComponent<ui::Image>()) image->color = {1, 1, 1, Uniform(opacityMin, opacityMax)};
    if (auto* rect = RectOf(this)) {
        float scale = Uniform(scaleMin, scaleMax);
        rect->scale = {scale, scale};
    }
    timer_ = 0;
}

// ---- CanvasFocus, RenderTextureLoader --------------------------------------------------

void CanvasFocus::Show(ui::Vec2 position, float size) {
    auto* rect = circle ? circle->GetComponent<ui::RectTransform>() : nullptr;
    if (!rect) return;
    rect->position = position;
    // size is a scale factor, so 2 doubles the circle's own extent.
    rect->scale = {size, size};
}

void RenderTextureLoader::Awake() { image_ = gameObject()->GetComponent<ui::Image>(); }

void RenderTextureLoader::OnEnable() {
    // Each enabling takes a new number, and disabling raises it too, so a posted load that finds
    // another number gives up.
    std::uint64_t load = ++load_;
    auto self = RefAs(this);
    std::string reference = renderTextureRef;
    engine::MainThread::Post([self, load, reference] {
        auto* loader = self.get();
        if (!loader || loader->load_ != load || !loader->enabled() || !loader->gameObject()->activeInHierarchy()) return;
        if (!content::Delivery::Resolve(reference)) {
            Logger::Write("failed to load render texture asset " + std::string("no content named \"") + reference + "\"");
            return;
        }
        if (!loader->image_) return;
        loader->image_->sprite = reference;
        loader->image_->SetEnabled(true);
    });
}

void RenderTextureLoader::OnDisable() {
    // Raised before the image check, so a pending load is cancelled even without an image.
    ++load_;
    if (!image_) return;
    image_->sprite.clear();
    image_->SetEnabled(false);
}
