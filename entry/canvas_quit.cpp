// The quit and logout dialog.
#include "entry/canvas_quit.h"

#include "battle/battle_screen.h"
#include "content/template.h"
#include "data/logger.h"
#include "data/save_manager.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "entry/canvas_title_screen.h"
#include "hub/hub_navigation.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "shell/window_pop_in.h"
#include "ui/builder.h"

// One per "Game" scene: it goes with the scene, so a logout leaves none behind in the launcher.
void CanvasQuit::Awake() { engine::RegisterInstance(Instance, this); }

void CanvasQuit::OnDestroy() { engine::UnregisterInstance(Instance, this); }

// The back key opens the dialog and, pressed again, closes it, as a back key does; a popup
// shown above everything takes the key first, as the window the player is looking at.
void CanvasQuit::Update() {
    if (!engine::Input::GetKeyDown(engine::Key::Back)) return;
    if (OverlayManager::Instance && OverlayManager::Instance->Back()) return;
    Show(!IsShown());
}

bool CanvasQuit::IsShown() const { return main && main->activeSelf(); }

bool CanvasQuit::IsBattleUnderWay() {
    HubNavigation* gm = HubNavigation::Instance;
    return gm && gm->battleScreen && gm->battleScreen->gameObject()->activeInHierarchy();
}

bool CanvasQuit::IsTitleScreenUp() {
    return CanvasTitleScreen::Instance && CanvasTitleScreen::Instance->gameObject()->activeInHierarchy();
}

void CanvasQuit::Show(bool flag) {
    if (bg) bg->SetActive(flag);
    if (main) main->SetActive(flag);
    if (!flag) return;
    // The shade covers every field behind the dialog; none of them keeps the keyboard.
    if (ui::InputField* field = ui::InputField::Focused()) field->ReleaseFocus();
    if (main) PopInWindow(main);
    const bool titleScreen = IsTitleScreenUp();
    const bool battle = IsBattleUnderWay();
    const bool allowed = !battle && !titleScreen;
    if (btnLogout) btnLogout->interactable = allowed;
    if (btnQuit) btnQuit->interactable = allowed;
    // Refused buttons come with their reason; on the title screen no village is being left.
    if (title) title->text = titleScreen ? kTitleScreenTitle : battle ? kBattleTitle : kLeaveTitle;
    if (message) message->text = titleScreen ? kTitleScreenMessage : battle ? kBattleMessage : kLeaveMessage;
}

void CanvasQuit::Logout() {
    Show(false);
    if (!SaveManager::Instance) return;
    // The save's device check put the loading overlay up; the manager and its overlay outlive
    // the scene, so it comes down here or its time-out fires over the launcher.
    SaveManager::Instance->SaveGame([] {
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        engine::Scenes::Load("Launcher");
    });
}

void CanvasQuit::Quit() {
    Show(false);
    if (!SaveManager::Instance) return;
    SaveManager::Instance->SaveGame([] {
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        engine::Device::Quit();
    });
}

void CanvasQuit::TapFace() {
    if (!tapWindow) tapWindow = StartRoutine(TapWindow());
    ++tapCount;
    if (tapCount < kTapsToToggle) return;
    if (Logger::Instance) Logger::Instance->Toggle();
    Show(false);
    if (tapWindow) StopRoutine(*tapWindow);
    tapCount = 0;
    tapWindow.reset();
}

engine::Routine CanvasQuit::TapWindow() {
    co_await engine::RealSeconds{kTapWindow};
    tapCount = 0;
    tapWindow.reset();
}

void CanvasQuit::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        auto* dialog = root.AddComponent<CanvasQuit>();
        dialog->bg = build::Fill(&root, "Bg");
        dialog->bg->AddComponent<Image>()->color = pal::kShade;
        auto* close = dialog->bg->AddComponent<Button>();
        dialog->main = build::Panel(&root, "Main", {0, 0, 860, 480}, pal::kPanel);
        auto* face = build::Node(dialog->main, "Face", {0, 70, 200, 90}, {0.5f, 0});
        face->AddComponent<Image>()->color = {0, 0, 0, 0};
        auto* faceButton = face->AddComponent<Button>();
        dialog->title = build::Label(dialog->main, "Title", {0, 70, 760, 70}, kLeaveTitle, 46, TextAlign::MiddleCenter, {0.5f, 0});
        dialog->title->color = pal::kGold;
        dialog->message = build::Label(dialog->main, "Message", {0, -10, 760, 120}, kLeaveMessage, 32);
        dialog->message->color = pal::kText;
        dialog->btnLogout = build::TextButton(dialog->main, "BtnLogout", {-200, -80, 300, 90}, "Log out", pal::kButton, 34, {0.5f, 1});
        dialog->btnQuit = build::TextButton(dialog->main, "BtnQuit", {200, -80, 300, 90}, "Quit", pal::kAccent, 34, {0.5f, 1});
        dialog->btnLogout->onClick.AddListener([dialog] { dialog->Logout(); });
        dialog->btnQuit->onClick.AddListener([dialog] { dialog->Quit(); });
        faceButton->onClick.AddListener([dialog] { dialog->TapFace(); });
        close->onClick.AddListener([dialog] { dialog->Show(false); });
        dialog->bg->SetActive(false);
        dialog->main->SetActive(false);
    });
}
