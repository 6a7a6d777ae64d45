// Switching scene objects off together.
#include "world/deactivator.h"

#include "shell/game_manager.h"
#include "world/village_screen.h"

void Deactivator::OnEnable() {
    for (const engine::Ref<engine::GameObject>& object : gameObjects) {
        if (engine::GameObject* o = object.get()) o->SetActive(false);
    }
    if (!deactivateVillageDailyRewards) return;
    if (GameManager::Instance && GameManager::Instance->villageScreen) GameManager::Instance->villageScreen->CloseDailyRewards();
}
