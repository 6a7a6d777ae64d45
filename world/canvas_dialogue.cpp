// The dialogue box.
#include "world/canvas_dialogue.h"

#include "content/template.h"
#include "data/item_manager.h"
#include "data/save_manager.h"
#include "engine/debug_log.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "hub/canvas_player_status.h"
#include "shell/game_utility.h"
#include "ui/builder.h"

namespace {

// Plays a scripted conversation in one box, typing each line out and waiting for taps. Show picks
// the lines and stores the caller's action, ShowDialogue sets up the speaker and starts the typing
// routine, and Next either completes the line or moves to the following one. The last tap and Skip
// both end in Finish, which hides the box and runs the action. Typing and the wait between lines
// share one routine id, so starting one must first stop the other. The background's active flag is
// what tells whether a conversation is running.
std::string ReplaceAll(std::string text, const std::string& tag, const std::string& with) {
    // The search resumes behind the inserted text, so a player name that itself contains the tag
    // is not replaced again without end.
    for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + with.size()))
        text.replace(at, tag.size(), with);
    return text;
}

std::string PlayerName() {
    const PlayerData* data = Played();
    return data ? data->name : CanvasDialogue::kNoPlayerName;
}

}  // namespace

// The hub's tutorials and the title screen reach the box through the shell's interface.
void CanvasDialogue::Awake() {
    // The interface slot is filled only if this box was accepted as Instance, so both point to the
    // same box.
    if (engine::RegisterInstance(Instance, this)) engine::RegisterInstance<DialogueBox>(DialogueBox::Instance, this);
}

void CanvasDialogue::OnDestroy() {
    engine::UnregisterInstance<DialogueBox>(DialogueBox::Instance, this);
    engine::UnregisterInstance(Instance, this);
}

void CanvasDialogue::Show(const SODialogue& conversation, bool pre, std::function<void()> finish) {
    const std::vector<Dialogue>& chosen = pre ? conversation.preDialogues : conversation.postDialogues;
    if (chosen.empty()) {
        // Nothing to say: the caller goes on as after the last line.
        engine::DebugLog::Warning("dialogue " + conversation.id + " has no lines to show");
        if (finish) finish();
        return;
    }
    // Any typing left from a conversation being replaced is stopped before its lines and index are
    // overwritten.
    StopRoutine(typingRoutine_);
    noSkip = conversation.noSkipButton;
    lineIndex = 0;
    current = conversation;
    // Needs noSkip and current to be set already, since it reads both.
    UpdateSkipButton();
    onFinish = std::move(finish);
    lines = chosen;
    ShowDialogue();
    if (bg) bg->SetActive(true);
}

// Uses the conversation id as a key in the device's settings. On the first showing the key is
// missing, so it is written and no skip is offered; on later showings the button depends on noSkip
// alone.
void CanvasDialogue::UpdateSkipButton() {
    bool offered = false;
    if (engine::Settings::HasKey(current->id)) {
        offered = !noSkip;
    } else {
        engine::Settings::SetInt(current->id, 1);
        engine::Settings::Save();
    }
    if (btnSkip) btnSkip->gameObject()->SetActive(offered);
}

bool CanvasDialogue::IsPlayerSpeaker(const DialogueCharacter& speaker) {
    return speaker.name == kPlayerSpeaker || speaker.name.find(kPlayerNameTag) != std::string::npos;
}

void CanvasDialogue::ShowDialogue() {
    // Relies on the index being in range: Show turns away an empty list, and Next compares with
    // the size before it asks for another line.
    const Dialogue& line = lines[static_cast<std::size_t>(lineIndex)];
    // The first character with a matching name wins. A line without a match is still shown, with
    // an empty portrait.
    const DialogueCharacter* speaker = nullptr;
    for (const DialogueCharacter& c : current->characters) {
        if (c.name == line.charName) {
            speaker = &c;
            break;
        }
    }
    if (!speaker) engine::DebugLog::Warning("dialogue " + current->id + " names no speaker " + line.charName);
    const std::string name = PlayerName();
    ShowArrow(false);
    lineDone = false;
    if (dialogue) dialogue->text.clear();
    // The name is put in before typing begins, so the letters are counted on the final text and
    // the tag is never seen half typed.
    fullText = ReplaceAll(line.dialogue, kPlayerNameTag, name);
    if (personImage) {
        personImage->sprite = speaker ? speaker->sprite.reference : std::string();
        personImage->preserveAspect = true;
    }
    // The player speaks with the played character's face and hair, not the authored stand-in.
    std::string hair;
    const PlayerData* played = Played();
    // Tests the speaker's authored name, in which the tag is still unreplaced.
    if (speaker && IsPlayerSpeaker(*speaker) && played && personImage) {
        personImage->sprite = GameUtility::IsFemale() ? CanvasPlayerStatus::kPortraitFemale : CanvasPlayerStatus::kPortraitMale;
        if (ItemManager::Instance) {
            if (std::optional<SOHair> worn = ItemManager::Instance->GetHair(played->hairId)) hair = worn->hair.reference;
        }
    }
    if (personHair) {
        personHair->sprite = hair;
        personHair->preserveAspect = true;
        // Hair is empty for other speakers, which hides the player's hair left over from an
        // earlier line.
        personHair->gameObject()->SetActive(!hair.empty());
    }
    if (personName) personName->text = ReplaceAll(line.charName, kPlayerNameTag, name);
    if (supportingImage) {
        const bool has = line.supportingImage.IsSet();
        supportingImage->gameObject()->SetActive(has);
        if (has) {
            supportingImage->sprite = line.supportingImage.reference;
            supportingImage->preserveAspect = true;
        }
    }
    StopRoutine(typingRoutine_);
    typingRoutine_ = StartRoutine(DisplayDialogue());
}

