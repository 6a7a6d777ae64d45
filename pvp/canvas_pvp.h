// The PvP hall of the village: the ways into the live lobby, the arena and the PvP shop.
#pragma once

#include "docdb/store.h"
#include "world/canvas_village_interior.h"

class CanvasLivePvp;

// A village interior built from its template under the village's building list ("CanvasPvp").
// The lobby opens only after the access switch "pvp"/"config" lets the player in; the arena
// window (CanvasArena) opens from level 10; the shop entrance loads the PvP shop window through
// the village. Main thread only.
class CanvasPvp : public CanvasVillageInterior {
public:
    static constexpr const char* kTemplate = "CanvasPvp";
    static constexpr int kLiveLevel = 20;
    static constexpr int kArenaLevel = 10;
    static constexpr const char* kLiveLevelText = "Level requirement: 20";
    static constexpr const char* kArenaLevelText = "Level requirement: 10";
    static constexpr const char* kNoPermission = "You don't have permission to access LIVE PVP as for the moment.";
    static constexpr const char* kTestersRefused =
        "Internal testers don't have permission to access LIVE PVP as for the moment.";

    CanvasLivePvp* canvasLivePvp = nullptr;
    engine::GameObject* canvasArena = nullptr;

    void ShowCanvasLivePvp();
    void ShowCanvasArena();
    void ShowPvpShop();

    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnConfigRead(const docdb::Snapshot& config);
};
