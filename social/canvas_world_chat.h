// The world chat panel: live lines from the chat server, newest first, and a send pause.
#pragma once

#include <string>
#include <string_view>

#include "backend/ws_client.h"
#include "engine/game_object.h"
#include "ui/geometry.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Registered as `Instance` when created unless one is. Its client's events reach it on the
// main thread (WsClient hands them over). A received line shows as an event line only when
// the relay's frame marks it as the system's; every other line shows in its safe form
// (ChatText::ShownWorldLine), and every typed line is sent in its safe form, so a player's
// line can neither carry tags nor split into more lines. Main thread only.
class CanvasWorldChat : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasWorldChat";
    static constexpr const char* kLevelMessage = "You need to be at-least level {0} to send messages.";
    static constexpr double kRefreshInterval = 0.1;
    // The log keeps the newest lines up to this many, so a flood cannot grow it without end.
    static constexpr std::size_t kMaxLogLines = 300;
    static inline const ui::Color kOnline{0, 1, 0, 1};
    static inline const ui::Color kOffline{1, 0, 0, 1};

    static inline CanvasWorldChat* Instance = nullptr;

    int timeoutSec = 5;
    int minLevelRequired = 5;
    WsClient* wsClient = nullptr;
    ui::Text* chatLog = nullptr;
    ui::InputField* chatInput = nullptr;
    ui::Text* timeout = nullptr;
    ui::Image* onlineStatus = nullptr;

    void OpenConnection();
    void CloseConnection();
    // The player finished editing the message input.
    void DoneEdit(const std::string& text);
    void SendEventMessage(const std::string& text);

    // Newest first; a line already in the log, also as part of a longer one, is not added.
    void AddLine(std::string_view received, services::ChatLineKind kind = services::ChatLineKind::Player);

    bool connected() const { return connected_; }
    const ui::Color& statusColor() const { return statusColor_; }
    bool pauseRunning() const { return pauseRoutine_ != 0; }

    static void RegisterTemplate();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine PauseRoutine();
    engine::Routine BlinkRoutine();

    bool connected_ = false;
    ui::Color statusColor_{0, 0, 0, 0};
    double refreshTimer_ = 0;
    bool blinkStarted_ = false;
    engine::RoutineId pauseRoutine_ = 0;
};
