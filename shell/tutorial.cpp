// Tutorial steps.
#include "shell/tutorial.h"

#include "engine/debug_log.h"
#include "shell/dialogue_box.h"

// Plays the step's dialogue at the first enabling and then activates the next object, or activates
// it at once when the dialogue or its box is missing.
void Tutorial::OnEnable() {
    if (played_) return;
    // Set before the dialogue opens, so enabling the step again meanwhile cannot start it twice.
    played_ = true;
    engine::Ref<engine::GameObject> next = postDialogueEvent ? postDialogueEvent->ref() : engine::Ref<engine::GameObject>();
    auto advance = [next] {
        if (auto* o = next.get()) o->SetActive(true);
    };
    if (!dialogue) {
        engine::DebugLog::Warning("tutorial step " + gameObject()->name() + " has no dialogue");
        advance();
        return;
    }
    if (!DialogueBox::Instance) {
        // Without the box the chain still reaches its pointers instead of stalling.
        engine::DebugLog::Info("tutorial step " + gameObject()->name() + " skipped its dialogue: no dialogue box");
        advance();
        return;
    }
    DialogueBox::Instance->Show(*dialogue, true, advance);
}
