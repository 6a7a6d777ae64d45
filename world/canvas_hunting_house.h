// The hunting house building: its menu of the online raid, the offline hunt and the special hunt.
#pragma once

#include <string>
#include <vector>

#include "world/canvas_village_interior.h"

class OfflineHunt;

// The menu shows alone when the house opens; each hunt window opens over it. The online raid
// is a building of its own ("CanvasOnlineRaid"), which the raid entry opens above the house.
// Main thread only.
class CanvasHuntingHouse : public CanvasVillageInterior {
public:
    static constexpr const char* kTemplate = "CanvasHuntingHouse";
    static constexpr const char* kOnlineRaid = "CanvasOnlineRaid";

    engine::GameObject* mainMenu = nullptr;
    OfflineHunt* offlineHuntWindow = nullptr;
    OfflineHunt* specialHuntWindow = nullptr;

    // The catalogue bosses of each window, by id, in grid order.
    static const std::vector<std::string>& OfflineHuntBossIds();
    static const std::vector<std::string>& SpecialHuntBossIds();

    static void RegisterTemplate();

    void ShowMainMenu(bool show);
    void Hunt();
    void SpecialHunt();
    // Opens (or closes) the online raid building over the house.
    void Raid();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
