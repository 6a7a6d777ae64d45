// The template of the ninja tower screen until its subsystem builds it.
#include "content/template.h"
#include "shell/audio_manager.h"
#include "world/ninja_tower_screen.h"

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
