// The global chat panel: one chat room for every player, kept in one database document.
#pragma once

#include <string>
#include <vector>

#include "docdb/store.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Follows "system"/"global_chat" through the access layer's listener while enabled, shows
// its log, the newest line in a short-lived bubble, and posts the player's lines with the
// posting rules (level, pause, allowed characters, masked words). The panel's root object is
// its canvas: its layer is the sorting order that brings it to the front. Main thread only.
class CanvasGlobalChat : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasGlobalChat";
    static inline const std::string collection = "system";
    static inline const std::string document = "global_chat";

    static constexpr std::size_t kLogLimit = 1000;
    static constexpr int kMinLevel = 10;
    static constexpr int kSendPause = 3;
    static constexpr int kBubbleSeconds = 3;
    static constexpr int kFrontSortingOrder = 2;
    static constexpr int kBackSortingOrder = 1;
    static constexpr const char* kLevelMessage = "You can send a message after reaching level 10.";
    static constexpr const char* kTooFastMessage = "You're sending messages too fast. Please wait for a moment.";

    ui::Text* chatLog = nullptr;
    ui::InputField* chatInput = nullptr;
    ui::Text* chatBubbleMessage = nullptr;
    ui::Scrollbar* scrollbar = nullptr;
    engine::GameObject* chatBubble = nullptr;
    engine::GameObject* bg = nullptr;
    std::vector<std::string> badWords;

    // Posts the input's text (the send control).
    void SendMessage();
    // A line from the game itself (a return from an expedition, a finished raid), marked as
    // the system's.
    static void PostSystemLine(const std::string& text);
    void ShowChat();
    void HideChat();
    // The panel's close control: sent back and switched off, so nothing of it stays over the
    // screens below; the hub's chat button shows it again.
    void Close();

    int sortingOrder() const;
    bool sendPauseRunning() const { return sendPauseRunning_; }
    bool bubbleRunning() const { return bubbleRunning_; }
    int sendPauseLeft() const { return sendPauseLeft_; }
    int bubbleLeft() const { return bubbleLeft_; }

    // The snapshot handler the listener calls.
    void OnSnapshot(const docdb::Snapshot& snapshot);

    static void RegisterTemplate();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static void Post(const std::string& line);
    void StartBubble(const std::string& text);
    void ClearLog();
    engine::Routine BubbleRoutine();
    engine::Routine SendPauseRoutine();
    engine::Routine FocusLogRoutine();

    // Moves the canvas by the change of sorting order from the layer its owner gave it
    // (the hub's player screens), so front and back both stay above the status bar.
    void SetSortingOrder(int order);

    engine::GameObject* canvas_ = nullptr;
    int sortingOrder_ = kBackSortingOrder;
    int sendPauseLength_ = kSendPause;
    int sendPauseLeft_ = 0;
    int bubbleLeft_ = 0;
    bool sendPauseRunning_ = false;
    bool bubbleRunning_ = false;
    engine::RoutineId sendPauseRoutine_ = 0;
    engine::RoutineId bubbleRoutine_ = 0;
};
