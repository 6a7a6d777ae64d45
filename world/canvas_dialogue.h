// The one dialogue box: a scripted conversation shown line by line with its speakers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/so_dialogue.h"
#include "engine/game_object.h"
#include "shell/dialogue_box.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Types each line out letter by letter; a tap on the box completes the line or goes on; the skip
// button (never the first time a conversation is shown on the device, never when the
// conversation forbids it) ends it at once. When the last line is passed or skipped the
// caller's action runs, once. The first box created registers itself as `Instance`. A Show
// while a conversation runs replaces it without running the first one's action. Main thread only.
class CanvasDialogue : public engine::Behaviour, public DialogueBox {
public:
    static constexpr const char* kTemplate = "CanvasDialogue";
    static constexpr double kLetterSeconds = 0.02;
    static constexpr double kBlinkSeconds = 0.5;
    static constexpr const char* kPlayerNameTag = "[playername]";
    static constexpr const char* kNoPlayerName = "PlayerName";
    // The speaker that is the player: shown with the played character's own face and hair.
    static constexpr const char* kPlayerSpeaker = "You";

    static inline CanvasDialogue* Instance = nullptr;

    ui::Image* personImage = nullptr;
    // The played character's hair over the portrait while the player speaks.
    ui::Image* personHair = nullptr;
    ui::Text* personName = nullptr;
    ui::Text* dialogue = nullptr;
    ui::Image* arrow = nullptr;
    // The root of the box, shown while a conversation runs.
    engine::GameObject* bg = nullptr;
    ui::Button* btnSkip = nullptr;
    ui::Image* supportingImage = nullptr;

    std::optional<SODialogue> current;
    std::vector<Dialogue> lines;
    int lineIndex = 0;
    std::string fullText;
    bool lineDone = false;
    bool stopTyping = false;
    std::function<void()> onFinish;
    bool noSkip = false;

    void Show(const SODialogue& conversation, bool pre, std::function<void()> finish) override;
    // A tap on the box.
    void Next();
    // The skip button.
    void Skip();
    void ShowArrow(bool on);
    bool Running() const { return bg && bg->activeSelf(); }

    static void RegisterTemplate();
    // Whether a speaker is the player ("You", or a name that holds the player-name tag).
    static bool IsPlayerSpeaker(const DialogueCharacter& speaker);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void UpdateSkipButton();
    void ShowDialogue();
    void Finish();
    engine::Routine DisplayDialogue();
    engine::Routine NextLine();
    engine::Routine Blink();
    engine::RoutineId typingRoutine_ = 0;
    engine::RoutineId blinkRoutine_ = 0;
};
