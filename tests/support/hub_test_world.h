// A fresh world with the game manager and its screens, and the helpers the hub tests share.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "data/save_manager.h"
#include "engine/game_object.h"
#include "shell/confirmation_panel.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "test_world.h"
#include "ui/widgets.h"

namespace hub_test {

class HubTest : public ::testing::Test {
protected:
    // The instance is cleared before the game manager is created, so creation finds no save
    // manager until a test calls Play.
    void SetUp() override {
        SaveManager::Instance = nullptr;
        gm = GameManager::Create();
        ASSERT_NE(gm, nullptr);
        overlay = OverlayManager::Instance;
        ASSERT_NE(overlay, nullptr);
    }
    // Runs before the members are destroyed, so the static pointer never outlives the saveManager
    // it may point to.
    void TearDown() override { SaveManager::Instance = nullptr; }

    // A played character, as the save manager holds it.
    PlayerData& Play(PlayerData data = {}) {
        // The returned reference is to the fixture's own record, so a test's later edits show
        // through SaveManager::Instance too.
        saveManager.data = std::move(data);
        SaveManager::Instance = &saveManager;
        return *saveManager.data;
    }

    // A missing object is recorded as a failure and yields null; null also comes back for an
    // object without a button, so callers check before use.
    static ui::Button* ButtonAt(engine::GameObject* root, const std::string& path) {
        engine::GameObject* o = root->FindChild(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<ui::Button>() : nullptr;
    }
    bool ConfirmationShown() const { return overlay->confirmationPanel->gameObject()->activeInHierarchy(); }
    std::string ConfirmationText() const { return overlay->confirmationPanel->message->text; }
    bool DetailsShown() const { return overlay->itemDetailsPopup->gameObject()->activeInHierarchy(); }

    testing_support::TestWorld world;
    SaveManager saveManager;
    GameManager* gm = nullptr;
    OverlayManager* overlay = nullptr;
};

}  // namespace hub_test
