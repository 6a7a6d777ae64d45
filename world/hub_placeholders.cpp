// Templates of the event and ninja tower screens until their subsystems build them.
#include "content/template.h"
#include "shell/audio_manager.h"
#include "world/event_screen.h"
#include "world/ninja_tower_screen.h"

void EventScreen::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        HubScreen::BuildPlaceholder(root, "Events");
        root.AddComponent<EventScreen>();
        // Shown by the manager once it holds the screen.
        root.SetActive(false);
    });
}

void NinjaTowerScreen::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        HubScreen::BuildPlaceholder(root, "Ninja Tower");
        root.AddComponent<NinjaTowerScreen>();
        root.SetActive(false);
    });
}

void NinjaTowerScreen::OnEnable() {
    if (AudioManager::Instance) AudioManager::Instance->PlayNinaTowerBgm();
}
