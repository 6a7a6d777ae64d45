// World chat panel: connection state, the log, sending with its pause, and the layout.
#include "social/canvas_world_chat.h"

#include <algorithm>

#include "content/template.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "engine/time.h"
#include "hub/canvas_player_status.h"
#include "shell/overlay_manager.h"
#include "social/chat_text.h"
#include "ui/builder.h"
#include "ui/rect_transform.h"
#include "ui/rich_text.h"

namespace {

// The name the status bar shows, as a player reads it; the played character's without a bar.
std::string CharacterName(const PlayerData& player) {
    const CanvasPlayerStatus* status = CanvasPlayerStatus::Instance;
    // The bar's text can carry markup, which is stripped so that it does not travel into the chat;
    // an empty bar text falls back to the saved name.
    if (status && status->playerName && !status->playerName->text.empty())
        return ui::StripRichText(status->playerName->text);
    return player.name;
}

}  // namespace

void CanvasWorldChat::Awake() {
    engine::RegisterInstance(Instance, this);
    // Without a client the panel is still registered as the instance, but nothing is hooked up and
    // it neither receives nor sends.
    if (!wsClient) return;
    auto self = RefAs(this);
    // The client's callbacks test a reference first, so an event that comes after the panel is
    // gone does nothing.
    wsClient->OnReceive = [self](const services::ChatFrame& frame) {
        if (self) self->AddLine(frame.text, frame.kind);
    };
    wsClient->OnOpen = [self] {
        if (!self) return;
        // Only state is stored here. OpenConnection reads connected_, and Update paints the colour
        // at its next refresh, so the dot changes slightly later than the connection.
        self->connected_ = true;
        self->statusColor_ = kOnline;
    };
    wsClient->OnClose = [self] {
        if (!self) return;
        self->connected_ = false;
        self->statusColor_ = kOffline;
    };
}

void CanvasWorldChat::OnDestroy() { engine::UnregisterInstance(Instance, this); }

void CanvasWorldChat::OnEnable() { OpenConnection(); }

void CanvasWorldChat::OnDisable() {
    // Disabling has stopped the routines already; the panel comes back usable.
    pauseRoutine_ = 0;
    // These two lines do what the end of PauseRoutine would have done; a panel hidden during the
    // pause would otherwise return with its input locked.
    if (timeout) timeout->gameObject()->SetActive(false);
    if (chatInput) chatInput->interactable = true;
    if (onlineStatus) onlineStatus->gameObject()->SetActive(false);
    // If the connection is still open at the next enable, OpenConnection returns early and leaves
    // the dot hidden. Clearing this flag lets Update start the blink again, and the blink ends by
    // showing the dot.
    blinkStarted_ = false;
}

void CanvasWorldChat::OpenConnection() {
    // Makes repeated enabling harmless: an open connection or one being set up is left alone.
    if (connected_ || !wsClient || wsClient->IsConnecting()) return;
    if (onlineStatus) onlineStatus->gameObject()->SetActive(true);
    wsClient->ConnectToServer();
}

void CanvasWorldChat::CloseConnection() {
    // connected_ is not changed here; it turns false when the client reports the close through
    // OnClose.
    if (wsClient) wsClient->CloseConnection();
}

void CanvasWorldChat::Update() {
    // The time is added after the test, so a refresh comes on the first frame that finds the sum
    // above the interval.
    if (refreshTimer_ > kRefreshInterval) {
        if (onlineStatus) onlineStatus->color = statusColor_;
        // One blink per enable; later refreshes only renew the colour.
        if (!blinkStarted_) {
            blinkStarted_ = true;
            StartRoutine(BlinkRoutine());
        }
        refreshTimer_ = 0;
    }
    refreshTimer_ += engine::Time::deltaTime();
}

// A single blink: off for a second, then on for good. The dot is checked once, at the start.
engine::Routine CanvasWorldChat::BlinkRoutine() {
    if (!onlineStatus) co_return;
    onlineStatus->gameObject()->SetActive(false);
    co_await engine::Seconds{1};
    onlineStatus->gameObject()->SetActive(true);
}

void CanvasWorldChat::AddLine(std::string_view received, services::ChatLineKind kind) {
    if (!chatLog) return;
    const std::string line = ChatText::ShownWorldLine(received, kind == services::ChatLineKind::System);
    // Searches the whole kept log, so a line whose text is already there is not added again, while
    // one trimmed away earlier can return.
    if (line.empty() || chatLog->text.find(line) != std::string::npos) return;
    // The newest line goes on top, the reverse of the global chat, so trimming the end removes the
    // oldest.
    std::string log = line + "\n" + chatLog->text;
    std::size_t kept = 0;
    std::size_t at = 0;
    // Steps at past one newline for each line kept. With a limit of 2, "c\nb\na\n" moves at to 2
    // and then 4, and the resize leaves "c\nb\n".
    while (at < log.size() && kept < kMaxLogLines) {
        const std::size_t end = log.find('\n', at);
        if (end == std::string::npos) {
            // A rest without a newline is kept whole. Since at never passes the size, the resize
            // below can only shorten the text.
            at = log.size();
            break;
        }
        at = end + 1;
        ++kept;
    }
    log.resize(at);
    chatLog->SetText(std::move(log));
    // The content grows with the text but never below the view's height; the 24 covers the log's
    // inset of 12 at top and bottom.
    if (auto* content = chatLog->gameObject()->parent()) {
        if (auto* rect = content->GetComponent<ui::RectTransform>())
            rect->size.y = std::max(ui::WorldRectOf(content->parent()).h, chatLog->PreferredHeight() + 24);
    }
}

