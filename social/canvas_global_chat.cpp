// Global chat panel: the listener, the log, the bubble, posting and the panel's layout.
#include "social/canvas_global_chat.h"

#include <algorithm>
#include <memory>

#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/save_manager.h"
#include "engine/debug_log.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "social/chat_commands.h"
#include "social/chat_text.h"
#include "ui/builder.h"
#include "ui/rect_transform.h"

namespace {

// Keeps the panel in step with one database document: a listener started on enable hands over
// snapshots, and a snapshot replaces the whole log text instead of adding to it. Sending does not
// touch the log; the line goes out as a command and shows once a later snapshot contains it. Two
// one-second countdowns, for the send pause and the bubble, keep a flag, a remaining count and a
// routine handle that have to be reset together. Bringing the panel to the front or back changes
// only its layer and backdrop, while switching its object off ends the listening.
void Notify(const std::string& message, NoticeTone tone = NoticeTone::Info) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(message, {}, {}, false, tone);
    else engine::DebugLog::Warning("No overlay for: " + message);
}

// The log text grows with its content so the scroll view can move it.
void FitContent(ui::Text* log) {
    // Relies on the nesting built in RegisterTemplate: the log's parent is the scrolled content,
    // and the content's parent is the view. If part of that chain is absent, the size stays as it
    // is.
    if (!log) return;
    auto* content = log->gameObject()->parent();
    auto* rect = content ? content->GetComponent<ui::RectTransform>() : nullptr;
    auto* view = content ? content->parent() : nullptr;
    if (!rect || !view) return;
    const float viewHeight = ui::WorldRectOf(view).h;
    // The 24 makes room for the 12 the log is inset by at top and bottom. In a view 250 high, a
    // text of 100 leaves the content at 250 and a text of 400 makes it 424.
    rect->size.y = std::max(viewHeight, log->PreferredHeight() + 24);
}

}  // namespace

void CanvasGlobalChat::Awake() {
    canvas_ = gameObject();
    // Counts the layer the object already has as including the back order, so the first change
    // adds only the difference.
    sortingOrder_ = kBackSortingOrder;
}

// Before Awake there is no canvas and the order reads as 0.
int CanvasGlobalChat::sortingOrder() const { return canvas_ ? sortingOrder_ : 0; }

void CanvasGlobalChat::SetSortingOrder(int order) {
    if (!canvas_) return;
    // Takes the old order out of the layer and puts the new one in: layer 11 at order 1 becomes 12
    // at order 2, then 11 again. Setting the same order twice changes nothing.
    canvas_->SetLayer(canvas_->layer() - sortingOrder_ + order);
    sortingOrder_ = order;
}

void CanvasGlobalChat::OnEnable() {
    sendPauseLength_ = kSendPause;
    // The callback holds a reference that can turn empty, not a bare this, so a snapshot arriving
    // after the panel is gone is dropped.
    auto self = RefAs(this);
    if (FirebaseManager::Instance) {
        FirebaseManager::Instance->ListenToDocument(collection, document, [self](const docdb::Snapshot& snapshot) {
            if (self) self->OnSnapshot(snapshot);
        });
    } else {
        engine::DebugLog::Error("Global chat without an access layer");
    }
}

void CanvasGlobalChat::OnDisable() {
    if (FirebaseManager::Instance) FirebaseManager::Instance->StopDocumentListener(document);
    // Disabling stops the routines; their handles and counts are dropped with them.
    StopAllRoutines();
    // A flag left true would have no routine to clear it: the next enable would refuse sends and
    // never open the bubble again.
    sendPauseRunning_ = bubbleRunning_ = false;
    sendPauseRoutine_ = bubbleRoutine_ = 0;
    sendPauseLeft_ = bubbleLeft_ = 0;
}

void CanvasGlobalChat::ClearLog() {
    if (chatLog) chatLog->SetText("");
}

