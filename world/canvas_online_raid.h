// The online raid building of the village: finds the running raid and opens its window.
#pragma once

#include <vector>

#include "world/canvas_village_interior.h"
#include "world/hunting_house_enemy_record.h"

class RaidWindow;
class RaidHistory;

// Opening the building queries "raids" for the active raid; its "id" picks the boss from
// raidEnemies, and the window opens once the time since the last free attack is known.
// Raid documents are shared input: an "id" or "battleback_id" outside its list is refused
// or replaced, never used as an index. Main thread only.
class CanvasOnlineRaid : public CanvasVillageInterior {
public:
    static constexpr const char* kTemplate = "CanvasOnlineRaid";
    static constexpr const char* kNoActiveRaid = "No active raids on-going.";

    std::vector<HuntingHouseEnemyRecord> raidEnemies;
    RaidWindow* raidWindow = nullptr;
    RaidHistory* raidHistory = nullptr;
    engine::GameObject* mainMenu = nullptr;

    // The raid button: finds the active raid and fills the window.
    void Raid();
    // The raid records the building offers, in the order the documents' "id" counts.
    static std::vector<HuntingHouseEnemyRecord> DefaultRaidEnemies();
    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OpenRaid(int id, int battleBackId, const std::string& name, int hp, int maxHp);
    std::uint64_t run_ = 0;
};
