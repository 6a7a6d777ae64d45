// What the shell asks of the shared dialogue box, so tutorials can run before it exists.
#pragma once

#include <functional>

#include "data/so_dialogue.h"

// The world's dialogue screen implements this and registers itself as `Instance` when it is
// created; tests register a stand-in. Main thread only.
class DialogueBox {
public:
    virtual ~DialogueBox() = default;

    // Plays a copy of the record line by line: its pre-dialogue lines when the flag is set,
    // its post-dialogue lines otherwise; `onEnd` runs when the dialogue closes.
    virtual void Show(const SODialogue& dialogue, bool usePreDialogues, std::function<void()> onEnd) = 0;

    // The registered dialogue box, or none; not owned.
    static inline DialogueBox* Instance = nullptr;
};
