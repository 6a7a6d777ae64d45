// What every hub screen loaded from a content reference shares: the handle of its own load.
#pragma once

#include <string>

#include "content/delivery.h"
#include "engine/game_object.h"

// The hub's navigation hands each screen it creates the handle of the load that brought its
// template; the screen releases it when it is destroyed, so the load ends with the screen.
class HubScreen : public engine::Behaviour {
public:
    void SetLoadHandle(content::DownloadHandle handle) { loadHandle_ = std::move(handle); }
    const content::DownloadHandle& loadHandle() const { return loadHandle_; }

    // Set by the hub's navigation when it opens the screen: its way back leads where the player
    // came from, the village or the hub.
    bool openedFromVillage = false;

    // Loads the template the reference names, as the content system loads a referenced
    // object: the handle completes at a later frame on the main thread, failed (with the
    // reason as its error) when no such template is registered.
    static content::DownloadHandle LoadTemplate(const std::string& reference);

    // The placeholder layout the hub screens of later subsystems start from: a full-screen
    // panel with the title and a "Back" button that closes the screen behind the curtain.
    static void BuildPlaceholder(engine::GameObject& root, const std::string& title);

protected:
    void OnDestroy() override { loadHandle_.Release(); }

private:
    content::DownloadHandle loadHandle_;
};
