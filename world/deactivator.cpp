// Switching scene objects off together.
#include "world/deactivator.h"

#include "hub/hub_navigation.h"
#include "world/village_screen.h"

// Runs at every switch-on. The listed objects go off first; the reward windows are then closed
// only if the hub holds a village screen.
void Deactivator::OnEnable() {
    for (const engine::Ref<engine::GameObject>& object : gameObjects) {
        if (engine::GameObject* o = object.get()) o->SetActive(false);
    }
    if (!deactivateVillageDailyRewards) return;
    if (HubNavigation::Instance && HubNavigation::Instance->villageScreen)
        HubNavigation::Instance->villageScreen->CloseDailyRewards();
}
