// Gear templates from content: each worn item's object (hair, weapon, back item) by its reference.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_object.h"

// One worn item's layer of battle/gear.json.
struct GearDefinition {
    enum class Place { Hair, Weapon, BackItem };
    // The template name the item's catalogue entry names ("objects/weapons/...").
    std::string templateName;
    Place place = Place::Weapon;
    // Frames are figure + "_" + frame + ".png".
    std::string figure;
    // The layer's colour; a hair layer takes the save's hair colour over it.
    std::string tint = "#FFFFFF";
};

// Reads the file once and registers one template per worn item, like the fighters: a failed
// read leaves every item missing (each then fails to load with its own logged line) and is
// tried again at the next battle. Main thread only.
class GearCatalogue {
public:
    static constexpr const char* kReference = "battle/gear.json";
    // Where each layer draws among the figure's layers (the figure's own are 0 and up).
    static constexpr int kBackOrder = -1;
    static constexpr int kHairOrder = 10;
    static constexpr int kWeaponOrder = 11;

    static void EnsureLoaded();
    static bool Loaded();
    static std::optional<std::vector<GearDefinition>> Parse(const std::string& text, std::string& error);
    static void Register(const GearDefinition& definition);
    // The layer of a template, loading the file first; none when unknown.
    static const GearDefinition* Find(std::string_view templateName);
    static void Reset();
    // The object's name for each place: the fighter's animation keys address the layer by it.
    static const char* PartName(GearDefinition::Place place);
    static void Build(const GearDefinition& definition, engine::GameObject& root);
};
