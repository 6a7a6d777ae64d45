// The application's own life as the game hears it: sent to the background, back, and closing.
#pragma once

#include <functional>
#include <vector>

namespace engine {

// The window front end raises these (minimised or sent to the background: paused; restored:
// resumed; closing: quit); tests raise them directly. Listeners are called in the order they
// were added, on the main thread. A listener is removed by the id Add returned.
// What the window tells of itself. Only leaving the screen pauses: a window that merely
// loses the focus (another window clicked) is still shown and still plays.
enum class WindowEvent { FocusLost, FocusGained, Minimised, Restored, EnteredBackground, EnteredForeground };

class Application {
public:
    using PauseListener = std::function<void(bool paused)>;
    using QuitListener = std::function<void()>;

    static int AddPauseListener(PauseListener listener);
    static int AddQuitListener(QuitListener listener);
    static void Remove(int id);

    static void NotifyPause(bool paused);
    // The pause (or resume) the event stands for, if any.
    static void NotifyWindowEvent(WindowEvent event);
    static void NotifyQuit();
    static bool paused();
    // Forgets every listener (a fresh world).
    static void Reset();
};

}  // namespace engine
