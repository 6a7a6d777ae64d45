// The pet shop: pets bought once each, and pet food, for gold or tokens.
#pragma once

#include <string>

#include "world/canvas_village_interior.h"

// A village interior with the tabs "pets" and "petfood". A pet row shows the pet's
// techniques with the pet level that unlocks each; an owned pet's row is marked and cannot be
// bought. Main thread only.
class CanvasPetShop : public CanvasVillageInterior {
public:
    static constexpr const char* kTemplate = "CanvasPetShop";
    static constexpr const char* kAskPet = "Are you sure you want to buy {0}?";
    static constexpr const char* kBoughtPet = "You successfully bought {0}!";
    static constexpr const char* kPetReason = "pet purchase ({0})";
    static constexpr const char* kAskFood = "Buy {0}?";
    static constexpr const char* kBoughtFood = "You got {0}!\nCheck your inventory to use it.";
    static constexpr const char* kFoodReason = "Buy {0}";

    engine::GameObject* grid = nullptr;

    void LoadTab(const std::string& tab);
    void BuyPet(const std::string& petId);
    void BuyFood(const std::string& itemKey);
    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string tab_ = "pets";
};
