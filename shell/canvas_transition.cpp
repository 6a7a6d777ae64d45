// Transition curtain.
#include "shell/canvas_transition.h"

#include "content/template.h"
#include "engine/debug_log.h"
#include "engine/tween.h"
#include "shell/game_manager.h"
#include "ui/builder.h"

// Runs one curtain transition at a time as a chain of callbacks. Both public entries build a
// Request, and Request_ either queues it or hands it to Begin, which closes the curtain with
// Wipe(1). EndOfWipe then starts the Hold routine, which runs the covered action, waits and opens
// the curtain with Wipe(0); the second EndOfWipe hides the object, calls onEnd and takes the next
// request from the queue. isCovering tells EndOfWipe which wipe has finished, and running_ decides
// whether a new request has to wait.
void CanvasTransition::Show(std::function<void()> covered, std::function<void()> start, std::function<void()> end,
                            double slide, double hold) {
    Request_({std::move(covered), std::move(start), std::move(end), slide, hold, false});
}

void CanvasTransition::ShowAndWaitForEvent(std::function<void()> covered, std::function<void()> start,
                                           std::function<void()> end, double slide, double hold) {
    Request_({std::move(covered), std::move(start), std::move(end), slide, hold, true});
}

// A request without a covered action is only logged; it still plays, and Hold skips the empty
// call.
void CanvasTransition::Request_(Request request) {
    if (!request.covered) engine::DebugLog::Error("transition started without an action for the covered screen");
    if (running_) {
        pending_.push_back(std::move(request));
        return;
    }
    Begin(std::move(request));
}

void CanvasTransition::Begin(Request request) {
    // Set before onStart runs, so a request made inside onStart is queued instead of overwriting
    // the callbacks just stored.
    running_ = true;
    onCovered = std::move(request.covered);
    onStart = std::move(request.start);
    onEnd = std::move(request.end);
    slideTime = request.slide;
    holdTime = request.hold;
    if (onStart) onStart();
    isCovering = true;
    // The flag is cleared after onStart, so only an isEventDone set from here on counts, including
    // one set before the screen is fully covered.
    if (request.waitForEvent) {
        useEvent = true;
        isEventDone = false;
    }
    if (bg) {
        bg->pivot = {0, 0.5f};
        SetLowerLeftOffset(-kEdgeOverlap);
        Wipe(1);
    }
    gameObject()->SetActive(true);
    // Without a picture no tween will report its end, so the covered phase is entered directly.
    if (!bg) EndOfWipe();
}

// Reads the pivot, so callers set that first. On a parent 1000 wide, x = -25 with pivot 0 gives
// width 1025 from -25 to 1000; x = 25 with pivot 1 gives width 975 from 25 to 1000.
void CanvasTransition::SetLowerLeftOffset(float x) {
    bg->anchorMin = {0, 0};
    bg->anchorMax = {1, 1};
    bg->size = {-x, 0};
    // Keeps the left edge at x whatever the pivot; the right edge stays on the screen's edge.
    bg->position = {x * (1 - bg->pivot.x), 0};
}

void CanvasTransition::Wipe(float toScale) {
    engine::GameObject* owner = bg->gameObject();
    // An earlier wipe still running would write the same scale and report a second end.
    engine::Tweens::KillAll(owner);
    auto self = RefAs(this);
    engine::TweenOptions options;
    options.unscaled = true;
    ui::RectTransform* rect = bg;
    engine::Tweens::To(
        owner, rect->scale.x, toScale, slideTime, [rect](float v) { rect->scale.x = v; }, engine::Ease::CubicOut,
        [self] {
            if (auto* curtain = self.get()) curtain->EndOfWipe();
        },
        options);
}

void CanvasTransition::EndOfWipe() {
    if (isCovering) {
        showLoadingText = true;
        StartRoutine(Hold());
        return;
    }
    running_ = false;
    // Hidden before onEnd, so an onEnd that starts the next transition keeps its curtain.
    gameObject()->SetActive(false);
    if (onEnd) onEnd();
    // An onEnd that asked for another transition has already begun it, ahead of the queue, which
    // then waits for that one to end.
    if (!running_ && !pending_.empty()) {
        Request next = std::move(pending_.front());
        pending_.pop_front();
        Begin(std::move(next));
    }
}

engine::Routine CanvasTransition::Hold() {
    if (onCovered) onCovered();
    if (useEvent) {
        co_await engine::Until{[this] { return isEventDone; }};
        co_await engine::RealSeconds{holdTime / 2};
        // Begin only ever raises this flag, so leaving it set would make the next plain Show wait
        // for an event.
        useEvent = false;
    } else {
        co_await engine::RealSeconds{holdTime};
    }
    // Must change before the opening wipe, or EndOfWipe would start another hold.
    isCovering = false;
    showLoadingText = false;
    if (!bg) {
        EndOfWipe();
        co_return;
    }
    // With the pivot on the right, shrinking the scale uncovers the screen from left to right.
    bg->pivot = {1, 0.5f};
    SetLowerLeftOffset(kEdgeOverlap);
    Wipe(0);
}

// Outside the hold each update calls HideLoading, so a loading overlay raised by other code during
// a wipe is taken down too.
void CanvasTransition::Update() {
    auto* manager = GameManager::Instance;
    if (!manager) return;
    if (showLoadingText) {
        manager->ShowLoading(kLoadingText);
    } else {
        manager->HideLoading();
    }
}

void CanvasTransition::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();

        auto* curtain = engine::GameObject::Create("Curtain", &root);
        auto* rect = curtain->AddComponent<RectTransform>();
        rect->Stretch();
        // Wipe starts from the current scale, so the first closing needs the curtain to begin at
        // 0.
        rect->scale.x = 0;
        curtain->AddComponent<Image>()->color = pal::kInk;
        // Two bands along the leading and trailing edges give the cloth its hem.
        auto band = [curtain](const char* name, float anchorX, float width, Color color) {
            auto* o = engine::GameObject::Create(name, curtain);
            auto* r = o->AddComponent<RectTransform>();
            r->anchorMin = {anchorX, 0};
            r->anchorMax = {anchorX, 1};
            r->pivot = {anchorX, 0.5f};
            r->size = {width, 0};
            o->AddComponent<Image>()->color = color;
        };
        band("HemRight", 1, 28, pal::kAccent);
        band("HemRightGold", 1, 8, pal::kGold);
        band("HemLeft", 0, 28, pal::kAccent);
        auto* sash = engine::GameObject::Create("Sash", curtain);
        auto* sashRect = sash->AddComponent<RectTransform>();
        sashRect->anchorMin = {0, 0.5f};
        sashRect->anchorMax = {1, 0.5f};
        sashRect->size = {0, 18};
        sash->AddComponent<Image>()->color = pal::kPanelLight;

        auto* transition = root.AddComponent<CanvasTransition>();
        transition->bg = rect;
        root.SetActive(false);
    });
}
