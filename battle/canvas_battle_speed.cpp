// The battle speed control.
#include "battle/canvas_battle_speed.h"

#include "battle/battle_questions.h"
#include "data/text_format.h"
#include "engine/time.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"

void CanvasBattleSpeed::Show(bool show) { gameObject()->SetActive(show); }

void CanvasBattleSpeed::OnEnable() {
    const bool vip = GameManager::Instance && GameManager::Instance->IsVip();
    if (BattleQuestions::IsOnlinePvp() || !vip) return gameObject()->SetActive(false);
    SetSpeed(speedIndex);
}

void CanvasBattleSpeed::OnDisable() {
    // Normal speed outside the control's life; the choice itself stays.
    const int kept = speedIndex;
    SetSpeed(0);
    speedIndex = kept;
}

void CanvasBattleSpeed::FastForward() {
    speedIndex = (speedIndex + 1) % static_cast<int>(speeds.size());
    SetSpeed(speedIndex);
}

void CanvasBattleSpeed::SetSpeed(int index) {
    if (index < 0 || index >= static_cast<int>(speeds.size())) index = 0;
    speedIndex = index;
    const float factor = speeds[static_cast<std::size_t>(index)];
    if (timeText) timeText->text = TextFormat::Format("{0}x", factor);
    engine::Time::setTimeScale(factor);
}
