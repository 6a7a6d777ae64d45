// The dialog that the back key opens: log out to the launcher, or quit, after a save.
#pragma once

#include <optional>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "ui/widgets.h"

// Both actions are refused on the title screen and during a battle; four quick taps on the
// hidden spot toggle the log console. Main thread only.
class CanvasQuit : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasQuit";
    static constexpr double kTapWindow = 2;
    static constexpr int kTapsToToggle = 4;

    static inline CanvasQuit* Instance = nullptr;

    engine::GameObject* bg = nullptr;
    engine::GameObject* main = nullptr;
    ui::Button* btnLogout = nullptr;
    ui::Button* btnQuit = nullptr;
    int tapCount = 0;
    std::optional<engine::RoutineId> tapWindow;

    void Show(bool flag);
    bool IsShown() const;
    void Logout();
    void Quit();
    void TapFace();

    // A battle screen of the game manager is up.
    static bool IsBattleUnderWay();
    // The title screen exists and is active.
    static bool IsTitleScreenUp();
    static void RegisterTemplate();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine TapWindow();
};
