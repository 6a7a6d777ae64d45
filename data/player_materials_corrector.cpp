// The white fur repair of the material stock.
#include "data/player_materials_corrector.h"

#include "data/logger.h"
#include "data/player_materials.h"
#include "data/save_manager.h"

// Reads the stock from the save's material text, adds the count found under "scroll" through
// PlayerMaterials, then removes the old entry from the stock that call returned. One StoreStock
// therefore carries both changes, and SaveGame comes after it; each earlier exit skips all three
// last steps.
void PlayerMaterialsCorrector::MoveWhiteFurs() {
    SaveManager* saves = SaveManager::Instance;
    PlayerMaterials* materials = gameObject()->GetComponent<PlayerMaterials>();
    if (!saves || !saves->data || !materials || saves->data->jsonMaterials.empty()) return;
    std::optional<MaterialStock> stock = MaterialStock::Read(saves->data->jsonMaterials);
    if (!stock) return;
    const std::optional<int> count = stock->Count("scroll", whiteFur.id);
    if (!count) return;

    std::optional<MaterialStock> moved = materials->AddMaterial(whiteFur, *count);
    if (!moved) return;
    moved->Remove("scroll", whiteFur.id);
    PlayerMaterials::StoreStock(*moved);
    Logger::Write("material white furs corrected");
    saves->SaveGame();
}
