// The style shop: hair styles for gold or tokens.
#pragma once

#include "world/canvas_village_interior.h"

// A village interior listing the hair styles on sale by level requirement. A hair owned
// already can be bought again (the shop never asks). Main thread only.
class CanvasStyleShop : public CanvasVillageInterior {
public:
    static constexpr const char* kTemplate = "CanvasStyleShop";
    static constexpr const char* kAsk = "Are you sure you want to buy this item?";
    static constexpr const char* kBought = "You have successfully bought {0}!";
    static constexpr const char* kReason = "Hair shop purchase ({0})";

    engine::GameObject* grid = nullptr;

    void Load();
    void Buy(const std::string& hairKey);
    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
