// The event hub screen: for now the placeholder the hub navigation opens.
#pragma once

#include "hub/hub_screen.h"

// Created from its content reference by the game manager (`GameManager::eventScreen`).
class EventScreen : public HubScreen {
public:
    static constexpr const char* kTemplate = "EventScreen";

    void Show() { gameObject()->SetActive(true); }

    static void RegisterTemplate();
};
