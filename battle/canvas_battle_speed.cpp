// The battle speed control.
#include "battle/canvas_battle_speed.h"

#include "battle/battle_questions.h"
#include "battle/battle_system.h"
#include "data/text_format.h"
#include "engine/time.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"

bool CanvasBattleSpeed::Offered() {
    const bool vip = GameManager::Instance && GameManager::Instance->IsVip();
    // The record, not the running flag: a live battle is live from its set-up on.
    const BattleSystem* battle = BattleSystem::Instance;
    const bool live = BattleQuestions::IsOnlinePvp() || (battle && battle->state().Is(BattleMode::OnlinePvp));
    return vip && !live;
}

void CanvasBattleSpeed::Show(bool show) {
    show = show && Offered();
    gameObject()->SetActive(show);
    // A control left shown by an earlier battle was never disabled: hiding it must still
    // bring the clock back to normal, or a live match would run at the old speed.
    if (!show) RunAtNormalSpeed();
}

void CanvasBattleSpeed::OnEnable() {
    if (!Offered()) return gameObject()->SetActive(false);
    SetSpeed(speedIndex);
}

void CanvasBattleSpeed::OnDisable() { RunAtNormalSpeed(); }

void CanvasBattleSpeed::RunAtNormalSpeed() {
    // The choice itself stays for the next battle that offers the control.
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
