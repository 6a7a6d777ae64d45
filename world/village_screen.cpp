// Village hub screen.
#include "world/village_screen.h"

#include "data/save_manager.h"

void VillageScreen::CheckNotifications() {
    if (!profileNotification) return;
    const SaveManager* manager = SaveManager::Instance;
    bool unspent = manager && manager->data && manager->data->statPts > 0;
    profileNotification->SetActive(unspent);
}
