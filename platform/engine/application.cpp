// Application pause and quit notifications.
#include "engine/application.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {
// Keeps pause and quit listeners in one shared record and calls them as window events arrive. Both
// lists draw ids from one counter, so Remove can search both with a single id.
struct Listeners {
    std::vector<std::pair<int, Application::PauseListener>> pause;
    std::vector<std::pair<int, Application::QuitListener>> quit;
    int nextId = 1;
    bool paused = false;
};
Listeners& The() {
    static Listeners listeners;
    return listeners;
}
}  // namespace

int Application::AddPauseListener(PauseListener listener) {
    const int id = The().nextId++;
    The().pause.emplace_back(id, std::move(listener));
    return id;
}

int Application::AddQuitListener(QuitListener listener) {
    const int id = The().nextId++;
    The().quit.emplace_back(id, std::move(listener));
    return id;
}

void Application::Remove(int id) {
    std::erase_if(The().pause, [id](const auto& e) { return e.first == id; });
    std::erase_if(The().quit, [id](const auto& e) { return e.first == id; });
}

void Application::NotifyPause(bool paused) {
    // Repeats are swallowed: Minimised followed by EnteredBackground reaches the listeners once.
    if (The().paused == paused) return;
    // Set before the calls, so a listener asking paused() gets the new state.
    The().paused = paused;
    // A copy: a listener may remove itself or another.
    const auto listeners = The().pause;
    for (const auto& [id, listener] : listeners) {
        if (listener) listener(paused);
    }
}

void Application::NotifyWindowEvent(WindowEvent event) {
    switch (event) {
        case WindowEvent::Minimised:
        case WindowEvent::EnteredBackground: return NotifyPause(true);
        case WindowEvent::Restored:
        case WindowEvent::EnteredForeground: return NotifyPause(false);
        case WindowEvent::FocusLost:
        case WindowEvent::FocusGained: return;
    }
}

void Application::NotifyQuit() {
    // Copied as for pause: a listener removed during the round is still called in it, and one
    // added waits for the next notification.
    const auto listeners = The().quit;
    for (const auto& [id, listener] : listeners) {
        if (listener) listener();
    }
}

bool Application::paused() { return The().paused; }

// Also puts the pause flag back to false without notifying anyone, and ids start at 1 again.
void Application::Reset() { The() = Listeners{}; }

}  // namespace engine
