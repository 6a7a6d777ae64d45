// A dialogue box the test closes itself, standing in for the world's one while a stage runs.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "shell/dialogue_box.h"

namespace testing_support {

class StageDialogueBox : public DialogueBox {
public:
    void Install() {
        previous_ = DialogueBox::Instance;
        DialogueBox::Instance = this;
    }
    void Uninstall() {
        if (DialogueBox::Instance == this) DialogueBox::Instance = previous_;
    }
    // A second Show replaces the first without its action, as the world's box does.
    void Show(const SODialogue& dialogue, bool usePreDialogues, std::function<void()> onEnd) override {
        showing_ = dialogue.id;
        pre_ = usePreDialogues;
        pending_ = std::move(onEnd);
    }
    // The id of the dialogue up now; empty when none is.
    const std::string& Showing() const { return showing_; }
    bool OpeningLines() const { return pre_; }
    // The player reaches the end of the dialogue.
    void Close() {
        showing_.clear();
        auto end = std::move(pending_);
        pending_ = nullptr;
        if (end) end();
    }

private:
    DialogueBox* previous_ = nullptr;
    std::string showing_;
    bool pre_ = false;
    std::function<void()> pending_;
};

}  // namespace testing_support
