// The node map of a multi-stage run.
#include "world/canvas_node_map.h"

#include <algorithm>
#include <cmath>

#include "content/template.h"
#include "data/text_util.h"
#include "engine/routine.h"
#include "ui/builder.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace {

// Builds a random route of nodes on a grid that winds back and forth, and draws a line through
// them. Enable drives it: it clears the old map, creates plain nodes, then runs placing steps that
// hand nodes on to each other through their object names, so their order matters. The children of
// `grid` are the only list of nodes, and each step reads it afresh through Nodes. The line is
// drawn last, by a routine that waits for the end of the frame.
ui::Vec2 CellPosition(int index, int count) {
    const int columns = std::min(count, CanvasNodeMap::kColumns);
    // Rounds up: 8 nodes give (8 + 5) / 6 = 2 rows, while 6 nodes give 11 / 6 = 1.
    const int rows = (count + CanvasNodeMap::kColumns - 1) / CanvasNodeMap::kColumns;
    const int row = index / CanvasNodeMap::kColumns;
    int column = index % CanvasNodeMap::kColumns;
    // Every other row runs back, so the line turns at the row's end instead of crossing the map.
    if (row % 2 == 1) column = CanvasNodeMap::kColumns - 1 - column;
    // Centres the grid on the origin. With 8 nodes, index 5 lands at (325, -65); index 6 is row 1
    // with column 0 turned into 5, so (325, 65), in the same column. A single short row is centred
    // on its own width: 3 nodes sit at x = -130, 0 and 130.
    return {(static_cast<float>(column) - (static_cast<float>(columns) - 1) / 2) * CanvasNodeMap::kCell,
            (static_cast<float>(row) - (static_cast<float>(rows) - 1) / 2) * CanvasNodeMap::kCell};
}

}  // namespace

// Replaces the whole line; an empty list or a single point just clears it. Each segment is an
// upright box around two neighbouring points, so only points that share a row or a column give a
// thin line. From (-325, -65) to (-195, -65) the box is centred at (-260, -65) and measures 130 by
// 8.
void NodeMapLine::SetPositions(std::vector<ui::Vec2> points) {
    points_ = std::move(points);
    engine::GameObject* self = gameObject();
    for (std::size_t i = 0; i < self->childCount(); ++i) engine::Destroy(self->child(i));
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const ui::Vec2 a = points_[i - 1];
        const ui::Vec2 b = points_[i];
        const float w = std::max(std::abs(b.x - a.x), width);
        const float h = std::max(std::abs(b.y - a.y), width);
        auto* segment = ui::build::Panel(self, "Segment" + std::to_string(i), {(a.x + b.x) / 2, (a.y + b.y) / 2, w, h},
                                         ui::build::palette::kMuted);
        segment->GetComponent<ui::Image>()->raycastTarget = false;
    }
}

void CanvasNodeMap::RegisterTemplates() {
    content::Templates::Register(kNodeTemplate, [](engine::GameObject& root) {
        root.AddComponent<ui::RectTransform>()->size = {96, 96};
        // Has to stay the first child: Mark and PictureOf reach the picture through child(0).
        auto* icon = ui::build::Panel(&root, "Icon", {0, 0, 96, 96}, {1, 1, 1, 1});
        icon->GetComponent<ui::Image>()->preserveAspect = true;
        icon->GetComponent<ui::Image>()->raycastTarget = false;
    });
}

CanvasNodeMap* CanvasNodeMap::Create(engine::GameObject* parent, ui::Rect area) {
    using namespace ui;
    if (!content::Templates::Find(kNodeTemplate)) RegisterTemplates();
    auto* root = build::Node(parent, kTemplate, area);
    auto* map = root->AddComponent<CanvasNodeMap>();
    auto* lineObject = build::Node(root, "Line", {0, 0, area.w, area.h});
    map->line = lineObject->AddComponent<NodeMapLine>();
    map->grid = build::Node(root, "Grid", {0, 0, area.w, area.h});
    root->SetActive(false);
    return map;
}

// Tents go first, because MarkMinorEnemies turns whatever still has a "Node" name into an enemy,
// and shrines and then chests are converted from those enemies. The first node only gets the
// pagoda picture and keeps its name, so no later search for enemies finds it.
void CanvasNodeMap::Enable(int count) {
    Reset();
    nodeCount = std::max(count, 0);
    gameObject()->SetActive(true);
    CreateNodes();
    PlaceTents();
    MarkMinorEnemies();
    PlaceShrines();
    PlaceChests();
    StartRoutine(DrawLineRoutine());
    if (nodeCount > 0) Mark(Nodes()[0], nullptr, pagoda);
}

void CanvasNodeMap::Reset() {
    for (engine::GameObject* node : Nodes()) engine::Destroy(node);
    if (line) line->SetPositions({});
}

void CanvasNodeMap::Toggle() { gameObject()->SetActive(!gameObject()->activeSelf()); }

void CanvasNodeMap::AbandonMission() {
    // Calls a copy, so a handler may replace or clear onAbandonMission while it is running.
    if (auto abandon = onAbandonMission) abandon();
}

