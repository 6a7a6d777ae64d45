// Material lookups.
#include "data/material_manager.h"

#include "data/catalogue_lookup.h"

// Registers the component as the shared instance while it lives, and looks materials up by exact,
// case-sensitive id.
void MaterialManager::Awake() { engine::RegisterInstance(Instance, this); }

void MaterialManager::OnDestroy() { engine::UnregisterInstance(Instance, this); }

std::optional<SOMaterial> MaterialManager::GetMaterial(std::string_view id) const {
    return catalogue_lookup::FirstCopy(materials, [id](const SOMaterial& material) { return material.id == id; });
}
