// The full-screen curtain that hides every change of screen.
#pragma once

#include <deque>
#include <functional>

#include "engine/game_object.h"
#include "ui/rect_transform.h"

// One object, reached through `GameManager::canvasTransition`. It wipes in from the left, runs
// the caller's switch while the screen is covered (the loading overlay says "Loading..."),
// holds, and wipes out to the right. Wipes and hold run on unscaled time, so a battle's speed
// setting or a paused game does not change them. A request made while a transition runs
// waits for it to end, so no caller's switch is lost. Main thread only.
class CanvasTransition : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasTransition";
    static constexpr const char* kLoadingText = "Loading...";
    // What the hub's callers pass.
    static constexpr double kSlideTime = 0.75;
    static constexpr double kHoldTime = 2;
    // The curtain reaches past the screen edge it starts from.
    static constexpr float kEdgeOverlap = 25;

    bool useEvent = false;
    // Set to true by whoever finishes the switch of a ShowAndWaitForEvent.
    bool isEventDone = false;
    // The curtain picture; its horizontal scale goes from 0 (open) to 1 (covering).
    ui::RectTransform* bg = nullptr;
    bool isCovering = false;
    bool showLoadingText = false;
    std::function<void()> onCovered;
    std::function<void()> onStart;
    std::function<void()> onEnd;
    double slideTime = kSlideTime;
    double holdTime = kHoldTime;

    // onCovered must be given; onStart runs at once, onEnd when the curtain has opened.
    void Show(std::function<void()> covered, std::function<void()> start = {}, std::function<void()> end = {},
              double slide = kSlideTime, double hold = kHoldTime);
    // The hold lasts until isEventDone is true, then hold / 2 more.
    void ShowAndWaitForEvent(std::function<void()> covered, std::function<void()> start = {},
                             std::function<void()> end = {}, double slide = kSlideTime, double hold = kHoldTime);
    // A transition is under way (or waiting to start).
    bool IsBusy() const { return running_ || !pending_.empty(); }

    static void RegisterTemplate();

protected:
    void Update() override;

private:
    struct Request {
        std::function<void()> covered, start, end;
        double slide = kSlideTime, hold = kHoldTime;
        bool waitForEvent = false;
    };

    void Request_(Request request);
    void Begin(Request request);
    void EndOfWipe();
    engine::Routine Hold();
    // The curtain's left edge at x, its right edge on the screen's right edge.
    void SetLowerLeftOffset(float x);
    void Wipe(float toScale);

    std::deque<Request> pending_;
    bool running_ = false;
};
