// Game manager: the global screens and their operations.
#include "shell/game_manager.h"

#include "backend/firebase_manager.h"
#include "battle/animation_event.h"
#include "battle/battle_screen.h"
#include "content/template.h"
#include "economy/ad_manager.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "guild/guild_screen.h"
#include "hub/canvas_player_status.h"
#include "player/canvas_team.h"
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
#include "shell/tutorial.h"
#include "social/canvas_global_chat.h"
#include "ui/builder.h"
#include "world/canvas_dialogue.h"
#include "world/event_screen.h"
#include "world/ninja_tower_screen.h"
#include "world/village_screen.h"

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

void GameManager::ShowErrorNotice(const std::string& message) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(message, {}, {}, false, NoticeTone::Error);
    else engine::DebugLog::Warning(message);
}

void GameManager::ShowAnnouncement() { canvasAnnouncement->Show(); }

void GameManager::PostSystemChatMessage(const std::string& text) { CanvasGlobalChat::PostSystemLine(text); }

void GameManager::SetFps(int fps) {
    targetFps = fps;
    if (engine::Engine::Exists()) engine::Engine::Current().SetTargetFrameRate(fps);
}

void GameManager::SetAsReward(engine::GameObject* object, const ItemDetails& details) {
    if (!object) return;
    // Components cannot be removed one by one, so a preview already there takes the record.
    auto* preview = object->GetComponent<RewardPreview>();
    if (!preview) preview = object->AddComponent<RewardPreview>();
    preview->SetData(details);
}

GameManager* GameManager::Create() {
    if (Instance) return Instance;
    RegisterTemplates();
    auto* root = content::Instantiate(kTemplate, nullptr);
    if (!root) return nullptr;
    root->SetLayer(kOverlayLayer);
    return root->GetComponent<GameManager>();
}

namespace {

// The once-per-character tutorials: a step that plays its lines, then a closing card whose
// button ends the tutorial through its animation-event receiver.
void BuildTutorials(engine::GameObject* parent, std::vector<engine::GameObject*>& out) {
    using namespace ui;
    namespace pal = build::palette;
    static constexpr const char* kNames[] = {"FirstPlay", "PostFirstMission", "Level2Reached", "Level3Reached",
                                             "Level20Reached"};
    static constexpr const char* kLines[] = {
        "Welcome to the village. Take on missions to grow stronger.",
        // Shown on a later visit at level 1, with or without a mission behind the player.
        "The Kage room gives missions: each one finished brings you closer to the next level.",
        // The academy's first jutsu beyond the starting ones asks for level 5; stat points come with every level.
        "Level 2: five new stat points wait on the profile screen.",
        "Level 3: teammates can now join your missions.",
        "Level 20: the Chunin exam is open to you.",
    };
    auto* holder = build::Fill(parent, "Tutorials");
    for (int i = 0; i < GameManager::kTutorialCount; ++i) {
        auto* root = build::Fill(holder, std::string("Tutorial") + kNames[i]);
        auto* step = build::Fill(root, "Step");
        auto* tutorial = step->AddComponent<Tutorial>();
        SODialogue dialogue;
        dialogue.id = std::string("tutorial_") + kNames[i];
        // The instructor who met the new student at the creation teaches the village too.
        dialogue.characters.push_back({{"pictures/catalogue/portraits/instructor_haruvel.png"}, "Instructor Haruvel"});
        dialogue.preDialogues.push_back({"Instructor Haruvel", kLines[i], {}});
        tutorial->dialogue = dialogue;
        auto* closing = build::Panel(root, "Closing", {0, -160, 1100, 260}, pal::kPanel, {0.5f, 1});
        auto* receiver = closing->AddComponent<AnimationEvent>();
        build::Label(closing, "Line", {0, -40, 1000, 120}, kLines[i], 34)->autoSize = true;
        auto* done = build::TextButton(closing, "BtnDone", {0, -50, 260, 80}, "Got it", pal::kButton, 32, {0.5f, 1});
        done->onClick.AddListener([receiver] { receiver->Hide(); });
        closing->SetActive(false);
        tutorial->postDialogueEvent = closing;
        root->SetActive(false);
        out.push_back(root);
    }
}

}  // namespace

void GameManager::RegisterTemplates() {
    BattleScreen::RegisterTemplate();
    CanvasDialogue::RegisterTemplate();
    CanvasPlayerStatus::RegisterTemplate();
    VillageScreen::RegisterTemplate();
    EventScreen::RegisterTemplate();
    GuildScreen::RegisterTemplate();
    NinjaTowerScreen::RegisterTemplate();
    AudioManager::RegisterTemplate();
    CanvasSettings::RegisterTemplate();
    CanvasTransition::RegisterTemplate();
    CanvasAnnouncement::RegisterTemplate();
    OverlayManager::RegisterTemplate();
    CanvasLoading::RegisterTemplate();
    CanvasMaintenance::RegisterTemplate();
    CanvasError::RegisterTemplate();
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        root.AddComponent<ui::RectTransform>()->Stretch();
        auto* manager = root.AddComponent<GameManager>();
        // Shared widgets (hub widgets): below every popup and overlay.
        content::Instantiate(AudioManager::kTemplate, &root);
        engine::GameObject::Create("CameraManager", &root)->AddComponent<CameraManager>();
        engine::GameObject::Create("AdManager", &root)->AddComponent<AdManager>();
        CanvasTeam::showInterstitialAd = [](const std::string& adId, std::function<void()> closed) {
            if (AdManager::Instance) AdManager::Instance->PlayInterstitial(adId, std::move(closed));
        };
        manager->battleScreen = content::Instantiate(BattleScreen::kTemplate, &root)->GetComponent<BattleScreen>();
        // Above the battle and the village, below the transition and every popup.
        content::Instantiate(CanvasDialogue::kTemplate, &root);
        BuildTutorials(&root, manager->tutorials);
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
