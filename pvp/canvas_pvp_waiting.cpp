// The waiting overlay's count and its connection check.
#include "pvp/canvas_pvp_waiting.h"

#include "data/text_format.h"
#include "engine/time.h"
#include "pvp/canvas_pvp_timer.h"
#include "pvp/live_pvp_system.h"
#include "shell/game_manager.h"
#include "ui/builder.h"
#include "ui/text.h"
#include "ui/widgets.h"

void CanvasPvpWaiting::Show(const std::string& text) {
    baseText = text;
    tickTimer = 0;
    secondsWaited = 0;
    if (waitText) waitText->text = text;
    gameObject()->SetActive(true);
}

void CanvasPvpWaiting::Hide() { gameObject()->SetActive(false); }

void CanvasPvpWaiting::Update() {
    if (tickTimer > 1.0) {
        secondsWaited += 1;
        tickTimer = 0;
        if (waitText) waitText->text = TextFormat::Format(kCountFormat, baseText, static_cast<int>(secondsWaited));
    }
    if (secondsWaited >= kCheckAfter) {
        CheckConnection();
        return;
    }
    tickTimer += engine::Time::deltaTime();
}

void CanvasPvpWaiting::CheckConnection() {
    // Hidden first, so the check runs once per wait whatever the probe takes. The turn timer
    // stops with it: the probe may take seconds, and an overrun abort meanwhile would decide
    // the match before the check does. Without a connection the manager's error screen ends
    // the game's session anyway.
    Hide();
    if (LivePvpSystem* pvp = LivePvpSystem::Instance) {
        if (CanvasPvpTimer* timer = pvp->Timer()) timer->Hide();
    }
    GameManager* manager = GameManager::Instance;
    if (!manager) return;
    manager->ShowLoading(kCheckingText);
    // Without a connection the manager shows its own error and the match is left as it is:
    // this device cannot tell the room anything.
    manager->EnsureInternetConnection([] {
        if (LivePvpSystem::Instance) LivePvpSystem::Instance->OpponentDisconnected();
        if (GameManager::Instance) GameManager::Instance->HideLoading();
    });
}

CanvasPvpWaiting* CanvasPvpWaiting::Build(engine::GameObject* parent) {
    namespace build = ui::build;
    namespace pal = ui::build::palette;
    // A band under the turn timer, above the fighters and clear of the command menu; it lets
    // every tap through.
    auto* root = build::Panel(parent, "CanvasPvpWaiting", {0, 335, 760, 70}, pal::kShade, {0.5f, 0});
    if (auto* shade = root->GetComponent<ui::Image>()) shade->raycastTarget = false;
    auto* waiting = root->AddComponent<CanvasPvpWaiting>();
    waiting->waitText = build::Label(root, "WaitText", {0, 0, 720, 56}, "", 34);
    root->SetActive(false);
    return waiting;
}
