// Small motion and effect behaviours that screens attach to their own objects.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/tween.h"
#include "ui/geometry.h"
#include "ui/widgets.h"

// Each widget moves only its own object, through its RectTransform (position in the
// reference canvas, scale) or its Image. The tweened ones run on engine::Tweens; "cancel"
// kills every tween of the object. Main thread only.

// Swings right by `offset` and back for as long as it is enabled.
class BtnBack : public engine::Behaviour {
public:
    static constexpr double kSwingTime = 0.3;
    float offset = 5;

    float rest() const { return rest_; }
    void SetOnClickEvent(std::function<void()> action);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SwingTo(float x);
    float rest_ = 0;
};

// Replaces its button's listeners with one that calls onClick with info on every enable.
class BtnHelp : public engine::Behaviour {
public:
    std::function<void(const std::string&)> onClick;
    std::string info;

protected:
    void OnEnable() override;
};

class PulsateUi : public engine::Behaviour {
public:
    float scaleTo = 1.2f;
    double pulsateTime = 0.2;
    bool disableOnStart = false;

    void Pulsate();
    // The scale stays where the pulse was.
    void Stop();

protected:
    void Start() override;

private:
    void ScaleTo(float target, std::function<void()> then);
};

class UiShake : public engine::Behaviour {
public:
    float speed = 40;
    float amount = 4;
    double duration = 0.5;
    bool autoDestroy = false;
    bool autoDisable = false;
    std::function<void()> OnPostShake;

    void GetStartPosition();
    // A removed shake never runs again (components are not destroyed apart from their object).
    bool removed() const { return removed_; }

protected:
    void Start() override;
    void Update() override;

private:
    ui::Vec2 rest_{};
    double elapsed_ = 0;
    bool removed_ = false;
};

class RotateUi : public engine::Behaviour {
public:
    enum class RotationDirection { Left = 0, Right = 1 };
    int speed = 90;
    RotationDirection rotationDirection = RotationDirection::Left;
    // Degrees about the axis facing the viewer, counter-clockwise positive.
    float angle = 0;

protected:
    void Update() override;
};

class UiSpriteAnimator : public engine::Behaviour {
public:
    std::vector<std::string> sprites;
    double frequency = 0.1;

    std::size_t frame() const { return index_; }

protected:
    void Awake() override;
    void Update() override;

private:
    ui::Image* image_ = nullptr;
    std::size_t index_ = 0;
    double time_ = 0;
};

// Orbits the centre point without turning.
class Oscillator : public engine::Behaviour {
public:
    float speed = 250;
    engine::GameObject* centerPoint = nullptr;

protected:
    void Update() override;
};

class FireGlow : public engine::Behaviour {
public:
    double frequency = 0.07;
    float opacityMin = 0.5f;
    float opacityMax = 1;
    float scaleMin = 1.2f;
    float scaleMax = 1.6f;

protected:
    void Update() override;

private:
    double timer_ = 0;
};

class CanvasFocus : public engine::Behaviour {
public:
    engine::GameObject* circle = nullptr;

    void Show(ui::Vec2 position, float size);
};

// Shows a referenced picture of the content delivery system in its object's image while
// enabled; the reference is resolved at the next frame.
class RenderTextureLoader : public engine::Behaviour {
public:
    // An asset identifier of a render texture.
    std::string renderTextureRef;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    ui::Image* image_ = nullptr;
    std::uint64_t load_ = 0;
};
