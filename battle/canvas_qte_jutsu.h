// The jutsu quick-time event: a row of lettered chakra tokens to match, one press each, in time.
#pragma once

#include <functional>
#include <optional>

#include "data/so_jutsu.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/tween.h"
#include "ui/geometry.h"
#include "ui/text.h"
#include "ui/widgets.h"

class UiShake;

// One token of the row. Its colour index says which button hits it; the letter on it is the
// key that does the same in the window. Main thread only.
class TokenJutsu : public engine::Behaviour {
public:
    static constexpr double kFadeTime = 0.75;
    int colorIndex = 0;
    ui::Color r{0.90f, 0.30f, 0.25f, 1};
    ui::Color g{0.30f, 0.80f, 0.35f, 1};
    ui::Color b{0.30f, 0.50f, 0.95f, 1};
    ui::Image* image = nullptr;
    ui::Image* chakraImage = nullptr;
    ui::Text* letter = nullptr;
    // How far the token has faded (0 whole, 1 gone); both images are drawn with it.
    float fadeAmount = 0;

    // 0: colour r, letter "B"; 1: colour g, letter "A"; 2: colour b, letter "C".
    void SetColor(int index);
    void Fade();
    // The letter of a colour index ("B", "A", "C"); empty outside 0..2.
    static const char* LetterOf(int index);
    // The colour index a letter key presses; -1 for any other letter.
    static int IndexOfLetter(char letter);

private:
    void ApplyFade(float amount);
};

// One of the three input buttons. Main thread only.
class TriangleButton : public engine::Behaviour {
public:
    static constexpr double kPulseTime = 0.1;
    static constexpr float kPulseScale = 1.25f;
    std::function<void(int)> OnPressed;
    // Shown while the press pulse runs.
    engine::GameObject* glow = nullptr;
    ui::Image* image = nullptr;

    // Reports the index, then glows and pulses back to the size it was made with.
    void Press(int index);

protected:
    void Awake() override;

private:
    ui::Vec2 restScale_{1, 1};
    engine::TweenId pulse_ = 0;
};

// On the battle screen (`canvasQteJutsu`). A cast's animation opens it with the jutsu's QTE;
// each opening ends exactly once, by the last correct token, by the time running out, or by
// the shake after a wrong press, and reports whether every token was hit. Main thread only.
class CanvasQteJutsu : public engine::Behaviour {
public:
    static constexpr const char* kName = "CanvasQteJutsu";
    static inline CanvasQteJutsu* Instance = nullptr;

    // Raised once per opening with the perfect flag; the battle's wiring sets the controller's
    // flag and continues the cast.
    std::function<void(bool)> OnQTEFinish;
    // Raised for every correct press; the overdrive meter's AddToken.
    std::function<void()> OnTokenHitCorrect;
    engine::GameObject* sequenceContainer = nullptr;
    ui::Image* timeProgressBar = nullptr;
    engine::GameObject* effectInfoPanel = nullptr;
    engine::GameObject* triangle = nullptr;
    engine::GameObject* missed = nullptr;
    UiShake* uiShake = nullptr;
    engine::GameObject* arrow = nullptr;
    engine::GameObject* pulsingSLot = nullptr;
    engine::AudioSource* tokenHit = nullptr;
    engine::AudioSource* tokenMiss = nullptr;
    int tokenCount = 0;
    int hitCount = 0;

    // With a description: resets and fills the row and starts the timer; with or without
    // one, flips the panel between shown and hidden.
    void Toggle(const std::optional<JutsuQTE>& qte);
    // The handler of every button under `triangle` (and of the letter keys).
    void OnButtonPressed(int index);
    // The token to hit: the last one of the row that is not already leaving; null when none.
    TokenJutsu* CurrentToken() const;
    // The player gives up: the event ends now with the tokens hit so far (not perfect unless
    // all were).
    void GiveUp();
    // Presses the button of that index as a player would (its pulse included).
    void PressButton(int index);
    bool IsOpen() const { return gameObject()->activeSelf(); }

    // Builds the hidden panel under the parent and wires its buttons.
    static CanvasQteJutsu* Build(engine::GameObject* parent);

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The letter keys A, B and C press their buttons in the window.
    void Update() override;

private:
    void SpawnToken();
    void StartTimer(float seconds);
    void OnShakeDone();
    void FinishQte();
    void ClearTokens();
    // The arrow and the pulsing frame move to the token to hit.
    void PointAtCurrent();
    // The battle's random source, the shared one outside a battle.
    static engine::Random& random();

    bool finished_ = true;
    bool waitingForShake_ = false;
};
