// The game manager as a single instance across scene loads.
#include <gtest/gtest.h>

#include "content/template.h"
#include "engine/engine.h"
#include "game_world.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"

using namespace testing_support;

namespace {

class GameManagerTest : public GameWorld {};

TEST_F(GameManagerTest, OneManagerSurvivesSceneLoadsAndASecondOneRemovesItself) {
    EXPECT_EQ(GameManager::Create(), gameManager);
    engine::Scenes::Register("OverlayTestEmpty", [] {});
    engine::Scenes::Load("OverlayTestEmpty");
    world->Frames(1);
    EXPECT_EQ(GameManager::Instance, gameManager);
    EXPECT_EQ(OverlayManager::Instance, overlay);

    auto* second = content::Instantiate(GameManager::kTemplate, nullptr);
    world->Frames(1);
    EXPECT_EQ(GameManager::Instance, gameManager);
    EXPECT_EQ(OverlayManager::Instance, overlay);
    for (std::size_t i = 0; i < world->engine().rootCount(); ++i) EXPECT_NE(world->engine().root(i), second);
}

}  // namespace