std::vector<engine::GameObject*> CanvasNodeMap::Nodes() const {
    std::vector<engine::GameObject*> nodes;
    if (!grid) return nodes;
    for (std::size_t i = 0; i < grid->childCount(); ++i) {
        // Nodes destroyed by Reset can still be children when Enable rebuilds straight afterwards;
        // counting them would shift every index of the new map.
        if (!grid->child(i)->destroyPending()) nodes.push_back(grid->child(i));
    }
    return nodes;
}

std::string CanvasNodeMap::PictureOf(const engine::GameObject* node) {
    if (!node || node->childCount() == 0) return {};
    const ui::Image* image = node->child(0)->GetComponent<ui::Image>();
    return image ? image->sprite : std::string();
}

void CanvasNodeMap::CreateNodes() {
    const content::Template* made = content::Templates::Find(nodePrefab);
    if (!made || !grid) return;
    for (int i = 0; i < nodeCount; ++i) {
        engine::GameObject* node = content::Instantiate(*made, grid);
        if (!node) return;
        node->SetName("Node" + std::to_string(i));
        if (auto* rect = node->GetComponent<ui::RectTransform>()) rect->position = CellPosition(i, nodeCount);
    }
}

void CanvasNodeMap::Mark(engine::GameObject* node, const char* name, const std::string& picture) {
    if (name) node->SetName(name);
    if (node->childCount() == 0) return;
    if (auto* image = node->child(0)->GetComponent<ui::Image>()) image->sprite = picture;
}

// Walks from index 2 and puts a camp where the index is a multiple of the current step, drawing a
// new step after each. With 12 nodes and steps 4 then 5, index 4 gets a tent, 5 is too close to
// it, and 10 gets the next.
void CanvasNodeMap::PlaceTents() {
    const std::vector<engine::GameObject*> nodes = Nodes();
    const int count = static_cast<int>(nodes.size());
    int lastTent = 0;
    int step = random->Range(kTentMin, kTentMax);
    auto place = [&](int index) {
        Mark(nodes[index], "Tent", campTent);
        lastTent = index;
    };
    for (int index = 2; index < count; ++index) {
        if (!nodes[index]->activeSelf()) continue;
        if (index % step == 0) {
            // Too close to the last camp: neither rule places one here.
            if (index - lastTent < kTentMin) continue;
            place(index);
            step = random->Range(kTentMin, kTentMax);
        }
        // Gives the second-to-last node a camp unless it or the node before it has one. This rule
        // ignores the minimum gap: with 9 nodes and steps 5 then 4, tents stand at 5 and 7.
        if (index == count - 2 && count >= 3 && nodes[count - 3]->name() != "Tent" && nodes[index]->name() != "Tent")
            place(index);
    }
}

void CanvasNodeMap::MarkMinorEnemies() {
    const std::vector<engine::GameObject*> nodes = Nodes();
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        if (nodes[i]->activeSelf() && nodes[i]->name().find("Node") != std::string::npos)
            Mark(nodes[i], "MinorEnemy", minorEnemy);
    }
}

void CanvasNodeMap::PlaceShrines() {
    // One shrine per full dozen nodes: 12 to 23 give one, 24 give two. Shorter maps get none.
    if (nodeCount >= 12) Convert(nodeCount / 12, "Shrine", shrine);
}

void CanvasNodeMap::PlaceChests() {
    if (nodeCount >= 6) Convert(nodeCount / 6, "Chest", chest);
}

void CanvasNodeMap::Convert(int k, const char* name, const std::string& picture) {
    const std::vector<engine::GameObject*> nodes = Nodes();
    const int count = static_cast<int>(nodes.size());
    std::vector<engine::GameObject*> candidates;
    for (int i = 1; i <= count - 3; ++i) {
        if (TextUtil::ContainsIgnoreCase(nodes[i]->name(), "enemy")) candidates.push_back(nodes[i]);
    }
    // Picks that hit another kind are drawn again; a map without enough enemies left stops
    // when they run out instead of drawing for ever.
    int placed = 0;
    // Draws go over the node list, not over `candidates`, which only tracks how many enemies are
    // left. Mark renames a picked node, so it fails the name test from then on and cannot be
    // converted twice.
    while (placed < k && !candidates.empty()) {
        engine::GameObject* node = nodes[random->Range(1, count - 3)];
        if (!TextUtil::ContainsIgnoreCase(node->name(), "enemy")) continue;
        Mark(node, name, picture);
        std::erase(candidates, node);
        ++placed;
    }
}

engine::Routine CanvasNodeMap::DrawLineRoutine() {
    // The layout places the nodes during the frame; the line follows them once it has.
    co_await engine::EndOfFrame{};
    std::vector<ui::Vec2> points;
    for (engine::GameObject* node : Nodes()) {
        if (!node->activeSelf()) continue;
        if (auto* rect = node->GetComponent<ui::RectTransform>()) points.push_back(rect->position);
    }
    if (line) line->SetPositions(std::move(points));
}
