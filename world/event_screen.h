// The event board: the doors to the current limited events and the time left until it closes.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "hub/hub_screen.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Created from its content reference by the hub's navigation (`HubNavigation::eventScreen`), which
// hands it the handle of that load. The closing moment is the configuration's "event_board"
// (UTC), measured against the server's clock each time the screen is switched on; from there
// the shown time counts down on the real clock, and the buttons go dead when it runs out.
// Main thread only.
class EventScreen : public HubScreen {
public:
    static constexpr const char* kTemplate = "EventScreen";
    static constexpr const char* kConfigField = "event_board";
    static constexpr const char* kHelp = "Time left before events board closes.";
    static constexpr const char* kOver = "Events board is now over.";
    static constexpr const char* kClosedText = "00d 00h 00m";

    ui::Text* timeLeft = nullptr;
    std::vector<ui::Button*> buttons;

    void Handler(content::DownloadHandle handle) { SetLoadHandle(std::move(handle)); }
    void Show() { Toggle(true); }
    void Toggle(bool shown) { gameObject()->SetActive(shown); }
    // Behind the curtain, the village replaces the board.
    void BackToVillage();
    void ShowHelp();
    // `span` is server time now minus the closing moment: negative while the board is open.
    void ShowTimeLeft(std::chrono::microseconds span);
    bool IsOpen() const { return open_; }

    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::Routine CountDown();

    bool open_ = false;
    std::chrono::microseconds span_{0};
    std::uint64_t reading_ = 0;
};
