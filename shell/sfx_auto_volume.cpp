// Sound-effect volume for stand-alone sources.
#include "shell/sfx_auto_volume.h"

#include "shell/canvas_settings.h"
#include "shell/game_manager.h"

// Copies the sound-effect slider value to a source in the "SFX" group; the value is taken once, so
// later slider moves need another call.
void SfxAutoVolume::ApplySfxVolume(engine::AudioSource* source) {
    if (!source || source->group != "SFX") return;
    if (!GameManager::Instance || !GameManager::Instance->canvasSettings) return;
    source->volume = GameManager::Instance->canvasSettings->GetSfxSliderValue();
}

void SfxAutoVolume::Awake() { ApplySfxVolume(GetComponent<engine::AudioSource>()); }
