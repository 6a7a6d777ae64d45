// Application pause and quit notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/application.h"

namespace {

// Records pause and quit notifications from three listeners in one shared list, to check their
// order, repeats and removal.
TEST(Application, PauseChangesAndQuitReachEveryListenerInOrder) {
    engine::Application::Reset();
    std::vector<std::string> heard;
    const int a = engine::Application::AddPauseListener([&](bool p) { heard.push_back(p ? "a paused" : "a resumed"); });
    int b = 0;
    b = engine::Application::AddPauseListener([&](bool p) {
        heard.push_back(p ? "b paused" : "b resumed");
        // The listener removes itself while the notification is running. It reads b by reference,
        // since the id is assigned after the lambda has been made.
        engine::Application::Remove(b);
    });
    engine::Application::AddQuitListener([&] { heard.push_back("quit"); });
    engine::Application::NotifyPause(true);
    // A repeated pause is no change, so "a paused" appears once in the list.
    engine::Application::NotifyPause(true);
    EXPECT_TRUE(engine::Application::paused());
    engine::Application::NotifyPause(false);
    engine::Application::Remove(a);
    // Both pause listeners are gone by now, so this adds nothing to the list.
    engine::Application::NotifyPause(true);
    engine::Application::NotifyQuit();
    EXPECT_EQ(heard, (std::vector<std::string>{"a paused", "b paused", "a resumed", "quit"}));
    engine::Application::Reset();
    EXPECT_FALSE(engine::Application::paused());
}

}  // namespace
