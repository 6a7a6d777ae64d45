// The material catalogue: scrolls, magatama, parts and event items by id.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "data/so_material.h"
#include "engine/game_object.h"

// The authored list, as the catalogue files fill it.
struct MaterialLists {
    std::vector<SOMaterial> materials;
};

// A component of the main scene's catalogue object, registered as `Instance` when created
// unless a live one is registered already. Main thread only.
class MaterialManager : public engine::Behaviour, public MaterialLists {
public:
    static inline MaterialManager* Instance = nullptr;

    // A copy of the first material with exactly that id, or none.
    std::optional<SOMaterial> GetMaterial(std::string_view id) const;

protected:
    void Awake() override;
    void OnDestroy() override;
};
