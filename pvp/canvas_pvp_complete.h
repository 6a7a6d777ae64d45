// The live match's result panel: books the result and the PvP coins, then back to the village.
#pragma once

#include <functional>
#include <string>

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "ui/text.h"
#include "ui/widgets.h"

// On the battle screen, hidden until a live match ends. The result and its coins are one
// booking, counted once per room (PvpMatchResult), so every way a match can end twice books
// it once. The back button waits for that write. Main thread only.
class CanvasPvpComplete : public engine::Behaviour {
public:
    static constexpr int kWinCoinsMin = 30;
    static constexpr int kWinCoinsMax = 60;
    static constexpr int kLossCoinsMin = 7;
    static constexpr int kLossCoinsMax = 14;
    static constexpr int kCoinSprite = 20;
    static constexpr const char* kCoinName = "PVP Coin";
    static constexpr const char* kCoinDesc = "{0}x Pvp Coins";
    static constexpr double kSlideSeconds = 0.75;
    static constexpr double kHoldSeconds = 2;

    // Raised on every win, before the result is written; for listeners outside the match.
    static inline std::function<void()> OnWin;

    // The room of the match whose result this panel shows; with the side, what a booking is
    // counted once for. Set by the match controller before Show.
    std::string roomId;

    ui::Text* title = nullptr;
    ui::Text* reason = nullptr;
    engine::GameObject* rewardGrid = nullptr;
    ui::Button* btnBackToVillage = nullptr;
    engine::AudioSource* winAudio = nullptr;
    engine::AudioSource* loseAudio = nullptr;
    // The coin rolls draw from here; a test hands in a seeded source.
    engine::Random* random = &engine::Random::Shared();

    // Ignored while the panel is shown: a second end of one match books nothing.
    void Show(const std::string& title, const std::string& reason);
    void Hide() { gameObject()->SetActive(false); }
    void BackToVillage();

    // What a result earns: whether it counts as a win, and the coins' range (0..0 for none).
    struct Outcome {
        bool win = false;
        int minCoins = 0;
        int maxCoins = 0;
    };
    static Outcome OutcomeOf(const std::string& title, const std::string& reason);

    // The panel's layout under the battle screen's root, hidden.
    static CanvasPvpComplete* Create(engine::GameObject* parent);

protected:
    void OnDisable() override;

private:
    void ShowPvpCoinReward(int coins);
    void ReturnToVillage();
    void SetAudio(engine::AudioSource* source, bool on);
};
