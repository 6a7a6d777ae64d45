// The ninja tower hub screen: for now the placeholder the hub navigation opens.
#pragma once

#include "hub/hub_screen.h"

// Created from its content reference by the game manager (`GameManager::ninjaTowerScreen`).
class NinjaTowerScreen : public HubScreen {
public:
    static constexpr const char* kTemplate = "NinjaTowerScreen";

    static void RegisterTemplate();

protected:
    void OnEnable() override;
};
