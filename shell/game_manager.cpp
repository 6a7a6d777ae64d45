// Game manager: the global screens and their operations.
#include "shell/game_manager.h"

#include <utility>

#include "backend/firebase_manager.h"
#include "content/template.h"
#include "engine/debug_log.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "shell/audio_manager.h"
#include "shell/camera_manager.h"
#include "shell/canvas_announcement.h"
#include "shell/canvas_error.h"
#include "shell/canvas_loading.h"
#include "shell/canvas_maintenance.h"
#include "shell/canvas_settings.h"
#include "shell/canvas_transition.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "shell/reward_preview.h"
#include "ui/builder.h"

// Sets up the one persistent manager object, builds its child screens from templates and offers
// the calls that show, fill and hide them. Create registers the templates, among them the
// manager's own, and instantiates that one; its builder adds the component and then each screen,
// storing the pointers that the show and hide methods use. Awake claims the shared Instance before
// anything else, and a second manager destroys its own object there and goes no further. OnDestroy
// gives up both registrations. The loading methods meet in ShowLoadingWith, and the timed form
// runs as a routine between showing and hiding.
void GameManager::Awake() {
    if (!engine::RegisterInstance(Instance, this)) {
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    GameShell::Register(this);
    vipCards.clear();
    SetFps(targetFps);
    playerCallout = -1;
    forceTimeServer = -1;
    if (battleTester) engine::Destroy(battleTester);
    battleTester = nullptr;
}

void GameManager::OnDestroy() {
    GameShell::Unregister(this);
    engine::UnregisterInstance(Instance, this);
}

// Text and background are set before the object is activated, so the overlay does not come up with
// the previous call's text.
void GameManager::ShowLoadingWith(const std::string& text, float opacity) {
    canvasLoading->SetDesc(text.empty() ? std::string(GameUtility::DefaultLoadingText) : text);
    canvasLoading->SetBgTransparency(opacity);
    canvasLoading->gameObject()->SetActive(true);
}

void GameManager::ShowLoading(const std::string& text) { ShowLoadingWith(text, kLoadingBgOpacity); }

void GameManager::ShowLoadingNoDarkBg(const std::string& text) { ShowLoadingWith(text, 0); }

void GameManager::ShowLoading(double duration, std::function<void()> whileLoading, std::function<void()> afterLoading,
                              const std::string& text) {
    StartRoutine(TimedLoading(duration, std::move(whileLoading), std::move(afterLoading), text));
}

// The text and both actions are taken by value because the routine outlives the call that starts
// it; references could dangle after the first wait. With a duration of 3, whileLoading runs at
// about 1.5 s and the overlay goes down at about 3 s, just before afterLoading.
engine::Routine GameManager::TimedLoading(double duration, std::function<void()> whileLoading,
                                          std::function<void()> afterLoading, std::string text) {
    ShowLoading(text);
    co_await engine::RealSeconds{duration / 2};
    if (whileLoading) whileLoading();
    co_await engine::RealSeconds{duration / 2};
    HideLoading();
    // Runs after the hide, so an afterLoading that shows the overlay again keeps it up.
    if (afterLoading) afterLoading();
}

void GameManager::HideLoading() { canvasLoading->gameObject()->SetActive(false); }

void GameManager::ShowError(ErrorCode code, const std::string& title, const std::string& message) {
    canvasError->SetErrorCode(code, title, message);
    canvasError->gameObject()->SetActive(true);
}

void GameManager::ShowErrorNotice(const std::string& message) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(message, {}, {}, false, NoticeTone::Error);
    else engine::DebugLog::Warning(message);
}

void GameManager::ShowAnnouncement() { canvasAnnouncement->Show(); }

void GameManager::PostSystemChatMessage(const std::string& text) {
    if (postSystemChatLine) postSystemChatLine(text);
}

void GameManager::SetFps(int fps) {
    // Stored even when no engine exists yet, so the value is kept; Awake passes the field's own
    // value through here to apply it.
    targetFps = fps;
    if (engine::Engine::Exists()) engine::Engine::Current().SetTargetFrameRate(fps);
}

void GameManager::OpenUrl(const std::string& url) { engine::Device::OpenURL(url); }

void GameManager::ToggleSettings() {
    if (canvasSettings) canvasSettings->Toggle();
}

void GameManager::SetAsReward(engine::GameObject* object, const ItemDetails& details) {
    if (!object) return;
    // Components cannot be removed one by one, so a preview already there takes the record.
    auto* preview = object->GetComponent<RewardPreview>();
    if (!preview) preview = object->AddComponent<RewardPreview>();
    preview->SetData(details);
}

GameManager* GameManager::Create(FeatureBuilder features) {
    // With a manager already there, the features passed in are dropped: neither registered nor
    // run.
    if (Instance) return Instance;
    RegisterTemplates(std::move(features));
    auto* root = content::Instantiate(kTemplate, nullptr);
    if (!root) return nullptr;
    root->SetLayer(kOverlayLayer);
    return root->GetComponent<GameManager>();
}

void GameManager::RegisterTemplates(FeatureBuilder features) {
    // The builder below instantiates these by template name, so a screen added there needs its
    // registration here too.
    AudioManager::RegisterTemplate();
    CanvasSettings::RegisterTemplate();
    CanvasTransition::RegisterTemplate();
    CanvasAnnouncement::RegisterTemplate();
    OverlayManager::RegisterTemplate();
    CanvasLoading::RegisterTemplate();
    CanvasMaintenance::RegisterTemplate();
    CanvasError::RegisterTemplate();
    content::Templates::Register(kTemplate, [features = std::move(features)](engine::GameObject& root) {
        root.AddComponent<ui::RectTransform>()->Stretch();
        auto* manager = root.AddComponent<GameManager>();
        // Shared widgets (hub widgets): below every popup and overlay.
        content::Instantiate(AudioManager::kTemplate, &root);
        engine::GameObject::Create("CameraManager", &root)->AddComponent<CameraManager>();
        // The screens below are not built yet, so their pointers in the manager are still null
        // while the features' builder runs; it can add objects and set callbacks but not use those
        // screens.
        if (features) features(root, *manager);
        manager->canvasSettings = content::Instantiate(CanvasSettings::kTemplate, &root)->GetComponent<CanvasSettings>();
        manager->canvasTransition =
            content::Instantiate(CanvasTransition::kTemplate, &root)->GetComponent<CanvasTransition>();
        manager->canvasAnnouncement =
            content::Instantiate(CanvasAnnouncement::kTemplate, &root)->GetComponent<CanvasAnnouncement>();
        manager->overlayManager = content::Instantiate(OverlayManager::kTemplate, &root)->GetComponent<OverlayManager>();
        manager->canvasLoading = content::Instantiate(CanvasLoading::kTemplate, &root)->GetComponent<CanvasLoading>();
        manager->canvasMaintenance =
            content::Instantiate(CanvasMaintenance::kTemplate, &root)->GetComponent<CanvasMaintenance>();
        manager->canvasError = content::Instantiate(CanvasError::kTemplate, &root)->GetComponent<CanvasError>();
    });
}
