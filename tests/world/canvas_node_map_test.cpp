// The node map: camps, enemies, shrines and chests placed along a run's route, and the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_world.h"
#include "ui/rect_transform.h"
#include "world/canvas_node_map.h"

using namespace testing_support;

namespace {

// Lays out routes of many lengths and seeds and checks which kind of node stands where. Enable
// takes the number of nodes, draws from the generator that random points to and places the nodes;
// Nodes returns them in route order. A node's object name tells its kind, so the tests read a
// whole route as a list of names. The line gets its points in a later frame, so a frame has to run
// before it is checked.
class NodeMapTest : public GameWorld {
protected:
    NodeMapTest() {
        root = engine::GameObject::Create("Canvas");
        root->AddComponent<ui::RectTransform>()->Stretch();
        map = CanvasNodeMap::Create(root, {0, 0, 1000, 600});
    }
    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        for (engine::GameObject* node : map->Nodes()) kinds.push_back(node->name());
        return kinds;
    }
    static int CountOf(const std::vector<std::string>& kinds, const std::string& kind) {
        return static_cast<int>(std::count(kinds.begin(), kinds.end(), kind));
    }

    engine::GameObject* root = nullptr;
    CanvasNodeMap* map = nullptr;
};

TEST_F(NodeMapTest, EveryCountAndSeedPlacesTheKindsWhereTheyBelong) {
    // The expected counts follow whole division: one shrine for every 12 nodes and one chest for
    // every 6. So 11 nodes give 0 and 1, 12 give 1 and 2, and 40 give 3 and 6.
    struct Case {
        int count;
        int shrines, chests;
    } cases[] = {{3, 0, 0}, {5, 0, 0}, {6, 0, 1}, {11, 0, 1}, {12, 1, 2}, {24, 2, 4}, {40, 3, 6}};
    for (const Case& c : cases) {
        for (int seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE("count " + std::to_string(c.count) + " seed " + std::to_string(seed));
            engine::Random random(seed);
            map->random = &random;
            // There is no Reset between rounds, so Enable has to replace the previous route;
            // leftover nodes would break the size check.
            map->Enable(c.count);
            const std::vector<std::string> kinds = Kinds();
            ASSERT_EQ(static_cast<int>(kinds.size()), c.count);
            EXPECT_EQ(map->nodeCount, c.count);
            EXPECT_EQ(kinds[0], "Node0") << "the start keeps its name";
            EXPECT_EQ(CanvasNodeMap::PictureOf(map->Nodes()[0]), map->pagoda);
            EXPECT_EQ(CountOf(kinds, "Shrine"), c.shrines);
            EXPECT_EQ(CountOf(kinds, "Chest"), c.chests);
            EXPECT_NE(kinds[1], "Tent");
            for (int i = 1; i < c.count; ++i) {
                // find returns 0 when the name starts with "Node", the name the start keeps, so
                // such a node further on was never given a kind.
                EXPECT_NE(kinds[i].find("Node"), 0u) << "node " << i << " was given a kind";
                if (kinds[i] == "Shrine" || kinds[i] == "Chest") {
                    // Keeps shrines and chests off the last two nodes: with 12 nodes, index 9 is
                    // the last one allowed.
                    EXPECT_LE(i, c.count - 3);
                }
            }
            // Camps never stand side by side, and one stands near the end of a route.
            int last = -100;
            // Because last starts far below zero, the first camp passes the distance check. Camps
            // at 3 and 5 pass, while 3 and 4 fail.
            for (int i = 0; i < c.count; ++i) {
                if (kinds[i] != "Tent") continue;
                EXPECT_GE(i - last, 2) << "camps at " << last << " and " << i;
                last = i;
            }
            // After the loop, last is the final camp's index, so 12 nodes need a camp at 7 or
            // later. A route with no camp leaves it at -100 and fails too. Three nodes are too few
            // for this rule.
            if (c.count >= 4) {
                EXPECT_GE(last, c.count - 5) << "a camp stands before the last node";
            }
            Frames(1);
            EXPECT_EQ(map->line->Positions().size(), static_cast<std::size_t>(c.count)) << "the line joins every node";
        }
    }
}

TEST_F(NodeMapTest, FiveNodesHoldOneCampAtTheFourthAndEnemiesElsewhere) {
    for (int seed = 1; seed <= 20; ++seed) {
        engine::Random random(seed);
        map->random = &random;
        map->Enable(5);
        // At this length the seed makes no difference to the kinds: there is no shrine or chest,
        // and the one camp stands at index 3.
        EXPECT_EQ(Kinds(), (std::vector<std::string>{"Node0", "MinorEnemy", "MinorEnemy", "Tent", "MinorEnemy"}))
            << "seed " << seed;
    }
}

TEST_F(NodeMapTest, ResetEmptiesTheGridAndTheLineAndToggleAndAbandonDoWhatTheySay) {
    map->Enable(12);
    Frames(1);
    ASSERT_EQ(map->line->Positions().size(), 12u);
    EXPECT_GT(map->line->gameObject()->childCount(), 0u);
    map->Reset();
    // One frame runs before the line's points and the grid's children are counted, so that the
    // reset can take effect in both.
    Frames(1);
    EXPECT_TRUE(map->Nodes().empty());
    EXPECT_TRUE(map->line->Positions().empty());
    EXPECT_EQ(map->grid->childCount(), 0u);

    EXPECT_TRUE(map->gameObject()->activeSelf());
    map->Toggle();
    EXPECT_FALSE(map->gameObject()->activeSelf());
    map->Toggle();
    EXPECT_TRUE(map->gameObject()->activeSelf());

    map->AbandonMission();  // nothing bound: nothing happens
    int abandoned = 0;
    // The callback is static, so it is not tied to this one map. The count is read with no frame
    // in between, so AbandonMission must call it directly.
    CanvasNodeMap::onAbandonMission = [&] { ++abandoned; };
    map->AbandonMission();
    EXPECT_EQ(abandoned, 1);
}

}  // namespace
