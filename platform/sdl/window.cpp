// The window: SDL set-up and tear-down, the paced frame loop, events into input, screenshots.
#include "sdl/window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/debug_log.h"
#include "engine/device.h"
#include "engine/frame_rate.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/main_thread.h"
#include "engine/redraw.h"
#include "sdl/canvas_renderer.h"
#include "sdl/fonts.h"
#include "sdl/mixer_backend.h"
#include "sdl/robot.h"
#include "ui/pointer.h"
#include "ui/rect_transform.h"
#include "ui/screen_signature.h"
#include "ui/widgets.h"

namespace sdl {
namespace {
using Clock = std::chrono::steady_clock;

// A stall (a dragged window, a debugger) must not hand the game one enormous step.
constexpr double kMaxFrameDelta = 0.25;
// Stays in force when the display does not report its refresh rate; Pace divides by the rate, so
// it must not be zero.
constexpr int kFallbackRefreshRate = 60;
// After a frame that drew nothing the loop leaves the display's pace: the next frame runs when
// input or a worker's task arrives, when a routine's timed wait is due, or after kIdlePoll at
// the latest, for what behaviours watch by themselves (a countdown, a caret). Idle frames so
// come at a steady rate, which the frame-rate counter then shows without changing.
constexpr double kIdlePoll = 0.1;

// Owns the SDL objects and drives the engine. Open must succeed before Run is called; Open hands
// the engine PumpEvents and Render as hooks, and Run then steps it frame by frame. The engine is
// held by reference and must outlive the window, whose destructor takes the hooks back.
class Window {
public:
    Window(engine::Engine& engine, const WindowOptions& options) : engine_(engine), options_(options) {}
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool Open();
    int Run();

private:
    void PumpEvents();
    void KeyDown(const SDL_KeyboardEvent& key);
    void Render();
    void Pace(Clock::time_point frameStart) const;
    void WaitForWork(Clock::time_point frameStart);
    bool Steered() const { return robot_ && robot_->steering(); }
    void SyncDeviceState();
    bool SaveScreenshot(const std::string& path);
    ui::Vec2 ToCanvas(int windowX, int windowY) const;
    SDL_Rect ToWindow(const ui::Rect& canvasRect) const;