void CanvasGlobalChat::OnSnapshot(const docdb::Snapshot& snapshot) {
    // Cleared before the size check, so an oversized log leaves the panel blank until a later
    // snapshot arrives.
    ClearLog();
    // A missing document or one without a log reads as an empty log.
    const docdb::List* stored =
        snapshot.data ? docdb::FieldOrNull(*snapshot.data, "chat_log").if_list() : nullptr;
    // A named object, because lines is a reference and needs something that lives to the end of
    // the method; the stored list is not copied.
    const docdb::List empty;
    const docdb::List& lines = stored ? *stored : empty;

    // 1000 lines are still shown. With 1001 the panel asks for a clear and skips both log and
    // bubble for this snapshot.
    if (lines.size() > kLogLimit) {
        // A failed clear shows its error on the way back; one another client made first is
        // refused and changes nothing.
        CommandPath::Post(std::make_shared<const ChatClear>(FirebaseManager::DocumentPath(collection, document), kLogLimit),
                          {});
        return;
    }

    std::string display;
    std::string last;
    for (const docdb::Value& line : lines) {
        if (line.is_null()) continue;
        const std::string text = line.ToText();
        if (text.empty()) continue;
        // Holds the newest usable line, so null or empty entries at the end of the list do not
        // blank the bubble.
        last = std::string(ChatText::ShownForm(text));
        display += last;
        display += '\n';
    }
    StartBubble(last);
    if (chatLog) chatLog->SetText(std::move(display));
    // Must follow SetText, since it measures the new text, and come before the scrollbar, whose
    // position applies to the resized content.
    FitContent(chatLog);
    if (scrollbar) scrollbar->SetValue(1);
}

void CanvasGlobalChat::StartBubble(const std::string& text) {
    // A bubble in progress is neither replaced nor extended; lines that arrive meanwhile appear
    // only in the log.
    if (bubbleRunning_) return;
    if (chatBubbleMessage) chatBubbleMessage->SetText(text);
    if (chatBubble) {
        chatBubble->SetActive(false);
        chatBubble->SetActive(true);
    }
    bubbleLeft_ = kBubbleSeconds;
    bubbleRunning_ = true;
    bubbleRoutine_ = StartRoutine(BubbleRoutine());
}

engine::Routine CanvasGlobalChat::BubbleRoutine() {
    // Counts after waiting, so it waits at least once: from 3 it goes 2, 1, 0 and hides the bubble
    // after three seconds.
    do {
        co_await engine::Seconds{1};
        --bubbleLeft_;
    } while (bubbleLeft_ > 0);
    if (chatBubble) chatBubble->SetActive(false);
    bubbleRunning_ = false;
    bubbleRoutine_ = 0;
}

void CanvasGlobalChat::SendMessage() {
    const std::string typed = chatInput ? chatInput->text() : std::string();
    if (typed.empty()) return;
    // Filtering comes first so that the masking sees the text in the form in which it is posted.
    const std::string message = ChatText::MaskWords(ChatText::KeepGlobalChatCharacters(typed), badWords);

    SaveManager* saves = SaveManager::Instance;
    const PlayerData* player = saves && saves->data ? &*saves->data : nullptr;
    // Missing save data is refused just like a low level; 9 is refused, 10 passes. Both refusals
    // return before the input is cleared, so the player keeps the typed text.
    if (!player || player->level < kMinLevel) return Notify(kLevelMessage, NoticeTone::Error);
    if (sendPauseRunning_) return Notify(kTooFastMessage, NoticeTone::Error);

    const std::string line =
        ChatText::PlayerLine(FirebaseManager::OwnNameColor(), player->name, message, ChatText::NewKey());
    Post(line);
    // The pause begins with the post, not with its result, so a failed post also costs the wait.
    sendPauseLeft_ = sendPauseLength_;
    sendPauseRunning_ = true;
    sendPauseRoutine_ = StartRoutine(SendPauseRoutine());
    if (chatInput) chatInput->SetText("");
}

void CanvasGlobalChat::Post(const std::string& line) {
    // The outcome is not awaited: a lost post is simply missing from the next snapshot.
    CommandPath::Post(std::make_shared<const ChatPost>(FirebaseManager::DocumentPath(collection, document), line), {});
}

// Skips the level, pause and masking rules of SendMessage, and being static it works without a
// panel.
void CanvasGlobalChat::PostSystemLine(const std::string& text) { Post(ChatText::SystemLine(text, ChatText::NewKey())); }

engine::Routine CanvasGlobalChat::SendPauseRoutine() {
    // Checks before waiting, unlike the bubble: a length of 0 would end at once, while 3 waits
    // three times.
    while (sendPauseLeft_ >= 1) {
        co_await engine::Seconds{1};
        --sendPauseLeft_;
    }
    sendPauseRunning_ = false;
    sendPauseRoutine_ = 0;
}

void CanvasGlobalChat::ShowChat() {
    SetSortingOrder(kFrontSortingOrder);
    if (bg) bg->SetActive(true);
    StartRoutine(FocusLogRoutine());
}

engine::Routine CanvasGlobalChat::FocusLogRoutine() {
    // Waits until the frame's other changes are in, so the view and the text are measured in their
    // final state.
    co_await engine::EndOfFrame{};
    FitContent(chatLog);
    if (scrollbar) scrollbar->SetValue(1);
}

