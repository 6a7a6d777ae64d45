// The dialog that the back key opens: log out to the launcher, or quit, after a save.
#pragma once

#include <optional>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Both actions are refused on the title screen and during a battle; four quick taps on the
// hidden spot toggle the log console. Main thread only.
class CanvasQuit : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasQuit";
    static constexpr double kTapWindow = 2;
    static constexpr int kTapsToToggle = 4;

    static inline CanvasQuit* Instance = nullptr;

    // What the dialog says: leaving is offered, or refused with its reason.
    static constexpr const char* kLeaveTitle = "Leaving the village?";
    static constexpr const char* kLeaveMessage = "Your progress is saved before you go.";
    static constexpr const char* kTitleScreenTitle = "Not in the village yet";
    static constexpr const char* kTitleScreenMessage = "Log out and Quit open once your character is in the village.";
    static constexpr const char* kBattleTitle = "A battle is under way";
    static constexpr const char* kBattleMessage = "Log out and Quit open again when the battle is over.";

    engine::GameObject* bg = nullptr;
    engine::GameObject* main = nullptr;
    ui::Text* title = nullptr;
    ui::Text* message = nullptr;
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