    engine::Engine& engine_;
    WindowOptions options_;
    // These flags record how far Open got, so that the destructor undoes only what was started.
    bool sdlStarted_ = false;
    bool ttfStarted_ = false;
    bool audioInstalled_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    // Each of these three is built on the ones before it, so they are released in the opposite
    // order.
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<FontMetrics> metrics_;
    std::unique_ptr<CanvasRenderer> canvas_;
    std::unique_ptr<Robot> robot_;
    ui::Pointer pointer_;
    ui::RedrawGate gate_;
    // The event a worker's task pushes to end a wait; set while the loop waits for one.
    Uint32 wakeEvent_ = 0;
    // Written by the loop and by worker threads, hence atomic. Whoever swaps it from true to false
    // pushes the wake event, so one wait gets at most one.
    std::atomic<bool> waiting_{false};
    // Cleared before each RunFrame and set by Render once it decides to draw. Run reads it
    // afterwards to choose between going straight on and waiting.
    bool drewFrame_ = false;
    Clock::time_point start_;
    int refreshRate_ = kFallbackRefreshRate;
    int framesDrawn_ = 0;
    int exitCode_ = 0;
    bool done_ = false;
    // The vsync state last requested of the renderer; Render compares it with the engine's target
    // to notice a change.
    bool vsync_ = false;
    bool textInput_ = false;
    bool screenSaverOff_ = false;
};

// Also runs after a failed Open, so each step must cope with things that were never created. The
// hooks that capture this object go first, then the drawing objects, then the renderer, the window
// and the libraries.
Window::~Window() {
    // After this returns no worker is inside the waker, so SDL may go.
    engine::MainThread::SetWaker({});
    engine::Redraw::SetResting(false);
    engine::FrameRate::SetMeasuring(false);
    engine_.SetInputPump({});
    engine_.SetRenderer({});
    engine::Device::SetUrlOpener({});
    // The installed pointer refers to the object metrics_ owns, so it is withdrawn before that
    // object is destroyed.
    if (metrics_) ui::TextMetrics::Install(nullptr);
    canvas_.reset();
    metrics_.reset();
    fonts_.reset();
    if (audioInstalled_) engine::AudioMixer::SetBackend(nullptr);
    if (textInput_) SDL_StopTextInput();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    IMG_Quit();
    if (ttfStarted_) TTF_Quit();
    if (sdlStarted_) SDL_Quit();
}

// Returns false when SDL video, the window, the renderer or the robot's script fails, and leaves
// the clean-up to the destructor. Missing SDL_ttf, usable fonts or audio do not stop it.
bool Window::Open() {
    // SDL reads this hint when a texture is created, so it must be set before the first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::DebugLog::Error(std::string("window: SDL video did not start: ") + SDL_GetError());
        return false;
    }
    sdlStarted_ = true;
    if (TTF_Init() == 0) ttfStarted_ = true;
    else engine::DebugLog::Error(std::string("window: SDL_ttf did not start: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

    // High DPI is allowed, so the renderer's output may have more pixels than the window has
    // units. ToCanvas and ToWindow convert between the two.
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(options_.width, 320), std::max(options_.height, 180),
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        engine::DebugLog::Error(std::string("window: cannot open a window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 480, 270);
    // A target frame rate of 0 asks for the display's own pace. The flag is needed here for
    // creating the renderer; later changes are followed in Render.
    vsync_ = engine_.targetFrameRate() == 0;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | (vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!renderer_) {
        engine::DebugLog::Warning(std::string("window: no accelerated renderer (") + SDL_GetError() +
                                  "); drawing in software");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        engine::DebugLog::Error(std::string("window: cannot create a renderer: ") + SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    SDL_DisplayMode mode{};
    // SDL reports a rate of 0 when it does not know it; the fallback then stays.
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) refreshRate_ = mode.refresh_rate;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    engine::DebugLog::Info("window: " + std::to_string(ow) + "x" + std::to_string(oh) + ", renderer " +
                           (info.name ? info.name : "?") + ", display " + std::to_string(refreshRate_) + " Hz");

    fonts_ = std::make_unique<FontLibrary>(options_.fonts);
    // Without fonts metrics_ stays null, and the canvas renderer is given that null pointer.
    if (fonts_->available()) {
        metrics_ = std::make_unique<FontMetrics>(*fonts_);
        ui::TextMetrics::Install(metrics_.get());
    }
    canvas_ = std::make_unique<CanvasRenderer>(renderer_, *fonts_, metrics_.get());
    if (auto mixer = MixerBackend::Open()) {
        engine::AudioMixer::SetBackend(std::move(mixer));
        audioInstalled_ = true;
    }
    engine::Device::SetUrlOpener([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) engine::DebugLog::Warning("cannot open " + url + ": " + SDL_GetError());
    });
    // SDL starts with text input on; it follows the focused field instead.
    SDL_StopTextInput();
    // Both hooks capture this object, which is why the class cannot be copied and the destructor
    // clears them.
    engine_.SetInputPump([this] { PumpEvents(); });
    engine_.SetRenderer([this] { Render(); });
    wakeEvent_ = SDL_RegisterEvents(1);
    // SDL returns this value when it has no event numbers left. No waker is then installed, and
    // WaitForWork never waits.
    if (wakeEvent_ != static_cast<Uint32>(-1)) {
        engine::MainThread::SetWaker([this] {
            // Called from worker threads, where SDL_PushEvent is allowed. The first task to arrive
            // during a wait takes the flag and pushes the event; later ones find it false and
            // return, so a burst of tasks does not fill the queue.
            if (!waiting_.exchange(false)) return;
            SDL_Event e{};
            e.type = wakeEvent_;
            SDL_PushEvent(&e);
        });
    }
    if (!options_.robotScript.empty()) {
        robot_ = std::make_unique<Robot>();
        // A script that cannot be used fails Open, so the program ends with 1 before any frame.
        // Without a picture folder the current directory is used.
        if (!robot_->Load(options_.robotScript, options_.robotShots.empty() ? "." : options_.robotShots)) return false;
        robot_->SetHooks(
            {[this](const ui::Rect& r) { return ToWindow(r); }, SDL_GetWindowID(window_), options_.robotStoreFile});
    }
    return true;
}

// Runs until a screenshot frame count is reached, the engine is asked to quit or the robot has
// finished. The result is 0 unless a screenshot could not be saved or the robot reports a failure.
int Window::Run() {
    start_ = Clock::now();
    Clock::time_point last = start_;
    // A robot's frames also save its photographs: they tell nothing of the device's pace.
    engine::FrameRate::SetMeasuring(!robot_);
    while (!done_ && !engine_.quitRequested() && !(robot_ && robot_->done())) {
        Clock::time_point frameStart = Clock::now();
        // Comes before RunFrame so that input the robot queues is there for this frame's event
        // pump.
        if (robot_) robot_->BeforeFrame(engine_.quitRequested());
        // Measured from one frame's start to the next, so it includes pacing and waiting. A stall
        // of 2 seconds reaches the game as 0.25.
        double dt = std::min(std::chrono::duration<double>(frameStart - last).count(), kMaxFrameDelta);
        last = frameStart;
        drewFrame_ = false;
        engine_.RunFrame(dt);
        Pace(frameStart);
        // Taken after Pace, so the time recorded includes the sleep and gives the rate the player
        // sees. Frames that drew nothing are left out.
        if (drewFrame_) engine::FrameRate::Record(std::chrono::duration<double>(Clock::now() - frameStart).count());
        engine::Redraw::SetResting(!drewFrame_);
        if (!drewFrame_) WaitForWork(frameStart);
    }
    // Finish is called however the loop ended. Its failure takes precedence; otherwise a
    // screenshot error noted in exitCode_ still counts.
    if (robot_) return robot_->Finish(engine_.quitRequested()) != 0 ? 1 : exitCode_;
    return exitCode_;
}

// Sleeps for what is left of the frame's time. At 60 frames a second a frame has about 16.7 ms, so
// one that took 10 sleeps 6.7 more, and one that took 20 returns at once. Lateness is not carried
// over, as the next frame is timed from its own start.
void Window::Pace(Clock::time_point frameStart) const {
    // 0 means vsync; where vsync has no effect (a virtual display) the display's rate caps.
    int fps = engine_.targetFrameRate() > 0 ? engine_.targetFrameRate() : refreshRate_;
    auto next = frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    if (Clock::now() < next) std::this_thread::sleep_until(next);
}

void Window::WaitForWork(Clock::time_point frameStart) {
    // Counted from the frame's start, which Pace has already used part of: at 60 Hz about 17 of
    // the 100 ms are gone, so the wait lasts at most about 83. A routine due sooner shortens it,
    // or skips it when its time has passed.
    const double due = std::min(engine_.SecondsUntilDue(), kIdlePoll);
    const auto until = frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(due));
    const auto now = Clock::now();
    if (until <= now || wakeEvent_ == static_cast<Uint32>(-1)) return;
    // Set before the queue is looked at: a task posted after the look pushes the wake event.
    waiting_ = true;
    // Catches a task posted before the flag was set: its waker found the flag false and pushed
    // nothing, so without this look it would lie until the timeout.
    if (engine::MainThread::Pending() == 0) {
        // Rounded up to whole milliseconds and at least 1, since a timeout of 0 would only poll
        // and turn the loop into a busy one.
        const double ms = std::chrono::duration<double, std::milli>(until - now).count();
        // Only waits: the event stays queued for the next frame's input pump.
        SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(std::ceil(ms))));
    }
    // Cleared when the wait ended by input or timeout, so that tasks posted while a frame runs
    // push no needless events.
    waiting_ = false;
}

// Mouse events come in window units, while the canvas map works in output pixels. In a window 800
// wide with an output of 1600, x = 100 is pixel 200 before the map is applied. The sizes are read
// on each call, and the limit of 1 avoids a division by zero.
ui::Vec2 Window::ToCanvas(int windowX, int windowY) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    float px = static_cast<float>(windowX) * static_cast<float>(ow) / static_cast<float>(std::max(ww, 1));
    float py = static_cast<float>(windowY) * static_cast<float>(oh) / static_cast<float>(std::max(wh, 1));
    return canvas_->map().ToCanvas(px, py);
}

// The opposite way, from canvas to output pixels to window units, for the text input area and the
// robot's aim. Fractions are cut off in the last step.
SDL_Rect Window::ToWindow(const ui::Rect& canvasRect) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_Rect px = canvas_->map().PixelRect(canvasRect);
    float sx = static_cast<float>(ww) / static_cast<float>(std::max(ow, 1));
    float sy = static_cast<float>(wh) / static_cast<float>(std::max(oh, 1));
    return {static_cast<int>(static_cast<float>(px.x) * sx), static_cast<int>(static_cast<float>(px.y) * sy),
            static_cast<int>(static_cast<float>(px.w) * sx), static_cast<int>(static_cast<float>(px.h) * sy)};
}

