// The dialogues an exam stage carries.
#include "exams/stage_dialogue.h"

#include <string>

#include "data/content_catalogue.h"
#include "engine/debug_log.h"
#include "shell/dialogue_box.h"

// Existing lines of either kind, opening or closing, make the call do nothing, so it can be
// repeated. A missing catalogue returns without a log; an id the catalogue does not know is
// logged.
void LoadStageDialogue(SODialogue& dialogue, std::string_view id) {
    if (!dialogue.preDialogues.empty() || !dialogue.postDialogues.empty()) return;
    if (!ContentCatalogue::Instance) return;
    if (auto found = ContentCatalogue::Instance->GetDialogue(id)) {
        dialogue = std::move(*found);
        return;
    }
    engine::DebugLog::Warning("exam stage dialogue " + std::string(id) + " is not in the content");
}

void PlayStageDialogue(const SODialogue& dialogue, std::function<void()> onEnd) {
    // Closing lines alone do not count here: such a dialogue goes straight to onEnd.
    if (!DialogueBox::Instance || dialogue.preDialogues.empty()) {
        if (onEnd) onEnd();
        return;
    }
    DialogueBox::Instance->Show(dialogue, true, std::move(onEnd));
}
