// The one global hub object of the game: its shared screens and the operations on them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/error_code.h"
#include "data/game_shell.h"
#include "data/so_stats_override.h"
#include "docdb/value.h"
#include "engine/game_object.h"
#include "shell/game_utility.h"

class CanvasAnnouncement;
class CanvasError;
class CanvasFunds;
class CanvasLoading;
class CanvasMaintenance;
class CanvasSettings;
class CanvasTransition;
class OverlayManager;
struct ItemDetails;

// Registered as `Instance` in Awake and persistent across scene loads; a second manager
// built later removes itself. The screens below are children of its object, in drawing
// order announcement, popups, loading overlay, maintenance notice, error screen, so a fatal
// screen always covers the rest. Main thread only.
class GameManager : public engine::Behaviour, public GameShell {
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
    void ShowLoading(const std::string& text = "") override;
    // The same on a fully transparent background.
    void ShowLoadingNoDarkBg(const std::string& text = "");
    // Timed: shows the overlay, runs whileLoading after half the duration, hides the overlay
    // after the whole duration and then runs afterLoading. Either action may be absent. The
    // wait runs on unscaled time like the overlay's time-out.
    void ShowLoading(double duration, std::function<void()> whileLoading, std::function<void()> afterLoading,
                     const std::string& text = "");
    void HideLoading() override;
    // Fills the error screen and shows it; there is no way back into the game from it.
    void ShowError(ErrorCode code, const std::string& title, const std::string& message) override;
    // On the overlay; only logged while there is none.
    void ShowErrorNotice(const std::string& message) override;
    void ShowAnnouncement();
    // Appends a system line ("[SYS] " and the text, in the game's yellow) to the global chat
    // document. The write is not awaited and a failed one is not reported: a lost notice is
    // only missing from the chat. Nothing without the chat (postSystemChatLine).
    void PostSystemChatMessage(const std::string& text);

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

    using Action = std::function<void()>;
    using FlagCallback = std::function<void(bool)>;

    static constexpr const char* kNoInternetTitle = "Unable to connect to the internet";
    static constexpr const char* kUpdateAppTitle = "Please update the app from the play store.";
    static constexpr const char* kMsnDifficultyKey = "msn_difficulty";
    static constexpr double kReachabilityInterval = 5;
    static constexpr int kProbeTimeoutMs = 5000;
    static constexpr int kTimedBanMinSeconds = 4;
    static constexpr int kTimedBanMaxSeconds = 9;

    // Scene values: when checkForOfficialVersion is false the version gate always passes;
    // bypassMaintenance keeps the maintenance notice from ever showing.
    bool checkForOfficialVersion = true;
    bool bypassMaintenance = false;
    // A test object of the scene, destroyed when the manager is created; not owned.
    engine::GameObject* battleTester = nullptr;
    // The hub's funds bar; set by the main scene when it builds it, none before.
    CanvasFunds* canvasFunds = nullptr;

    // From the user document: "callout" (-1 when none), "name_color_active" (six hex digits).
    int playerCallout = -1;
    std::string nameColor;
    std::string NameColor() const override { return nameColor; }
    int ForcedTimeServer() const override { return forceTimeServer; }
    // Index of the probe address in the connectivity list; the title screen moves it.
    int dnsIndex = 0;
    // Server-time source forced by the configuration, -1 when none.
    int forceTimeServer = -1;
    bool isOverdriveEnabled = false;
    // Stat overrides applied to every enemy at battle start (the expedition one in
    // expedition battles); none when unset.
    std::optional<SOStatsOverride> globalEnemyStatsOverride;
    std::optional<SOStatsOverride> expeditionEnemyStatsOverride;
    bool isBanned = false;
    bool isGameVersionCurrent = false;
    bool enforceAppUpdate = false;
    // Only ever goes from false to true.
    bool hasBeenBanned = false;
    // Rank names for which the player holds a VIP card.
    std::vector<std::string> vipCards;
    // The pending timed ban, none when there is none.
    std::optional<engine::RoutineId> timedBanRoutine;
    // End of a temporary ban ("is_banned_temp"); the minimum date-time when none.
    GameUtility::DateTime temporaryBanUntil = GameUtility::DateTime::min();

    // The probe address at dnsIndex: the back end's reachability host when one is set
    // (BackendConfig::probeHost), else the public address of the connectivity list.
    std::string ProbeAddress() const;
    // One GET of the probe address with a 5 s time-out; the callback runs on the main thread.
    void ProbeConnection(FlagCallback callback);
    // The probe; reachable runs the action, else the no-internet error.
    void EnsureInternetConnection(Action action);
    // As EnsureInternetConnection, with the single-device check before the action.
    void CheckInternetConnection(Action action);
    // Reads the configuration: an active maintenance shows its notice and ends there.
    void CheckMaintenance(Action action);
    // The play gate before battles and the village: bans and the enforced update.
    bool CanPlay();
    // Loads the own user document into the run-time state, then runs the action when the
    // play gate passes.
    void LoadFirestoreData(Action action) override;
    // Reads the own user document again for the VIP cards only, then runs the action.
    void RefreshPlayerData(Action action);
    bool IsVip() const;
    // The banned error and {"is_banned": true} in the own user document, once per run. The
    // reason is for the caller's reading only.
    void BanPlayer(const std::string& reason) override;
    // The same after 4 to 9 seconds; a second call while one is pending is ignored.
    void BanPlayerTimed(const std::string& reason);
    void ShowNoInternet();
    // The configuration document's effect on the run-time state and the announcement.
    void ApplySystemConfig(const docdb::Document& config);

    // ---- Layers and the shared settings -------------------------------------------------

    // Hub screens draw above the main scene and below the status bar.
    static constexpr int kHubScreenLayer = 10;
    static constexpr int kStatusBarLayer = 20;
    // The player's own screens and the social panels cover the status bar.
    static constexpr int kPlayerScreenLayer = 30;

    void OpenUrl(const std::string& url);
    void ToggleSettings();

    // ---- What the features hand the manager ---------------------------------------------
    // The shell includes no feature. Whoever creates the game passes the features' builder,
    // which adds their objects under the manager's root in their place in the drawing order
    // (above the audio and camera holders, below the settings screen) and fills these.

    using FeatureBuilder = std::function<void(engine::GameObject& root, GameManager& manager)>;
    // Run in order on each load of the own user document, before the play gate.
    std::vector<std::function<void(const docdb::Document&)>> userDocumentReaders;
    // Where PostSystemChatMessage's line goes; none without the chat.
    std::function<void(const std::string&)> postSystemChatLine;

    // Builds the manager and its screens as a persistent object, unless one exists; the
    // features' part only when given.
    static GameManager* Create(FeatureBuilder features = {});
    // The manager's template and those of the screens it owns; the features' builder runs in
    // the template.
    static void RegisterTemplates(FeatureBuilder features = {});

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine ReachabilityWatch();
    // `watch`: the reachability watch's own probe, which speaks only when it fails, so a
    // healthy connection does not fill the log every few seconds.
    engine::Routine Probe(FlagCallback callback, bool watch = false);
    engine::Routine TimedBan();
    void RefreshVipCards(const docdb::Document& document);
    void ShowBanned();

    void ShowLoadingWith(const std::string& text, float opacity);
    engine::Routine TimedLoading(double duration, std::function<void()> whileLoading,
                                 std::function<void()> afterLoading, std::string text);
};