// Empties the whole queue before SyncDeviceState, which thus acts on the focus left by the last
// event and not on states in between.
void Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            // The application hears of the quit before the engine is told to stop.
            engine::Application::NotifyQuit();
            engine_.Quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            engine::Application::NotifyWindowEvent(engine::WindowEvent::EnteredBackground);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            engine::Application::NotifyWindowEvent(engine::WindowEvent::EnteredForeground);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) pointer_.Press(ToCanvas(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) pointer_.Release(ToCanvas(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            // Passed on whether or not a button is held.
            pointer_.Move(ToCanvas(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEWHEEL: {
            // The precise value keeps the fractions of a step that touchpads send. With flipped
            // scrolling SDL reports the opposite sign, which is turned back here.
            float steps = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            // SDL's positive is away from the player, which scrolls towards the top.
            pointer_.Wheel(ToCanvas(e.wheel.mouseX, e.wheel.mouseY), -steps);
            break;
        }
        case SDL_TEXTINPUT:
            pointer_.TypeText(e.text.text);
            break;
        case SDL_KEYDOWN:
            KeyDown(e.key);
            break;
        case SDL_KEYUP:
            // A space typed into a text field is that field's, not a game key.
            if (e.key.keysym.sym == SDLK_SPACE && !ui::InputField::Focused()) engine::Input::Release(engine::Key::Space);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The release of a held button may go to another window, so the press is dropped
                // instead of staying down.
                pointer_.Cancel();
                engine::Application::NotifyWindowEvent(engine::WindowEvent::FocusLost);
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                engine::Application::NotifyWindowEvent(engine::WindowEvent::FocusGained);
            // What the desktop showed of the window may be gone: it is drawn again.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
                gate_.Invalidate();
            // A minimised window is the desktop's "sent to the background".
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                engine::Application::NotifyWindowEvent(engine::WindowEvent::Minimised);
            // A restored window is handled twice: above for its picture, here for the application.
            if (e.window.event == SDL_WINDOWEVENT_RESTORED)
                engine::Application::NotifyWindowEvent(engine::WindowEvent::Restored);
            break;
        // The wake event ends up here. It needs no handling, as its arrival has already ended the
        // wait.
        default:
            break;
        }
    }
    SyncDeviceState();
}

// Keys that act once, Escape and Enter, ignore the repeats of a held key; Backspace, Tab and the
// arrows let them through. Backspace and Enter go both to the pointer and to the game's input.
void Window::KeyDown(const SDL_KeyboardEvent& key) {
    switch (key.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        if (!key.repeat) engine::Input::Press(engine::Key::Back);
        break;
    case SDLK_BACKSPACE:
        pointer_.Backspace();
        engine::Input::Press(engine::Key::Backspace);
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (key.repeat) break;
        pointer_.Enter();
        engine::Input::Press(engine::Key::Enter);
        break;
    case SDLK_TAB:
        engine::Input::Press(engine::Key::Tab);
        break;
    case SDLK_LEFT:
        engine::Input::Press(engine::Key::Left);
        break;
    case SDLK_RIGHT:
        engine::Input::Press(engine::Key::Right);
        break;
    case SDLK_UP:
        engine::Input::Press(engine::Key::Up);
        break;
    case SDLK_DOWN:
        engine::Input::Press(engine::Key::Down);
        break;
    case SDLK_a:
    case SDLK_b:
    case SDLK_c:
        // Letters typed into a text field are that field's, not a game key.
        if (key.repeat || ui::InputField::Focused()) break;
        engine::Input::Press(key.keysym.sym == SDLK_a ? engine::Key::A
                             : key.keysym.sym == SDLK_b ? engine::Key::B
                                                        : engine::Key::C);
        break;
    case SDLK_v:
        // V without Ctrl does nothing here; its letter arrives as a text input event. The
        // clipboard text is a copy from SDL that the caller must release with SDL_free.
        if ((key.keysym.mod & KMOD_CTRL) && SDL_HasClipboardText()) {
            if (char* text = SDL_GetClipboardText()) {
                std::string pasted(text);
                SDL_free(text);
                // Windows line ends lose their first half, so "a\r\nb" is pasted with a single
                // line break.
                std::erase(pasted, '\r');
                pointer_.TypeText(pasted);
            }
        }
        break;
    default:
        break;
    }
}

// Compares what the game wants with what SDL was last told and calls SDL only on a difference, so
// it can run at the end of each pump.
void Window::SyncDeviceState() {
    ui::InputField* field = ui::InputField::Focused();
    if (field && !textInput_) {
        // Tells the system where the field is, in window units, so that an input method can place
        // its window beside it. SDL wants it before text input starts.
        SDL_Rect r = ToWindow(ui::WorldRectOf(field->gameObject()));
        SDL_SetTextInputRect(&r);
        SDL_StartTextInput();
        textInput_ = true;
    } else if (!field && textInput_) {
        SDL_StopTextInput();
        textInput_ = false;
    }
    bool keepAwake = engine::Device::SleepTimeout() == engine::Device::kNeverSleep;
    if (keepAwake != screenSaverOff_) {
        if (keepAwake) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
        screenSaverOff_ = keepAwake;
    }
}

// A frame with nothing new returns before SDL_RenderPresent, so the window keeps the picture it
// shows, and drewFrame_ stays false, which sends Run into WaitForWork.
void Window::Render() {
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    // The gate sees every frame, so its fingerprint is the last one shown. The robot and a
    // frame count for a screenshot go by frames drawn, so they draw every frame.
    const bool changed = gate_.ShouldDraw(engine_, seconds);
    if (!changed && !Steered() && options_.frames == 0) return;
    drewFrame_ = true;
    bool wantVsync = engine_.targetFrameRate() == 0;
    // The stored state changes only when SDL accepts the switch; after a refusal the next drawn
    // frame tries again.
    if (wantVsync != vsync_ && SDL_RenderSetVSync(renderer_, wantVsync ? 1 : 0) == 0) vsync_ = wantVsync;
    canvas_->Draw(engine_, seconds);
    ++framesDrawn_;
    if (robot_) {
        // Pictures are read before the present below, because the back buffer's content is
        // undefined after it. A failed save marks the exit code but lets the run go on.
        if (auto shot = robot_->TakeShotRequest(); shot && !SaveScreenshot(shot->string())) exitCode_ = 1;
    }
    // The count already includes this frame: with frames at 3, the third drawn picture is saved.
    // It is still presented, and the loop ends afterwards.
    if (options_.frames > 0 && framesDrawn_ >= options_.frames) {
        if (!options_.screenshotPath.empty() && !SaveScreenshot(options_.screenshotPath)) exitCode_ = 1;
        done_ = true;
    }
    SDL_RenderPresent(renderer_);
}

// Each step runs only if the one before succeeded, and the surface is freed on both outcomes. The
// picture has the output's size in pixels, which on a high DPI display exceeds the window's size.
bool Window::SaveScreenshot(const std::string& path) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // The format has no alpha channel and must match the one named in the read below, as SDL
    // writes the pixels straight into this surface.
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    bool ok = shot && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) == 0 &&
              IMG_SavePNG(shot, path.c_str()) == 0;
    if (ok) {
        engine::DebugLog::Info("screenshot of frame " + std::to_string(framesDrawn_) + " saved: " +
                               path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
    } else {
        engine::DebugLog::Error("screenshot not saved: " + path + ": " + SDL_GetError());
    }
    if (shot) SDL_FreeSurface(shot);
    return ok;
}
}  // namespace

// The window lives on the stack, so its destructor has unhooked it from the engine and shut SDL
// down before the caller gets the exit code, also when Open fails.
int RunWindow(engine::Engine& engine, const WindowOptions& options) {
    Window window(engine, options);
    if (!window.Open()) return 1;
    return window.Run();
}

}  // namespace sdl
