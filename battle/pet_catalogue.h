// Pet fighter templates from content: each authored pet becomes an object template by its reference.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/tables.h"
#include "data/so_pet.h"
#include "engine/game_object.h"
#include "engine/transform2d.h"

// One authored pet of battle/pets.json: its battle object's look and its level curves ("xp",
// "min-damage", "max-damage", "agi"). The attacks come from the pets catalogue (the
// "PetAttacks" entry of the same reference) when the object is built.
struct PetDefinition {
    std::string templateName;
    std::string name;
    // Frames are figure + "_idle.png" and figure + "_attack.png", facing east.
    std::string figure;
    float width = 1.4f;
    float height = 1.4f;
    // From the master's place, for a master on the west side (mirrored on the east).
    engine::Vec2 spawnOffset{1.5f, -0.8f};
    std::shared_ptr<const content::LevelCurves> curves;
};

// Reads the file once and registers one template per pet, like the fighter catalogue; a failed
// read leaves every pet missing (each then fails to load with its own logged line). Main
// thread only.
class PetCatalogue {
public:
    static constexpr const char* kReference = "battle/pets.json";

    static bool Ready();
    static void EnsureLoaded();
    static std::optional<std::vector<PetDefinition>> Parse(const std::string& text, std::string& error);
    static void Register(const PetDefinition& definition);
    // The template's root, filled from the definition and the given attacks.
    static void Build(const PetDefinition& definition, const std::vector<PetAttackInfo>& attacks, engine::GameObject& root);
    // Forgets the file and drops the templates it registered, as if never loaded.
    static void Reset();
};