// The object stays active, so the listener and the bubble go on working behind other screens.
void CanvasGlobalChat::HideChat() {
    SetSortingOrder(kBackSortingOrder);
    if (bg) bg->SetActive(false);
}

void CanvasGlobalChat::Close() {
    // Restores the back order first; otherwise the panel would still be at the front when switched
    // on again. The deactivation then runs OnDisable, which stops the listener.
    HideChat();
    gameObject()->SetActive(false);
}

void CanvasGlobalChat::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();

        // The dimmed backdrop of the chat brought to the front; a tap on it sends it back.
        auto* backdrop = build::Fill(&root, "Background");
        backdrop->AddComponent<Image>()->color = pal::kShade;
        auto* backdropTap = backdrop->AddComponent<Button>();
        // Hidden to match the back order the panel starts with; ShowChat and HideChat change the
        // two together.
        backdrop->SetActive(false);

        auto* panel = build::Panel(&root, "ChatPanel", {40, 0, 760, 460}, pal::kPanel, {0, 0.5f});
        panel->GetComponent<RectTransform>()->pivot = {0, 0.5f};
        panel->GetComponent<Image>()->cornerRadius = 20;
        build::Panel(panel, "Accent", {0, 0, 760, 10}, pal::kAccent, {0.5f, 0})->GetComponent<RectTransform>()->pivot = {0.5f, 0};
        auto* title = build::Label(panel, "Title", {-50, 50, 600, 60}, "Global Chat", 40, TextAlign::MiddleLeft, {0.5f, 0});
        title->color = pal::kGold;
        title->bold = true;
        auto* close = build::TextButton(panel, "Close", {-50, 50, 64, 64}, "X", pal::kButton, 32, {1, 0});

        auto* view = build::Node(panel, "LogView", {-14, -5, 700, 250}, {0.5f, 0.5f});
        view->AddComponent<Image>()->color = {0, 0, 0, 0.35f};
        auto* scroll = view->AddComponent<ScrollRect>();
        auto* content = build::Node(view, "Content", {0, 0, 680, 250}, {0.5f, 0});
        content->GetComponent<RectTransform>()->pivot = {0.5f, 0};
        scroll->content = content;
        auto* log = build::Label(content, "ChatLog", {0, 0, 0, 0}, "", 28, TextAlign::UpperLeft);
        log->GetComponent<RectTransform>()->Stretch(12, 12, 12, 12);

        auto* bar = build::Panel(panel, "Scrollbar", {-24, -5, 16, 250}, pal::kPanelLight, {1, 0.5f});
        auto* scrollbar = bar->AddComponent<Scrollbar>();
        // SetValue on the bar is how the code above scrolls the log: this listener passes the
        // value on to the view.
        scrollbar->onValueChanged.AddListener([scroll](float v) { scroll->SetVerticalNormalizedPosition(v); });

        auto* input = build::Input(panel, "ChatInput", {-80, -60, 560, 80}, "Say something...", {0.5f, 1});
        input->characterLimit = 120;
        auto* send = build::TextButton(panel, "Send", {300, -60, 120, 80}, "Send", pal::kAccent, 30, {0.5f, 1});

        // Below the hub's bottom row, and never in the way of a tap.
        auto* bubble = build::Panel(&root, "ChatBubble", {40, -60, 760, 90}, {0, 0, 0, 0.7f}, {0, 1});
        bubble->GetComponent<RectTransform>()->pivot = {0, 0.5f};
        bubble->GetComponent<Image>()->cornerRadius = 18;
        bubble->GetComponent<Image>()->raycastTarget = false;
        auto* bubbleText = build::Label(bubble, "Message", {0, 0, 720, 80}, "", 28, TextAlign::MiddleLeft);
        bubble->SetActive(false);

        auto* chat = root.AddComponent<CanvasGlobalChat>();
        chat->chatLog = log;
        chat->chatInput = input;
        chat->chatBubbleMessage = bubbleText;
        chat->chatBubble = bubble;
        chat->scrollbar = scrollbar;
        chat->bg = backdrop;
        // Used by SendMessage only; system lines are not masked.
        chat->badWords = {"damn", "idiot", "stupid"};
        send->onClick.AddListener([chat] { chat->SendMessage(); });
        close->onClick.AddListener([chat] { chat->Close(); });
        backdropTap->onClick.AddListener([chat] { chat->HideChat(); });
        // The title is also the control that brings the chat forward, so the label itself has to
        // receive taps.
        title->raycastTarget = true;
        auto* titleTap = title->gameObject()->AddComponent<Button>();
        titleTap->onClick.AddListener([chat] { chat->ShowChat(); });
    });
}
