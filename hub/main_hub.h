// The hub of the main scene: the status bar and the buttons that lead to the hub screens.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/game_object.h"
#include "ui/widgets.h"

class CanvasPlayerStatus;

// Built once by the main scene. Its buttons go through the hub's navigation, so
// every change of screen runs behind the curtain. The status bar is a root of its own, above
// the hub screens, and registered with the hub's navigation. Main thread only.
class MainHub : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "MainHub";

    ui::Button* btnVillage = nullptr;
    ui::Button* btnEvents = nullptr;
    ui::Button* btnGuild = nullptr;
    ui::Button* btnNinjaTower = nullptr;
    ui::Button* btnSettings = nullptr;
    // A generated battle of the player's rank behind the curtain.
    ui::Button* btnBattle = nullptr;
    CanvasPlayerStatus* playerStatus = nullptr;

    // The player's own screens and the social panels: built on first press (as roots above
    // the status bar), then shown and hidden by later presses. `onShown` runs each time one
    // is shown again.
    void ToggleScreen(const std::string& name, const std::function<engine::GameObject*(engine::GameObject*)>& make,
                      const std::function<void(engine::GameObject*)>& onShown = {});
    engine::GameObject* Screen(const std::string& name) const;

    // Builds the hub under the parent and its status bar; null without a game manager.
    static MainHub* Create(engine::GameObject* parent);
    static void RegisterTemplate();

protected:
    void OnDestroy() override;

private:
    std::map<std::string, engine::Ref<engine::GameObject>> screens_;
};
