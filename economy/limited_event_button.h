// The village's promotion buttons of the limited events: shown with their time left while their
// event runs by the configuration's end date and the server's clock, dead once it is over.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Keeps one button of a grid hidden while the grid shows.
class LimitedEventButtonDisabler : public engine::Behaviour {
public:
    bool isDisabled = false;
};

// One event button: each showing reads the end date and the server's time again; the time left
// is not ticked down while it stays on screen. Main thread only.
class LimitedEventButton : public engine::Behaviour {
public:
    static constexpr const char* kOver = "00d 00h";

    std::string eventNameKey;
    ui::Text* timeLeft = nullptr;
    ui::Button* button = nullptr;

    // `span` is server time minus the end date; `known` is false when the configuration names
    // no end for the event, which then counts as over.
    void Show(std::chrono::microseconds span, bool known = true);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    std::uint64_t reading_ = 0;
};

// A group of promotion buttons shown as a whole while its event runs. Every text named
// "TimeLeft" under it shows the time left. Main thread only.
class LimitedEventGrid : public engine::Behaviour {
public:
    std::string eventNameKey;
    engine::GameObject* loading = nullptr;

    void Show(std::chrono::microseconds span, bool known = true);

protected:
    void OnEnable() override;

private:
    std::uint64_t reading_ = 0;
};

// Reads the event's end date and the server's time, then calls `shown` with the span.
void ReadEventSpan(engine::Behaviour& owner, const std::string& eventNameKey,
                   std::function<void(std::chrono::microseconds span, bool known)> shown);

// Makes a village button the promotion of an event: a marker shown while it runs as the
// button's first child and its time left along the bottom edge.
LimitedEventButton* AttachEventPromo(ui::Button* button, const std::string& eventNameKey);
