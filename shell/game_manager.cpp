// Game manager: the global screens and their operations.
#include "shell/game_manager.h"

#include "content/template.h"
#include "shell/canvas_announcement.h"
#include "shell/canvas_error.h"
#include "shell/canvas_loading.h"
#include "shell/canvas_maintenance.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

void GameManager::Awake() {
    if (!engine::RegisterInstance(Instance, this)) {
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
}

void GameManager::OnDestroy() { engine::UnregisterInstance(Instance, this); }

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

engine::Routine GameManager::TimedLoading(double duration, std::function<void()> whileLoading,
                                          std::function<void()> afterLoading, std::string text) {
    ShowLoading(text);
    co_await engine::RealSeconds{duration / 2};
    if (whileLoading) whileLoading();
    co_await engine::RealSeconds{duration / 2};
    HideLoading();
    if (afterLoading) afterLoading();
}

void GameManager::HideLoading() { canvasLoading->gameObject()->SetActive(false); }

void GameManager::ShowError(ErrorCode code, const std::string& title, const std::string& message) {
    canvasError->SetErrorCode(code, title, message);
    canvasError->gameObject()->SetActive(true);
}

void GameManager::ShowAnnouncement() { canvasAnnouncement->Show(); }

GameManager* GameManager::Create() {
    if (Instance) return Instance;
    RegisterTemplates();
    auto* root = content::Instantiate(kTemplate, nullptr);
    if (!root) return nullptr;
    root->SetLayer(kOverlayLayer);
    return root->GetComponent<GameManager>();
}

void GameManager::RegisterTemplates() {
    CanvasAnnouncement::RegisterTemplate();
    OverlayManager::RegisterTemplate();
    CanvasLoading::RegisterTemplate();
    CanvasMaintenance::RegisterTemplate();
    CanvasError::RegisterTemplate();
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        root.AddComponent<ui::RectTransform>()->Stretch();
        auto* manager = root.AddComponent<GameManager>();
        manager->canvasAnnouncement =
            content::Instantiate(CanvasAnnouncement::kTemplate, &root)->GetComponent<CanvasAnnouncement>();
        manager->overlayManager = content::Instantiate(OverlayManager::kTemplate, &root)->GetComponent<OverlayManager>();
        manager->canvasLoading = content::Instantiate(CanvasLoading::kTemplate, &root)->GetComponent<CanvasLoading>();
        manager->canvasMaintenance =
            content::Instantiate(CanvasMaintenance::kTemplate, &root)->GetComponent<CanvasMaintenance>();
        manager->canvasError = content::Instantiate(CanvasError::kTemplate, &root)->GetComponent<CanvasError>();
    });
}
