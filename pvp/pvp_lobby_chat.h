// The live PvP lobby's chat panel: the shared log of "pvp"/"lobby_chat", newest line first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "docdb/store.h"
#include "engine/game_object.h"
#include "engine/routine.h"

namespace ui {
class Button;
class InputField;
class Text;
}  // namespace ui

// Listens to the log while shown. Lines go in through PvpLobbyChatPost, which builds them from
// the poster's own record; a log grown past its limit is cleared by one ChatClear command,
// which checks the limit again as it reads the log, so a line posted meanwhile is never lost to
// a clear made from an older snapshot. Lines read back are outside input: only the forms the
// commands write keep their tags. Main thread only.
class PvpLobbyChat : public engine::Behaviour {
public:
    static constexpr std::size_t kLogLimit = 500;
    static constexpr const char* kLogCount = "{0}/500";
    static constexpr const char* kTooFast = "You're sending messages too fast. Please wait a moment to send again.";
    static constexpr const char* kLogHelp = "Chat log history will be cleared when it reached 500 chats.";
    static constexpr double kCooldownSeconds = 3;

    ui::Text* chatLog = nullptr;
    ui::Text* logCount = nullptr;
    ui::InputField* chatInput = nullptr;
    ui::Button* btnSend = nullptr;
    ui::Button* btnHelp = nullptr;
    const std::string chatDocumentId = "lobby_chat";
    bool sendCooldown = false;

    void SendChat(const std::string& message);
    void SendSystemMessage(const std::string& text);
    void ShowLogHelp();
    void OnChatSnapshot(const docdb::Snapshot& snapshot);
    void ShowChatLog(const docdb::List& log);

    // How a stored line shows: its part before the first "|@|", with its tags kept only when
    // it is a player, system or clear line as the commands write them, else as plain text.
    static std::string ShownLine(std::string_view line);

    // The panel under `parent` at `r`.
    static PvpLobbyChat* Build(engine::GameObject* parent, const std::string& name, float x, float y, float w, float h);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Cooldown();
};
