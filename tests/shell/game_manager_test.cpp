// The game manager as a single instance across scene loads, and its system chat lines.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "content/template.h"
#include "engine/engine.h"
#include "game_world.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "social/canvas_global_chat.h"

using namespace testing_support;

namespace {

// Checks that one game manager and its overlay stay in place through a scene load and the arrival
// of a duplicate, and that system notices end up in the global chat document. The first half
// compares instance pointers after a frame, the second reads back the stored chat_log once Settle
// has completed the posts.
class GameManagerTest : public GameWorld {};

TEST_F(GameManagerTest, OneManagerSurvivesSceneLoadsAndASecondOneRemovesItself) {
    EXPECT_EQ(GameManager::Create(), gameManager);
    engine::Scenes::Register("OverlayTestEmpty", [] {});
    engine::Scenes::Load("OverlayTestEmpty");
    world->Frames(1);
    EXPECT_EQ(GameManager::Instance, gameManager);
    EXPECT_EQ(OverlayManager::Instance, overlay);

    // Built straight from the template, because Create() hands back the existing manager and would
    // make no duplicate.
    auto* second = content::Instantiate(GameManager::kTemplate, nullptr);
    world->Frames(1);
    EXPECT_EQ(GameManager::Instance, gameManager);
    EXPECT_EQ(OverlayManager::Instance, overlay);
    // Compares addresses only, since the duplicate may already be destroyed and must not be
    // dereferenced.
    for (std::size_t i = 0; i < world->engine().rootCount(); ++i) EXPECT_NE(world->engine().root(i), second);
}

class SystemChatTest : public GameWorld {
public:
    SystemChatTest() : GameWorld(kAccess) {}
};

// Appended to the global chat's lines (the document made by the first one), in the game's
// yellow with the system prefix and a fresh four-character key each.
TEST_F(SystemChatTest, PostSystemChatMessageAppendsASystemLineToTheGlobalChat) {
    const std::string path = CanvasGlobalChat::collection + "/" + CanvasGlobalChat::document;
    gameManager->PostSystemChatMessage("Server restarts in 5 minutes.");
    Settle();
    // Update needs an existing document, which the first post has made. The player line in between
    // shows that the second post appends and does not overwrite.
    ASSERT_TRUE(store->Update(path, {{"chat_log", docdb::ArrayUnion({"a player line|@|abcd"})}}).ok());
    gameManager->PostSystemChatMessage("Server restarts in 5 minutes.");
    Settle();
    const docdb::Document chat = Fields(path);
    const docdb::List* lines = docdb::FieldOrNull(chat, "chat_log").if_list();
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->size(), 3u) << "two equal notices differ by their keys";
    const std::string prefix = "<color=#F8FF92>[SYS] Server restarts in 5 minutes.</color>|@|";
    for (std::size_t i : {0u, 2u}) {
        const std::string line = (*lines)[i].ToText();
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix.
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        const std::string key = line.substr(prefix.size());
        EXPECT_EQ(key.size(), 4u) << line;
        for (char c : key) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << line;
    }
    EXPECT_EQ((*lines)[1].ToText(), "a player line|@|abcd");
}

}  // namespace
