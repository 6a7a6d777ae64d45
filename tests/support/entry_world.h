// A fresh world for the road into the game: store, cloud functions, saved games and sign-in.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "save_world.h"
#include "shell/confirmation_panel.h"
#include "shell/overlay_manager.h"

namespace entry_test {

using save_test::Utc;

class EntryWorld : public save_test::SaveWorld {
public:
    // The message of the confirmation popup when it is up, else empty.
    std::string Popup() const {
        OverlayManager* overlay = OverlayManager::Instance;
        if (!overlay || !overlay->confirmationPanel || !overlay->confirmationPanel->gameObject()->activeInHierarchy())
            return "";
        return overlay->confirmationPanel->message->text;
    }
    // Pumps frames until the predicate holds or `realSeconds` of wall-clock time pass, for
    // work on worker threads that the virtual clock does not hurry (password hashing).
    bool UntilReal(const std::function<bool()>& predicate, double realSeconds = 60) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!predicate() && std::chrono::steady_clock::now() < deadline) {
            world->Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return predicate();
    }
    // Presses the popup's Yes (or its only button) when it is up.
    bool PressYes() {
        world->Frames(1);
        OverlayManager* overlay = OverlayManager::Instance;
        if (Popup().empty()) return false;
        return overlay->confirmationPanel->yes->Click();
    }
};

}  // namespace entry_test
