// The talent quick-time event: one coloured token at a time, dragged onto the slot of its
// colour among five, while a time bar runs down.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "data/so_jutsu.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/tween.h"
#include "ui/geometry.h"
#include "ui/text.h"
#include "ui/widgets.h"

enum class TokenColor : int { Green = 0, Gold = 1, Red = 2, Blue = 3, Purple = 4 };
inline constexpr int kTokenColorCount = 5;

// The token in play. It follows the pointer while it is carried and flies back to where it
// was placed when let go away from a slot. Main thread only.
class TokenTalent : public engine::Behaviour {
public:
    // Shared by every token: the release handler, and whether a token is being carried.
    static inline std::function<void()> OnTokenRelease;
    static inline bool isDragging = false;
    // The pointer's last canvas point while a token is held; the slots measure from it.
    static inline ui::Vec2 pointer{};

    ui::Vec2 defaultPos{};
    ui::Image* image = nullptr;
    TokenColor color = TokenColor::Green;
    // One colour per TokenColor, indexed by its value.
    std::array<ui::Color, kTokenColorCount> colors{{
        {0.30f, 0.80f, 0.35f, 1},
        {0.95f, 0.78f, 0.25f, 1},
        {0.90f, 0.30f, 0.25f, 1},
        {0.30f, 0.50f, 0.95f, 1},
        {0.65f, 0.35f, 0.85f, 1},
    }};

    TokenColor GetColor() const { return color; }
    void SetColor(TokenColor c);
    // Canvas points of the pointer.
    void OnPointerDown(ui::Vec2 point);
    void OnPointerUp(ui::Vec2 point);
    // Follows a held pointer; the window's pointer calls it for every move.
    void OnDrag(ui::Vec2 point);
    // Puts the token's centre on the canvas point.
    void MoveTo(ui::Vec2 point);

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    bool coloured_ = false;
};

class TokenSlotSprite;

// One of the five slots. A held token brought over it, nearer than kDropDistance to its
// centre, is dropped on it. Main thread only.
class TokenSlot : public engine::Behaviour {
public:
    static constexpr float kDropDistance = 50;
    // Shared by every slot: the drop handler, given the slot's colour.
    static inline std::function<void(TokenColor)> OnTokenDrop;

    TokenColor color = TokenColor::Green;
    TokenSlotSprite* tokenSlotSprite = nullptr;
    bool pointerOver = false;

    void OnPointerEnter() { pointerOver = true; }
    void OnPointerExit() { pointerOver = false; }
    void OnPointerUp() { pointerOver = false; }
    // The slot's centre on the canvas.
    ui::Vec2 Centre() const;

protected:
    void Update() override;
};

// The graphic of a slot: it glows and pulses when a token lands. Main thread only.
class TokenSlotSprite : public engine::Behaviour {
public:
    static constexpr double kPulseTime = 0.1;
    // Shared by every slot graphic: no pulse is running.
    static inline bool expandDone = true;

    // Shown while the graphic glows.
    engine::GameObject* glow = nullptr;
    ui::Image* image = nullptr;

    // Takes the token in play onto the slot and pulses to `scale`; a scale above 1 pulses
    // back to 1 afterwards, and only then the next token may come.
    void Expand(float scale);

protected:
    void OnDisable() override;

private:
    engine::TweenId pulse_ = 0;
};

// On the battle screen (`canvasQteTalent`). A talent cast opens it; it ends once, when every
// token was dropped, when the time runs out, or when the player gives up, and then it
// continues the cast itself. Main thread only.
class CanvasQteTalent : public engine::Behaviour {
public:
    static constexpr const char* kName = "CanvasQteTalent";
    static inline CanvasQteTalent* Instance = nullptr;
    // The token in play, shared by the whole program.
    static inline engine::Ref<TokenTalent> tokenTalent;
    // The green and red of the remaining count after a right and a wrong drop.
    static constexpr ui::Color kRight{0, 1, 0, 1};
    static constexpr ui::Color kWrong{1, 0, 0, 1};

    // Raised at the end with (correct drops, tokens).
    std::function<void(int, int)> OnQTEFinish;
    engine::GameObject* container = nullptr;
    ui::Image* progressBar = nullptr;
    ui::Text* tokenRemaining = nullptr;
    int spawnedCount = 0;
    int tokenCount = 0;
    int correctCount = 0;
    float time = 0;

    // With a description: opens and starts; with none: hides the panel.
    void Toggle(const std::optional<JutsuQTE>& qte);
    void StartMeter();
    void PauseMeter() { meterRunning_ = false; }
    void ResumeMeter() { meterRunning_ = true; }
    // The player gives up: the event ends now with the drops counted so far.
    void GiveUp();
    bool IsOpen() const { return gameObject()->activeSelf(); }
    // The slot of a colour, or null.
    TokenSlot* SlotOf(TokenColor color) const;

    // Builds the hidden panel under the parent.
    static CanvasQteTalent* Build(engine::GameObject* parent);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void SpawnToken();
    void OnTokenDropped(TokenColor color);
    void AdvanceAfterDrop();
    engine::Routine NextTokenRoutine();
    void OnTokenReleased();
    void SetProgress(float share);
    void FinishQte();
    static engine::Random& random();

    std::vector<TokenSlot*> slots_;
    bool finished_ = true;
    // A drop was counted and the next token is not placed yet: no other drop counts.
    bool advancing_ = false;
    bool meterRunning_ = false;
    double elapsed_ = 0;
    friend class TokenTalent;
};
