// The adventure building of the village: the way to Mt. Vizodu and the challenge board.
#pragma once

#include "ui/widgets.h"
#include "world/canvas_village_interior.h"

class CanvasDailyChallenge;
class CanvasMountVizodu;

// Two views: the menu (Mt. Vizodu and the challenges) and the board, whose back control
// returns to the menu. Closing the interior returns it to the menu. Main thread only.
class CanvasAdventure : public CanvasVillageInterior {
public:
    static constexpr const char* kTemplate = "CanvasAdventure";
    static constexpr const char* kTitle = "Adventure";
    static constexpr const char* kBoardTitle = "Daily Challenges";

    engine::GameObject* menu = nullptr;
    ui::Button* btnMtVizodu = nullptr;
    ui::Button* btnChallenges = nullptr;
    ui::Button* btnBack = nullptr;
    CanvasMountVizodu* mountVizodu = nullptr;
    CanvasDailyChallenge* dailyChallenge = nullptr;

    void ShowMenu();
    void ShowChallenges();

    static void RegisterTemplate();

protected:
    void OnDisable() override;
};
