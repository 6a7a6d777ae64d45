// The one global hub object of the game: its shared screens and the operations on them.
#pragma once

#include <functional>
#include <string>

#include "engine/game_object.h"
#include "shell/error_code.h"

class CanvasAnnouncement;
class CanvasError;
class CanvasLoading;
class CanvasMaintenance;
class CanvasSettings;
class CanvasTransition;
class OverlayManager;
class VillageScreen;
struct ItemDetails;

// Registered as `Instance` in Awake and persistent across scene loads; a second manager
// built later removes itself. The screens below are children of its object, in drawing
// order announcement, popups, loading overlay, maintenance notice, error screen, so a fatal
// screen always covers the rest. Main thread only.
class GameManager : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "GameManager";
    static constexpr float kLoadingBgOpacity = 0.7f;

    static inline GameManager* Instance = nullptr;
    // Roots above every scene: loading, errors and popups cover whatever screen is up.
    static constexpr int kOverlayLayer = 100;

    // ---- Global screens ------------------------------------------------------------------

    CanvasLoading* canvasLoading = nullptr;
    CanvasError* canvasError = nullptr;
    CanvasMaintenance* canvasMaintenance = nullptr;
    CanvasAnnouncement* canvasAnnouncement = nullptr;
    OverlayManager* overlayManager = nullptr;

    // The loading overlay on a black background of opacity 0.7; an empty text reads
    // "Communicating with server...". Showing it again while up only changes text and
    // background, so its time-out keeps running.
    void ShowLoading(const std::string& text = "");
    // The same on a fully transparent background.
    void ShowLoadingNoDarkBg(const std::string& text = "");
    // Timed: shows the overlay, runs whileLoading after half the duration, hides the overlay
    // after the whole duration and then runs afterLoading. Either action may be absent. The
    // wait runs on unscaled time like the overlay's time-out.
    void ShowLoading(double duration, std::function<void()> whileLoading, std::function<void()> afterLoading,
                     const std::string& text = "");
    void HideLoading();
    // Fills the error screen and shows it; there is no way back into the game from it.
    void ShowError(ErrorCode code, const std::string& title, const std::string& message);
    void ShowAnnouncement();

    // ---- Shared widgets: settings, curtain, audio (added with the hub widgets) -----------
    // Built by the manager's template with the audio and camera holders (reached through
    // their own `Instance`): the settings screen and the curtain sit below the announcement,
    // so popups and the loading overlay cover them.

    CanvasSettings* canvasSettings = nullptr;
    CanvasTransition* canvasTransition = nullptr;
    // The frame-rate target; the settings screen applies the stored cap through SetFps.
    int targetFps = 30;

    void SetFps(int fps);
    // Makes the object open the item details when tapped; an object that shows a reward
    // already keeps its preview, which takes the new record.
    void SetAsReward(engine::GameObject* object, const ItemDetails& details);

    // ---- Start-up checks and run-time state ----------------------------------------------
    // The configuration read, the reachability watch, the play gate, loading the user
    // document and bans join here with the access layer; so do the system lines posted to
    // the global chat.

    // Server-time source forced by the configuration, -1 when none.
    int forceTimeServer = -1;

    // ---- Hub navigation, battle start and tutorials --------------------------------------
    // The hub screens are created from content references and kept here while they exist.

    VillageScreen* villageScreen = nullptr;

    // Builds the manager and its screens as a persistent object, unless one exists.
    static GameManager* Create();
    // The manager's template and those of the screens it owns.
    static void RegisterTemplates();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowLoadingWith(const std::string& text, float opacity);
    engine::Routine TimedLoading(double duration, std::function<void()> whileLoading,
                                 std::function<void()> afterLoading, std::string text);
};
