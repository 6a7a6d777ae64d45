// One step of a tutorial chain: a dialogue, then the next object of the chain.
#pragma once

#include <optional>

#include "data/so_dialogue.h"
#include "engine/game_object.h"

// Sits on a step object of a tutorial root. At its first activation it plays `dialogue` (its
// pre-dialogue lines) in the shared dialogue box; when that closes it activates
// `postDialogueEvent` (the next step, a pointer or a highlighted control), if there is one.
// Later activations replay nothing. Main thread only.
class Tutorial : public engine::Behaviour {
public:
    std::optional<SODialogue> dialogue;
    engine::GameObject* postDialogueEvent = nullptr;

    bool played() const { return played_; }

protected:
    void OnEnable() override;

private:
    bool played_ = false;
};
