// A fresh world with the game manager, its screens and the overlay layer, for screen tests.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "shell/canvas_announcement.h"
#include "shell/canvas_error.h"
#include "shell/canvas_loading.h"
#include "shell/canvas_maintenance.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "test_world.h"
#include "ui/widgets.h"

namespace overlay_test {

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        gm = GameManager::Create();
        ASSERT_NE(gm, nullptr);
        overlay = OverlayManager::Instance;
        ASSERT_NE(overlay, nullptr);
    }

    // A button under the object by path; fails the test when it is missing.
    static ui::Button* ButtonAt(engine::GameObject* root, const std::string& path) {
        engine::GameObject* o = root->FindChild(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<ui::Button>() : nullptr;
    }
    static bool Shown(const engine::Behaviour* screen) { return screen->gameObject()->activeInHierarchy(); }
    static bool Shown(const engine::GameObject* object) { return object->activeInHierarchy(); }

    testing_support::TestWorld world;
    GameManager* gm = nullptr;
    OverlayManager* overlay = nullptr;
};

}  // namespace overlay_test
