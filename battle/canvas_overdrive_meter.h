// The overdrive meter: correct quick-time tokens fill it; full, it puts the player in overdrive.
#pragma once

#include <functional>

#include "engine/game_object.h"
#include "engine/random.h"
#include "ui/geometry.h"
#include "ui/widgets.h"

// A widget of the player's fighter (`Character::overdriveMeter`); the fighter's overdrive
// set-up wires OnFull and OnReset. Each token adds a random 5 % to 10 %, so ten to twenty
// correct tokens fill an empty meter. OnFull is raised once per filling, OnReset on every
// reset. Main thread only.
class CanvasOverdriveMeter : public engine::Behaviour {
public:
    static constexpr const char* kName = "CanvasOverdriveMeter";
    static constexpr float kMinShare = 0.05f;
    static constexpr float kMaxShare = 0.1f;
    static constexpr double kFillTime = 0.1;
    static inline CanvasOverdriveMeter* Instance = nullptr;

    std::function<void()> OnFull;
    std::function<void()> OnReset;
    ui::Image* meterBg = nullptr;
    ui::Image* meter = nullptr;
    // The full-meter glow; shown only while full.
    engine::GameObject* anim = nullptr;
    ui::Color meterBgDefaultColor{0.07f, 0.06f, 0.09f, 0.85f};
    bool isFull = false;
    // Draws the random shares; the battle's source when left unset.
    engine::Random* randomSource = nullptr;

    void AddToken();
    void AutoAddMeterFill(int tokens);
    void Reset();
    // The fill drawn, which trails the shares added by up to kFillTime.
    float Fill() const { return meter ? meter->fillAmount : 0; }

    // Builds the meter under the parent (hidden until the fighter's set-up shows it).
    static CanvasOverdriveMeter* Build(engine::GameObject* parent, ui::Rect r, ui::Vec2 anchor = {0.5f, 0.5f});

protected:
    // Registers the meter's entries of the player's battle screens.
    void Awake() override;
    void OnDestroy() override;

private:
    void AddRandomFill();
    void SetFill(float value);
    void ReportFullOnce();
    float Share();

    // The fill the shares added so far come to; the drawn fill tweens towards it, so a
    // token pressed while the last one still tweens in adds to it rather than to the
    // drawn value.
    float level_ = 0;
};
