// The one-at-a-time release of a fighter's floating texts.
#include "battle/battle_text_spawns_monitor.h"

#include "engine/time.h"

void BattleTextSpawnsMonitor::Enqueue(CanvasDamage* text) {
    if (text) queue.push_back(text->RefAs(text));
}

void BattleTextSpawnsMonitor::Update() {
    // A text destroyed while waiting (its fighter left) is passed over without using a slot.
    while (!queue.empty() && !queue.front()) queue.pop_front();
    // A hair of slack: frame times summed in floats fall just short of the interval and
    // would otherwise cost a whole frame at every release.
    if (!queue.empty() && elapsed + 1e-4f >= interval) {
        CanvasDamage* text = queue.front().get();
        queue.pop_front();
        if (text->gameObject()) text->gameObject()->SetActive(true);
        ++released_;
        elapsed = 0;
    }
    elapsed += static_cast<float>(engine::Time::deltaTime());
}
