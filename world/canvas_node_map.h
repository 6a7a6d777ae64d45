// The route of a multi-stage run: a row of nodes from a pagoda through camps, enemies, shrines and chests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/random.h"
#include "ui/geometry.h"

// A line through points, drawn as straight segments (thin pictures) under its object. The
// node map lays its nodes out so that consecutive ones share a row or a column.
class NodeMapLine : public engine::Behaviour {
public:
    float width = 8;
    void SetPositions(std::vector<ui::Vec2> points);
    const std::vector<ui::Vec2>& Positions() const { return points_; }

private:
    std::vector<ui::Vec2> points_;
};

// Self-contained: whatever drives a run calls Enable with its node count and may set
// onAbandonMission. A node's kind is its object's name: a fresh node's name holds "Node", the
// placing steps rename it "Tent", "MinorEnemy", "Shrine" or "Chest" and set its picture (the
// node template's first child). Chance draws from `random`. Main thread only.
class CanvasNodeMap : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasNodeMap";
    static constexpr const char* kNodeTemplate = "MapNode";
    static constexpr int kTentMin = 4;
    static constexpr int kTentMax = 6;
    // Nodes per row of the grid; rows run left to right, then right to left.
    static constexpr int kColumns = 6;
    static constexpr float kCell = 130;

    static inline std::function<void()> onAbandonMission;

    std::string nodePrefab = kNodeTemplate;
    engine::GameObject* grid = nullptr;
    NodeMapLine* line = nullptr;
    std::string campTent = "pictures/catalogue/misc/node_tent.png";
    std::string minorEnemy = "pictures/catalogue/misc/node_enemy.png";
    std::string shrine = "pictures/catalogue/misc/node_shrine.png";
    std::string chest = "pictures/catalogue/misc/node_chest.png";
    std::string pagoda = "pictures/catalogue/misc/node_pagoda.png";
    int nodeCount = 0;
    engine::Random* random = &engine::Random::Shared();

    // Builds the map under the parent, hidden.
    static CanvasNodeMap* Create(engine::GameObject* parent, ui::Rect area);
    static void RegisterTemplates();

    void Enable(int count);
    void Reset();
    void Toggle();
    void AbandonMission();

    // The nodes in order (those waiting to be destroyed left out).
    std::vector<engine::GameObject*> Nodes() const;
    // The picture of a node.
    static std::string PictureOf(const engine::GameObject* node);

private:
    void CreateNodes();
    void PlaceTents();
    void MarkMinorEnemies();
    void PlaceShrines();
    void PlaceChests();
    // Turns `k` nodes whose name holds "enemy" (index 1 to count - 3) into the kind.
    void Convert(int k, const char* name, const std::string& picture);
    void Mark(engine::GameObject* node, const char* name, const std::string& picture);
    engine::Routine DrawLineRoutine();
};