void CanvasWorldChat::DoneEdit(const std::string& text) {
    if (text.empty()) return;
    SaveManager* saves = SaveManager::Instance;
    const PlayerData* player = saves && saves->data ? &*saves->data : nullptr;
    // Missing save data counts as level 0 and so is refused below. The later use of *player
    // depends on this, which means minLevelRequired has to stay above 0.
    const int level = player ? player->level : 0;
    if (level < minLevelRequired) {
        if (OverlayManager::Instance)
            OverlayManager::Instance->ShowConfirmation(TextFormat::Format(kLevelMessage, minLevelRequired), {}, {}, false, NoticeTone::Error);
        return;
    }
    const std::string safe = ChatText::SafeTypedText(text);
    // The name goes through the same filter as the message, since both are sent together. Text
    // that filters down to nothing is not sent, yet the input is still cleared and the pause still
    // starts.
    if (!safe.empty() && wsClient) wsClient->Send(ChatText::SafeTypedText(CharacterName(*player)), safe);
    if (chatInput) chatInput->SetText("", false);
    // Ends a countdown still in progress, so that two of them do not write the number and unlock
    // the input at different times.
    StopRoutine(pauseRoutine_);
    pauseRoutine_ = StartRoutine(PauseRoutine());
}

engine::Routine CanvasWorldChat::PauseRoutine() {
    if (timeout) timeout->gameObject()->SetActive(true);
    if (chatInput) chatInput->interactable = false;
    int count = timeoutSec;
    // A timeoutSec of 3 shows 3, 2 and 1 for a second each and then unlocks; 0 unlocks without
    // waiting.
    while (count >= 1) {
        if (timeout) timeout->SetText(std::to_string(count));
        co_await engine::Seconds{1};
        --count;
    }
    if (chatInput) chatInput->interactable = true;
    if (timeout) timeout->gameObject()->SetActive(false);
    // Marks that no pause is running, so DoneEdit does not later stop a routine that has already
    // ended.
    pauseRoutine_ = 0;
}

void CanvasWorldChat::SendEventMessage(const std::string& text) {
    // Takes its own route past DoneEdit: no level check, no pause, and the input is left alone.
    // Without a client the message is dropped.
    if (wsClient) wsClient->SendCustom(ChatText::EventLine(text));
}

void CanvasWorldChat::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        auto* client = root.AddComponent<WsClient>();

        // Left of the hub's right-hand menu and above its bottom row, so both stay reachable.
        auto* panel = build::Panel(&root, "WorldChatPanel", {-300, -110, 720, 680}, pal::kPanel, {1, 0.5f});
        panel->GetComponent<RectTransform>()->pivot = {1, 0.5f};
        panel->GetComponent<Image>()->cornerRadius = 20;
        auto* accent = build::Panel(panel, "Accent", {0, 0, 720, 10}, pal::kAccent, {0.5f, 0});
        accent->GetComponent<RectTransform>()->pivot = {0.5f, 0};
        auto* title = build::Label(panel, "Title", {-60, 50, 560, 60}, "World Chat", 40, TextAlign::MiddleLeft, {0.5f, 0});
        title->color = pal::kGold;
        title->bold = true;
        // Built fully transparent; it gets its visible colour from the first refresh in Update.
        auto* dot = build::Panel(panel, "OnlineStatus", {-120, 50, 28, 28}, {0, 0, 0, 0}, {1, 0});
        auto* close = build::TextButton(panel, "Close", {-50, 50, 64, 64}, "X", pal::kButton, 32, {1, 0});
        auto* status = dot->GetComponent<Image>();
        status->cornerRadius = 14;

        auto* view = build::Node(panel, "LogView", {0, -5, 660, 460}, {0.5f, 0.5f});
        view->AddComponent<Image>()->color = {0, 0, 0, 0.35f};
        auto* scroll = view->AddComponent<ScrollRect>();
        auto* content = build::Node(view, "Content", {0, 0, 660, 460}, {0.5f, 0});
        content->GetComponent<RectTransform>()->pivot = {0.5f, 0};
        scroll->content = content;
        auto* log = build::Label(content, "ChatLog", {0, 0, 0, 0}, "", 28, TextAlign::UpperLeft);
        log->GetComponent<RectTransform>()->Stretch(12, 12, 12, 12);

        auto* input = build::Input(panel, "ChatInput", {-60, -60, 540, 80}, "Talk to the world...", {0.5f, 1});
        // The field stops typing at the chat's own length constant, so changing that constant
        // moves both together.
        input->characterLimit = static_cast<int>(ChatText::kMaxWorldChatTextLength);
        auto* countdown = build::Label(panel, "Timeout", {290, -60, 100, 80}, "", 40, TextAlign::MiddleCenter, {0.5f, 1});
        countdown->color = pal::kGold;
        countdown->bold = true;
        // Hidden until a pause begins; PauseRoutine switches it on and off.
        countdown->gameObject()->SetActive(false);

        auto* chat = root.AddComponent<CanvasWorldChat>();
        // Awake attaches the receive, open and close handlers to this client and returns early
        // without one, so it must be set before Awake runs.
        chat->wsClient = client;
        chat->chatLog = log;
        chat->chatInput = input;
        chat->timeout = countdown;
        chat->onlineStatus = status;
        // The bare pointer is enough because the input and the chat component belong to the same
        // object tree.
        input->onEndEdit.AddListener([chat](const std::string& text) { chat->DoneEdit(text); });
        // Hidden, not closed: the connection stays open for the next time it is shown.
        close->onClick.AddListener([chat] { chat->gameObject()->SetActive(false); });
    });
}
