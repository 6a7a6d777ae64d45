// Pet entries and the attacks a pet's battle object holds.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "data/asset_ref.h"
#include "data/effect.h"

// One attack of a pet. The last two fields are run-time state of a pet in battle; authored
// entries leave them at their defaults.
struct PetAttackInfo {
    AssetRef icon;
    std::string name;
    std::string animationName;
    // The pet level at which the attack unlocks.
    int level = 0;
    int minBaseDamage = 0;
    int maxBaseDamage = 0;
    int cooldown = 0;
    bool isAoe = false;
    bool disperse = false;
    bool debuffClear = false;
    // In tokens when isPriceToken is set, else gold.
    int unlockCost = 0;
    bool isPriceToken = false;
    std::string desc;
    std::vector<Effect> effects;
    bool isLocked = false;
    int curCooldown = 0;

    friend bool operator==(const PetAttackInfo&, const PetAttackInfo&) = default;
};

// What a pet's battle object carries, authored beside the pets: the battle builds the object
// named by `assetRef` and gives it these attacks.
struct PetAttackList {
    AssetRef assetRef;
    std::vector<PetAttackInfo> attacks;

    friend bool operator==(const PetAttackList&, const PetAttackList&) = default;
};

// An authored entry. Its identifier is the asset's name, not a field of the pet's own: the
// catalogue gives each entry its name when it loads it, and no two pets share one.
class SOPet {
public:
    // The pet's battle object, which holds its attacks.
    AssetRef assetRef;
    AssetRef icon;
    std::string petName;
    std::string desc;
    // A JSON object text, or empty; read by the reward and shop screens.
    std::string metadata;
    // In tokens when isPriceToken is set, else gold.
    int price = 0;
    bool isPriceToken = false;

    // The asset's name; owned pets are stored under it.
    const std::string& Id() const { return assetName_; }
    int Price() const { return price; }
    void SetAssetName(std::string name) { assetName_ = std::move(name); }

    friend bool operator==(const SOPet&, const SOPet&) = default;

private:
    std::string assetName_;
};
