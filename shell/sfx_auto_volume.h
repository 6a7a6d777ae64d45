// Makes a stand-alone sound source follow the sound-effect volume of the settings screen.
#pragma once

#include "engine/audio.h"
#include "engine/game_object.h"

// Sits beside an AudioSource; applies the volume once, when its object is created.
class SfxAutoVolume : public engine::Behaviour {
public:
    // A source on the "SFX" group takes the settings screen's sound-effect slider value as its
    // volume; any other source, or no settings screen, is left as it is.
    static void ApplySfxVolume(engine::AudioSource* source);

protected:
    void Awake() override;
};
