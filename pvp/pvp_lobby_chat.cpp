// The lobby chat panel: its listener, its log and its sends.
#include "pvp/pvp_lobby_chat.h"

#include <algorithm>
#include <cctype>

#include "backend/collection_names.h"
#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "data/text_format.h"
#include "pvp/pvp_lobby_commands.h"
#include "shell/overlay_manager.h"
#include "social/chat_commands.h"
#include "social/chat_text.h"
#include "ui/builder.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace {

constexpr std::string_view kSystemOpen = "<color=#F8FF92>[SYS] ";
constexpr std::string_view kClose = "</color>";

bool Plain(std::string_view text) { return text.find_first_of("<>") == std::string_view::npos; }

bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// "<color=#" + six hex digits + ">" + name + "</color>: " + plain message.
bool IsPlayerLine(std::string_view line) {
    constexpr std::string_view open = "<color=#";
    if (!StartsWith(line, open) || line.size() < open.size() + 7 || line[open.size() + 6] != '>') return false;
    const std::string_view hex = line.substr(open.size(), 6);
    if (!std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c) != 0; })) return false;
    std::string_view rest = line.substr(open.size() + 7);
    const std::size_t end = rest.find("</color>: ");
    if (end == std::string_view::npos) return false;
    const std::string_view name = rest.substr(0, end);
    const bool nameOk = std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '_' || c == '-';
    });
    return nameOk && Plain(rest.substr(end + std::string_view("</color>: ").size()));
}

bool IsSystemLine(std::string_view line) {
    if (!StartsWith(line, kSystemOpen) || line.size() < kSystemOpen.size() + kClose.size()) return false;
    if (line.substr(line.size() - kClose.size()) != kClose) return false;
    return Plain(line.substr(kSystemOpen.size(), line.size() - kSystemOpen.size() - kClose.size()));
}

std::string ChatPath() { return FirebaseManager::DocumentPath(CollectionNames::Pvp, kPvpLobbyChatId); }

}  // namespace

PvpLobbyChat* PvpLobbyChat::Build(engine::GameObject* parent, const std::string& name, float x, float y, float w,
                                  float h) {
    using namespace ui;
    namespace pal = build::palette;
    auto* panel = build::Panel(parent, name, {x, y, w, h}, pal::kPanel);
    panel->GetComponent<Image>()->cornerRadius = 16;
    auto* chat = panel->AddComponent<PvpLobbyChat>();
    engine::Ref<PvpLobbyChat> self = chat->RefAs(chat);
    auto* title = build::Label(panel, "Title", {24, 45, w - 240, 60}, "Lobby Chat", 30, TextAlign::MiddleLeft, {0, 0});
    title->GetComponent<RectTransform>()->pivot = {0, 0.5f};
    title->color = pal::kGold;
    chat->logCount = build::Label(panel, "LogCount", {-150, 45, 130, 50}, TextFormat::Format(kLogCount, 0), 26,
                                  TextAlign::MiddleRight, {1, 0});
    chat->logCount->color = pal::kMuted;
    chat->btnHelp = build::TextButton(panel, "BtnLogHelp", {-40, 45, 56, 56}, "?", pal::kButton, 30, {1, 0});
    chat->btnHelp->onClick.AddListener([self] {
        if (PvpLobbyChat* open = self.get()) open->ShowLogHelp();
    });
    const float viewH = h - 200;
    auto* view = build::Node(panel, "LogView", {0, 90 + viewH / 2, w - 40, viewH}, {0.5f, 0});
    view->AddComponent<Image>()->color = {0, 0, 0, 0.35f};
    auto* scroll = view->AddComponent<ScrollRect>();
    auto* content = build::Node(view, "Content", {0, 0, w - 40, viewH}, {0.5f, 1});
    content->GetComponent<RectTransform>()->pivot = {0.5f, 1};
    scroll->content = content;
    chat->chatLog = build::Label(content, "ChatLog", {0, 0, 0, 0}, "", 24, TextAlign::UpperLeft);
    chat->chatLog->GetComponent<RectTransform>()->Stretch(10, 10, 10, 10);
    chat->chatInput = build::Input(panel, "ChatInput", {-60, -55, w - 180, 70}, "Message...", {0.5f, 1});
    chat->chatInput->characterLimit = static_cast<int>(PvpLobbyChatPost::kMaxMessageLength);
    chat->btnSend = build::TextButton(panel, "BtnSend", {-70, -55, 110, 70}, "Send", pal::kAccent, 28, {1, 1});
    chat->btnSend->onClick.AddListener([self] {
        PvpLobbyChat* open = self.get();
        if (open && open->chatInput) open->SendChat(open->chatInput->text());
    });
    return chat;
}

void PvpLobbyChat::OnEnable() {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    engine::Ref<PvpLobbyChat> self = RefAs(this);
    auto handler = [self](const docdb::Snapshot& snapshot) {
        if (PvpLobbyChat* open = self.get()) open->OnChatSnapshot(snapshot);
    };
    access->ListenToDocument(std::string(CollectionNames::Pvp), chatDocumentId, handler);
    access->ReadDocument(ChatPath(), ErrorCode::FBFS_CantGetPvpRoom, handler);
}

void PvpLobbyChat::OnDisable() {
    if (FirebaseManager* access = FirebaseManager::Instance) access->StopDocumentListener(chatDocumentId);
}

void PvpLobbyChat::OnChatSnapshot(const docdb::Snapshot& snapshot) {
    if (chatLog) chatLog->SetText("");
    const docdb::List* log = snapshot.data ? docdb::FieldOrNull(*snapshot.data, kPvpLobbyChatLogField).if_list() : nullptr;
    const docdb::List empty;
    if (log && log->size() > kLogLimit) {
        // The clear comes back as a snapshot of its own; a lobby that cleared first leaves this
        // one's command refused, which says nothing.
        CommandPath::Post(std::make_shared<const ChatClear>(ChatPath(), kLogLimit), {});
        return;
    }
    ShowChatLog(log ? *log : empty);
}

void PvpLobbyChat::ShowChatLog(const docdb::List& log) {
    std::string display;
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
        const std::string* line = it->if_text();
        if (!line || line->empty()) continue;
        display += ShownLine(*line);
        display += '\n';
    }
    if (chatLog) chatLog->SetText(std::move(display));
    if (logCount) logCount->SetText(TextFormat::Format(kLogCount, log.size()));
}

std::string PvpLobbyChat::ShownLine(std::string_view line) {
    const std::string_view shown = ChatText::ShownForm(line);
    if (shown == ChatText::kClearLine || IsPlayerLine(shown) || IsSystemLine(shown)) return std::string(shown);
    return ChatText::SafeTypedText(shown, shown.size());
}

void PvpLobbyChat::SendChat(const std::string& message) {
    if (message.empty()) return;
    if (sendCooldown) return Notice(kTooFast, NoticeTone::Error);
    // Not awaited: a lost line is simply missing from the next snapshot.
    CommandPath::Post(PvpLobbyChatPost::Player(FirebaseManager::OwnUserId(), message, ChatText::NewKey()), {});
    if (chatInput) chatInput->SetText("");
    sendCooldown = true;
    StartRoutine(Cooldown());
}

void PvpLobbyChat::SendSystemMessage(const std::string& text) {
    CommandPath::Post(PvpLobbyChatPost::System(text, ChatText::NewKey()), {});
}

void PvpLobbyChat::ShowLogHelp() { Notice(kLogHelp); }

engine::Routine PvpLobbyChat::Cooldown() {
    co_await engine::RealSeconds{kCooldownSeconds};
    sendCooldown = false;
}