engine::Routine CanvasDialogue::DisplayDialogue() {
    std::size_t shown = 0;
    while (true) {
        if (shown >= fullText.size() || stopTyping) {
            lineDone = true;
            ShowArrow(true);
            co_return;
        }
        // Whole UTF-8 sequences, so a half letter is never drawn.
        std::size_t next = shown + 1;
        while (next < fullText.size() && (static_cast<unsigned char>(fullText[next]) & 0xC0) == 0x80) ++next;
        shown = next;
        if (dialogue) dialogue->text = fullText.substr(0, shown);
        // At 0.02 seconds a letter, a line of 50 letters takes about one second.
        co_await engine::Seconds{kLetterSeconds};
    }
}

void CanvasDialogue::Next() {
    if (!Running()) return;
    StopRoutine(typingRoutine_);
    // The first tap during typing shows the full text and sets lineDone; the next tap moves on.
    // With three lines, the tap that raises the index from 2 to 3 finishes the conversation.
    if (lineDone) {
        ++lineIndex;
        if (lineIndex >= static_cast<int>(lines.size())) return Finish();
        typingRoutine_ = StartRoutine(NextLine());
        return;
    }
    ShowArrow(true);
    if (dialogue) dialogue->text = fullText;
    lineDone = true;
}

engine::Routine CanvasDialogue::NextLine() {
    stopTyping = true;
    co_await engine::EndOfFrame{};
    stopTyping = false;
    // Comes last because it stops the routine held in typingRoutine_, which is this one by now,
    // and stores the new typing routine there.
    ShowDialogue();
}

void CanvasDialogue::Skip() {
    if (!Running()) return;
    StopRoutine(typingRoutine_);
    Finish();
}

void CanvasDialogue::Finish() {
    ShowArrow(false);
    // Taken first: the action may start the next conversation.
    auto finish = std::exchange(onFinish, nullptr);
    // Hidden before the action runs. If the action calls Show, hiding afterwards would close the
    // new conversation.
    if (bg) bg->SetActive(false);
    if (finish) finish();
}

void CanvasDialogue::ShowArrow(bool on) {
    if (!arrow) return;
    // The old blink is stopped before another is started, so two routines never drive the arrow's
    // colour together.
    StopRoutine(blinkRoutine_);
    blinkRoutine_ = 0;
    arrow->gameObject()->SetActive(on);
    if (on) blinkRoutine_ = StartRoutine(Blink());
}

engine::Routine CanvasDialogue::Blink() {
    // From clear to white in half a second and back, until hidden.
    double t = 0;
    while (true) {
        const double phase = t / kBlinkSeconds;
        // Even halves fade in and odd halves fade out. At t = 0.6 the phase is 1.2, so half is 1
        // and k becomes 1 - 0.2 = 0.8.
        const int half = static_cast<int>(phase);
        float k = static_cast<float>(phase - half);
        if (half % 2 == 1) k = 1 - k;
        arrow->color = {k, k, k, k};
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
    }
}

void CanvasDialogue::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        auto* box = root.AddComponent<CanvasDialogue>();
        // The box covers the screen so that a tap anywhere goes on, as on a phone.
        auto* bg = build::Fill(&root, "Bg");
        bg->AddComponent<Image>()->color = pal::kShade;
        auto* tap = bg->AddComponent<Button>();
        tap->onClick.AddListener([box] { box->Next(); });
        box->bg = bg;
        box->supportingImage = build::Node(bg, "SupportingImage", {0, -120, 640, 360}, {0.5f, 0.5f})->AddComponent<Image>();
        // The pictures and the panel ignore presses so that a tap on them reaches the background
        // button, which calls Next.
        box->supportingImage->raycastTarget = false;
        auto* panel = build::Panel(bg, "Box", {0, -190, 1600, 300}, pal::kPanel, {0.5f, 1});
        panel->GetComponent<Image>()->raycastTarget = false;
        box->personImage = build::Node(panel, "Person", {150, 0, 220, 260}, {0, 0.5f})->AddComponent<Image>();
        box->personImage->raycastTarget = false;
        // Drawn on the portrait's own canvas, so it covers the portrait exactly.
        box->personHair = build::Fill(box->personImage->gameObject(), "Hair")->AddComponent<Image>();
        box->personHair->raycastTarget = false;
        box->personHair->gameObject()->SetActive(false);
        box->personName = build::Label(panel, "Name", {650, 40, 700, 56}, "", 38, TextAlign::MiddleLeft, {0, 0});
        box->personName->color = pal::kGold;
        box->dialogue = build::Label(panel, "Line", {890, 170, 1180, 180}, "", 34, TextAlign::UpperLeft, {0, 0});
        auto* arrow = build::Node(panel, "Arrow", {-50, -40, 36, 36}, {1, 1});
        box->arrow = arrow->AddComponent<Image>();
        box->arrow->raycastTarget = false;
        arrow->SetActive(false);
        box->btnSkip = build::TextButton(bg, "BtnSkip", {-130, 70, 200, 76}, "Skip", pal::kButton, 32, {1, 0});
        box->btnSkip->onClick.AddListener([box] { box->Skip(); });
        box->btnSkip->gameObject()->SetActive(false);
        // Only the background is switched off. The component on the root stays able to run
        // routines, and Running reports false until Show.
        bg->SetActive(false);
    });
}
