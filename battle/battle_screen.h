// The battle screen: where a battle handed over by the game manager is shown and run.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "data/battle_data.h"
#include "engine/game_object.h"
#include "engine/redraw.h"
#include "ui/text.h"
#include "ui/widgets.h"

class BattleBack;
class BattleStarter;
class BattleSystem;
class CanvasGuildWarComplete;
class CanvasMissionComplete;
class CanvasPvpComplete;
class CanvasPvpTimer;
class CanvasPvpWaiting;
class CanvasVillageRaidComplete;
class CanvasVs;
class SpawnSystem;

// One global screen on the game manager's object, kept by the hub's navigation
// (`HubNavigation::battleScreen`), hidden until a battle starts. Its backdrop, then the world
// (background and fighters through the battle camera), then the widgets draw in that order.
// Main thread only.
class BattleScreen : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "BattleScreen";
    static constexpr const char* kDisconnectedTitle = "You have been disconnected";

    CanvasVillageRaidComplete* canvasVillageRaidComplete = nullptr;
    CanvasPvpComplete* canvasPvpComplete = nullptr;
    // The live match's turn timer and waiting overlay.
    CanvasPvpTimer* canvasPvpTimer = nullptr;
    CanvasPvpWaiting* canvasPvpWaiting = nullptr;
    CanvasGuildWarComplete* canvasGuildWarComplete = nullptr;
    CanvasMissionComplete* canvasMissionComplete = nullptr;
    BattleStarter* battleStarter = nullptr;
    CanvasVs* canvasVs = nullptr;
    // Opens the versus panel as a stage begins; set by the part that builds it.
    std::function<void()> showVersus;
    // Panels drawn above every widget of the field, in this order (the results).
    std::vector<engine::GameObject*> resultPanels;
    // Panels closed whenever the screen shows or hides.
    std::vector<engine::GameObject*> hiddenWhenShown;
    BattleBgm musicChoice = BattleBgm::Default;
    bool isDisconnected = false;

    // The music index of the battle being shown, as the record has it.
    int bgm = 0;
    BattleSystem* battleSystem = nullptr;
    BattleBack* battleBack = nullptr;
    SpawnSystem* spawnSystem = nullptr;
    engine::GameObject* field = nullptr;
    ui::Text* info = nullptr;
    ui::Button* btnLeave = nullptr;

    // Keeps the record's music, shows the screen (which starts the music) and hands the
    // record to the set-up.
    void Show(const BattleData& battleData);
    void Hide();
    void ShowCanvasVs();
    // The application went to the background, or is closing, during a PvP battle: the loss
    // is booked (with the disconnect error when paused, once).
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();

    static void RegisterTemplate();
    // A titled result panel, hidden, that closes with its button, for the parts that have no
    // panel of their own yet.
    static engine::GameObject* BuildResultPanel(engine::GameObject& root, const char* name, const char* title);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int pauseListener_ = 0;
    int quitListener_ = 0;
    // Fighters, meters and effects move all the time: the window draws every frame of a battle.
    std::optional<engine::Redraw::Hold> redrawHold_;
    void BookLoss(bool showError);
    // In a live match: the local player's run, written to the room.
    void TellOpponentOfRun();
    void HidePanels();
    void ClearField();
};
