// The loading overlay shown while a server request is under way, with its connection time-out.
#pragma once

#include <string>

#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Owned by the game manager, which shows and hides it; every screen reaches it through
// `GameManager::ShowLoading` / `HideLoading`. Main thread only.
class CanvasLoading : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasLoading";
    static constexpr const char* kTimeoutTitle = "Connection Timed Out.\nPlease try again.";

    double timeOut = 10;
    ui::Text* desc = nullptr;
    ui::Image* bg = nullptr;
    // The bar that sweeps back and forth while the overlay is up.
    ui::Image* sweep = nullptr;
    // Seconds the overlay has been up; back to 0 whenever it is shown or hidden.
    double elapsed = 0;

    void SetDesc(const std::string& text);
    // The background becomes black with that opacity (0 fully transparent).
    void SetBgTransparency(float opacity);
    // Whether a time-out can still fire: after the first one the watch stays off for the
    // rest of the run, so the error screen is raised once.
    bool timeoutWatchOn() const { return watching_; }

    static void RegisterTemplate();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    bool watching_ = true;
};
